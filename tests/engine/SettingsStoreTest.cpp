// The settings store: values round-trip, a write survives the process being killed at any
// moment, and a damaged file is set aside without losing the keys that can still be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <functional>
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

// Binary mode keeps the bytes exactly as stored, which the comparisons with damaged files need. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream closes on return, so the text is in the file before a
// store opens it.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

TEST(SettingsStore, ValuesRoundTripThroughTheFile) {
    ScratchDir dir("settings");
    // Covers both ends of the int range, keys that JSON must escape, a key outside ASCII and an
    // empty key, which is accepted.
    const std::map<std::string, int> values = {
        {"HighestIndex", 6},      {"CurrentIndex", 0}, {"UseSound", 1},
        {"Negative", -42},        {"Max", INT_MAX},    {"Min", INT_MIN},
        {"quote\"and\\slash", 3}, {"Ключ", 7},         {"", 9},
        {"with space", 1 << 20},
    };
    {
        // The inner scope closes this store before the next one opens the same folder, which can
        // have only one holder.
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
    // Opening again replaces what the store has in memory, so the checks below see the file and
    // not the deletion in memory.
    ASSERT_TRUE(again.Open(dir.str(), report));  // read back from the disk
    EXPECT_FALSE(again.HasKey("UseSound"));
    EXPECT_EQ(again.values().size(), values.size() - 1);
    again.DeleteAll();
    ASSERT_TRUE(again.Flush(error));
    // Another name for the same store, which is opened once more to show that an emptied file
    // reads back as no keys and not as damage.
    SettingsStore& fourth = again;
    fourth.Open(dir.str(), report);
    EXPECT_TRUE(fourth.values().empty());
}

// A key that is not UTF-8 would be written under another name (with replacement characters),
// so it is refused: nothing is stored.
TEST(SettingsStore, AKeyThatIsNotUtf8OrTooLongIsRefused) {
    ScratchDir dir("settings");
    std::string report, error;
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(dir.str(), report));
        // Each key breaks UTF-8 in its own way: a byte that cannot occur, an overlong form, a
        // surrogate, a sequence cut short and a code point above U+10FFFF. The last is plain ASCII
        // but one longer than the longest accepted, 200.
        for (const std::string& bad :
             {std::string("bad\xff"), std::string("\xc0\xaf"), std::string("\xed\xa0\x80"),
              std::string("cut\xe2\x82"), std::string("\xf4\x90\x80\x80"), std::string(201, 'k')}) {
            EXPECT_FALSE(store.SetInt(bad, 2)) << bad;
            EXPECT_FALSE(store.HasKey(bad)) << bad;
            EXPECT_NE(SettingsStore::KeyProblem(bad), "") << bad;
        }
        // A refused key must not mark the store as changed, or it would cause a write with nothing
        // new in it.
        EXPECT_FALSE(store.dirty());
        for (const std::string& good :
             {std::string("Good"), std::string("Ключ \xe2\x82\xac \xf0\x9f\x8f\x80"), std::string(200, 'k')})
            EXPECT_TRUE(store.SetInt(good, 1)) << good;
        EXPECT_TRUE(store.Flush(error)) << error;
    }
    SettingsStore again;
    ASSERT_TRUE(again.Open(dir.str(), report));
    EXPECT_EQ(report, "");
    EXPECT_EQ(again.values().size(), 3u);
}

TEST(SettingsStore, AWriteReachesTheDiskAtTheEndOfItsFrame) {
    ScratchDir dir("settings");
    rb::World world;
    std::string report;
    ASSERT_TRUE(world.settings().Open(dir.str(), report));
    int writes = 0;
    // The comparison gives 0 or 1, so the sum counts the settings_write events.
    world.trace().SetListener([&](const nlohmann::json& e) { writes += e["event"] == "settings_write"; });
    world.CreateObject("W")
        ->AddComponent<rbtest::Recorder>(nullptr, "W")
        ->When(rbtest::Hook::Update, [](auto& r) {
            // The write is made in the middle of frame 2. The test never calls Flush, so the file
            // can only come from the world's own end of frame.
            if (r.world().time().frameCount() == 2) r.world().settings().SetInt("HighestIndex", 3);
        });
    world.Frame(1.0 / 60);
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json")) << "nothing changed, nothing written";
    world.Frame(1.0 / 60);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json")),
              (nlohmann::json{{"HighestIndex", 3}}));
    // One change gives one write, and the frame before it gave none.
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
}

