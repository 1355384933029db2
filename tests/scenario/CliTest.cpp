// The `rebound` program as a player and a level maker meet it: headless runs, stored progress,
// reproducible traces and clear refusals of bad content and arguments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/scenario/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

using program::Background;
using program::ReadFile;
using program::Result;
using program::Within;

// The prefix goes in front of the program. The tests below use it for `env -u ...`, to take
// variables away, and for a `setpriv` call, to take rights away.
Result Rebound(const std::string& args, const std::string& env = "") {
    return program::Run(args, env);
}

// Waits for a file that a background run writes. The answer is false once the seconds are over, so
// a caller wraps it in ASSERT_TRUE and prints the run's log.
bool AppearsWithin(const fs::path& p, double seconds) {
    return Within(seconds, [&] { return fs::exists(p); });
}

// Each test gets a folder of its own, so stored progress from one test cannot decide the starting
// level of another. Runs are handed a data folder below it through `--data-dir`.
class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart, and the test's name
        // keeps tests within one process apart.
        dir = fs::temp_directory_path() / ("rebound-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so whatever an earlier run left under the same name
        // goes first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Data(const std::string& name = "data") const { return (dir / name).string(); }
    // Reads one stored key through the program itself, not from the file. Trailing newlines are
    // cut so that the value compares exactly. A failed read gives its exit code in angle brackets:
    // a key that is not stored exits with 1 and comes back as "<1>", which cannot be mistaken for
    // the value "1".
    std::string Get(const std::string& key, const std::string& data) {
        Result r = Rebound("settings get " + key + " --data-dir " + data);
        while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
        return r.code == 0 ? r.output : "<" + std::to_string(r.code) + ">";
    }
    // Plays half a second and tells from the trace which level was reached. `extra` is appended to
    // the arguments, for instance "--seed 1".
    int Level(const std::string& data, const std::string& extra) {
        const std::string trace = (dir / "level.jsonl").string();
        Rebound("--headless --seconds 0.5 --data-dir " + data + " --trace " + trace + " " + extra);
        // Stays -1 when no scene but the boot scene was loaded, or when there is no trace to read,
        // so a run that failed matches no real level.
        int level = -1;
        std::istringstream in(ReadFile(trace));
        // Each trace line is one event. Lines for index 0, the boot scene, are passed over and a
        // later load overwrites an earlier one, so the last level loaded wins. The number starts 8
        // characters after the match, the length of `"index":` with its quotes and colon;
        // `"index":12` gives 12.
        for (std::string line; std::getline(in, line);)
            if (line.find("\"scene_loaded\"") != std::string::npos &&
                line.find("\"index\":0") == std::string::npos)
                level = std::stoi(line.substr(line.find("\"index\":") + 8));
        return level;
    }
    fs::path dir;
};

TEST_F(Cli, FirstLaunchBootsIntoLevelOneAndStoresProgress) {
    const std::string trace = (dir / "t.jsonl").string();
    const Result r = Rebound("--headless --data-dir " + Data() + " --seconds 2 --trace " + trace);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string t = ReadFile(trace);
    // Looks for the two loads by their exact trace text. Both must be there before their positions
    // are compared, since npos is the largest value and a missing level would pass the EXPECT_LT.
    const auto boot = t.find("\"event\":\"scene_loaded\",\"index\":0");
    const auto level = t.find("\"event\":\"scene_loaded\",\"index\":1");
    ASSERT_NE(boot, std::string::npos) << t;
    ASSERT_NE(level, std::string::npos) << t;
    EXPECT_LT(boot, level);
    EXPECT_EQ(Get("CurrentIndex", Data()), "1");
    EXPECT_EQ(Get("HighestIndex", Data()), "1");
}

