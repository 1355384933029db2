// The running game: the objects of the active scene and the surviving ones, the frame loop, time,
// routines, input, settings, the random source, the trace and the plug-in systems (physics,
// tweens, camera, rendering) that the frame calls at their fixed points.
//
// One frame, in order: input is read; time advances; a pending scene load is done; Start for new
// components; physics ticks (each: every FixedUpdate, the systems' step with its contact
// callbacks, routines waiting for the step); every Update; routines waiting for the next frame, a
// time or a condition; tweens; every LateUpdate; the camera; rendering; deferred destruction;
// settings reach the disk.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace rb {

class World;

// A part of the engine that the frame loop calls at its fixed points.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    // The pointer went down this frame (input read, nothing else run yet): a system whose
    // control lies under it claims the press (Input::ClaimPress).
    virtual void PointerPressed(World&) {}
    virtual void FixedStep(World&, float /*step*/) {}
    virtual void AnimateTweens(World&, float /*deltaTime*/) {}
    virtual void UpdateCamera(World&) {}
    virtual void Render(World&) {}
    virtual void SceneUnloading(World&) {}
    // Before each physics tick's FixedUpdate walk and before the Update walk: work at rest that is
    // due again goes back on the hooks.
    virtual void WakeResting(World&) {}
    // The new scene's objects are live and awake (before the scene-loaded notifications).
    virtual void SceneLoaded(World&) {}
    // A component goes live (just before its OnEnable) or stops being live (just before its
    // OnDisable): systems keep their lists of what they serve from these.
    virtual void ComponentEnabled(Component&) {}
    virtual void ComponentDisabled(Component&) {}
    // A component comes into the world, active or not (before its OnAdopted), or leaves it for
    // good: systems make room for what may go live, so that waking it later allocates nothing.
    virtual void ComponentAdopted(Component&) {}
    virtual void ComponentReleased(Component&) {}

    std::uint32_t typeId() const {
        if (m_typeId == 0) m_typeId = RuntimeTypeId(typeid(*this));
        return m_typeId;
    }

  private:
    mutable std::uint32_t m_typeId = 0;
};

using StagedObjects = std::vector<std::unique_ptr<GameObject>>;  // first element is the root

// What the world asks of the content layer: the build order, and a scene built but not yet live.
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    virtual int SceneCount() const = 0;
    virtual std::string SceneName(int buildIndex) const = 0;
    // Builds every object of the scene, not yet in a world; false with a message on bad content.
    virtual bool StageScene(int buildIndex, StagedObjects& out, std::string& error) = 0;
};

// A template that can be placed at run time.
class Prefab {
  public:
    virtual ~Prefab() = default;
    virtual bool Stage(StagedObjects& out, std::string& error) const = 0;
    virtual const std::string& name() const = 0;
};