// A write that the disk refuses stays pending, is reported once, and goes through once it can.
TEST(SettingsStore, ARefusedWriteIsReportedOnceAndRetried) {
    ScratchDir dir("settings");
    const fs::path data = dir.path() / "data";
    rb::World world;
    std::string report;
    // The data folder does not exist yet, and Open still has to succeed.
    ASSERT_TRUE(world.settings().Open(data.string(), report));
    std::vector<std::string> logs;
    world.trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "log") logs.push_back(e["text"]);
    });
    // The folder is replaced by a plain file: every write fails, whoever runs the test.
    fs::remove_all(data);
    WriteFile(data, "not a folder");
    world.settings().SetInt("A", 1);
    // The change stays pending through three failing frames, yet only one log entry may appear.
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("settings.json"), std::string::npos) << logs[0];
    EXPECT_TRUE(world.settings().dirty());

    fs::remove(data);
    fs::create_directories(data);
    // No new SetInt is made: the value that stayed pending must be enough to cause the write.
    world.Frame(1.0 / 60);
    EXPECT_FALSE(world.settings().dirty());
    EXPECT_EQ(nlohmann::json::parse(ReadFile(data / "settings.json")), (nlohmann::json{{"A", 1}}));
}

// A file's bytes, the keys that must survive, and a phrase the report must contain. For valid JSON
// with a bad value, that phrase is the name of the lost key.
struct DamageCase {
    const char* what;
    std::string text;
    std::map<std::string, int> kept;
    const char* reason;
};

TEST(SettingsStore, ADamagedFileIsSetAsideAndItsReadableKeysKept) {
    // Values that do not fit are dropped, not converted: 2.5 does not become 2, and 4294967296,
    // which is 2^32, does not wrap to 0. The "B" nested inside "A" is not lifted to the top level.
    // The garbage text needs its explicit length of 13 because it starts with a zero byte, which
    // would otherwise end the string at once.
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
        // A new folder for each case, so the damaged copy that is compared below can only come
        // from this one.
        ScratchDir dir("settings");
        const fs::path file = dir.path() / "settings.json";
        WriteFile(file, c.text);
        std::string report;
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(dir.str(), report)) << c.what;
            EXPECT_TRUE(store.recovered()) << c.what;
            EXPECT_NE(report.find("damaged"), std::string::npos) << c.what << ": " << report;
            EXPECT_NE(report.find(c.reason), std::string::npos) << c.what << ": " << report;
            EXPECT_NE(report.find("settings.json.damaged"), std::string::npos) << c.what << ": " << report;
            EXPECT_EQ(ReadFile(dir.path() / "settings.json.damaged"), c.text)
                << c.what << ": the bytes are kept aside";
            EXPECT_EQ(store.values(), c.kept) << c.what;
            // The kept keys are on the disk before Open returns: a run that ends before its
            // first frame loses nothing.
            EXPECT_FALSE(store.dirty()) << c.what;
            EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), nlohmann::json(c.kept)) << c.what;
        }
        // The repaired file must open without a report: damage is announced once, not at every
        // start.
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
    // Starts with an empty file and stops one short of the full text. The longest cut lacks just
    // the final newline and is still valid JSON.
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
            // In the indented dump a value is followed by a comma, or by a newline for the last
            // key. Either one proves that the number was not cut, so the key must then be kept.
            const std::string line = "\"" + it.key() + "\": " + it.value().dump() + ",";
            const std::string last = "\"" + it.key() + "\": " + it.value().dump() + "\n";
            if (text.substr(0, n).find(line) != std::string::npos ||
                text.substr(0, n).find(last) != std::string::npos) {
                EXPECT_TRUE(store.HasKey(it.key())) << "cut at " << n << ": " << it.key() << " was whole";
            }
        }
        std::error_code ec;
        // The copy set aside is removed so that it does not carry over to the next length. The
        // error code form is used so that a failed removal does not throw.
        fs::remove(dir.path() / "settings.json.damaged", ec);
    }
}

