// A scene object: name, tag, layer, active flag, transform and an ordered list of components.
// Objects are owned by their world; everything else refers to them through Ref<GameObject>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace rb {

class World;

class GameObject final : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    World* world() const { return m_world; }

    bool activeSelf() const { return m_activeSelf; }
    // Kept up as objects are (de)activated and re-parented: the frame asks it of every object.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Activation runs OnEnable (and Awake the first time) on the components that become live;
    // deactivation runs OnDisable and ends their routines.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroying() const { return m_destroying; }
    // The place in the world's object order (creation order), for systems that keep lists.
    std::uint64_t worldOrder() const { return m_worldOrder; }

    // Adds a component; in a live world, on an active object, it gets Awake and OnEnable at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = TypeCast<T>(c.get()); t && !c->m_destroying) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = TypeCast<T>(c.get()); t && !c->m_destroying) out.push_back(t);
        return out;
    }
    // Self, then ancestors; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &m_transform; t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.activeInHierarchy()) continue;
            if (T* c = g.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // Self, then descendants depth-first in child order; inactive objects skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (const Transform* child : m_transform.children())
            if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // The same into a list the caller keeps (cleared first), so that a repeated lookup reuses it.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }

  private:
    friend class World;
    friend class Transform;

    // Works activeInHierarchy out again for this object from its own flag and its parent's, and
    // for its descendants when it changed.
    void RefreshActiveInHierarchy();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : m_components)
            if (auto* t = TypeCast<T>(c.get()); t && !c->m_destroying) out.push_back(t);
        for (const Transform* child : m_transform.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
    World* m_world = nullptr;
    std::uint64_t m_worldOrder = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    bool m_persistent = false;  // survives scene loads
    bool m_releasing = false;   // its storage goes in the world's current release pass
};

template <class T>
T* Component::GetComponent() const {
    return m_owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool inc) const {
    return m_owner->GetComponentInParent<T>(inc);
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return m_owner->GetComponentInChildren<T>(inc);
}

}  // namespace rb
