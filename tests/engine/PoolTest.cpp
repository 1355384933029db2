// The object pool: placement, despawn after a delay, reuse of despawned clones with their enable
// step run again at the new place, and schedules that belong to one life of a clone.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenSystem.h"

namespace rb {
namespace {

// Records how often it was enabled and where the object stood at that moment. The position is read
// inside OnEnable, so a pool that switched a clone on before placing it would leave the old place
// in enabledAt, and the tests would see it.
struct EnableProbe : Component {
    int enables = 0;
    Vector3 enabledAt{};
    void OnEnable() override {
        ++enables;
        enabledAt = transform().position();
    }
};

// Builds one object with a probe per Stage call and counts the calls. The count is how the tests
// tell a newly built clone from a reused one; it is mutable because Stage is const.
class ProbePrefab final : public Prefab {
  public:
    bool Stage(StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<GameObject>("Puff"));
        out.back()->AddComponent<EnableProbe>();
        ++staged;
        return true;
    }
    const std::string& name() const override { return m_name; }
    mutable int staged = 0;

  private:
    std::string m_name = "puff.json";
};

class PoolTest : public ::testing::Test {
  protected:
    PoolTest() { InstallTweens(world); }
    // Runs whole frames of 1/60 s. The added 0.5 rounds to the nearest frame, so a product that
    // lands just under a whole number doesn't lose one: 0.2 s gives 12 frames.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }
    ObjectPool& pool() { return ObjectPool::Of(world); }
    World world;
    std::shared_ptr<ProbePrefab> prefab = std::make_shared<ProbePrefab>();
};

TEST_F(PoolTest, SpawnPlacesTheCloneUnderItsParent) {
    GameObject* parent = world.CreateObject("Tile");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* c = pool().Spawn(prefab, {11, 1, 0}, Quaternion::Euler(0, 90, 0), &parent->transform());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform().parent(), &parent->transform());
    EXPECT_NEAR(c->transform().position().x, 11, 1e-5f);
    // Spawn takes a world position even when given a parent: world x 11 under a parent at x 10
    // leaves a local x of 1.
    EXPECT_NEAR(c->transform().localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(c->transform().eulerAngles().y, 90, 1e-3f);
    // The parent and place must both be set before OnEnable runs, or the probe would have seen
    // another position.
    EXPECT_EQ(c->GetComponent<EnableProbe>()->enabledAt, Vector3(11, 1, 0));
    EXPECT_TRUE(pool().IsSpawned(c));
}

TEST_F(PoolTest, DespawnAfterTheDelayDeactivatesTheClone) {
    GameObject* c = pool().Spawn(prefab);
    pool().Despawn(c, 3.1f);
    // 180 frames end at 3.0 s, short of the 3.1 s delay; the next 12 reach 3.2 s and pass it.
    Seconds(3.0);
    EXPECT_TRUE(c->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(c->activeSelf());
    EXPECT_FALSE(pool().IsSpawned(c));
    EXPECT_EQ(pool().pooledCount(), 1);
}

TEST_F(PoolTest, ADespawnedCloneIsReusedAtItsNewPlaceAndEnabledAgain) {
    GameObject* parent = world.CreateObject("Tile");
    GameObject* first = pool().Spawn(prefab, {1, 0, 0}, {}, &parent->transform());
    // With a delay of 0 the clone goes back within the call: no frame runs before the checks and
    // the next spawn.
    pool().Despawn(first, 0);
    EXPECT_EQ(first->transform().parent(), nullptr);  // kept clear of its last parent
    GameObject* again = pool().Spawn(prefab, {0, 0, 7});
    EXPECT_EQ(again, first);
    EXPECT_EQ(prefab->staged, 1);
    EXPECT_TRUE(again->activeSelf());
    auto* probe = again->GetComponent<EnableProbe>();
    EXPECT_EQ(probe->enables, 2);
    EXPECT_EQ(probe->enabledAt, Vector3(0, 0, 7));
}

TEST_F(PoolTest, ClonesMadeAheadWakeAtTheirFirstSpawnAndAreNotMadeAgain) {
    ASSERT_TRUE(pool().Prewarm(prefab, 2));
    // The number is a total to have ready, not an amount to add, so a repeated call builds nothing
    // and staged stays at 2.
    ASSERT_TRUE(pool().Prewarm(prefab, 2));  // already there
    EXPECT_EQ(prefab->staged, 2);
    EXPECT_EQ(pool().pooledCount(), 2);
    GameObject* a = pool().Spawn(prefab, {3, 0, 0});
    GameObject* b = pool().Spawn(prefab, {0, 4, 0});
    ASSERT_NE(a, b);
    EXPECT_EQ(prefab->staged, 2) << "spawned from the clones made ahead";
    for (auto [clone, at] : {std::pair{a, Vector3(3, 0, 0)}, std::pair{b, Vector3(0, 4, 0)}}) {
        const auto* probe = clone->GetComponent<EnableProbe>();
        EXPECT_EQ(probe->enables, 1) << "woken once, at the spawn";
        EXPECT_EQ(probe->enabledAt, at);
    }
    pool().Spawn(prefab);  // more than were made: the pool grows
    EXPECT_EQ(prefab->staged, 3);
}

TEST_F(PoolTest, LiveClonesAreNotReusedSoTwoSpawnsMakeTwo) {
    GameObject* a = pool().Spawn(prefab);
    GameObject* b = pool().Spawn(prefab);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool().spawnedCount(), 2);
}

TEST_F(PoolTest, AnOldScheduleDoesNotTakeBackTheNextLife) {
    GameObject* c = pool().Spawn(prefab);
    pool().Despawn(c, 1.0f);
    pool().Despawn(c, 0);  // returned early
    // The only pooled clone is the one just returned, so c points to the new life as well.
    pool().Spawn(prefab);  // reused: a new life
    pool().Despawn(c, 3.0f);
    // On the clock of this test the stale schedule falls due at 1.0 s and the new one at 3.0 s.
    // The checks at 1.5 s and 3.5 s lie on either side of the new one.
    Seconds(1.5);  // the first schedule is due: it must not apply
    EXPECT_TRUE(c->activeSelf());
    Seconds(2.0);
    EXPECT_FALSE(c->activeSelf());
}

TEST_F(PoolTest, ForeignObjectsAreDestroyedAndMissingTemplatesRefused) {
    GameObject* stranger = world.CreateObject("Stranger");
    pool().Despawn(stranger, 0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.Find("Stranger"), nullptr);
    std::vector<std::string> logs;
    // Set only after the stranger is gone, so the single expected log is the one from the null
    // template.
    world.trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "log") logs.push_back(e["text"]);
    });
    EXPECT_EQ(pool().Spawn(nullptr), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("no template"), std::string::npos);
}