struct WorldConfig {
    TimeSettings time{};
    std::uint64_t seed = 1;
    bool echoLog = false;  // log lines also go to the console
    // Asked now and then while a scene's objects go live: true means the run is ending (a signal
    // came), and the load is abandoned where it stands, its scene never announced.
    bool (*stopRequested)() = nullptr;
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects
    // A new empty object, live at once (active, in this world).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Takes built objects into the world and runs their Awake and OnEnable; the root goes under
    // `parent` (keeping its local pose).
    GameObject* Adopt(StagedObjects objects, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame; the object's children go with it.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // The object's root (with its children) survives scene loads.
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : m_objects) {
            if (o->m_destroying || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

    // --- scenes
    void SetSceneSource(SceneSource* source) {
        m_sceneSource = source;
        DropStaged();
    }
    SceneSource* sceneSource() const { return m_sceneSource; }
    // Asks for a single-scene load at the start of the next frame. An index outside the build is
    // refused with a log line and the current scene stays. Asked during a frame, the scene is
    // built (not yet live) at that frame's end, so the frame that swaps the scenes does not pay
    // for building it too.
    bool LoadScene(int buildIndex);
    int activeSceneIndex() const { return m_activeScene; }
    std::string activeSceneName() const;
    bool loadPending() const { return m_pendingLoad >= 0; }
    // A load was abandoned because the run is ending; frames do nothing more.
    bool loadAbandoned() const { return m_loadAbandoned; }
    using SceneLoadedFn = std::function<void(int buildIndex)>;
    int SubscribeSceneLoaded(SceneLoadedFn fn);
    void UnsubscribeSceneLoaded(int token);

    // --- the frame
    void Frame(double realDeltaSeconds);
    const Time& time() const { return m_time; }
    // Negative (or NaN) reads as a pause.
    void SetTimeScale(float scale) { m_time.m_timeScale = scale > 0 ? scale : 0; }

    // --- services
    Input& input() { return m_input; }
    SettingsStore& settings() { return m_settings; }
    Random& random() { return m_random; }
    Trace& trace() { return m_trace; }
    RoutineScheduler& routines() { return m_routines; }
    // A line repeated frame after frame costs nothing unless someone listens (a trace, the echo).
    void Log(std::string_view text);
    // Reports a settings write that failed to reach the disk, once until one succeeds.
    void FlushSettings();

    // --- systems
    // Adds a system; the frame calls systems in the order they were added, and a system added to
    // a running world is told of the components already live. Systems are installed where the
    // world is set up, before its first frame: adding one while the frame walks the systems is a
    // mistake (it then joins once the walk is over).
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        RB_ASSERT(m_walkingSystems == 0,
                  "a system added while the frame walks the systems; install it up front");
        return JoinSystem(std::move(system));
    }
    // For a lookup that installs its system on first use (TweenSystem::Of): the system is usable
    // at once, and joins the frame's list now or, during a walk of the systems, once it is over.
    template <class T>
    T* JoinSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        (m_walkingSystems > 0 ? m_joiningSystems : m_systems).push_back(std::move(system));
        IntroduceSystem(*raw);
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto* list : {&m_systems, &m_joiningSystems})
            for (const auto& s : *list)
                if (auto* t = TypeCast<T>(s.get())) return t;
        return nullptr;
    }

    // --- work at rest, for the index that wakes it (Focus): a live component taken off the
    // per-frame hooks, and put back where its hooks are in order. Its object's moves are noted
    // from the first one after Park until the index takes them.
    bool Park(Component& c, std::int32_t slot);  // false when it is not live or already parked
    void Unpark(Component& c);                   // back on the hooks, when it still is live
    static std::int32_t RestSlot(const Component& c) { return c.m_restSlot; }
    void NoteRestingMoved(GameObject& o);
    // The objects with parked work that moved since the last clear (gone ones read null).
    std::size_t restingMoveCount() const { return m_restMoves.size(); }
    GameObject* RestingMove(std::size_t i) const { return m_restMoves[i].Get(); }
    void ClearRestingMoves();

    // --- used by GameObject and Component
    void ActivateTree(GameObject& root);
    void DeactivateTree(GameObject& root);
    void ComponentAdded(Component& c);
    void AdoptComponent(Component& c);  // runs its OnAdopted once
    void ComponentEnabledChanged(Component& c);
    RoutineScheduler::Clock clock() const;

  private:
    void AddLive(StagedObjects objects);
    void IntroduceSystem(WorldSystem& system);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void JoinHooks(Component& c);
    void LeaveHooks(Component& c);
    void ReleaseComponent(Component& c);
    void RunStarts();
    void FixedTick();
    template <class Fn>
    void WalkComponents(ComponentList<Component>& list, std::uint8_t idleBit, Fn&& fn);
    void DoSceneLoad(int index);
    void StageAhead();
    void DropStaged();
    void DestroyPending();
    void DestroyTrees(const std::vector<Ref<GameObject>>& roots);
    template <class Fn>
    void WalkSystems(Fn&& fn);

    WorldConfig m_config;
    std::vector<std::unique_ptr<GameObject>> m_objects;  // creation order = hierarchy order
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    std::vector<Ref<Component>> m_startQueue;
    std::vector<Ref<Component>> m_startBatch;  // the queue's entries being started
    bool m_runningStarts = false;
    std::vector<std::unique_ptr<WorldSystem>> m_systems;
    // The live components that still may do something in each per-frame hook, in world order.
    ComponentList<Component> m_fixedUpdates, m_updates, m_lateUpdates;
    std::vector<Component*> m_walk;                              // the walk's copy of one of them
    std::vector<Ref<GameObject>> m_restMoves;                    // objects with parked work that moved
    std::size_t m_adoptedComponents = 0;                         // in the world, live or not
    std::vector<std::unique_ptr<WorldSystem>> m_joiningSystems;  // added during a walk of them
    int m_walkingSystems = 0;
    std::vector<Transform*> m_visitStack;  // the tree walks' pending objects
    std::vector<std::pair<int, SceneLoadedFn>> m_sceneLoaded;
    int m_nextToken = 1;
    std::uint64_t m_nextObjectOrder = 0;
    SceneSource* m_sceneSource = nullptr;
    int m_activeScene = -1;
    int m_pendingLoad = -1;
    bool m_loadAbandoned = false;
    // The pending scene as built ahead (StageAhead), and what its source answered.
    int m_stagedIndex = -1;
    bool m_stagedOk = false;
    std::string m_stagedError;
    StagedObjects m_staged;
    Time m_time;
    Input m_input;
    SettingsStore m_settings;
    Random m_random;
    Trace m_trace;
    RoutineScheduler m_routines;
    bool m_settingsErrorReported = false;
    std::string m_lastEcho;
};

}  // namespace rb
