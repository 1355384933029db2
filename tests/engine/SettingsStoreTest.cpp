// The settings store: values round-trip, a write survives the process being killed at any
// moment, and a damaged file is set aside without losing the keys that can still be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "tests/engine/CoreTestKit.h"

namespace {

namespace fs = std::filesystem;
using rb::SettingsStore;
using rbtest::ScratchDir;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

TEST(SettingsStore, ValuesRoundTripThroughTheFile) {
    ScratchDir dir("settings");
    const std::map<std::string, int> values = {
        {"HighestIndex", 6},      {"CurrentIndex", 0}, {"UseSound", 1},
        {"Negative", -42},        {"Max", INT_MAX},    {"Min", INT_MIN},
        {"quote\"and\\slash", 3}, {"Ключ", 7},         {"", 9},
        {"with space", 1 << 20},
    };
    {
        SettingsStore store;
        std::string report;
        ASSERT_TRUE(store.Open(dir.str(), report));
        EXPECT_EQ(report, "");
        EXPECT_EQ(store.GetInt("HighestIndex", -1), -1) << "fallback on a first launch";
        for (const auto& [k, v] : values) store.SetInt(k, v);
        std::string error;
        ASSERT_TRUE(store.Flush(error)) << error;
        EXPECT_FALSE(store.dirty());
    }
    SettingsStore again;
    std::string report;
    ASSERT_TRUE(again.Open(dir.str(), report));
    EXPECT_EQ(report, "");
    EXPECT_EQ(again.values(), values);
    EXPECT_EQ(again.GetInt("Missing", 5), 5);

    again.DeleteKey("UseSound");
    std::string error;
    ASSERT_TRUE(again.Flush(error));
    SettingsStore third;
    third.Open(dir.str(), report);
    EXPECT_FALSE(third.HasKey("UseSound"));
    EXPECT_EQ(third.values().size(), values.size() - 1);
    third.DeleteAll();
    ASSERT_TRUE(third.Flush(error));
    SettingsStore fourth;
    fourth.Open(dir.str(), report);
    EXPECT_TRUE(fourth.values().empty());
}

TEST(SettingsStore, AKeyThatIsNotUtf8IsWrittenNotThrown) {
    ScratchDir dir("settings");
    SettingsStore store;
    std::string report, error;
    ASSERT_TRUE(store.Open(dir.str(), report));
    store.SetInt("Good", 1);
    store.SetInt("bad\xff", 2);
    EXPECT_TRUE(store.Flush(error)) << error;
    SettingsStore again;
    ASSERT_TRUE(again.Open(dir.str(), report));
    EXPECT_EQ(report, "");
    EXPECT_EQ(again.GetInt("Good", 0), 1);
    EXPECT_EQ(again.values().size(), 2u);
}

TEST(SettingsStore, AWriteReachesTheDiskAtTheEndOfItsFrame) {
    ScratchDir dir("settings");
    rb::World world;
    std::string report;
    ASSERT_TRUE(world.settings().Open(dir.str(), report));
    int writes = 0;
    world.trace().SetListener([&](const nlohmann::json& e) { writes += e["event"] == "settings_write"; });
    world.CreateObject("W")
        ->AddComponent<rbtest::Recorder>(nullptr, "W")
        ->When(rbtest::Hook::Update, [](auto& r) {
            if (r.world().time().frameCount() == 2) r.world().settings().SetInt("HighestIndex", 3);
        });
    world.Frame(1.0 / 60);
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json")) << "nothing changed, nothing written";
    world.Frame(1.0 / 60);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json")),
              (nlohmann::json{{"HighestIndex", 3}}));
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
}