// "UseSound" is cut in the middle of its value and is lost, while the key before it survives. Both
// are then read through the world as a game would read them.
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
    // The fixed seed repeats the same sequence of delays in each run; the moment at which a kill
    // lands still depends on the machine.
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int previous = -1;  // the value the file held after the last round; -1: no file yet
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        // The child reports through this pipe which values it has flushed, since its memory is
        // gone once it is killed.
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        // Each round counts from its own million, so round 2 starts at 2000000 and a value in the
        // file tells which round wrote it.
        const int base = round * 1000000;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFd[0]);
            SettingsStore store;
            std::string report, error;
            // The child leaves through _exit with a code of its own, so it does not run the test
            // framework's exit work a second time. The parent shows the status if this happens.
            if (!store.Open(dir.str(), report) || !report.empty()) ::_exit(3);
            // Set before the first flush, so any file the child completes holds it along with the
            // counter.
            store.SetInt("Constant", 7);
            for (int i = base;; ++i) {
                store.SetInt("Counter", i);
                // The flush comes before the report. In the other order a kill between the two
                // would announce a value that had not reached the disk.
                if (!store.Flush(error)) ::_exit(4);
                if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
        }
        ::close(pipeFd[1]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child must have died from the signal; a normal exit means that one of its own steps
        // failed. Having waited for it, the parent knows that no more writes can come.
        ASSERT_TRUE(WIFSIGNALED(status))
            << "round " << round << ": the child stopped by itself, status " << status;
        // Keeps the last value reported. The read loop comes to an end because the child is dead
        // and the parent has closed its own writing end; otherwise it would block.
        int last = -1, v = 0;
        while (::read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;
        ::close(pipeFd[0]);

        const fs::path file = dir.path() / "settings.json";
        SettingsStore reader;
        std::string report;
        ASSERT_TRUE(reader.Open(dir.str(), report));
        ASSERT_EQ(report, "") << "round " << round;
        ASSERT_FALSE(fs::exists(dir.path() / "settings.json.damaged")) << "round " << round;
        // A missing file is accepted only if no earlier round left one and this child reported no
        // flush.
        if (!fs::exists(file)) {
            ASSERT_EQ(previous, -1) << "round " << round << ": the file vanished";
            ASSERT_EQ(last, -1) << "round " << round << ": a flushed write is missing";
            continue;
        }
        const auto doc = nlohmann::json::parse(ReadFile(file));  // throws (fails) if torn
        // The fallback of -2 matches none of the accepted values, so a file without the counter
        // fails below.
        const int counter = reader.GetInt("Counter", -2);
        EXPECT_EQ(reader.GetInt("Constant", -1), 7) << "round " << round;
        // The kill may fall after a write has landed but before it is reported, so one more than
        // the last reported value is also right.
        if (last >= 0) {
            ASSERT_TRUE(counter == last || counter == last + 1)
                << "round " << round << ": file holds " << counter << ", last flushed " << last;
        } else {
            // Nothing was reported: the file is either as the last round left it or holds this
            // round's first value. With the file at 1000057 before round 2, only that and 2000000
            // pass.
            ASSERT_TRUE(counter == previous || counter == base)
                << "round " << round << ": file holds " << counter << ", before " << previous;
        }
        previous = counter;
    }
}

