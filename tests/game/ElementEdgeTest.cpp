// The level elements' edge cases, each a table over small real scenes (the shipped templates,
// real physics, an input script): variant choice, one-time floor tiles, pooled effects returned on
// time, the row of score blocks, and the settings asset's content errors.
#include <gtest/gtest.h>

#include <set>

#include "engine/fx/Fracture.h"
#include "engine/fx/ObjectPool.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldText.h"
#include "game/level/AchievementBlock.h"
#include "game/level/FloorInteraction.h"
#include "game/level/LevelEndMechanic.h"
#include "game/level/ObstacleExplosion.h"
#include "game/level/Obstacle_Multi.h"
#include "tests/scenario/ElementRun.h"

namespace {

using namespace elementtest;

// Without doRandom the variant is InitialIndex itself. With it, the choice lies between that index
// and the next one up; index 2 is the last of three, so its pair becomes 1 and 2, and a single
// variant leaves only 0.
TEST(ElementEdge, AVariantObstacleShowsItsIndexOrANeighbourAboveIt) {
    struct Case {
        bool doRandom;
        int initial;
        bool single;  // one variant only
        std::set<int> shown;
    };
    for (const Case& c :
         {Case{false, 1, false, {1}}, Case{false, 0, false, {0}}, Case{true, 1, false, {1, 2}},
          Case{true, 2, false, {1, 2}}, Case{true, 0, false, {0, 1}}, Case{true, 0, true, {0}}}) {
        SCOPED_TRACE("doRandom " + std::to_string(c.doRandom) + ", initial " + std::to_string(c.initial) +
                     (c.single ? ", one variant" : ""));
        json fields = {{"doRandom", c.doRandom}, {"InitialIndex", c.initial}};
        if (c.single) fields["ObstacleTypes"] = {"Level/Multi/Variant0"};  // a path of the placing file
        std::set<int> seen;
        // The sets are compared for equality, so ten seeds must between them produce every allowed
        // variant as well as no other. A change in how random numbers are drawn could require more
        // seeds.
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            ElementRun run(
                Scene({Place("obstacle_multi", "Multi", 0, 30, {{".", {{"Obstacle_Multi", fields}}}})}), "",
                seed);
            run.Until(0.1);
            rb::GameObject* multi = run.world().Find("Multi");
            ASSERT_TRUE(multi);
            int active = 0;
            // All three children are looked at even when only one variant is configured, so the
            // two left out of the list must be hidden too.
            for (int i = 0; i < 3; ++i)
                if (multi->transform().Find("Variant" + std::to_string(i))->gameObject().activeSelf()) {
                    seen.insert(i);
                    ++active;
                }
            EXPECT_EQ(active, 1) << "exactly one variant";
            rb::GameObject& label = multi->transform().Find("Label")->gameObject();
            EXPECT_FALSE(label.activeSelf()) << "the label is hidden";
            // The label carries the configured index, not the variant that was drawn: with initial
            // 1 and variant 2 showing, it still reads 1.
            EXPECT_EQ(label.GetComponent<rb::WorldText>()->text, std::to_string(c.initial))
                << "and shows the index";
        }
        EXPECT_EQ(seen, c.shown);
    }
}