// Level 12 is the last one, so 12 and 13 are the two sides of the boundary: 12 is resumed as
// stored, 13 is replaced by a level from 1 to 12 that depends on the seed.
TEST_F(Cli, AStoredLevelResumesAndOneAboveTheLastResumesAtASeededLevel) {
    const std::string stored = Data("stored");
    ASSERT_EQ(Rebound("settings set HighestIndex 12 --data-dir " + stored).code, 0);
    EXPECT_EQ(Level(stored, "--seed 1"), 12) << "the last level is a level like any other";
    std::set<int> levels;
    for (int seed = 1; seed <= 6; ++seed) {
        const std::string data = Data("d" + std::to_string(seed));
        ASSERT_EQ(Rebound("settings set HighestIndex 13 --data-dir " + data).code, 0);
        const int a = Level(data, "--seed " + std::to_string(seed));
        // The first run stores progress in the same folder, so the value is set to 13 again.
        // Without this the second run could resume at a stored level instead of choosing by the
        // seed.
        ASSERT_EQ(Rebound("settings set HighestIndex 13 --data-dir " + data).code, 0);
        const int b = Level(data, "--seed " + std::to_string(seed));
        EXPECT_EQ(a, b) << "seed " << seed;
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 12);
        levels.insert(a);
    }
    // Two seeds may well land on the same one of twelve levels, so six seeds are asked for no more
    // than two distinct results.
    EXPECT_GE(levels.size(), 2u) << "different seeds give different levels";
}

TEST_F(Cli, SameSeedAndInputGiveIdenticalTraces) {
    const fs::path script = dir / "input.txt";
    // The entries are in order of time and the last one, at 2.2, falls inside the 3 seconds
    // played, so the whole script has its effect on the trace.
    std::ofstream(script) << "# hold, drag, release\n0.5 press 270 300\n0.8 drag 270 300 400 300 0.5\n2.0 "
                             "release\n2.2 key Space\n";
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        // Both runs must start from nothing stored; otherwise the second would resume from the
        // progress of the first and its trace could differ for that reason alone.
        fs::remove_all(Data());
        const std::string t = (dir / ("t" + std::to_string(i) + ".jsonl")).string();
        ASSERT_EQ(Rebound("--headless --seed 42 --seconds 3 --data-dir " + Data() + " --input " +
                          script.string() + " --trace " + t)
                      .code,
                  0);
        traces[i] = ReadFile(t);
    }
    // Two empty strings are equal too, so the comparison below means something only once a trace
    // is known to have been written.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

TEST_F(Cli, SettingsCommands) {
    EXPECT_EQ(Rebound("settings set UseSound 0 --data-dir " + Data()).code, 0);
    EXPECT_EQ(Get("UseSound", Data()), "0");
    // A value of the wrong type is a bad argument, exit code 2, while a key that is not stored is
    // a plain failure, exit code 1.
    EXPECT_EQ(Rebound("settings set UseSound loud --data-dir " + Data()).code, 2);
    EXPECT_EQ(Get("Missing", Data()), "<1>");
    EXPECT_EQ(Rebound("settings clear --data-dir " + Data()).code, 0);
    // After a clear, a key that was set answers just like one that never was.
    EXPECT_EQ(Get("UseSound", Data()), "<1>");
}

