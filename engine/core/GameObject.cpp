#include "engine/core/GameObject.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Assert.h"
#include "engine/core/World.h"

namespace rb {

std::uint32_t RuntimeTypeId(const std::type_info& type) {
    // Asked once a component or system (the id is kept), also from the content check's workers.
    static std::mutex guard;
    static std::unordered_map<std::type_index, std::uint32_t> ids;
    const std::lock_guard lock(guard);
    const auto [it, added] = ids.try_emplace(type, static_cast<std::uint32_t>(ids.size() + 1));
    return it->second;
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Components go first, while the object they point at still exists.
    m_components.clear();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_transform.parent();
    const bool now = m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;  // then so are its descendants'
    m_activeInHierarchy = now;
    for (Transform* child : m_transform.children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf) return;
    const bool was = m_activeInHierarchy;
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    if (!m_world || m_destroying) return;
    const bool now = m_activeInHierarchy;
    if (was && !now) m_world->DeactivateTree(*this);
    if (!was && now) m_world->ActivateTree(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    thread_local std::uint64_t nextSerial = 0;  // orders one world's components; a world is one thread's
    Component* raw = c.get();
    raw->m_owner = this;
    raw->m_serial = ++nextSerial;
    m_components.push_back(std::move(c));
    if (!m_world) return raw;
    m_world->AdoptComponent(*raw);
    m_world->ComponentAdded(*raw);
    return raw;
}

Transform& Component::transform() const {
    return m_owner->transform();
}
World& Component::world() const {
    // A component outside a world (built but not adopted, or in a test) has none to offer; the
    // detached world below never runs a frame, so whatever the caller does there stays unseen.
    static World detached;
    RB_CHECK_OR(hasWorld(), detached, "a component's world asked for before it lives in one");
    return *m_owner->world();
}
bool Component::hasWorld() const {
    return m_owner && m_owner->world();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_owner && m_owner->activeInHierarchy() && !m_destroying;
}

void Component::SetEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    if (hasWorld()) world().ComponentEnabledChanged(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!hasWorld() || !m_owner->activeInHierarchy() || m_destroying)
        return 0;  // as when the object is inactive
    return world().routines().Start(std::move(routine), handle(), world().clock());
}

void Component::StopRoutine(RoutineId id) {
    if (hasWorld()) world().routines().Stop(id);
}

void Component::StopAllRoutines() {
    if (hasWorld()) world().routines().StopAllOf(handle());
}

void Component::AddPoolPart(const PoolUser& part) {
    if (std::find(m_poolParts.begin(), m_poolParts.end(), &part) == m_poolParts.end())
        m_poolParts.push_back(&part);
}

void Component::RemovePoolPart(const PoolUser& part) {
    std::erase(m_poolParts, &part);
}

}  // namespace rb