// The tile's doFX flag is what makes the dip happen once: the ball's first landing uses it up on
// TileA, while the crate's landing leaves it set on TileB.
TEST(ElementEdge, AFloorTileDipsOnceForTheBallOnly) {
    // The track ends at 6 where the tiles begin: the ball stops on the first tile and bounces
    // there; a crate lands on the second.
    json crate = {{"name", "Crate"},
                  {"position", {1.5, 3, 13.5}},
                  {"components", {{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}}}}};
    ElementRun run(
        Scene({Place("floor_tile", "TileA", 0, 7.5), Place("floor_tile", "TileB", 1.5, 13.5), crate}, 6),
        "0.55 tap StartButton\n0.6 press 270 300\n1.5 release\n");
    double hitAt = -1;
    bool spawnedAtHit = false;
    bool backBefore2 = false;
    // Runs after each step. The first step that sees TileA's event records its time and checks in
    // that same step that one effect is out of the pool.
    run.Until(5.0, [&] {
        const auto hits = run.Events("floor", "object", "TileA");
        if (hitAt < 0 && !hits.empty()) {
            hitAt = hits.front()["t"];
            spawnedAtHit = rb::ObjectPool::Of(run.world()).spawnedCount() == 1;
        }
        const double t = run.world().time().time();
        // Watches the stretch from 1.8 s to 1.95 s after the hit, just short of the effect's 2 s.
        // One empty reading there latches the flag, so an early return cannot be missed by the
        // final check.
        if (hitAt >= 0 && t > hitAt + 1.8 && t < hitAt + 1.95)
            backBefore2 = backBefore2 || rb::ObjectPool::Of(run.world()).spawnedCount() == 0;
    });
    ASSERT_GE(hitAt, 0);
    EXPECT_LT(run.ball()->transform().position().z, 9.0f) << "the ball stayed on the tile";
    EXPECT_GE(run.Events("feedback", "list", "FXManager.FB_BallLanded").size(), 4u) << "bouncing on it";
    // Several landings were counted just above, yet the whole scene may hold a single floor event.
    EXPECT_EQ(run.Events("floor").size(), 1u) << "one dip for all those landings, and none for the crate";
    EXPECT_TRUE(spawnedAtHit);
    EXPECT_FALSE(backBefore2) << "the hit effect stays its 2 s";
    EXPECT_EQ(rb::ObjectPool::Of(run.world()).spawnedCount(), 0) << "and is back in the pool after them";
    EXPECT_TRUE(run.Find<game::FloorInteraction>("TileB")->doFX);
    EXPECT_FALSE(run.Find<game::FloorInteraction>("TileA")->doFX);
}

// The hit dips the tile and its top downwards and brings them back: never up.
TEST(ElementEdge, AFloorTileDipsDownUnderTheBall) {
    ElementRun run(Scene({Place("floor_tile", "Tile", 0, 7.5)}, 6),
                   "0.55 tap StartButton\n0.6 press 270 300\n1.5 release\n");
    // A short run first, so the rest heights are read before the start tap at 0.55 s and before
    // anything can touch the tile.
    run.Until(0.05);
    ASSERT_TRUE(run.world().Find("Tile"));
    rb::Transform& tile = run.world().Find("Tile")->transform();
    ASSERT_TRUE(tile.Find("Top"));
    rb::Transform& top = *tile.Find("Top");
    const float restY = tile.position().y, topRestY = top.localPosition().y;
    double hitAt = -1;
    // Lowest and highest both begin at the rest height, so a tile that never moved would fail the
    // dip check instead of passing unnoticed.
    float tileLow = restY, tileHigh = restY, topLow = topRestY, topHigh = topRestY;
    run.Until(3.0, [&] {
        if (hitAt < 0 && !run.Events("floor").empty()) hitAt = run.Events("floor").front()["t"];
        // Samples are taken only in the 0.3 s after the hit; the last position is checked
        // separately once the run is over.
        if (hitAt < 0 || run.world().time().time() > hitAt + 0.3) return;
        tileLow = std::min(tileLow, tile.position().y);
        tileHigh = std::max(tileHigh, tile.position().y);
        topLow = std::min(topLow, top.localPosition().y);
        topHigh = std::max(topHigh, top.localPosition().y);
    });
    ASSERT_GE(hitAt, 0);
    // The tolerance of 0.03 is there because heights are read once per step, and the lowest point
    // may fall between two of them.
    EXPECT_NEAR(tileLow, restY - 0.3f, 0.03f) << "the tile dips by 0.3";
    EXPECT_LE(tileHigh, restY + 1e-4f) << "and never rises";
    EXPECT_FLOAT_EQ(tile.position().y, restY) << "and is back";
    // The top is jumped from its place to the tile's own height, dipping 0.2 on the way.
    EXPECT_LT(topLow, topRestY - 0.1f);
    // The limit is local height 0, where the jump ends, and not topRestY, since the top does not
    // go back to its starting place.
    EXPECT_LE(topHigh, 1e-4f);
    EXPECT_FLOAT_EQ(top.localPosition().y, 0.0f);
}