// Damage that made a pattern matcher recurse once a character: blanks after a cut-short key,
// a file of megabytes, a file over the size limit. Each opens, keeps what it can, and the next
// start finds a sound file.
TEST(SettingsStore, HugeOrHostileDamageIsSalvagedInOnePass) {
    // Two whole pairs and then a key whose value never comes. The cases add long runs of blanks
    // behind it, and the two pairs must still be kept.
    const std::string head = "{\"HighestIndex\": 4, \"CurrentIndex\": 2,\n \"Cut\":";
    // About 6 MiB of numbered pairs. A pair takes at most 19 bytes while its number has six
    // digits, so the text holds well over 300000 of them.
    std::string pairs;
    for (int i = 0; pairs.size() < (6u << 20); ++i)
        pairs += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",\n";
    const DamageCase cases[] = {
        {"26 KB of spaces after a key",
         head + std::string(26000, ' '),
         {{"HighestIndex", 4}, {"CurrentIndex", 2}},
         "not valid JSON"},
        {"26 KB of newlines after a key",
         head + std::string(26000, '\n'),
         {{"HighestIndex", 4}, {"CurrentIndex", 2}},
         "not valid JSON"},
        {"8 MB of blanks after a key",
         head + std::string(8u << 20, ' '),
         {{"HighestIndex", 4}, {"CurrentIndex", 2}},
         "not valid JSON"},
        {"4 MB of quotes", std::string(4u << 20, '"'), {}, "not valid JSON"},
        {"4 MB of keys without values",
         [] {
             std::string t;
             while (t.size() < (4u << 20)) t += "\"" + std::string(199, 'x') + "\":  ";
             return t;
         }(),
         {},
         "not valid JSON"},
        {"larger than the limit",
         "{\"HighestIndex\": 4,\n" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}",
         {{"HighestIndex", 4}},
         "larger than 16 MiB"},
    };
    // One folder serves all the cases, so each new damaged copy has to replace the one before; the
    // size check below would notice an old one.
    ScratchDir dir("settings-huge", rbtest::FastScratchBase());
    for (const DamageCase& c : cases) {
        const fs::path file = dir.path() / "settings.json";
        WriteFile(file, c.text);
        std::string report;
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(dir.str(), report)) << c.what;
            // The report is cut to 300 characters in the failure message to keep the output
            // readable.
            EXPECT_NE(report.find(c.reason), std::string::npos) << c.what << ": " << report.substr(0, 300);
            EXPECT_EQ(store.values(), c.kept) << c.what;
            EXPECT_EQ(fs::file_size(dir.path() / "settings.json.damaged"), c.text.size()) << c.what;
        }
        SettingsStore again;
        ASSERT_TRUE(again.Open(dir.str(), report)) << c.what;
        EXPECT_EQ(report, "") << c.what;
        EXPECT_EQ(again.values(), c.kept) << c.what;
    }
    // Megabytes of sound pairs, cut short: every whole pair is kept.
    const auto kept = SettingsStore::Salvage(pairs.substr(0, pairs.size() - 3));
    EXPECT_GT(kept.size(), 300000u);
    EXPECT_EQ(kept.at("k0"), 0);
    EXPECT_EQ(kept.at("k1000"), 1000);
}

// Anything under the name that is not a readable regular file is named in the report, left as
// it is, and nothing is written over it this run.
TEST(SettingsStore, AFileThatCannotBeReadIsLeftAloneAndNothingIsSaved) {
    // Puts something other than a regular file under the settings name, with the phrase by which
    // the report must describe it.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    // Reading these as ordinary files would go wrong in different ways: opening a pipe can block
    // until a writer appears, and the zero device never reaches an end.
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is a pipe"},
        {"an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is a device"},
        {"a dangling link loop", [](const fs::path& p) { fs::create_symlink(p, p); }, "Too many levels"},
    };
    for (const Case& c : cases) {
        ScratchDir dir("settings");
        const fs::path file = dir.path() / "settings.json";
        c.make(file);
        // symlink_status looks at the link itself and not at its target, so the check can tell a
        // link that was kept from one that was replaced.
        const auto before = fs::symlink_status(file).type();
        SettingsStore store;
        std::string report, error;
        // Open succeeds although the file cannot be used, so the game can run on values in memory.
        ASSERT_TRUE(store.Open(dir.str(), report)) << c.what;
        EXPECT_NE(report.find(file.string()), std::string::npos) << c.what << ": " << report;
        EXPECT_NE(report.find(c.says), std::string::npos) << c.what << ": " << report;
        EXPECT_NE(store.unsaved(), "") << c.what;
        EXPECT_TRUE(store.SetInt("HighestIndex", 3));
        // Flush reports success although nothing is written; unsaved() is where the caller learns
        // that this run is not saved.
        EXPECT_TRUE(store.Flush(error)) << c.what;
        EXPECT_EQ(fs::symlink_status(file).type(), before) << c.what << ": left as it was";
        EXPECT_FALSE(fs::exists(dir.path() / "settings.json.damaged")) << c.what;
    }
}

