// Game flow: the boot step, level progression and the progress it stores.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingSceneTransition.h"

namespace {

using game::GameManager;
using game::LoadingSceneTransition;

// A build of a boot scene and `levels` level scenes, each carrying a game manager (so the
// duplicate rule is in play on every load), built in code.
class FlowBuild final : public rb::SceneSource {
  public:
    // The two numbers are independent on purpose: the build may hold more scenes than the game
    // manager counts as levels, or fewer, and several tests depend on that gap.
    FlowBuild(int levels, int lastLevelIndex) : m_levels(levels), m_last(lastLevelIndex) {}
    // Scene 0 is the boot scene, so six levels give seven scenes with valid indexes 0 to 6.
    int SceneCount() const override { return m_levels + 1; }
    std::string SceneName(int i) const override { return i == 0 ? "boot" : "level" + std::to_string(i); }
    bool StageScene(int index, rb::StagedObjects& out, std::string&) override {
        auto gm = std::make_unique<rb::GameObject>("GameManager");
        gm->AddComponent<GameManager>()->LastLevelIndex = m_last;
        auto ui = std::make_unique<rb::GameObject>("Interface");
        // The link uses the address of the object itself, which stays the same when its unique_ptr
        // is moved into the staged list below.
        ui->transform().SetParent(&gm->transform(), false);
        ui->AddComponent<Probe>();
        out.push_back(std::move(gm));
        out.push_back(std::move(ui));
        if (index == 0) {
            auto boot = std::make_unique<rb::GameObject>("Boot");
            boot->AddComponent<LoadingSceneTransition>();
            out.push_back(std::move(boot));
        }
        return true;
    }
    // Counts the interface copies that ever woke.
    struct Probe : rb::Component {
        // One counter for the whole process, so the Flow constructor sets it back to zero; two
        // flows alive at once would add to the same count.
        static inline int awoken = 0;
        void Awake() override { ++awoken; }
    };

  private:
    int m_levels, m_last;
};

struct Flow {
    explicit Flow(int levels = 6, int lastLevelIndex = 7, std::uint64_t seed = 1, int highest = 0)
        : build(levels, lastLevelIndex), world(rb::WorldConfig{.seed = seed}) {
        world.SetSceneSource(&build);
        // Zero means that nothing is stored, as on a first launch; a test that needs a stored 0
        // writes it itself. This runs before the listener is attached, so the write does not show
        // up in events.
        if (highest) world.settings().SetInt("HighestIndex", highest);
        // The listener captures this, so a Flow must stay where it was built and can't be copied
        // or moved.
        world.trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
        FlowBuild::Probe::awoken = 0;
    }
    // Loads scene 0 and runs enough frames for the boot step to choose a level and load it; tests
    // then expect that level, not scene 0, to be active.
    void Boot() {
        world.LoadScene(0);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
    }
    // The instance is static and not tied to this world, so use it only after Boot and with a
    // single Flow alive.
    GameManager& gm() { return *GameManager::GameManagerInstance; }
    // The fallback of -1 keeps a missing key apart from a stored 0, which is a real value for
    // CurrentIndex.
    int Stored(const char* key) { return world.settings().GetInt(key, -1); }
    // Runs an operation on the game manager and lets the load happen.
    void Do(const std::function<void(GameManager&)>& op) {
        op(gm());
        Frames(2);
    }
    int SettingsWrites(const std::string& key) {
        int n = 0;
        // The event name is tested first because && then skips the key lookup on other events;
        // reading an absent key from a const json object is undefined.
        for (const auto& e : events) n += e["event"] == "settings_write" && e["key"] == key;
        return n;
    }

    // Declared before the world so that it is destroyed after it: the world holds a pointer to
    // this build as its scene source.
    FlowBuild build;
    rb::World world;
    std::vector<nlohmann::json> events;
};

TEST(GameFlow, FirstLaunchLoadsLevelOneAndStoresIt) {
    Flow f;
    f.Boot();
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
    EXPECT_EQ(f.Stored("CurrentIndex"), 1);
    EXPECT_EQ(f.Stored("HighestIndex"), 1);
    EXPECT_EQ(f.gm().CurrentLevel, 1);
    EXPECT_EQ(f.gm().HighestLevel, 1);
    EXPECT_FALSE(f.gm().GameStarted);
}

TEST(GameFlow, ReturningPlayerResumesAtHighestLevel) {
    Flow f(6, 7, 1, 4);
    // A lower CurrentIndex is stored as well, to show that the boot step resumes from HighestIndex
    // (4) and not from the level last played.
    f.world.settings().SetInt("CurrentIndex", 2);
    f.Boot();
    EXPECT_EQ(f.world.activeSceneIndex(), 4);
}

// Six levels (LastLevelIndex 7) in a build with more scenes: a stored index past them resumes at
// a seeded one of the six.
TEST(GameFlow, StoredHighestAboveSixPicksSeededLevelFromOneToSix) {
    std::set<int> picked;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // With nine levels in the build, stored index 9 could be loaded, so landing in 1 to 6 must
        // come from LastLevelIndex. The two flows share a seed and must agree.
        Flow a(9, 7, seed, 9), b(9, 7, seed, 9);
        a.Boot();
        b.Boot();
        EXPECT_EQ(a.world.activeSceneIndex(), b.world.activeSceneIndex()) << "seed " << seed;
        EXPECT_GE(a.world.activeSceneIndex(), 1);
        EXPECT_LE(a.world.activeSceneIndex(), 6);
        picked.insert(a.world.activeSceneIndex());
    }
    // The bounds above catch a range that is too wide; this catches one that is too narrow, such
    // as one that leaves out level 6.
    EXPECT_EQ(picked.size(), 6u) << "every level from 1 to 6 can be picked";
}

