#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Capacity.h"

namespace rb {

World::World(WorldConfig config) : m_config(config), m_random(config.seed) {
    m_visitStack.reserve(256);
    m_lastEcho.reserve(256);  // the console echo's last line, compared and kept without allocating
    m_time.m_fixedDeltaTime = config.time.fixedDeltaTime;
    m_time.m_maximumDeltaTime = config.time.maximumDeltaTime;
    m_settings.onWrite = [this](const std::string& key, int value) {
        if (m_trace.enabled()) m_trace.Event("settings_write", {{"key", key}, {"value", value}});
    };
}

World::~World() {
    m_routines.StopAll();
    // Every object goes through OnDisable and OnDestroy, as at a scene load, while the systems
    // still stand: components that registered themselves somewhere take themselves out.
    WalkSystems([this](WorldSystem& s) { s.SceneUnloading(*this); });
    std::vector<Ref<GameObject>> roots;
    for (const auto& o : m_objects)
        if (!o->transform().parent()) roots.emplace_back(o.get());
    DestroyTrees(roots);
    // Whatever is left (nothing, normally) goes in reverse creation order.
    while (!m_objects.empty()) {
        std::unique_ptr<GameObject> o = std::move(m_objects.back());
        m_objects.pop_back();
        o.reset();
    }
    m_systems.clear();
    m_joiningSystems.clear();
}

RoutineScheduler::Clock World::clock() const {
    return {m_time.m_frameCount, m_time.m_fixedTicks, m_time.m_time, m_time.m_unscaledTime};
}

void World::Log(std::string_view text) {
    // A line logged every frame (a routine's progress) reaches the console once per run of it;
    // the trace keeps every one.
    if (m_config.echoLog && text != m_lastEcho) {
        std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
        m_lastEcho = text;
    }
    if (m_trace.enabled()) m_trace.Event("log", {{"text", std::string(text)}});
}

// ---------------------------------------------------------------- objects and lifecycle

GameObject* World::CreateObject(std::string name, Transform* parent) {
    StagedObjects staged;
    staged.push_back(std::make_unique<GameObject>(std::move(name)));
    return Adopt(std::move(staged), parent);
}

GameObject* World::Adopt(StagedObjects objects, Transform* parent) {
    if (objects.empty()) return nullptr;
    GameObject* root = objects.front().get();
    if (parent) root->transform().SetParent(parent, false);
    AddLive(std::move(objects));
    return root;
}

void World::AddLive(StagedObjects objects) {
    std::vector<GameObject*> added;
    added.reserve(objects.size());
    for (auto& o : objects) {
        o->m_world = this;
        o->m_worldOrder = ++m_nextObjectOrder;
        for (auto& c : o->m_components) c->m_owner = o.get();
        added.push_back(o.get());
        m_objects.push_back(std::move(o));
    }
    for (GameObject* o : added)
        for (std::size_t i = 0; i < o->m_components.size(); ++i) AdoptComponent(*o->m_components[i]);
    // Each active object, in hierarchy order: Awake then OnEnable for each enabled component.
    std::size_t done = 0;
    for (GameObject* o : added) {
        if ((++done & 255) == 0 && m_config.stopRequested && m_config.stopRequested()) {
            m_loadAbandoned = true;  // the rest stays asleep; the world is torn down as it is
            return;
        }
        if (o->m_destroying || !o->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < o->m_components.size(); ++i) EnableComponent(*o->m_components[i]);
    }
}

GameObject* World::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    StagedObjects staged;
    std::string error;
    if (!prefab.Stage(staged, error) || staged.empty()) {
        Log("cannot place template '" + prefab.name() + "': " + error);
        return nullptr;
    }
    GameObject* root = staged.front().get();
    if (parent) root->transform().SetParent(parent, false);
    root->transform().SetPositionAndRotation(position, rotation);
    return Adopt(std::move(staged), nullptr);
}

void World::EnableComponent(Component& c) {
    if (c.m_live || !c.m_enabled || c.m_destroying) return;
    GameObject& o = *c.m_owner;
    if (!c.m_awoken) {
        c.m_awoken = true;
        c.Awake();
        // Awake may have deactivated or destroyed the object, or disabled the component.
        if (!c.m_enabled || c.m_destroying || o.m_destroying || !o.activeInHierarchy()) return;
    }
    c.m_live = true;
    JoinHooks(c);
    for (auto* list : {&m_systems, &m_joiningSystems})
        for (auto& s : *list) s->ComponentEnabled(c);
    c.OnEnable();
    if (!c.m_started) m_startQueue.emplace_back(&c);
}