TEST_F(Cli, BadArgumentsAndNoDisplay) {
    // The arguments pass through a shell, so the quotes keep a leading blank inside a value, and
    // `$(printf 'bad\\377')` reaches the program as "bad" followed by the byte 0xFF, which no
    // UTF-8 text contains. Code 2 stands for arguments that are refused, code 1 for a run that
    // fails at its work, as with /dev/full, where writes fail for lack of space.
    const struct {
        const char* args;
        int code;
        const char* says;
    } cases[] = {
        {"--frobnicate", 2, "unknown option '--frobnicate'"},
        {"--headless --seconds soon", 2, "--seconds needs a number"},
        {"--headless --scene 99 --seconds 0.1", 2, "no scene 99"},
        {"--headless --input /nonexistent/script.txt --seconds 0.1", 2, "cannot read the input script"},
        {"--headless --window 540", 2, "--window needs a size WIDTHxHEIGHT"},
        {"--headless --window 20x20", 2, "--window needs a size WIDTHxHEIGHT"},
        {"--headless --window 540x960x2", 2, "--window needs a size WIDTHxHEIGHT"},
        {"jump", 2, "unknown command 'jump'"},
        {"--help", 0, "rebound validate"},
        // Runs that would never end, or overflow a frame count.
        {"--headless --seconds 1e30", 2, "--seconds is at most 1000000 seconds"},
        {"--headless --seconds 2e17", 2, "--seconds is at most 1000000 seconds"},
        {"--headless --screenshot never.png --at 1e30", 2, "--at is at most 1000000 seconds"},
        {"--headless --seconds nan", 2, "--seconds needs a number"},
        {"--headless --scene ' 1' --seconds 0.1", 2, "--scene needs a build index"},
        {"--headless --scene +1 --seconds 0.1", 2, "--scene needs a build index"},
        {"--headless --seconds ' 1'", 2, "--seconds needs a number"},
        // A value left out, so that the next option would be taken for it.
        {"--headless --data-dir --autoplay --seconds 0.1", 2,
         "--data-dir needs a value, got the option '--autoplay'"},
        {"--headless --trace --seconds 0.1", 2, "--trace needs a value, got the option '--seconds'"},
        {"--headless --input / --seconds 0.1", 2, "it is a folder"},
        {"--headless --seconds 0.1 --trace /dev/full", 1, "cannot write the trace file '/dev/full'"},
        {"settings set \"$(printf 'bad\\377')\" 1", 2, "UTF-8"},
        {"settings get \"$(printf 'bad\\377')\"", 2, "UTF-8"},
    };
    for (const auto& c : cases) {
        // The data folder comes last, after the arguments under test, so an option that lacks its
        // value in the middle of a case still meets the option written after it there.
        const Result r = Rebound(std::string(c.args) + " --data-dir " + Data());
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    // With neither display variable set, a run in a window cannot start. The message has to point
    // to `--headless` as the way out.
    const Result r = Rebound("--data-dir " + Data(), "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    // Had `--data-dir` taken the next option as its value, a folder of that name could appear in
    // the working directory.
    EXPECT_FALSE(fs::exists("--autoplay")) << "no folder named after an option";
}

// A damaged settings file is recovered before anything else can fail: whatever ends the run
// next, the salvaged keys are on the disk and the player was told.
TEST_F(Cli, SalvagedProgressReachesTheDiskBeforeAnythingCanFail) {
    // Three whole pairs and a fourth cut off in the middle of its name, which is why "recovered 3
    // key(s)" is expected. The longer cases close that name and add a key `Cut` followed by
    // nothing but blanks or newlines, so they too hold just three keys with values.
    const std::string sound = R"({"CurrentIndex": 3, "HighestIndex": 4, "UseSound": 1, "UseHap)";
    const struct {
        const char* what;
        std::string damage;
        std::string args;
        int code;
    } cases[] = {
        {"get of an unstored key", sound, "settings get Missing", 1},
        {"a bad input script", sound, "--headless --seconds 0.1 --input /nonexistent/script.txt", 2},
        {"26 KB of blanks after a key", sound + R"(", "Cut":)" + std::string(26000, ' '),
         "settings get Missing", 1},
        {"200 KB of newlines in a play run", sound + R"(", "Cut":)" + std::string(200000, '\n'),
         "--headless --seconds 0.1 --input /nonexistent/script.txt", 2},
    };
    for (const auto& c : cases) {
        const fs::path data = dir / "data";
        // Also removes the `.damaged` copy of the case before, which would otherwise be there to
        // be compared.
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << c.damage;
        const Result r = Rebound(c.args + " --data-dir " + data.string());
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find("recovered 3 key(s)"), std::string::npos) << c.what << "\n" << r.output;
        // The damaged text is kept byte for byte beside the recovered file, long runs of blanks
        // included.
        EXPECT_EQ(ReadFile(data / "settings.json.damaged"), c.damage) << c.what;
        ASSERT_TRUE(fs::exists(data / "settings.json"))
            << c.what << ": the next start would be a first launch";
        // Compared as parsed JSON, so layout and key order do not matter, but an extra key such as
        // `Cut` would fail.
        EXPECT_EQ(nlohmann::json::parse(ReadFile(data / "settings.json")),
                  (nlohmann::json{{"CurrentIndex", 3}, {"HighestIndex", 4}, {"UseSound", 1}}))
            << c.what;
        EXPECT_EQ(Get("HighestIndex", data.string()), "4") << c.what;
    }
    // A play run says it once, in the trace too, and goes on from the recovered level.
    const fs::path data = dir / "data";
    // The folder of the last case is used again, now with a recovered settings file in it, so the
    // damaged text has to replace that file whole.
    std::ofstream(data / "settings.json", std::ios::trunc) << sound;
    const std::string trace = (dir / "t.jsonl").string();
    const Result r = Rebound("--headless --seconds 0.5 --data-dir " + data.string() + " --trace " + trace);
    EXPECT_EQ(r.code, 0) << r.output;
    // Counts the occurrences by searching again from one past each match. Exactly one is wanted,
    // for a player told twice would take it for two losses.
    std::size_t told = 0;
    for (std::size_t at = r.output.find("recovered"); at != std::string::npos;
         at = r.output.find("recovered", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << r.output;
    const std::string t = ReadFile(trace);
    EXPECT_NE(t.find(R"("event":"settings_recovered","keys":3,"saved":true)"), std::string::npos) << t;
    // The level played is 4, the stored `HighestIndex`, and not 3, the stored `CurrentIndex`.
    EXPECT_NE(t.find(R"("event":"scene_loaded","index":4)"), std::string::npos) << t;
}

// How a case of an unusable settings file or folder is made, and what the run says of it.
struct Unusable {
    const char* what;
    // Gets the empty data folder and puts something at `settings.json` in it. A case that makes a
    // regular file there must write exactly `{"HighestIndex": 6}`, because
    // ExpectReportedAndLeftAlone compares the content with that text afterwards.
    std::function<void(const fs::path&)> make;
    const char* says;
};

// The prefix that runs the program without the rights that override permission bits: the user
// itself, or root with every capability dropped. Root keeps its identity, so a build under a home
// that only root may enter (0700) stays reachable. Empty when no such prefix can be had here, in
// which case `why` says so.
std::optional<std::string> WithoutOverridingRights(const fs::path& scratch, std::string& why) {
    // A user other than root gets an empty string as the prefix, which is a valid answer and not
    // the same as nullopt. So a caller tests the optional itself and not whether the text is
    // empty.
    const bool root = ::geteuid() == 0;
    const std::string prefix = root ? "setpriv --bounding-set=-all --inh-caps=-all" : "";
    const fs::path locked = scratch / "locked";
    fs::create_directories(locked);
    // Readable and enterable but not writable: creating a file here fails unless the process holds
    // a right that overrides permission bits, which is the very thing to find out.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // "refused" comes only from a shell that ran under the prefix and was refused the write.
    std::string said;
    // What `touch` complains of is dropped and replaced by the word "refused", while errors of
    // `setpriv` come through the outer `2>&1`. A write that succeeds prints nothing. The three
    // outcomes can thus be told apart by the text alone.
    if (FILE* p = popen(
            (prefix + " sh -c 'touch " + (locked / "probe").string() + " 2>/dev/null || echo refused' 2>&1")
                .c_str(),
            "r")) {
        char buf[256];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) said.append(buf, n);
        pclose(p);
    }
    // Write permission has to come back first, or a probe file that did get created could not be
    // deleted from the folder.
    fs::permissions(locked, fs::perms::owner_all);
    fs::remove_all(locked);
    // The whole output must match. Empty output means the write went through, and anything else is
    // an error of `setpriv`, which goes into the reason for root.
    if (said == "refused\n") return prefix;
    why = root ? "running as root, and setpriv could not drop the capabilities that override permission "
                 "bits here (" +
                     said + ")"
               : "this user may write in a folder without write permission (it holds a capability that "
                 "overrides permission bits)";
    return std::nullopt;
}

