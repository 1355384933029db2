// The ray and sphere casts the built-in player and the ball make, in level 10 at a moment of play:
// ours (PhysicsWorld::Raycast and SphereCast) against Bullet's own queries (rayTest and
// convexSweepTest with a filter doing the same layer, trigger and ignored-body checks) on a bare
// collision world holding the same colliders with the same shapes and poses.
//
// The casts, from the ball's place: the player's ray down to the floor (50 units, layer 0), its
// floor probes ahead (three rays down a step, at six distances), its lane sweeps (radius 0.6,
// 15 units ahead, thirteen lanes), the ball's ray of infinite length down, and a ground sweep
// (radius 0.5) down. Argument: 0 for the rays, 1 for the sweeps. Counter: hits a round, the same
// for both.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSession.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

struct Cast {
    rb::Vector3 origin, direction;
    float radius, distance;
    rb::LayerMask mask;
    bool ignoreBall;
};

// The round of casts from the ball at p, over a floor at floorY.
std::vector<Cast> CastsFrom(rb::Vector3 p, float floorY, bool sweeps) {
    std::vector<Cast> casts;
    const rb::Vector3 down{0, -1, 0};
    casts.push_back({p, down, 0, 50.0f, rb::LayerMask::Layer(0), false});
    for (int i = 1; i <= 6; ++i)
        for (float dz : {-0.6f, 0.0f, 0.6f})
            casts.push_back({{p.x, p.y + 2.0f, p.z + 2.0f * static_cast<float>(i) + dz},
                             down,
                             0,
                             12.0f,
                             rb::LayerMask::Layer(0),
                             false});
    for (int lane = 0; lane < 13; ++lane)
        casts.push_back({{-2.4f + 0.4f * static_cast<float>(lane), floorY + 1.1f, p.z - 1.6f},
                         {0, 0, 1},
                         0.6f,
                         15.0f,
                         rb::LayerMask::Everything(),
                         true});
    casts.push_back({p, down, 0, 100000.0f, rb::LayerMask::Everything(), true});
    casts.push_back({p + rb::Vector3{0, 0.5f, 0}, down, 0.5f, 1.0f, rb::LayerMask::Everything(), true});
    std::erase_if(casts, [sweeps](const Cast& c) { return (c.radius > 0) != sweeps; });
    return casts;
}

// Level 10 after three seconds of the built-in player's play, and the round of casts from the
// ball there.
struct CastScene {
    app::Session session;
    const rb::PhysicsWorld* physics = nullptr;
    const rb::Rigidbody* ball = nullptr;
    std::vector<Cast> casts;

    bool Open(benchmark::State& state) {
        const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-casts").string();
        std::filesystem::remove_all(data);
        if (!bench::OpenSession(state, bench::SessionOptions(10, data, true), session)) return false;
        for (int f = 0; f < 180; ++f) session.world->Frame(1.0 / 60.0);
        const rb::GameObject* object = session.world->Find("Ball");
        ball = object ? object->GetComponentInChildren<rb::Rigidbody>() : nullptr;
        physics = session.world->GetSystem<rb::PhysicsWorld>();
        if (!ball || !physics) {
            state.SkipWithError("no ball or no physics in level 10");
            return false;
        }
        const rb::Vector3 p = ball->transform().position();
        casts = CastsFrom(p, FloorY(p), state.range(0) == 1);
        return true;
    }

    // The floor under the ball, as the player finds it.
    float FloorY(rb::Vector3 p) const {
        rb::RaycastHit hit;
        return physics->Raycast(p, {0, -1, 0}, 50.0f, rb::LayerMask::Layer(0), hit) ? hit.point.y
                                                                                    : p.y - 1.0f;
    }
};

void Report(benchmark::State& state, long long hits, long long rounds, std::size_t casts) {
    state.counters["hits_per_round"] = static_cast<double>(hits) / static_cast<double>(rounds);
    state.counters["casts_per_round"] = static_cast<double>(casts);
}