// The per-frame hooks the component's class has work in.
void World::JoinHooks(Component& c) {
    if (!(c.m_idleHooks & Component::kIdleFixedUpdate)) m_fixedUpdates.Add(c);
    if (!(c.m_idleHooks & Component::kIdleUpdate)) m_updates.Add(c);
    if (!(c.m_idleHooks & Component::kIdleLateUpdate)) m_lateUpdates.Add(c);
}

void World::LeaveHooks(Component& c) {
    m_fixedUpdates.Remove(c);
    m_updates.Remove(c);
    m_lateUpdates.Remove(c);
}

bool World::Park(Component& c, std::int32_t slot) {
    if (!c.m_live || c.m_restSlot >= 0 || slot < 0) return false;
    c.m_restSlot = slot;
    LeaveHooks(c);
    Transform& t = c.m_owner->transform();
    if (t.m_resting++ == 0) t.m_restMoveNoted = false;
    return true;
}

void World::Unpark(Component& c) {
    if (c.m_restSlot < 0) return;
    c.m_restSlot = -1;
    --c.m_owner->transform().m_resting;
    if (c.m_live) JoinHooks(c);
}

void World::NoteRestingMoved(GameObject& o) {
    m_restMoves.emplace_back(&o);
}

void World::ClearRestingMoves() {
    for (const Ref<GameObject>& r : m_restMoves)
        if (GameObject* o = r.Get()) o->transform().m_restMoveNoted = false;
    m_restMoves.clear();
}

void World::DisableComponent(Component& c) {
    if (!c.m_live) return;
    c.m_live = false;
    LeaveHooks(c);
    for (auto* list : {&m_systems, &m_joiningSystems})
        for (auto& s : *list) s->ComponentDisabled(c);
    c.OnDisable();
}

void World::IntroduceSystem(WorldSystem& system) {
    for (const auto& o : m_objects)
        for (const auto& c : o->m_components) {
            if (c->m_adopted) system.ComponentAdopted(*c);
            if (c->m_live) system.ComponentEnabled(*c);
        }
}

void World::AdoptComponent(Component& c) {
    if (c.m_adopted) return;
    c.m_adopted = true;
    // Every component in the world may go live, and a live one may be in each of these at once.
    const std::size_t n = ++m_adoptedComponents;
    for (ComponentList<Component>* list : {&m_fixedUpdates, &m_updates, &m_lateUpdates}) list->Reserve(n);
    ReserveAtLeast(m_walk, n);
    ReserveAtLeast(m_startQueue, n);
    ReserveAtLeast(m_startBatch, n);
    ReserveAtLeast(m_restMoves, n);  // at most one a component at rest
    for (auto* list : {&m_systems, &m_joiningSystems})
        for (auto& s : *list) s->ComponentAdopted(c);
    c.OnAdopted();
}

void World::ReleaseComponent(Component& c) {
    if (!c.m_adopted) return;
    c.m_adopted = false;
    --m_adoptedComponents;
    for (auto* list : {&m_systems, &m_joiningSystems})
        for (auto& s : *list) s->ComponentReleased(c);
}

void World::ComponentAdded(Component& c) {
    if (c.m_owner->activeInHierarchy() && !c.m_owner->m_destroying) EnableComponent(c);
}