// Each case is made in a fresh data folder; the run (through `prefix`) must name the problem,
// play on without saving, end with exit code 1 and leave the file as it was.
void ExpectReportedAndLeftAlone(const fs::path& dir, const std::vector<Unusable>& cases,
                                const std::string& prefix = "") {
    // The trace and the data folder both lie in here, and the program writes them under the
    // prefix, perhaps with fewer rights than the test.
    fs::permissions(dir, fs::perms::all);
    for (const auto& c : cases) {
        const fs::path data = dir / "data";
        std::error_code ec;
        // A case may have taken write permission off the folder, and remove_all needs it. On the
        // first case there is no folder yet; the error code takes that failure instead of an
        // exception.
        fs::permissions(data, fs::perms::all, fs::perm_options::add, ec);
        fs::remove_all(data);
        fs::create_directories(data);
        fs::permissions(data, fs::perms::all);
        c.make(data);
        // symlink_status looks at the link itself and not at its target. The link to /dev/zero is
        // therefore noted as a link, and replacing it with a plain file would show up in the
        // comparison after the run.
        const auto type = fs::symlink_status(data / "settings.json").type();
        const std::string trace = (dir / "t.jsonl").string();
        // An old trace must not vouch for this run.
        fs::remove(trace);
        const Result r =
            Rebound("--headless --seconds 0.5 --data-dir " + data.string() + " --trace " + trace, prefix);
        EXPECT_EQ(r.code, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find("not saved"), std::string::npos) << c.what << "\n" << r.output;
        const std::string t = ReadFile(trace);
        // The first and the last match differ only if there are at least two loads, the boot scene
        // and a level after it. With no match at all both are npos, which are equal, so that fails
        // as well.
        EXPECT_NE(t.find("\"scene_loaded\""), t.rfind("\"scene_loaded\"")) << c.what << ": the game goes on";
        EXPECT_EQ(fs::symlink_status(data / "settings.json").type(), type) << c.what;
        EXPECT_FALSE(fs::exists(data / "settings.json.damaged")) << c.what;
        // Changing a setting meets the same obstacle and must fail too, not put a fresh file in
        // place of the one that is there.
        const Result set = Rebound("settings set UseSound 0 --data-dir " + data.string(), prefix);
        EXPECT_EQ(set.code, 1) << c.what << "\n" << set.output;
        // The run is over, so the test gives itself back the rights it needs to look at the file
        // and to delete the folder later.
        fs::permissions(data, fs::perms::all);
        // The content is read back for regular files alone. Opening a pipe would wait for a
        // writer, and /dev/zero has no end.
        if (type == fs::file_type::regular) {
            fs::permissions(data / "settings.json", fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(ReadFile(data / "settings.json"), R"({"HighestIndex": 6})") << c.what;
        }
    }
}

// A settings file that is there but cannot be read is named, left untouched, and the run says
// at its end, with exit code 1, that its progress was not saved.
TEST_F(Cli, AnUnreadableSettingsFileIsReportedAndLeftAlone) {
    // The pipe and the device are cases where simply opening and reading would hang or never
    // finish, so the program has to look at the type of the file first.
    ExpectReportedAndLeftAlone(
        dir,
        {{"a pipe", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "settings.json").c_str(), 0666), 0); },
          "it is a pipe"},
         {"an endless device",
          [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "settings.json"); }, "it is a device"},
         {"a folder", [](const fs::path& d) { fs::create_directory(d / "settings.json"); },
          "it is a folder"}});
}