void BM_PhysicsCasts_Ours(benchmark::State& state) {
    CastScene scene;
    if (!scene.Open(state)) return;
    long long hits = 0, rounds = 0;
    for (auto _ : state) {
        for (const Cast& c : scene.casts) {
            rb::RaycastHit hit;
            const rb::Rigidbody* ignore = c.ignoreBall ? scene.ball : nullptr;
            hits += c.radius > 0 ? scene.physics->SphereCast(c.origin, c.radius, c.direction, c.distance,
                                                             c.mask, hit, false, ignore)
                                 : scene.physics->Raycast(c.origin, c.direction, c.distance, c.mask, hit,
                                                          false, ignore);
        }
        ++rounds;
    }
    Report(state, hits, rounds, scene.casts.size());
}

// ---- the baseline: the same colliders in a bare Bullet collision world, one object each.

struct BareWorld {
    explicit BareWorld(const rb::World& w) {
        for (const auto& object : w.objects()) {
            if (!object->activeInHierarchy()) continue;
            for (rb::Collider* c : object->GetComponents<rb::Collider>()) {
                if (!c->enabled()) continue;
                const rb::Transform& t = c->transform();
                const rb::Vector3 ls = t.lossyScale();
                std::unique_ptr<btCollisionShape> shape(
                    c->CreateShape({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)}));
                auto o = std::make_unique<btCollisionObject>();
                o->setWorldTransform(
                    btTransform(rb::ToBt(t.rotation()), rb::ToBt(t.TransformPoint(c->center))));
                o->setCollisionShape(shape.get());
                o->setUserPointer(c);
                world.addCollisionObject(o.get());
                shapes.push_back(std::move(shape));
                objects.push_back(std::move(o));
            }
        }
        world.updateAabbs();
    }
    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Our casts' filter: layer, triggers skipped, the ignored body's colliders skipped.
bool Wanted(const btBroadphaseProxy* proxy, rb::LayerMask mask, const rb::Rigidbody* ignore) {
    const auto* c = static_cast<const rb::Collider*>(
        static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    return mask.Contains(c->gameObject().layer) && !c->isTrigger &&
           !(ignore && c->attachedRigidbody() == ignore);
}

// Bullet's nearest-hit callback of a ray (or a sweep) with that filter.
template <class Nearest>
struct Filtered final : Nearest {
    Filtered(const btVector3& f, const btVector3& t, rb::LayerMask m, const rb::Rigidbody* i)
        : Nearest(f, t), mask(m), ignore(i) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Wanted(proxy, mask, ignore); }
    rb::LayerMask mask;
    const rb::Rigidbody* ignore;
};
using RayFilter = Filtered<btCollisionWorld::ClosestRayResultCallback>;
using SweepFilter = Filtered<btCollisionWorld::ClosestConvexResultCallback>;

void BM_PhysicsCasts_BareBullet(benchmark::State& state) {
    CastScene scene;
    if (!scene.Open(state)) return;
    BareWorld bare(*scene.session.world);
    long long hits = 0, rounds = 0;
    for (auto _ : state) {
        for (const Cast& c : scene.casts) {
            const rb::Rigidbody* ignore = c.ignoreBall ? scene.ball : nullptr;
            const btVector3 from = rb::ToBt(c.origin);
            const btVector3 to = rb::ToBt(c.origin + c.direction.Normalized() * c.distance);
            if (c.radius > 0) {
                const btSphereShape sphere(c.radius);
                SweepFilter cb(from, to, c.mask, ignore);
                bare.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                           btTransform(btQuaternion::getIdentity(), to), cb, 0.0f);
                hits += cb.hasHit();
            } else {
                RayFilter cb(from, to, c.mask, ignore);
                bare.world.rayTest(from, to, cb);
                hits += cb.hasHit();
            }
        }
        ++rounds;
    }
    Report(state, hits, rounds, scene.casts.size());
}

BENCHMARK(BM_PhysicsCasts_Ours)->ArgName("sweeps")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsCasts_BareBullet)->ArgName("sweeps")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