// The boot step counts the game manager's levels: with twelve it resumes at any of them and picks
// among all twelve past them.
TEST(GameFlow, ABootStepOfTwelveLevelsKeepsProgressUpToTwelve) {
    // 7 is the first index past the six-level limit of the previous test, and 12 is the last one
    // that LastLevelIndex 13 allows.
    for (int stored : {7, 12}) {
        Flow f(15, 13, 1, stored);
        f.Boot();
        EXPECT_EQ(f.world.activeSceneIndex(), stored);
    }
    std::set<int> picked;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        Flow f(15, 13, seed, 14);
        f.Boot();
        EXPECT_GE(f.world.activeSceneIndex(), 1);
        EXPECT_LE(f.world.activeSceneIndex(), 12);
        picked.insert(f.world.activeSceneIndex());
    }
    EXPECT_EQ(picked.size(), 12u) << "every level from 1 to 12 can be picked";
}

TEST(GameFlow, StoredHighestBelowOneStartsAtLevelOne) {
    for (int stored : {0, -3}) {
        // Passing 0 makes the constructor store nothing, so the next line is what puts the value
        // in, including the explicit 0.
        Flow f(6, 7, 1, 0);
        f.world.settings().SetInt("HighestIndex", stored);
        f.Boot();
        EXPECT_EQ(f.world.activeSceneIndex(), 1) << "stored " << stored;
    }
}

TEST(GameFlow, ProgressionTable) {
    struct Case {
        const char* name;
        int lastLevelIndex, startLevel;
        bool randomize, onlyRandom;
        int min, max;
        std::set<int> expected;  // where the advance may land
        bool finished;
    };
    // LastLevelIndex is one past the last level in order. From 3 with 7, 3 + 1 = 4 is below 7, so
    // play goes on to 4. From 9 with 10, 9 + 1 reaches 10, so the pick is from 2 up to but not
    // including min(10, 6) = 6. With 4 the same range ends at min(4, 6) = 4, leaving 2 and 3.
    const Case cases[] = {
        {"in order", 7, 3, true, false, 2, 6, {4}, false},
        {"last level goes random in [2, min(last, max))", 10, 9, true, false, 2, 6, {2, 3, 4, 5}, true},
        {"small build caps the range at LastLevelIndex", 4, 3, true, false, 2, 6, {2, 3}, true},
        {"past the end without randomizing replays", 7, 6, false, false, 2, 6, {6}, true},
        {"only random levels leaves order even from level 1", 7, 1, true, true, 2, 6, {2, 3, 4, 5}, true},
        {"an empty random range replays instead of failing", 7, 6, true, false, 6, 6, {6}, true},
    };
    for (const Case& c : cases) {
        // Several seeds for each row, since a random advance may land on any member of the
        // expected set; rows with one expected level must give it for every seed.
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            Flow f(9, c.lastLevelIndex, seed);
            f.Boot();
            f.world.LoadScene(c.startLevel);
            f.Frames(2);
            ASSERT_EQ(f.world.activeSceneIndex(), c.startLevel) << c.name;
            // The score goes up by one on each advance, even when the same level is replayed, so
            // it is compared with its value just before the call.
            const int scoreBefore = f.gm().LevelScore;
            f.Do([&](GameManager& g) { g.LoadNextLevel(c.randomize, c.min, c.max, c.onlyRandom); });
            EXPECT_TRUE(c.expected.count(f.world.activeSceneIndex()))
                << c.name << ": landed on " << f.world.activeSceneIndex();
            EXPECT_EQ(f.gm().finishedLastLevel, c.finished) << c.name;
            EXPECT_EQ(f.gm().LevelScore, scoreBefore + 1) << c.name;
        }
    }
}