TEST_F(PoolTest, DestroyedClonesAreForgotten) {
    GameObject* c = pool().Spawn(prefab);
    pool().Despawn(c, 0.5f);
    // The object goes while its despawn is still pending; running to 1.0 s takes the world past
    // the 0.5 s due time with the clone already destroyed.
    world.Destroy(c);
    Seconds(1.0);
    EXPECT_EQ(pool().spawnedCount(), 0);
    GameObject* fresh = pool().Spawn(prefab);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(prefab->staged, 2);
}

// Zero speed keeps the particles where they were emitted, and a lifetime of 10 s outlasts the
// test, so their count and position change only through a restart.
class PuffPrefab final : public Prefab {
  public:
    bool Stage(StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<GameObject>("Dust"));
        auto* ps = out.back()->AddComponent<ParticleSystem>();
        ps->burstCount = 5;
        ps->startSpeed = 0;
        ps->startLifetime = 10;
        ps->playOnAwake = true;
        return true;
    }
    const std::string& name() const override { return m_name; }

  private:
    std::string m_name = "dust.json";
};

TEST_F(PoolTest, AReusedCloneRestartsItsParticlesAtTheNewPlace) {
    auto dust = std::make_shared<PuffPrefab>();
    GameObject* c = pool().Spawn(dust, {0, 0, 0});
    Seconds(0.1);
    auto* ps = c->GetComponent<ParticleSystem>();
    ASSERT_EQ(ps->particleCount(), 5);
    pool().Despawn(c, 0);
    EXPECT_EQ(ps->particleCount(), 5);  // still in the air when it went back
    GameObject* again = pool().Spawn(dust, {10, 0, 0});
    ASSERT_EQ(again, c);
    Seconds(0.1);
    EXPECT_TRUE(ps->isPlaying());
    // Particles kept from the last life would make the count 10, and they would lie at x 0 rather
    // than 10.
    ASSERT_EQ(ps->particleCount(), 5);  // a fresh burst, nothing left from the last life
    for (int i = 0; i < ps->particleCount(); ++i) EXPECT_NEAR(ps->particles()[i].position.x, 10, 1e-3f);
}

}  // namespace
}  // namespace rb
