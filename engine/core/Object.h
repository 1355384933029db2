// The base of everything that can be referred to weakly: scene objects and components.
// Each live Object owns a slot in one handle table (index + generation); a Ref holds the handle,
// never the pointer, so it reads as absent once the target is gone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rb {

struct Handle {
    std::uint32_t index = 0;  // 0 is the null handle
    std::uint32_t generation = 0;
    constexpr bool IsNull() const { return index == 0; }
    constexpr bool operator==(const Handle&) const = default;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return m_handle; }

    // Resolves a handle to its live object, or nullptr when it was destroyed (or never existed).
    static Object* Resolve(Handle h);
    static std::uint32_t LiveCount();

  private:
    Handle m_handle;
};

// A weak reference to an Object of type T: absent once T is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_handle(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(m_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    Handle handle() const { return m_handle; }

  private:
    Handle m_handle;
};

}  // namespace rb
