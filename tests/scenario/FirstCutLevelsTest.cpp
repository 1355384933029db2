// The soft-locks found on the first cut of levels 1 and 5, replayed on copies of those layouts
// (tests/fixtures/levels) with today's ball: the ball wedged on the far edge of a gap and no screen
// ever came. Now it bounces on or falls, and an end screen shows.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/scenario/PlayedLevel.h"

namespace {

namespace fs = std::filesystem;
using playtest::Content;
using playtest::PlayRun;

struct FirstCut {
    fs::path dir;
    FirstCut() {
        dir = fs::temp_directory_path() / ("rebound-firstcut-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy(playtest::ContentDir() / "templates", dir / "templates");
        const fs::path fixtures = fs::path(REBOUND_SOURCE_DIR) / "tests/fixtures/levels";
        fs::copy(fixtures / "level01_first_cut.json", dir / "scenes/level01_first_cut.json");
        fs::copy(fixtures / "level05_first_cut.json", dir / "scenes/level05_first_cut.json");
        std::ofstream(dir / "build.json")
            << R"({"scenes": ["scenes/level01_first_cut.json", "scenes/level05_first_cut.json"]})";
    }
    ~FirstCut() { fs::remove_all(dir); }
};

TEST(FirstCutLevels, TheSoftLockReprosEndInAScreen) {
    FirstCut cut;
    Content content(cut.dir);
    struct Repro {
        int scene;
        const char* where;
        const char* script;  // in tests/fixtures/levels, runnable with `rebound --input`
    };
    const Repro repros[] = {
        {0, "level 1", "softlock_level01.txt"},
        {1, "level 5", "softlock_level05.txt"},
    };
    for (const Repro& r : repros) {
        PlayRun run(content, r.scene);
        std::ifstream in(fs::path(REBOUND_SOURCE_DIR) / "tests/fixtures/levels" / r.script);
        const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(script.empty()) << r.script;
        run.Script(script);
        run.Frames(2);
        const double allowed = 1.5 * run.EndZ() / run.NormalSpeed() + 11.0;
        run.Until([&] { return run.EndScreenShown(); }, allowed);
        EXPECT_TRUE(run.EndScreenShown()) << r.where << ": the ball sits at z " << run.BallPosition().z
                                          << " with no screen after " << allowed << " s";
    }
}

}  // namespace