// A file without read permission: run as an unprivileged user, since permissions do not bind
// the superuser.
TEST(SettingsStore, AFileWithoutReadPermissionIsNotTakenForAFirstLaunch) {
    ScratchDir dir("settings");
    const fs::path file = dir.path() / "settings.json";
    WriteFile(file, "{\"HighestIndex\": 6}");
    // No permission bits are left on the file, while the folder is opened to all, so the child can
    // still work in the folder under another user and is refused only the file.
    fs::permissions(file, fs::perms::none);
    fs::permissions(dir.path(), fs::perms::all);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because a process that has given up the superuser may no
        // longer change it. A user who is not the superuser skips both calls.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        SettingsStore store;
        std::string report, error;
        if (!store.Open(dir.str(), report)) ::_exit(11);
        if (report.find("Permission denied") == std::string::npos) ::_exit(12);
        // The value must be missing because it could not be read, and the store must say that it
        // will not save; otherwise the write below could replace a good file.
        if (store.unsaved().empty() || store.HasKey("HighestIndex")) ::_exit(13);
        store.SetInt("HighestIndex", 1);
        if (!store.Flush(error)) ::_exit(14);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user to drop to, 12 no report, 13 read as empty";
    // Access is given back so that the parent can read the file and compare it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(file), "{\"HighestIndex\": 6}") << "the file is untouched";
}

// One game at a time on a data folder: a second is refused and names the holder; a reader may
// still read but never writes; the folder is free again once the first closes.
TEST(SettingsStore, TheDataFolderIsHeldByOneStoreAtATime) {
    ScratchDir dir("settings");
    std::string report, error;
    // Held by pointer so that it can be closed in the middle of the test while the other stores
    // still exist.
    auto first = std::make_unique<SettingsStore>();
    ASSERT_TRUE(first->Open(dir.str(), report));
    first->SetInt("HighestIndex", 5);
    ASSERT_TRUE(first->Flush(error));

    SettingsStore second;
    // The hold applies between two stores of the same process as well, so the process named in the
    // report is this one.
    EXPECT_FALSE(second.Open(dir.str(), report));
    EXPECT_NE(report.find("in use by another rebound (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << report;

    SettingsStore reader;
    // With ReadIfBusy the open succeeds despite the holder, and unsaved() gives the reason why
    // this store will not write.
    ASSERT_TRUE(reader.Open(dir.str(), report, SettingsStore::Access::ReadIfBusy));
    EXPECT_EQ(reader.GetInt("HighestIndex", 0), 5);
    EXPECT_NE(reader.unsaved().find("in use"), std::string::npos);
    // The reader's 9 stays in its own memory. The file below still has 5, together with the key
    // that the holder added later.
    reader.SetInt("HighestIndex", 9);
    EXPECT_TRUE(reader.Flush(error));
    first->SetInt("CurrentIndex", 2);
    ASSERT_TRUE(first->Flush(error));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json")),
              (nlohmann::json{{"CurrentIndex", 2}, {"HighestIndex", 5}}));

    first.reset();
    // The store that was refused earlier can be opened again; the failed attempt leaves nothing
    // behind that blocks it.
    EXPECT_TRUE(second.Open(dir.str(), report)) << report;
    EXPECT_EQ(second.GetInt("CurrentIndex", 0), 2);
}

// Temporary files of writes that were cut short are cleared by the next owner, whatever their
// name; each write uses a name of its own.
TEST(SettingsStore, TemporaryFilesAreUniqueAndClearedOnOpen) {
    ScratchDir dir("settings");
    // One name without and one with the numbered ending, so clearing has to go by the common
    // beginning of the name.
    WriteFile(dir.path() / "settings.json.tmp", "{");
    WriteFile(dir.path() / "settings.json.tmp.123.4", "{");
    SettingsStore store;
    std::string report, error;
    ASSERT_TRUE(store.Open(dir.str(), report));
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp.123.4"));
    // A stale temporary name that points elsewhere is never written through.
    const fs::path victim = dir.path() / "victim";
    WriteFile(victim, "keep");
    // Planted after Open, which would have removed them. A write that opened one of these names
    // and followed its link would put the JSON into the victim file.
    for (int i = 1; i <= 3; ++i)
        fs::create_symlink(victim, dir.path() / ("settings.json.tmp." + std::to_string(::getpid()) + "." +
                                                 std::to_string(i)));
    store.SetInt("A", 1);
    // The links must not make the write fail either: the value still arrives in the settings file.
    ASSERT_TRUE(store.Flush(error)) << error;
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.path() / "settings.json")), (nlohmann::json{{"A", 1}}));
}

}  // namespace