// A write that the disk refuses stays pending, is reported once, and goes through once it can.
TEST(SettingsStore, ARefusedWriteIsReportedOnceAndRetried) {
    ScratchDir dir("settings");
    const fs::path data = dir.path() / "data";
    rb::World world;
    std::string report;
    ASSERT_TRUE(world.settings().Open(data.string(), report));
    std::vector<std::string> logs;
    world.trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "log") logs.push_back(e["text"]);
    });
    // The folder is replaced by a plain file: every write fails, whoever runs the test.
    fs::remove_all(data);
    WriteFile(data, "not a folder");
    world.settings().SetInt("A", 1);
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("settings.json"), std::string::npos) << logs[0];
    EXPECT_TRUE(world.settings().dirty());

    fs::remove(data);
    fs::create_directories(data);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(world.settings().dirty());
    EXPECT_EQ(nlohmann::json::parse(ReadFile(data / "settings.json")), (nlohmann::json{{"A", 1}}));
}

struct DamageCase {
    const char* what;
    std::string text;
    std::map<std::string, int> kept;
    const char* reason;
};

TEST(SettingsStore, ADamagedFileIsSetAsideAndItsReadableKeysKept) {
    const DamageCase cases[] = {
        {"truncated",
         "{\n  \"HighestIndex\": 4,\n  \"UseSound\": 1,\n  \"UseHap",
         {{"HighestIndex", 4}, {"UseSound", 1}},
         "not valid JSON"},
        {"empty", "", {}, "not valid JSON"},
        {"garbage", std::string("\x00\xff\xfe garbage \x01", 13), {}, "not valid JSON"},
        {"a string value",
         "{\"HighestIndex\": 3, \"UseSound\": \"yes\"}",
         {{"HighestIndex", 3}},
         "\"UseSound\""},
        {"a fractional value",
         "{\"HighestIndex\": 2.5, \"UseSound\": 0}",
         {{"UseSound", 0}},
         "\"HighestIndex\""},
        {"a value beyond 32 bits", "{\"A\": 1, \"B\": 4294967296}", {{"A", 1}}, "\"B\""},
        {"a huge unsigned value", "{\"A\": 1, \"B\": 18446744073709551615}", {{"A", 1}}, "\"B\""},
        {"a nested value", "{\"A\": {\"B\": 1}, \"C\": 2}", {{"C", 2}}, "\"A\""},
        {"not an object", "[1, 2, 3]", {}, "not a JSON object"},
        {"deep nesting", std::string(100000, '['), {}, "not valid JSON"},
    };
    for (const DamageCase& c : cases) {
        ScratchDir dir("settings");
        const fs::path file = dir.path() / "settings.json";
        WriteFile(file, c.text);
        SettingsStore store;
        std::string report;
        ASSERT_TRUE(store.Open(dir.str(), report)) << c.what;
        EXPECT_NE(report.find("damaged"), std::string::npos) << c.what << ": " << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << c.what << ": " << report;
        EXPECT_NE(report.find("settings.json.damaged"), std::string::npos) << c.what << ": " << report;
        EXPECT_EQ(ReadFile(dir.path() / "settings.json.damaged"), c.text)
            << c.what << ": the bytes are kept aside";
        EXPECT_EQ(store.values(), c.kept) << c.what;

        // The game goes on: the kept keys are written back as a sound file.
        std::string error;
        ASSERT_TRUE(store.Flush(error)) << c.what << ": " << error;
        SettingsStore again;
        ASSERT_TRUE(again.Open(dir.str(), report));
        EXPECT_EQ(report, "") << c.what;
        EXPECT_EQ(again.values(), c.kept) << c.what;
    }
}

