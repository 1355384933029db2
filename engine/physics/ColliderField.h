// An authored field of a collider (its size, radius, trigger flag...): it reads as the plain
// value and every write tells the collider, so that physics rebuilds only the colliders that were
// edited instead of comparing all of them each step. Write it whole (`box.size = {1, 2, 1}`);
// its parts read through `->` (`box.size->x`).
#pragma once

#include <type_traits>
#include <utility>

#include "engine/content/CheckedValue.h"
#include "engine/content/FieldCodec.h"

namespace rb {

class Collider;
void NoteColliderEdited(Collider& collider);

// The plain number behind a checked one; void for other types.
template <class T>
struct PlainNumber {
    using type = void;
};
template <int Min, int Max, bool MinExcluded>
struct PlainNumber<CheckedFloat<Min, Max, MinExcluded>> {
    using type = float;
};
template <int Min, int Max>
struct PlainNumber<CheckedInt<Min, Max>> {
    using type = int;
};

template <class T>
class ColliderField {
  public:
    ColliderField(Collider* owner, T value) : m_value(std::move(value)), m_owner(owner) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) { return *this = other.m_value; }
    ColliderField& operator=(const T& value) {
        m_value = value;
        NoteColliderEdited(*m_owner);
        return *this;
    }

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }
    const T* operator->() const { return &m_value; }
    // A checked number also reads as the plain number.
    operator typename PlainNumber<T>::type() const requires(!std::is_void_v<typename PlainNumber<T>::type>) {
        return m_value.value;
    }

  private:
    T m_value;
    Collider* m_owner;
};

template <class T>
struct FieldCodec<ColliderField<T>> {
    static constexpr const char* name = FieldCodec<T>::name;
    static void Read(const nlohmann::json& j, ColliderField<T>& out, LoadContext& ctx) {
        T value = out.get();
        FieldCodec<T>::Read(j, value, ctx);
        out = value;
    }
};

}  // namespace rb