void World::ComponentEnabledChanged(Component& c) {
    if (c.m_enabled) {
        if (c.m_owner->activeInHierarchy() && !c.m_owner->m_destroying) EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

namespace {
// Depth first, each object before its children. Children may be re-parented by the visit: an
// object's children are read once its own visit is over, as a list of the moment, kept on
// `stack` (shared by nested visits, each working above its own base) so that a visit allocates
// nothing once the stack has grown.
template <class Fn>
void VisitTree(GameObject& root, std::vector<Transform*>& stack, Fn&& fn) {
    const std::size_t base = stack.size();
    stack.push_back(&root.transform());
    while (stack.size() > base) {
        Transform* t = stack.back();
        stack.pop_back();
        fn(t->gameObject());
        const std::vector<Transform*>& kids = t->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
}
}  // namespace

void World::ActivateTree(GameObject& root) {
    VisitTree(root, m_visitStack, [this](GameObject& o) {
        if (o.m_destroying || !o.activeInHierarchy()) return;
        for (std::size_t i = 0; i < o.m_components.size(); ++i) EnableComponent(*o.m_components[i]);
    });
}

void World::DeactivateTree(GameObject& root) {
    VisitTree(root, m_visitStack, [this](GameObject& o) {
        for (std::size_t i = 0; i < o.m_components.size(); ++i) {
            Component& c = *o.m_components[i];
            DisableComponent(c);
            m_routines.StopAllOf(c.handle());
        }
    });
}

void World::Destroy(GameObject* object) {
    if (!object || object->m_destroying) return;
    VisitTree(*object, m_visitStack, [](GameObject& o) { o.m_destroying = true; });
    m_destroyObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->m_destroying) return;
    component->m_destroying = true;
    m_destroyComponents.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->transform().root().gameObject().m_persistent = true;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : m_objects)
        if (!o->m_destroying && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void World::DestroyTrees(const std::vector<Ref<GameObject>>& roots) {
    // Hooks first, tree by tree, then the storage of all of them in one pass over the objects.
    std::vector<GameObject*> dying;
    for (const Ref<GameObject>& ref : roots) {
        GameObject* root = ref.Get();
        if (!root || root->m_releasing) continue;
        const std::size_t first = dying.size();
        VisitTree(*root, m_visitStack, [&dying](GameObject& o) {
            if (o.m_releasing) return;
            o.m_releasing = true;
            dying.push_back(&o);
        });
        for (std::size_t i = first; i < dying.size(); ++i) {
            GameObject* o = dying[i];
            o->m_destroying = true;
            for (std::size_t j = 0; j < o->m_components.size(); ++j) {
                Component& c = *o->m_components[j];
                DisableComponent(c);
                m_routines.StopAllOf(c.handle());
            }
        }
        for (std::size_t i = first; i < dying.size(); ++i)
            for (std::size_t j = 0; j < dying[i]->m_components.size(); ++j) {
                Component& c = *dying[i]->m_components[j];
                c.m_destroying = true;
                if (c.m_awoken) c.OnDestroy();
                m_routines.StopAllOf(c.handle());
                ReleaseComponent(c);
            }
        root->transform().SetParent(nullptr, false);
    }
    if (dying.empty()) return;
    // A survivor that a hook hung below a dying object is let go; the dying ones drop their links
    // to each other, so that none points at freed storage while they go.
    for (GameObject* o : dying)
        for (Transform* k : std::vector<Transform*>(o->transform().children()))
            if (!k->gameObject().m_releasing) k->SetParent(nullptr, false);
    for (GameObject* o : dying) {
        o->transform().ClearLinks();
        o->m_activeInHierarchy = o->m_activeSelf;  // on its own now
    }
    std::vector<std::unique_ptr<GameObject>> released;
    released.reserve(dying.size());
    auto out = m_objects.begin();
    for (auto& p : m_objects) {
        if (p->m_releasing)
            released.push_back(std::move(p));
        else
            *out++ = std::move(p);
    }
    m_objects.erase(out, m_objects.end());
    while (!released.empty()) released.pop_back();  // the newest first
}

void World::DestroyPending() {
    while (!m_destroyComponents.empty() || !m_destroyObjects.empty()) {
        auto comps = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            DisableComponent(*c);
            if (c->m_awoken) c->OnDestroy();
            m_routines.StopAllOf(c->handle());
            ReleaseComponent(*c);
            auto& list = c->m_owner->m_components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objs = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        DestroyTrees(objs);
    }
}

// ---------------------------------------------------------------- scenes

bool World::LoadScene(int buildIndex) {
    const int count = m_sceneSource ? m_sceneSource->SceneCount() : 0;
    if (buildIndex < 0 || buildIndex >= count) {
        Log("cannot load scene " + std::to_string(buildIndex) + ": the build has scenes 0 to " +
            std::to_string(count - 1) + "; staying in the current scene");
        return false;
    }
    m_pendingLoad = buildIndex;
    DropStaged();  // a request made since may find other content (a reload kept a new build of it)
    return true;
}

void World::StageAhead() {
    if (m_pendingLoad < 0 || m_stagedIndex >= 0 || !m_sceneSource) return;
    m_stagedIndex = m_pendingLoad;
    m_stagedOk = m_sceneSource->StageScene(m_stagedIndex, m_staged, m_stagedError);
}

void World::DropStaged() {
    m_stagedIndex = -1;
    m_staged.clear();  // never live: no hook of theirs has run
    m_stagedError.clear();
}

std::string World::activeSceneName() const {
    return m_sceneSource && m_activeScene >= 0 ? m_sceneSource->SceneName(m_activeScene) : std::string{};
}

int World::SubscribeSceneLoaded(SceneLoadedFn fn) {
    m_sceneLoaded.emplace_back(m_nextToken, std::move(fn));
    return m_nextToken++;
}

void World::UnsubscribeSceneLoaded(int token) {
    std::erase_if(m_sceneLoaded, [token](const auto& p) { return p.first == token; });
}

void World::DoSceneLoad(int index) {
    StagedObjects staged;
    std::string error;
    bool built = false;
    if (m_stagedIndex == index) {
        staged = std::move(m_staged);
        error = std::move(m_stagedError);
        built = m_stagedOk;
        DropStaged();
    } else {
        DropStaged();
        built = m_sceneSource->StageScene(index, staged, error);
    }
    if (!built) {
        Log("cannot load scene " + std::to_string(index) + ": " + error + "; staying in the current scene");
        return;
    }
    WalkSystems([this](WorldSystem& s) { s.SceneUnloading(*this); });
    // Everything but the survivors goes, hooks first.
    std::vector<Ref<GameObject>> roots;
    for (const auto& o : m_objects)
        if (!o->transform().parent() && !o->m_persistent) roots.emplace_back(o.get());
    DestroyTrees(roots);
    DestroyPending();
    m_activeScene = index;
    AddLive(std::move(staged));
    if (m_loadAbandoned) {
        Log("the load of scene " + std::to_string(index) + " was abandoned: the run is ending");
        return;
    }
    WalkSystems([this](WorldSystem& s) { s.SceneLoaded(*this); });
    if (m_trace.enabled()) m_trace.Event("scene_loaded", {{"index", index}, {"name", activeSceneName()}});
    const auto subs = m_sceneLoaded;
    for (const auto& [token, fn] : subs)
        if (std::any_of(m_sceneLoaded.begin(), m_sceneLoaded.end(),
                        [t = token](const auto& p) { return p.first == t; }))
            fn(index);
}

// ---------------------------------------------------------------- the frame

template <class Fn>
void World::WalkComponents(ComponentList<Component>& list, std::uint8_t idleBit, Fn&& fn) {
    // A copy: the hooks may enable and disable components; those that go live during the walk
    // have not started and wait for the next one. Objects are judged as the walk reaches them.
    m_walk.clear();
    for (std::size_t i = 0; i < list.size(); ++i) m_walk.push_back(list[i]);
    const GameObject* current = nullptr;
    bool runs = false;
    for (std::size_t i = 0; i < m_walk.size(); ++i) {  // by index: a hook may make room in it
        Component* c = m_walk[i];
        GameObject* o = c->m_owner;
        if (o != current) {
            current = o;
            runs = !o->m_destroying && o->activeInHierarchy();
        }
        if (!runs || !c->m_live || !c->m_started || c->m_destroying) continue;
        fn(*c);
        // The class has nothing to do in this hook: it leaves the list for good.
        if (c->m_idleHooks & idleBit) list.Remove(*c);
    }
}

void World::RunStarts() {
    // The queue and the batch being started trade storage, so both keep their room. Components
    // queued by a Start join the next batch of this same call.
    if (m_runningStarts) return;
    m_runningStarts = true;
    while (!m_startQueue.empty()) {
        m_startBatch.swap(m_startQueue);
        for (std::size_t i = 0; i < m_startBatch.size(); ++i) {  // a Start may make room in it
            Component* c = m_startBatch[i].Get();
            if (!c || c->m_started || !c->m_live || c->m_destroying) continue;
            c->m_started = true;
            c->Start();
        }
        m_startBatch.clear();
    }
    m_runningStarts = false;
}

// By index over the list as it stood: a system that joins during the walk (a contact callback's
// first use of the tweens) waits in m_joiningSystems and is appended once the walk is over.
template <class Fn>
void World::WalkSystems(Fn&& fn) {
    ++m_walkingSystems;
    for (std::size_t i = 0, n = m_systems.size(); i < n; ++i) fn(*m_systems[i]);
    if (--m_walkingSystems > 0 || m_joiningSystems.empty()) return;
    for (auto& s : m_joiningSystems) m_systems.push_back(std::move(s));
    m_joiningSystems.clear();
}

void World::FixedTick() {
    m_time.m_inFixedStep = true;
    m_time.m_fixedTime += m_time.m_fixedDeltaTime;
    m_trace.SetClock(m_time.m_fixedTime, m_time.m_frameCount);
    RunStarts();
    WalkSystems([this](WorldSystem& s) { s.WakeResting(*this); });
    WalkComponents(m_fixedUpdates, Component::kIdleFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    WalkSystems([this](WorldSystem& s) { s.FixedStep(*this, m_time.m_fixedDeltaTime); });
    ++m_time.m_fixedTicks;
    m_routines.ResumeFixedStep(clock());
    m_time.m_inFixedStep = false;
}

void World::Frame(double realDeltaSeconds) {
    // A clock that steps back, or a broken reading, gives an empty frame rather than poisoning
    // every clock with NaN or infinity.
    if (!(realDeltaSeconds >= 0) || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0;
    ++m_time.m_frameCount;
    m_input.BeginFrame(m_time.m_unscaledTime);
    // Who a new press belongs to is settled on what the player saw when pressing, before a scene
    // load or any component can change the screen.
    if (m_input.GetPointerDown()) WalkSystems([this](WorldSystem& s) { s.PointerPressed(*this); });

    const double capped = std::min<double>(realDeltaSeconds, m_time.m_maximumDeltaTime);
    m_time.m_unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    m_time.m_unscaledTime += realDeltaSeconds;
    const double scaled = capped * m_time.m_timeScale;
    m_time.m_deltaTime = static_cast<float>(scaled);
    m_time.m_time += scaled;
    m_trace.SetClock(m_time.m_time, m_time.m_frameCount);

    if (m_pendingLoad >= 0) {
        const int index = m_pendingLoad;
        m_pendingLoad = -1;
        DoSceneLoad(index);
        if (m_loadAbandoned) return;
    }
    RunStarts();

    // Physics ticks: as many whole steps as game time has covered. The small tolerance keeps
    // sums of binary fractions (3 × 1/60 against 0.05) from losing a step.
    m_time.m_accumulator += scaled;
    const double step = m_time.m_fixedDeltaTime;
    // Counted before the first tick: a component may need to know how many this frame runs.
    m_time.m_ticksThisFrame = 0;
    for (double left = m_time.m_accumulator; step > 0 && left + 1e-9 >= step; left -= step)
        ++m_time.m_ticksThisFrame;
    for (int tick = 0; tick < m_time.m_ticksThisFrame; ++tick) {
        m_time.m_accumulator -= step;
        FixedTick();
    }
    m_trace.SetClock(m_time.m_time, m_time.m_frameCount);

    RunStarts();
    WalkSystems([this](WorldSystem& s) { s.WakeResting(*this); });
    WalkComponents(m_updates, Component::kIdleUpdate, [](Component& c) { c.Update(); });
    m_routines.ResumeFrame(clock());
    WalkSystems([this](WorldSystem& s) { s.AnimateTweens(*this, m_time.m_deltaTime); });
    WalkComponents(m_lateUpdates, Component::kIdleLateUpdate, [](Component& c) { c.LateUpdate(); });
    WalkSystems([this](WorldSystem& s) { s.UpdateCamera(*this); });
    WalkSystems([this](WorldSystem& s) { s.Render(*this); });
    DestroyPending();
    FlushSettings();
    StageAhead();
}

void World::FlushSettings() {
    std::string error;
    if (m_settings.Flush(error)) {
        m_settingsErrorReported = false;
    } else if (!m_settingsErrorReported) {
        m_settingsErrorReported = true;
        Log(error);
    }
}

}  // namespace rb