// The same for a file without read permission and a folder without write permission, for any user
// the suite runs as: root runs the program without the capabilities that override permissions.
TEST_F(Cli, ASettingsFileOrFolderWithoutPermissionIsReportedAndLeftAlone) {
    std::string why;
    const std::optional<std::string> prefix = WithoutOverridingRights(dir, why);
    // Without a prefix that really takes the rights away, the files below would be readable and
    // writable after all and the expectations would fail for no fault of the program.
    if (!prefix) GTEST_SKIP() << why;
    ExpectReportedAndLeftAlone(dir,
                               {{"no read permission",
                                 [](const fs::path& d) {
                                     std::ofstream(d / "settings.json") << R"({"HighestIndex": 6})";
                                     fs::permissions(d / "settings.json", fs::perms::none);
                                 },
                                 "Permission denied"},
                                {"a folder that cannot be written",
                                 [](const fs::path& d) {
                                     std::ofstream(d / "settings.json") << R"({"HighestIndex": 6})";
                                     // The file itself is open to everyone, so the refusal can
                                     // come only from the folder.
                                     fs::permissions(d / "settings.json", fs::perms::all);
                                     // Read and enter for all, write for none, its owner included.
                                     fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec |
                                                            fs::perms::group_read | fs::perms::group_exec |
                                                            fs::perms::others_read | fs::perms::others_exec);
                                 },
                                 "cannot write in the data folder"}},
                               *prefix);
}

