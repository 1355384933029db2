// Haptic patterns (played on a rumbling device, traced, switched off and stopped) and the
// analytics file and trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/RumbleDevice.h"
#include "tests/engine/TracedWorld.h"

namespace {

using testing_support::Traced;

// Stands in for a gamepad and records each rumble and stop, so the tests can compare what reached
// the device with what the pattern says.
struct FakePad : rb::RumbleDevice {
    std::vector<std::pair<float, float>> rumbles;
    int stops = 0;
    void Rumble(float strength, float seconds) override { rumbles.emplace_back(strength, seconds); }
    void StopRumble() override { ++stops; }
};

TEST(HapticsTest, EveryPatternPlaysOnTheGamepadAndIsTraced) {
    Traced t;
    FakePad pad;
    rb::Haptics haptics(t.world, &pad);
    const char* patterns[] = {"Selection",    "Success",     "Warning",     "Failure",   "LightImpact",
                              "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
    for (const char* name : patterns) {
        // Stops at the first pattern that fails, because the lines below read the last rumble and
        // dereference the pattern.
        ASSERT_TRUE(haptics.Play(name)) << name;
        const rb::HapticPattern* p = rb::Haptics::FindPattern(name);
        ASSERT_NE(p, nullptr);
        // The device must get the strength and duration of the pattern table unchanged.
        EXPECT_EQ(pad.rumbles.back(), std::make_pair(p->strength, p->seconds)) << name;
        EXPECT_GT(p->strength, 0.0f);
        EXPECT_LE(p->strength, 1.0f);
    }
    const auto traced = t.Named("haptic");
    ASSERT_EQ(traced.size(), std::size(patterns));
    // Index 6 is the seventh name in the list above; it shows that traces come in the order of
    // play.
    EXPECT_EQ(traced[6]["pattern"], "HeavyImpact");
    // No frame has been run since the last Play, so that pattern has had no time to end.
    EXPECT_TRUE(haptics.isPlaying());
}

TEST(HapticsTest, StopAllSwitchingOffAndUnknownPatterns) {
    Traced t;
    FakePad pad;
    rb::Haptics haptics(t.world, &pad);
    haptics.Play("Failure");
    haptics.StopAll(false);  // the running pattern ends; the pad is left alone
    EXPECT_FALSE(haptics.isPlaying());
    EXPECT_EQ(pad.stops, 0);
    // The pad is stopped even though no pattern is running any more.
    haptics.StopAll(true);
    EXPECT_EQ(pad.stops, 1);

    haptics.SetEnabled(false);
    // The result says whether the pattern is known, not whether anything rumbled.
    EXPECT_TRUE(haptics.Play("Success"));
    // The one rumble is from "Failure", played before the switch.
    EXPECT_EQ(pad.rumbles.size(), 1u);  // nothing rumbles while switched off...
    const auto traced = t.Named("haptic");
    ASSERT_EQ(traced.size(), 2u);  // ...but every play is traced
    EXPECT_EQ(traced[1]["muted"], true);

    EXPECT_FALSE(haptics.Play("Tickle"));
    EXPECT_FALSE(haptics.Play("Tickle"));
    // Two attempts at the same unknown name give a single log entry.
    EXPECT_EQ(t.Named("log").size(), 1u);

    rb::Haptics noPad(t.world);  // no gamepad: patterns still play and trace
    EXPECT_TRUE(noPad.Play("Selection"));
}

// Each test gets a folder named after itself, so the tests do not read one another's files.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rebound_analytics_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left behind; old lines would upset the
        // counts because the service appends.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Reads the file anew on each call. The tests call it while the service is still alive, so an
    // event has to be in the file by the time its call returns. A line that is not valid JSON
    // throws and fails the test.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(AnalyticsTest, LevelEventsAreAppendedToTheFileAndTraced) {
    Traced t;
    rb::Analytics analytics(t.world, dir.string());
    analytics.LevelStarted("3");
    analytics.LevelFinished(true, 3);
    analytics.LevelFinished(false, 4);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "level_started");
    EXPECT_EQ(lines[0]["level"], "3");
    EXPECT_EQ(lines[1]["name"], "level_finished");
    EXPECT_EQ(lines[1]["completed"], true);
    EXPECT_TRUE(lines[1]["score"].is_number_float());  // the service takes the score as a float
    EXPECT_EQ(lines[1]["score"], 3.0);
    EXPECT_EQ(lines[2]["completed"], false);
    const auto traced = t.Named("analytics");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0]["name"], "level_started");
    EXPECT_EQ(traced[0]["level"], "3");
    EXPECT_EQ(traced[2]["score"], 4.0);
    // A second service on the same folder appends; nothing is lost.
    rb::Analytics again(t.world, dir.string());
    again.LevelStarted("4");
    // Three lines from the first service and one from the second, although the first is still
    // open.
    EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenIsReportedOnceAndTheTraceGoesOn) {
    Traced t;
    // Neither folder level exists and the service does not create them, so the file cannot be
    // opened.
    rb::Analytics analytics(t.world, (dir / "missing" / "deeper").string());
    analytics.LevelStarted("1");
    analytics.LevelStarted("2");
    EXPECT_EQ(t.Named("analytics").size(), 2u);
    const auto logs = t.Named("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["text"].get<std::string>().find("analytics.jsonl"), std::string::npos);

    rb::Analytics noFolder(t.world, "");  // tests and tools: trace only
    noFolder.LevelStarted("1");
    EXPECT_TRUE(noFolder.filePath().empty());
    // Two events from the failing service and one from the service without a folder; all three
    // share the same world and trace.
    EXPECT_EQ(t.Named("analytics").size(), 3u);
}

}  // namespace
