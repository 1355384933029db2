// The object pool filled at a load: the first level's spawners (floor hits, walls, the score row
// and its confetti, particle and floating-text feedbacks) have their clones made when the level
// loads, and playing it to the end spawns from them without building one more.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/fx/ObjectPool.h"
#include "tests/scenario/PlayedLevel.h"

namespace {

TEST(PoolFill, ALevelPlayedToItsEndSpawnsOnlyTheClonesMadeAtItsLoad) {
    playtest::Content content;
    playtest::PlayRun run(content, 1);
    run.Autoplay();
    run.Frames(1);  // the load
    rb::ObjectPool& pool = rb::ObjectPool::Of(run.world());
    const int made = pool.pooledCount() + pool.spawnedCount();
    EXPECT_GT(made, 20) << "the score row alone needs more";
    EXPECT_EQ(pool.spawnedCount(), 0) << "made ahead, none out yet";
    int mostOut = 0;
    auto watch = [&] {
        mostOut = std::max(mostOut, pool.spawnedCount());
        return false;
    };
    ASSERT_TRUE(run.Until([&] { return watch() || run.EndScreenShown(); }, 120));
    // The row's confetti and the last effects, until the next level is asked for (its load fills
    // the pool for that level).
    ASSERT_TRUE(run.Until([&] { return watch() || run.world().loadPending(); }, 10));
    ASSERT_EQ(run.FirstEndScreen()->name, "GameCompleted");
    EXPECT_GT(mostOut, 10) << "the row and its effects were spawned";
    EXPECT_EQ(pool.pooledCount() + pool.spawnedCount(), made) << "a clone was built in play";
}

}  // namespace
