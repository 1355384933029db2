// One physics tick of a level-sized world, ours against the same world on bare Bullet, and the
// same level ten times longer.
//
// The level: static floor boxes in rows of ten along +Z, 30 spheres kept bouncing (each landing
// gets an upward speed, as the game does), 40 static triggers along the way, and a contact
// listener on every sphere. Ours is measured as PhysicsWorld::FixedStep (sync in, step, write
// back, events); bare Bullet as stepSimulation plus the same bounce kicks.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kBodies = 30;
constexpr int kTriggers = 40;
constexpr float kBounce = 5.0f;

struct Layout {
    int boxes;
    float length() const { return static_cast<float>(boxes / 10) * 2.0f; }
    rb::Vector3 Box(int i) const {
        return {static_cast<float>(i % 10) - 4.5f, -0.5f, static_cast<float>(i / 10) * 2.0f};
    }
    rb::Vector3 Body(int i) const {
        return {static_cast<float>(i % 5) * 1.5f - 3.0f, 1.0f + 0.1f * static_cast<float>(i % 7),
                length() * (static_cast<float>(i) + 0.5f) / kBodies};
    }
    rb::Vector3 Trigger(int i) const {
        return {static_cast<float>(i % 3) * 3.0f - 3.0f, 1.5f,
                length() * (static_cast<float>(i) + 0.5f) / kTriggers};
    }
};

class ContactCounter : public rb::Component {
  public:
    int contacts = 0;
    void OnCollisionEnter(const rb::Collision&) override { ++contacts; }
    void OnTriggerEnter(rb::Collider&) override { ++contacts; }
};

struct OurLevel {
    explicit OurLevel(const Layout& layout) : physics(*rb::InstallPhysics(world)) {
        for (int i = 0; i < layout.boxes; ++i) {
            rb::GameObject* o = world.CreateObject("floor");
            o->transform().SetPosition(layout.Box(i));
            o->AddComponent<rb::BoxCollider>()->size = {1, 1, 2};
        }
        for (int i = 0; i < kTriggers; ++i) {
            rb::GameObject* o = world.CreateObject("trigger");
            o->transform().SetPosition(layout.Trigger(i));
            auto* c = o->AddComponent<rb::BoxCollider>();
            c->size = {1.5f, 2, 1.5f};
            c->isTrigger = true;
        }
        for (int i = 0; i < kBodies; ++i) {
            rb::GameObject* o = world.CreateObject("ball");
            o->transform().SetPosition(layout.Body(i));
            o->AddComponent<rb::SphereCollider>()->radius = 0.4f;
            bodies.push_back(o->AddComponent<rb::Rigidbody>());
            o->AddComponent<ContactCounter>();
        }
    }
    void Tick() {
        for (rb::Rigidbody* b : bodies) {
            const rb::Vector3 v = b->velocity();
            if (b->transform().position().y < 0.45f && v.y <= 0.0f) b->SetVelocity({v.x, kBounce, v.z});
        }
        physics.FixedStep(world, kStep);
    }
    rb::World world;
    rb::PhysicsWorld& physics;
    std::vector<rb::Rigidbody*> bodies;
};

struct BareLevel {
    explicit BareLevel(const Layout& layout, bool refreshStaticBounds)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(refreshStaticBounds);
        for (int i = 0; i < layout.boxes; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&box);
            const rb::Vector3 p = layout.Box(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            if (!refreshStaticBounds) o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        for (int i = 0; i < kTriggers; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&triggerBox);
            const rb::Vector3 p = layout.Trigger(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            if (!refreshStaticBounds) o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        btVector3 inertia;
        sphere.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kBodies; ++i) {
            const rb::Vector3 p = layout.Body(i);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto b = std::make_unique<btRigidBody>(info);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~BareLevel() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Tick() {
        for (auto& b : bodies) {
            const btVector3 v = b->getLinearVelocity();
            if (b->getWorldTransform().getOrigin().y() < 0.45f && v.y() <= 0.0f) {
                b->setLinearVelocity(btVector3(v.x(), kBounce, v.z()));
                b->activate(true);
            }
        }
        world.stepSimulation(kStep, 0, kStep);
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
};

// Warm both up past the first landings so the measured ticks are the steady bouncing state.
constexpr int kWarmup = 200;

void BM_PhysicsTick_Ours(benchmark::State& state) {
    OurLevel level(Layout{static_cast<int>(state.range(0))});
    for (int i = 0; i < kWarmup; ++i) level.Tick();
    for (auto _ : state) level.Tick();
    state.counters["boxes"] = static_cast<double>(state.range(0));
}

void BM_PhysicsTick_BareBullet(benchmark::State& state) {
    BareLevel level(Layout{static_cast<int>(state.range(0))}, true);
    for (int i = 0; i < kWarmup; ++i) level.Tick();
    for (auto _ : state) level.Tick();
    state.counters["boxes"] = static_cast<double>(state.range(0));
}

void BM_PhysicsTick_BareBulletStaticBoundsKept(benchmark::State& state) {
    BareLevel level(Layout{static_cast<int>(state.range(0))}, false);
    for (int i = 0; i < kWarmup; ++i) level.Tick();
    for (auto _ : state) level.Tick();
    state.counters["boxes"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_PhysicsTick_Ours)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsTick_BareBullet)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsTick_BareBulletStaticBoundsKept)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