TEST(GameFlow, AfterRandomReentryPlayContinuesInOrder) {
    Flow f(9, 10, 3, 9);
    // Replaces the 9 that the constructor stored, before Boot reads it.
    f.world.settings().SetInt("HighestIndex", 6);  // boot into 6, then walk to 9
    f.Boot();
    for (int level = 7; level <= 9; ++level) f.Do([](GameManager& g) { g.LoadNextLevel(true, 2, 6, false); });
    ASSERT_EQ(f.world.activeSceneIndex(), 9);
    f.Do([](GameManager& g) { g.LoadNextLevel(true, 2, 6, false); });
    const int reentry = f.world.activeSceneIndex();
    ASSERT_GE(reentry, 2);
    ASSERT_LE(reentry, 5);
    // The re-entry level is at most 5, so the next one is at most 6, well below LastLevelIndex 10,
    // and the advance is in order again.
    f.Do([](GameManager& g) { g.LoadNextLevel(true, 2, 6, false); });
    EXPECT_EQ(f.world.activeSceneIndex(), reentry + 1);
    EXPECT_TRUE(f.gm().finishedLastLevel) << "once set it stays set";
    // Three advances to reach 9, one random re-entry and one more in order make 5; booting adds
    // nothing.
    EXPECT_EQ(f.gm().LevelScore, 5);
}

TEST(GameFlow, HighestIndexOnlyGrowsAndRestartRewritesSameValue) {
    Flow f(6, 7, 1, 5);
    f.Boot();
    ASSERT_EQ(f.Stored("HighestIndex"), 5);
    // Counted after Boot because loading level 5 there has already written the key.
    const int writesBefore = f.SettingsWrites("HighestIndex");
    f.Do([](GameManager& g) { g.RestartLevel(); });
    EXPECT_EQ(f.world.activeSceneIndex(), 5);
    EXPECT_EQ(f.SettingsWrites("HighestIndex"), writesBefore + 1)
        << "reloading the highest level rewrites it";
    // Loading a lower level moves CurrentIndex down to 2 while HighestIndex keeps its 5.
    f.world.LoadScene(2);
    f.Frames(2);
    EXPECT_EQ(f.Stored("CurrentIndex"), 2);
    EXPECT_EQ(f.Stored("HighestIndex"), 5);
    EXPECT_EQ(f.gm().HighestLevel, 5);
    f.Do([](GameManager& g) { g.RestartLevel(); });
    EXPECT_EQ(f.world.activeSceneIndex(), 2) << "restart reloads the active level";
}

TEST(GameFlow, StartedFlagClearedByUnStartAndEverySceneLoad) {
    Flow f;
    f.Boot();
    f.gm().StartGame();
    EXPECT_TRUE(f.gm().GameStarted);
    f.gm().UnStartGame();
    EXPECT_FALSE(f.gm().GameStarted);
    f.gm().StartGame();
    // The manager outlives the reload, so the flag set just above would still be true if the scene
    // load did not clear it.
    f.Do([](GameManager& g) { g.RestartLevel(); });
    EXPECT_FALSE(f.gm().GameStarted);
}

TEST(GameFlow, LaterDuplicateDestroysItselfAndItsInterface) {
    Flow f;
    f.Boot();
    GameManager* first = GameManager::GameManagerInstance.Get();
    ASSERT_NE(first, nullptr);
    f.Do([](GameManager& g) { g.LoadNextLevel(true, 2, 6, false); });
    f.Do([](GameManager& g) { g.LoadNextLevel(true, 2, 6, false); });
    EXPECT_EQ(GameManager::GameManagerInstance.Get(), first);
    int managers = 0;
    for (const auto& o : f.world.objects()) managers += o->GetComponent<GameManager>() != nullptr;
    EXPECT_EQ(managers, 1);
    // Scenes 0, 1, 2 and 3 were loaded, each staging its own manager and interface, yet only the
    // first interface woke. A duplicate must therefore be gone before its child's Awake would run.
    EXPECT_EQ(FlowBuild::Probe::awoken, 1) << "a duplicate's interface never wakes";
}

TEST(GameFlow, BootSceneReloadStoresZeroAndKeepsHighest) {
    Flow f(6, 7, 1, 3);
    f.Boot();
    f.world.LoadScene(0);
    // A single frame, unlike the three in Boot, so the stored index is read before the boot step
    // moves on to level 3 and overwrites the 0.
    f.world.Frame(1.0 / 60.0);
    EXPECT_EQ(f.Stored("CurrentIndex"), 0);
    EXPECT_EQ(f.Stored("HighestIndex"), 3);
}

TEST(GameFlow, LoadingAMissingBuildIndexIsRefusedAndTheSceneStays) {
    Flow f(6, 12, 1, 6);  // LastLevelIndex past the build: the next level does not exist
    f.Boot();
    ASSERT_EQ(f.world.activeSceneIndex(), 6);
    // 6 + 1 = 7 is below LastLevelIndex 12, so the manager asks for scene 7 in order, but the
    // build ends at index 6.
    f.Do([](GameManager& g) { g.LoadNextLevel(true, 2, 6, false); });
    EXPECT_EQ(f.world.activeSceneIndex(), 6);
    bool logged = false;
    for (const auto& e : f.events)
        logged = logged || (e["event"] == "log" &&
                            e["text"].get<std::string>().find("cannot load scene 7") != std::string::npos);
    EXPECT_TRUE(logged);
}

}  // namespace