// A second game on a data folder is refused while the first holds it; reading the settings is
// still allowed. SIGTERM ends the first game's run, saving its progress.
TEST_F(Cli, ASecondGameIsRefusedAndASignalEndsTheFirstSavingProgress) {
    const fs::path data = dir / "data";
    // The run is far longer than the test, so it is still holding the folder during the checks
    // below and ends by the signal, not by itself.
    Background first({"--headless", "--seconds", "100000", "--data-dir", data.string()},
                     (dir / "first.log").string());
    // The game has started: it has reached its first level (past the boot scene).
    ASSERT_TRUE(Within(30, [&] {
        return ReadFile(data / "settings.json").find("\"CurrentIndex\": 1") != std::string::npos;
    })) << ReadFile(dir / "first.log");
    const Result second = Rebound("--headless --seconds 0.1 --data-dir " + data.string());
    EXPECT_EQ(second.code, 1) << second.output;
    EXPECT_NE(second.output.find("in use by another rebound (process " + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second.output;
    // Writing a setting needs the folder just as a game does. The 9 must not get through; the
    // check of `HighestIndex` after the signal still finds 1.
    const Result set = Rebound("settings set HighestIndex 9 --data-dir " + data.string());
    EXPECT_EQ(set.code, 1) << set.output;
    EXPECT_NE(set.output.find("in use by another rebound"), std::string::npos) << set.output;
    EXPECT_EQ(Get("CurrentIndex", data.string()), "1") << "reading goes on beside the game";

    ASSERT_EQ(::kill(first.pid(), SIGTERM), 0);
    // An end by a signal is reported as 128 plus its number, as shells do: 143 for SIGTERM.
    EXPECT_EQ(first.Wait(20), 128 + SIGTERM) << ReadFile(dir / "first.log");
    EXPECT_NE(ReadFile(dir / "first.log").find("stopped by SIGTERM"), std::string::npos);
    EXPECT_EQ(Get("HighestIndex", data.string()), "1");
    // The hold on the folder ends with the process, so the same kind of command that was refused
    // before now succeeds.
    EXPECT_EQ(Rebound("settings set HighestIndex 2 --data-dir " + data.string()).code, 0) << "free again";
}

// A screenshot run far in the future stops on SIGINT, writes no picture, and keeps the progress.
TEST_F(Cli, ASignalStopsAScreenshotRun) {
    const fs::path data = dir / "data";
    const fs::path png = dir / "late.png";
    // 900000 seconds is under the limit of 1000000 for `--at`, so the arguments are accepted, yet
    // the moment of the picture is out of reach of the test.
    Background run(
        {"--headless", "--screenshot", png.string(), "--at", "900000", "--data-dir", data.string()},
        (dir / "run.log").string());
    ASSERT_TRUE(AppearsWithin(data / "settings.json", 60)) << ReadFile(dir / "run.log");
    // The boot scene writes its index first; the signal comes once the level is reached.
    for (int i = 0; i < 600 && Get("CurrentIndex", data.string()) != "1"; ++i) ::usleep(50000);
    // SIGINT is the other signal that ends a run in order; the expected code is 128 + 2 = 130.
    ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
    EXPECT_EQ(run.Wait(20), 128 + SIGINT) << ReadFile(dir / "run.log");
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(Get("CurrentIndex", data.string()), "1");
}

// A level whose ball placement sets its ground point to nothing.
std::string WithoutGroundPoint(const fs::path& level) {
    // Everything but the one reference keeps its value, so that reference is what the program has
    // to object to. Indexing creates missing objects on the way, so a ball placement without
    // overrides of its own works too.
    nlohmann::json doc = nlohmann::json::parse(ReadFile(level));
    for (auto& o : doc["objects"])
        if (o.value("template", "") == "templates/ball.json")
            o["overrides"]["."]["BB_GroundDetection"]["GroundPoint"] = nullptr;
    return doc.dump(1);
}

TEST_F(Cli, HostileContentIsRefusedWithTheFileNamed) {
    const fs::path src = fs::path(REBOUND_SOURCE_DIR) / "content";
    // Well-formed JSON of 200,000 bytes whose brackets all match, so the depth is the reason to
    // refuse it and not the syntax.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // `says` is the part of the message that shows the fault was found for the right reason: for
    // faults inside an object it is the JSON path, such as /objects/0/position for the first
    // object's position.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"truncated", "{\"name\": \"Level 3\", \"objects\": [ {\"name\": \"Floor\"", "not valid JSON"},
        {"wrong type", R"({"objects": [{"name": "Floor", "position": "here"}]})", "/objects/0/position"},
        {"missing object",
         R"({"objects": [{"name": "A", "components": [{"type": "GameManager", "LastLevelIndex": "seven"}]}]})",
         "/objects/0/components/0/LastLevelIndex"},
        {"template outside", R"({"objects": [{"template": "../../etc/passwd"}]})",
         "outside the content folder"},
        {"deep nesting", deep, "nesting deeper"},
        {"not an object", "[1, 2, 3]", "a scene file is a JSON object"},
        {"required reference unset", WithoutGroundPoint(src / "scenes/level03.json"),
         "the required reference \"GroundPoint\" of BB_GroundDetection is not set"},
    };
    // Every case spoils a fresh copy of the real content in one file, so the other files cannot be
    // the cause. The play run names no scene and has no progress to resume, so it must refuse
    // level03 before ever getting to it, and with the same exit code as `validate`.
    for (const auto& c : cases) {
        const fs::path content = dir / "content";
        fs::remove_all(content);
        fs::copy(src, content, fs::copy_options::recursive);
        std::ofstream(content / "scenes/level03.json", std::ios::trunc) << c.text;
        for (const std::string& cmd :
             {"--headless --seconds 0.1 --content " + content.string() + " --data-dir " + Data(),
              "validate " + content.string()}) {
            const Result r = Rebound(cmd);
            EXPECT_EQ(r.code, 2) << c.name << ": " << cmd << "\n" << r.output;
            EXPECT_NE(r.output.find("scenes/level03.json"), std::string::npos) << c.name << "\n"
                                                                               << r.output.substr(0, 400);
            EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << "\n" << r.output.substr(0, 400);
        }
    }
}

}  // namespace
