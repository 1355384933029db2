// One physics tick of a level-sized world: ours (PhysicsWorld::FixedStep) against bare Bullet set
// up as ours is and doing the same event work, on 300, 3,000 and 30,000 static boxes; and the
// overlap queries of range sensors in the same world.
//
// The world: static floor boxes in rows of ten along +Z; the moving part is the same whatever the
// box count: 30 spheres kept bouncing over the first 60 units (each landing gets an upward
// speed, as the game does) and 40 static triggers among them, with a contact listener on every
// sphere. Only the static boxes grow, as they do in a longer level.
//
// The fair baseline has our settings: no gravity in Bullet (it is applied to the velocities, as
// ours does), one step without substeps, warm starting, static objects asleep with their bounds
// kept, bodies and statics in the broadphase groups ours uses; and after the step it does our
// event work: walks the manifolds for the points in contact, puts them in pair order (sorting each
// manifold's run of points as one, as ours does), diffs the pairs against the previous step and
// delivers each entry with its points, and each exit.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kBodies = 30;
constexpr int kTriggers = 40;
constexpr float kBounce = 5.0f;
constexpr float kMovingLength = 60.0f;  // where the bodies and triggers are, for every box count

rb::Vector3 BoxAt(int i) {
    return {static_cast<float>(i % 10) - 4.5f, -0.5f, static_cast<float>(i / 10) * 2.0f};
}
rb::Vector3 BodyAt(int i) {
    return {static_cast<float>(i % 5) * 1.5f - 3.0f, 1.0f + 0.1f * static_cast<float>(i % 7),
            kMovingLength * (static_cast<float>(i) + 0.5f) / kBodies};
}
rb::Vector3 TriggerAt(int i) {
    return {static_cast<float>(i % 3) * 3.0f - 3.0f, 1.5f,
            kMovingLength * (static_cast<float>(i) + 0.5f) / kTriggers};
}

class ContactCounter : public rb::Component {
  public:
    long long contacts = 0, points = 0;
    void OnCollisionEnter(const rb::Collision& c) override {
        ++contacts;
        points += static_cast<long long>(c.contacts.size());
    }
    void OnCollisionExit(const rb::Collision&) override { ++contacts; }
    void OnTriggerEnter(rb::Collider&) override { ++contacts; }
    void OnTriggerExit(rb::Collider&) override { ++contacts; }
};

struct OurLevel {
    explicit OurLevel(int boxes) : physics(*rb::InstallPhysics(world)) {
        for (int i = 0; i < boxes; ++i) {
            rb::GameObject* o = world.CreateObject("floor");
            o->transform().SetPosition(BoxAt(i));
            o->AddComponent<rb::BoxCollider>()->size = {1, 1, 2};
        }
        for (int i = 0; i < kTriggers; ++i) {
            rb::GameObject* o = world.CreateObject("trigger");
            o->transform().SetPosition(TriggerAt(i));
            auto* c = o->AddComponent<rb::BoxCollider>();
            c->size = {1.5f, 2, 1.5f};
            c->isTrigger = true;
        }
        for (int i = 0; i < kBodies; ++i) {
            rb::GameObject* o = world.CreateObject("ball");
            o->transform().SetPosition(BodyAt(i));
            o->AddComponent<rb::SphereCollider>()->radius = 0.4f;
            bodies.push_back(o->AddComponent<rb::Rigidbody>());
            counters.push_back(o->AddComponent<ContactCounter>());
        }
    }
    void Tick() {
        for (rb::Rigidbody* b : bodies) {
            const rb::Vector3 v = b->velocity();
            if (b->transform().position().y < 0.45f && v.y <= 0.0f) b->SetVelocity({v.x, kBounce, v.z});
        }
        physics.FixedStep(world, kStep);
    }
    long long Contacts() const {
        long long n = 0;
        for (const ContactCounter* c : counters) n += c->contacts;
        return n;
    }
    rb::World world;
    rb::PhysicsWorld& physics;
    std::vector<rb::Rigidbody*> bodies;
    std::vector<ContactCounter*> counters;
};