// The debris has to be out still at 2.9 s after the break and back by the end of the run, which
// brackets the three seconds.
TEST(ElementEdge, ABreakableWallBreaksAheadOfTheBallAndItsDebrisGoesBackAfterThreeSeconds) {
    ElementRun run(Scene({Place("breakable_wall", "Wall", 0, 14)}), kHold);
    double at = -1;
    int spawnedAt29 = -1;
    run.Until(8.0, [&] {
        const auto e = run.Events("wall");
        if (at < 0 && !e.empty()) at = e.front()["t"];
        const double t = run.world().time().time();
        // Takes one reading, in the first step later than 2.9 s after the break; the -1 marks that
        // it has not been taken and would fail the check if the run ended too soon.
        if (at >= 0 && spawnedAt29 < 0 && t > at + 2.9)
            spawnedAt29 = rb::ObjectPool::Of(run.world()).spawnedCount();
    });
    ASSERT_GE(at, 0);
    EXPECT_EQ(spawnedAt29, 1);
    EXPECT_EQ(rb::ObjectPool::Of(run.world()).spawnedCount(), 0);
    auto* wall = run.Find<game::ObstacleExplosion>("Wall");
    // Breaking swaps the meshes: the whole wall is hidden and the fragmented one appears in its
    // place.
    EXPECT_FALSE(wall->AliveMesh->activeSelf());
    EXPECT_TRUE(wall->FragmentedMesh->gameObject().activeSelf());
    EXPECT_GT(run.Events("blast").front()["hits"].get<int>(), 20) << "the fragments are thrown";
    EXPECT_GT(run.ball()->transform().position().z, 30.0f) << "the ball went through";
    EXPECT_EQ(run.Screens("GameLost"), 0);
}

// The settings asset deliberately has a gap at 3, so a row's length can be limited either by its
// SpawnNumber or by the first missing entry.
TEST(ElementEdge, TheRowOfScoreBlocks) {
    // A settings asset with entries 0, 1, 2 and 4; rows asking for 0, 3 and 5 blocks, and a
    // hand-placed block that finds its row when the player enters it.
    const std::string asset = R"({"type": "SOLevelEndSettings", "SpawnOffset": [0, 0, 5],
        "LevelEndValues": {"0": {"material": "#ff0000", "title": "A"}, "1": {"material": "#00ff00", "title": "B"},
                           "2": {"material": "#0000ff", "title": "C"}, "4": {"material": "#ffffff", "title": "E"}}})";
    // Builds one row as scene data. The Sign child is no score block; it is there to show that
    // clearing the row spares everything else.
    auto row = [](const char* name, int count, double z) {
        return json{{"name", name},
                    {"position", {0, 0, z}},
                    {"components",
                     {{{"type", "LevelEndMechanic"},
                       {"LevelEndSettings", "assets/short.json"},
                       {"SpawnNumber", count},
                       {"AchievementBlockPrefab", "templates/achievement_block.json"},
                       {"InitialStartDistance", {0, 0, 2}}}}},
                    {"children", {{{"name", "Sign"}}}}};
    };
    // This row spawns nothing itself (count 0) and gets one block placed beforehand, with key 4,
    // an entry that the asset does have.
    json byHand = row("ByHand", 0, 40);
    byHand["children"].push_back(
        Place("achievement_block", "Block", 0, 0, {{".", {{"AchievementBlock", {{"KeyIndex", 4}}}}}}));
    ElementRun run(Scene({row("None", 0, 60), row("Three", 3, 60), row("Five", 5, 60), byHand}, 80), kHold, 1,
                   {{"assets/short.json", asset}});
    run.Until(0.1);
    // The rows are filled by calling SetValues directly, so they can be checked without the player
    // having to arrive.
    for (const char* name : {"None", "Three", "Five"}) run.Find<game::LevelEndMechanic>(name)->SetValues();
    // Collects the blocks among a row's direct children, in child order; the checks below rely on
    // that being the order of spawning.
    auto blocks = [&](const char* name) {
        std::vector<game::AchievementBlock*> out;
        for (rb::Transform* c : run.world().Find(name)->transform().children())
            if (auto* b = c->gameObject().GetComponent<game::AchievementBlock>()) out.push_back(b);
        return out;
    };
    EXPECT_TRUE(blocks("None").empty());
    const auto three = blocks("Three");
    ASSERT_EQ(three.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // InitialStartDistance gives the first block's 2 and SpawnOffset adds 5 for each further
        // one: 2, 7 and 12 along z.
        EXPECT_NEAR(three[k]->transform().localPosition().z, 2.0f + 5.0f * k, 1e-4) << "block " << k;
        EXPECT_EQ(three[k]->TitleDisplay->text, std::string(1, static_cast<char>('A' + k)));
        EXPECT_EQ(three[k]->lem.Get(), run.Find<game::LevelEndMechanic>("Three")) << "knows its row at once";
    }
    // Five were asked for, but the walk goes 0, 1, 2 and stops at the missing 3. Entry 4 exists
    // and is still not reached, so a gap ends the row rather than being skipped.
    EXPECT_EQ(blocks("Five").size(), 3u) << "a missing entry stops the row there";
    EXPECT_FALSE(
        run.Events("log", "text", "LevelEndMechanic: no level-end value for block 3; the row stops there")
            .empty());

    auto* hand = run.world()
                     .Find("ByHand")
                     ->transform()
                     .Find("Block")
                     ->gameObject()
                     .GetComponent<game::AchievementBlock>();
    // Unlike spawned blocks, which know their row immediately, a placed one has no link until
    // something enters it.
    EXPECT_FALSE(hand->lem);
    run.Until(8.0);
    EXPECT_EQ(hand->lem.Get(), run.Find<game::LevelEndMechanic>("ByHand")) << "found on the first entry";
    // The row records the block's KeyIndex, 4, and not its place among the children.
    EXPECT_EQ(run.Find<game::LevelEndMechanic>("ByHand")->lastEnteredBlockInt, 4);
    {
        // The ball alone is no player: the block counts nothing.
        ElementRun ballOnly(Scene({byHand}, 80, false), kHold, 1, {{"assets/short.json", asset}});
        ballOnly.Until(8.0);
        // Proves that the ball got past the block at 40, so the 0 below means it was ignored and
        // not that it never arrived.
        EXPECT_GT(ballOnly.ball()->transform().position().z, 45.0f);
        EXPECT_EQ(ballOnly.Find<game::LevelEndMechanic>("ByHand")->lastEnteredBlockInt, 0);
    }

    // Clearing must take the blocks out of the row within the call itself. The extra 0.1 s
    // afterwards gives any removal put off to a later step the chance to run before Sign is looked
    // for.
    run.Find<game::LevelEndMechanic>("Three")->ClearAll();
    EXPECT_TRUE(blocks("Three").empty()) << "cleared at once";
    run.Until(8.1);
    EXPECT_TRUE(run.world().Find("Three")->transform().Find("Sign")) << "other children stay";
}