// Cut short at any length, a file never yields a wrong value: each key is kept with its value
// or lost, and every key whose line survived whole is kept.
TEST(SettingsStore, AFileCutShortAtAnyLengthKeepsOnlyTrueValues) {
    const nlohmann::json whole = {
        {"CurrentIndex", 3}, {"HighestIndex", 12}, {"UseHaptics", 0}, {"UseSound", -1}};
    const std::string text = whole.dump(2) + "\n";
    ScratchDir dir("settings", rbtest::FastScratchBase());
    for (std::size_t n = 0; n < text.size(); ++n) {
        WriteFile(dir.path() / "settings.json", text.substr(0, n));
        SettingsStore store;
        std::string report;
        ASSERT_TRUE(store.Open(dir.str(), report)) << n;
        for (const auto& [k, v] : store.values()) {
            ASSERT_TRUE(whole.contains(k)) << n << ": " << k;
            EXPECT_EQ(v, whole[k].get<int>()) << "cut at " << n << ": " << k;
        }
        for (auto it = whole.begin(); it != whole.end(); ++it) {
            const std::string line = "\"" + it.key() + "\": " + it.value().dump() + ",";
            const std::string last = "\"" + it.key() + "\": " + it.value().dump() + "\n";
            if (text.substr(0, n).find(line) != std::string::npos ||
                text.substr(0, n).find(last) != std::string::npos) {
                EXPECT_TRUE(store.HasKey(it.key())) << "cut at " << n << ": " << it.key() << " was whole";
            }
        }
        std::error_code ec;
        fs::remove(dir.path() / "settings.json.damaged", ec);
    }
}

TEST(SettingsStore, TheGameGoesOnAfterADamagedFile) {
    ScratchDir dir("settings");
    WriteFile(dir.path() / "settings.json", "{\"HighestIndex\": 5, \"UseSound\": tru");
    rb::World world;
    std::string report;
    ASSERT_TRUE(world.settings().Open(dir.str(), report));
    EXPECT_NE(report, "");
    EXPECT_EQ(world.settings().GetInt("HighestIndex", 1), 5);
    EXPECT_EQ(world.settings().GetInt("UseSound", 1), 1) << "the lost key reads its fallback";
    world.Frame(1.0 / 60);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json")),
              (nlohmann::json{{"HighestIndex", 5}}))
        << "the kept keys are written back at the end of the first frame";
}

// A child process writes in a loop and is killed at random moments; the file must always parse
// and hold a value that the child had flushed (or the one it was flushing).
TEST(SettingsStore, AWriteSurvivesTheProcessBeingKilledAtAnyMoment) {
    ScratchDir dir("settings-kill");
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int previous = -1;  // the value the file held after the last round; -1: no file yet
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        const int base = round * 1000000;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFd[0]);
            SettingsStore store;
            std::string report, error;
            if (!store.Open(dir.str(), report) || !report.empty()) ::_exit(3);
            store.SetInt("Constant", 7);
            for (int i = base;; ++i) {
                store.SetInt("Counter", i);
                if (!store.Flush(error)) ::_exit(4);
                if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
        }
        ::close(pipeFd[1]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "round " << round << ": the child stopped by itself, status " << status;
        int last = -1, v = 0;
        while (::read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;
        ::close(pipeFd[0]);

        const fs::path file = dir.path() / "settings.json";
        SettingsStore reader;
        std::string report;
        ASSERT_TRUE(reader.Open(dir.str(), report));
        ASSERT_EQ(report, "") << "round " << round;
        ASSERT_FALSE(fs::exists(dir.path() / "settings.json.damaged")) << "round " << round;
        if (!fs::exists(file)) {
            ASSERT_EQ(previous, -1) << "round " << round << ": the file vanished";
            ASSERT_EQ(last, -1) << "round " << round << ": a flushed write is missing";
            continue;
        }
        const auto doc = nlohmann::json::parse(ReadFile(file));  // throws (fails) if torn
        const int counter = reader.GetInt("Counter", -2);
        EXPECT_EQ(reader.GetInt("Constant", -1), 7) << "round " << round;
        if (last >= 0) {
            ASSERT_TRUE(counter == last || counter == last + 1)
                << "round " << round << ": file holds " << counter << ", last flushed " << last;
        } else {
            ASSERT_TRUE(counter == previous || counter == base)
                << "round " << round << ": file holds " << counter << ", before " << previous;
        }
        previous = counter;
    }
}

}  // namespace