// Bare Bullet as PhysicsWorld sets it up, with the same event work after each step.
struct BareLevel {
    static constexpr int kGroupBody = 1 << 6, kGroupStatic = 1 << 7;

    struct Point {
        btVector3 position, normal;
    };
    struct Run {
        int a, b;  // object ids, a < b
        bool trigger;
        int manifold, first, count;
    };
    struct Touch {
        int a, b;
        bool trigger;
        int first, count;
        bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool Same(const Touch& o) const { return a == o.a && b == o.b; }
    };

    explicit BareLevel(int boxes) : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, 0, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_solverMode |= SOLVER_USE_WARMSTARTING;
        auto addStatic = [this](btCollisionShape* shape, rb::Vector3 p, bool trigger) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setInterpolationWorldTransform(o->getWorldTransform());
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->setActivationState(ISLAND_SLEEPING);
            o->setFriction(0.6f);
            o->setRestitution(0.0f);
            o->setUserIndex(static_cast<int>(objects.size()) + 1);
            world.addCollisionObject(o.get(), kGroupStatic, kGroupBody);
            objects.push_back(std::move(o));
        };
        for (int i = 0; i < boxes; ++i) addStatic(&box, BoxAt(i), false);
        for (int i = 0; i < kTriggers; ++i) addStatic(&triggerBox, TriggerAt(i), true);
        btVector3 inertia;
        sphere.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kBodies; ++i) {
            const rb::Vector3 p = BodyAt(i);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            info.m_friction = 0.6f;
            info.m_restitution = 0.0f;
            auto b = std::make_unique<btRigidBody>(info);
            b->setFlags(0);
            b->setUserIndex(static_cast<int>(objects.size() + bodies.size()) + 1);
            world.addRigidBody(b.get(), kGroupBody, kGroupBody | kGroupStatic);
            b->setGravity(btVector3(0, 0, 0));
            bodies.push_back(std::move(b));
        }
        points.reserve(1024);
        scratch.reserve(1024);
        runs.reserve(256);
        touches.reserve(256);
        previous.reserve(256);
        delivered.reserve(16);
    }
    ~BareLevel() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Tick() {
        const btVector3 g(0, -9.81f, 0);
        for (auto& b : bodies) {
            btVector3 v = b->getLinearVelocity();
            if (b->getWorldTransform().getOrigin().y() < 0.45f && v.y() <= 0.0f) {
                v.setY(kBounce);
                b->activate(true);
            }
            if (b->isActive()) v += g * kStep;
            b->setLinearVelocity(v);
        }
        world.stepSimulation(kStep, 0, kStep);
        GatherAndDeliver();
    }
    void GatherAndDeliver() {
        std::swap(touches, previous);
        touches.clear();
        scratch.clear();
        runs.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int ia = m->getBody0()->getUserIndex(), ib = m->getBody1()->getUserIndex();
            const bool trigger = (m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE;
            const float threshold = trigger ? 0.0f : m->getContactBreakingThreshold();
            const bool swap = ia > ib;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > threshold) continue;
                // One manifold a pair here: its points are one run, in Bullet's order.
                if (runs.empty() || runs.back().manifold != i)
                    runs.push_back(
                        {swap ? ib : ia, swap ? ia : ib, trigger, i, static_cast<int>(scratch.size()), 0});
                ++runs.back().count;
                const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                scratch.push_back({mid, swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB});
            }
        }
        // Pair order, as ours: the runs are sorted, not every point.
        std::sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) {
            return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.first < y.first;
        });
        points.clear();
        for (const Run& r : runs) {
            if (touches.empty() || touches.back().a != r.a || touches.back().b != r.b)
                touches.push_back({r.a, r.b, r.trigger, static_cast<int>(points.size()), 0});
            points.insert(points.end(), scratch.begin() + r.first, scratch.begin() + r.first + r.count);
            touches.back().count += r.count;
        }
        std::size_t i = 0, j = 0;
        while (i < touches.size() || j < previous.size()) {
            if (j >= previous.size() || (i < touches.size() && touches[i] < previous[j])) {
                Deliver(touches[i++], true);
            } else if (i >= touches.size() || previous[j] < touches[i]) {
                Deliver(previous[j++], false);
            } else {
                ++i;
                ++j;
            }
        }
    }
    void Deliver(const Touch& t, bool enter) {
        for (int side = 0; side < 2; ++side) {
            if (t.trigger || !enter) {
                ++contacts;
                continue;
            }
            delivered.clear();
            for (int k = 0; k < t.count; ++k) {
                const Point& p = points[static_cast<std::size_t>(t.first + k)];
                delivered.push_back({p.position, side == 0 ? p.normal : -p.normal});
            }
            ++contacts;
            pointsDelivered += static_cast<long long>(delivered.size());
        }
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box{btVector3(0.5f, 0.5f, 1.0f)};
    btBoxShape triggerBox{btVector3(0.75f, 1.0f, 0.75f)};
    btSphereShape sphere{0.4f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<Point> points, scratch;
    std::vector<Run> runs;
    std::vector<Touch> touches, previous;
    struct Delivered {
        btVector3 position, normal;
    };
    std::vector<Delivered> delivered;
    long long contacts = 0, pointsDelivered = 0;
};

// Warm both up past the first landings so the measured ticks are the steady bouncing state.
constexpr int kWarmup = 200;

void BM_PhysicsTick_Ours(benchmark::State& state) {
    OurLevel level(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmup; ++i) level.Tick();
    const long long before = level.Contacts();
    for (auto _ : state) level.Tick();
    state.counters["events_per_tick"] =
        static_cast<double>(level.Contacts() - before) / static_cast<double>(state.iterations());
}

void BM_PhysicsTick_FairBareBullet(benchmark::State& state) {
    BareLevel level(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmup; ++i) level.Tick();
    const long long before = level.contacts;
    for (auto _ : state) level.Tick();
    state.counters["events_per_tick"] =
        static_cast<double>(level.contacts - before) / static_cast<double>(state.iterations());
}

// Range-sensor queries in the same world, with ten kinematic bodies of two colliders (a capsule and
// a child box: compounds, as the game's chasers are) among the bouncing spheres: each iteration
// asks for every collider, triggers included, within 3 units of each sphere and each walker, as
// their sensors do each step. Counter: colliders found a query.
void BM_PhysicsOverlapSphere(benchmark::State& state) {
    OurLevel level(static_cast<int>(state.range(0)));
    std::vector<rb::GameObject*> walkers;
    for (int i = 0; i < 10; ++i) {
        rb::GameObject* o = level.world.CreateObject("walker");
        o->transform().SetPosition(
            {static_cast<float>(i % 3) * 2.0f - 2.0f, 1.0f, 6.0f * static_cast<float>(i) + 3.0f});
        auto* capsule = o->AddComponent<rb::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.6f;
        o->AddComponent<rb::Rigidbody>()->SetKinematic(true);
        rb::GameObject* arm = level.world.CreateObject("arm", &o->transform());
        arm->transform().SetLocalPosition({0.5f, 0.4f, 0});
        arm->AddComponent<rb::BoxCollider>()->size = {0.6f, 0.2f, 0.2f};
        walkers.push_back(o);
    }
    for (int i = 0; i < kWarmup; ++i) level.Tick();
    std::vector<rb::Collider*> found;
    found.reserve(256);
    long long hits = 0, queries = 0;
    for (auto _ : state) {
        for (const rb::Rigidbody* b : level.bodies) {
            level.physics.OverlapSphere(b->transform().position(), 3.0f, rb::LayerMask::Everything(), found,
                                        true);
            hits += static_cast<long long>(found.size());
            ++queries;
        }
        for (const rb::GameObject* w : walkers) {
            level.physics.OverlapSphere(w->transform().position(), 3.0f, rb::LayerMask::Everything(), found,
                                        true);
            hits += static_cast<long long>(found.size());
            ++queries;
        }
    }
    state.counters["found_per_query"] = static_cast<double>(hits) / static_cast<double>(queries);
    state.counters["queries"] = benchmark::Counter(static_cast<double>(queries), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PhysicsTick_Ours)
    ->ArgName("boxes")
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsTick_FairBareBullet)
    ->ArgName("boxes")
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOverlapSphere)->ArgName("boxes")->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