// Three kinds of mistake: a key that is not a number, an entry that is not an object, and an
// unknown key inside an entry. Each message must begin with the path to the faulty spot.
TEST(ElementEdge, ABadLevelEndSettingsAssetIsRefusedWithItsPlace) {
    struct Case {
        const char* values;
        const char* message;
    };
    for (const Case& c :
         {Case{R"({"one": {"title": "x1"}})", "/LevelEndValues/one: a block index is a whole number"},
          Case{R"({"0": "x1"})", "/LevelEndValues/0: expected {\"material\": colour"},
          Case{R"({"0": {"colour": "#fff"}})", "/LevelEndValues/0/colour: unknown key \"colour\""}}) {
        SCOPED_TRACE(c.values);
        // A static switch shared by every ElementRun, so it is lowered only around the one
        // construction that must fail and raised again before anything is checked; left down, it
        // would affect the runs of later tests.
        ElementRun::expectOpen = false;
        ElementRun run(
            Scene({Place("end_run", "EndRun", 0, 20,
                         {{"Blocks", {{"LevelEndMechanic", {{"LevelEndSettings", "assets/bad.json"}}}}}})}),
            "", 1,
            {{"assets/bad.json",
              std::string(R"({"type": "SOLevelEndSettings", "LevelEndValues": )") + c.values + "}"}});
        ElementRun::expectOpen = true;
        EXPECT_FALSE(run.ok);
        // The error must name the asset file too, since the scene only refers to it and the path
        // alone would not say which file to open.
        EXPECT_NE(run.openError.find("assets/bad.json"), std::string::npos) << run.openError;
        EXPECT_NE(run.openError.find(c.message), std::string::npos) << run.openError;
    }
}

}  // namespace
