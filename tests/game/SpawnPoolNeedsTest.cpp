// The pooled particle feedback asks the pool for one clone ahead: once a scene has loaded the
// pool holds it, and the first play spawns that clone instead of building one in play.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/fx/ObjectPool.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/WexFeedbackSpawnPFX.h"

namespace game {
namespace {

class SparkPrefab final : public rb::Prefab {
  public:
    bool Stage(rb::StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<rb::GameObject>("Spark"));
        return true;
    }
    const std::string& name() const override { return m_name; }

  private:
    std::string m_name = "spark.json";
};

struct Owner : rb::Component {
    rb::FeedbackList list;
};

TEST(SpawnPoolNeeds, OneCloneIsMadeAtTheLoadAndTheFirstPlayTakesIt) {
    rb::World world;
    rb::InstallTweens(world);
    auto prefab = std::make_shared<SparkPrefab>();
    auto* owner = world.CreateObject("FX")->AddComponent<Owner>();
    owner->list.SetOwner(*owner, "FB_Spark");
    owner->list.Add<WexFeedbackSpawnPFX>()->ParticlesPrefab = prefab;
    rb::ObjectPool& pool = rb::ObjectPool::Of(world);
    pool.SceneLoaded(world);
    EXPECT_EQ(pool.cloneCount(prefab.get()), 1) << "made ahead";
    EXPECT_EQ(pool.pooledCount(), 1);
    owner->list.PlayAt({0, 0, 0});
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 60);  // past the spawn delay
    EXPECT_EQ(pool.spawnedCount(), 1);
    EXPECT_EQ(pool.cloneCount(prefab.get()), 1) << "no clone built in play";
}

}  // namespace
}  // namespace game
