// The command line held to its word: arguments read strictly with the fault named, files that
// cannot be written reported as failures with nothing half-written left, a multisampling count the
// driver refuses neither breaking the run nor stored, and level checks that leave no scratch
// folders behind however they end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/scenario/ProgramRun.h"

#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;
using program::Background;
using program::ReadFile;
using program::Result;

namespace {

Result Rebound(const std::string& args, const std::string& prefix = "") {
    return program::Run(args, prefix);
}

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// A PNG that decodes to the size asked for and shows more than one colour.
::testing::AssertionResult IsPicture(const fs::path& png, int width, int height) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!px) return ::testing::AssertionFailure() << png << " does not decode: " << stbi_failure_reason();
    std::size_t differing = 0;
    for (std::size_t i = 4; i < static_cast<std::size_t>(w) * h * 4; i += 4)
        differing += std::memcmp(px, px + i, 3) != 0;
    stbi_image_free(px);
    if (w != width || h != height) return ::testing::AssertionFailure() << png << " is " << w << "x" << h;
    if (differing < static_cast<std::size_t>(w) * h / 10)
        return ::testing::AssertionFailure() << png << " is nearly one colour";
    return ::testing::AssertionSuccess();
}

class CliStrict : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rebound-strict-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = (dir / "data").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Get(const std::string& key) {
        Result r = Rebound("settings get " + key + " --data-dir " + data);
        while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
        return r.code == 0 ? r.output : "<" + std::to_string(r.code) + ">";
    }
    // The files left in a folder, for the message of a failed expectation.
    static std::string Listing(const fs::path& d) {
        std::string names;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(d, ec)) names += " " + e.path().string();
        return names.empty() ? " (empty)" : names;
    }
    fs::path dir;
    std::string data;
};

TEST_F(CliStrict, ArgumentsAreReadStrictlyAndTheFaultIsNamed) {
    const std::string long10k(10000, '7');
    const struct {
        std::string args;
        int code;
        const char* says;
    } cases[] = {
        // A negative value is a value, not an option.
        {"settings set Offset -5", 0, ""},
        {"settings set Offset 2147483648", 2,
         "whole numbers from -2147483648 to 2147483647; '2147483648' is out of range"},
        {"settings set Offset -2147483649", 2, "'-2147483649' is out of range"},
        {"settings set Offset " + long10k, 2, "...' (10000 bytes) is out of range"},
        {"settings set Offset +5", 2, "'+5' is not one"},
        {"settings set Offset ' 5'", 2, "' 5' is not one"},
        {"settings set Offset 5x", 2, "'5x' is not one"},
        {"--headless --window ' 540x 960' --seconds 0.1", 2, "--window needs a size WIDTHxHEIGHT"},
        {"--headless --window +540x960 --seconds 0.1", 2, "got '+540x960'"},
        {"--headless --window 540x+960 --seconds 0.1", 2, "got '540x+960'"},
        {"--headless --window '540 x960' --seconds 0.1", 2, "got '540 x960'"},
        {"--headless --window 540X960 --seconds 0.1", 2, "got '540X960'"},
        {"--headless --window 99999999999999999999x960 --seconds 0.1", 2, "--window needs a size"},
        {"--headless --scene 99999999999999999999 --seconds 0.1", 2,
         "--scene needs a build index from 0 to 1000000; '99999999999999999999' is out of range"},
        {"--headless --seed 18446744073709551616 --seconds 0.1", 2, "'18446744073709551616' is out of range"},
        {"--headless --seed -1 --seconds 0.1", 2, "--seed needs a whole number from 0 to"},
        {"check-levels --seeds 0", 2, "--seeds needs a count of seeds from 1 to 1000; '0' is out of range"},
        {"-5", 2, "unknown command '-5'"},
        {"--" + std::string(10000, 'x'), 2, "...' (10002 bytes)"},
        // A scene with no track (the boot scene) is a bad argument, as a scene not in the build is.
        {"map 0 --out m.png", 2, "scene 0 has no track to draw"},
        {"map 99 --out m.png", 2, "no scene 99"},
        {"map 1.5 --out m.png", 2, "map needs a scene's build index"},
        {"--headless --input nul.txt --seconds 0.1", 2, "nul.txt:2: a NUL byte at column 12"},
    };
    std::ofstream(dir / "nul.txt") << std::string("0.2 tap StartButton\n0.5 press 1\0junk 2\n", 39);
    for (const auto& c : cases) {
        const Result r = Rebound(c.args + " --data-dir " + data, "cd " + dir.string() + " &&");
        EXPECT_EQ(r.code, c.code) << c.args.substr(0, 80) << "\n" << r.output.substr(0, 400);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args.substr(0, 80) << "\n"
                                                            << r.output.substr(0, 400);
        EXPECT_LT(r.output.size(), 400u) << c.args.substr(0, 80) << ": a long value is not echoed whole";
    }
    EXPECT_EQ(Get("Offset"), "-5");
    EXPECT_FALSE(fs::exists(dir / "m.png"));
}

// A level that names something other than a file, or a path the system cannot follow, is named
// with what it is, by `validate` and by a run alike.
TEST_F(CliStrict, ALevelPathThatIsNoFileSaysWhatItIs) {
    const fs::path src = fs::path(REBOUND_SOURCE_DIR) / "content";
    const std::string level = "scenes/level03.json";
    const auto renamed = [&](const std::string& to) {
        return [&, to](const fs::path& content) {
            std::string build = ReadFile(content / "build.json");
            build.replace(build.find(level), level.size(), to);
            std::ofstream(content / "build.json", std::ios::trunc) << build;
        };
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;
    } cases[] = {
        {"a pipe",
         [&](const fs::path& c) {
             fs::remove(c / level);
             ASSERT_EQ(::mkfifo((c / level).c_str(), 0666), 0);
         },
         "build.json: /scenes/3: \"scenes/level03.json\": it is a pipe, not a file"},
        {"a folder",
         [&](const fs::path& c) {
             fs::remove(c / level);
             fs::create_directory(c / level);
         },
         "build.json: /scenes/3: \"scenes/level03.json\": it is a folder, not a file"},
        {"a name of 10,000 bytes", renamed("scenes/" + std::string(10000, 'a') + ".json"),
         "the path is too long for the system (10012 bytes)"},
        {"a path of 10,000 bytes",
         renamed("scenes/" +
                 [] {
                     std::string deep;
                     for (int i = 0; i < 2500; ++i) deep += "abc/";
                     return deep;
                 }() +
                 "x.json"),
         "the path is too long for the system (10013 bytes)"},
        {"a missing file", renamed("scenes/level99.json"),
         "build.json: /scenes/3: \"scenes/level99.json\": no such file"},
    };
    for (const auto& c : cases) {
        const fs::path content = dir / "content";
        fs::remove_all(content);
        fs::copy(src, content, fs::copy_options::recursive);
        c.make(content);
        for (const std::string& cmd :
             {"validate " + content.string(),
              "--headless --scene 3 --seconds 0.1 --content " + content.string() + " --data-dir " + data}) {
            const Result r = Rebound(cmd);
            EXPECT_EQ(r.code, 2) << c.what << ": " << cmd << "\n" << r.output.substr(0, 400);
            EXPECT_NE(r.output.find(c.says), std::string::npos)
                << c.what << ": " << cmd << "\n"
                << r.output.substr(r.output.size() - std::min<std::size_t>(r.output.size(), 600));
            EXPECT_EQ(r.output.find("outside the content folder"), std::string::npos) << c.what;
        }
    }
}

// A picture that cannot be written is a failure: said with the file and the reason, exit code 1,
// no cut-off or empty file left and no temporary one, and a picture there before stays whole.
TEST_F(CliStrict, APictureThatCannotBeWrittenFailsAndLeavesNothing) {
    const fs::path out = dir / "out";
    fs::create_directories(out);
    const std::string old = "the picture of an earlier run";
    // One block of file size allowed: the PNGs are larger. The write fails (SIGXFSZ is ignored,
    // so the system says so instead of ending the program).
    const std::string small = "trap '' XFSZ; ulimit -f 1;";
    const struct {
        const char* what;
        std::string args;
        std::string prefix;
        std::string says;
        bool keepsOld;
    } cases[] = {
        {"a map to a full device", "map 1 --out /dev/full", "", "cannot write '/dev/full': No space left",
         false},
        {"a screenshot to a full device", "--headless --screenshot /dev/full --at 0.1", "",
         "cannot write '/dev/full': No space left", false},
        {"a map over the file size limit", "map 1 --out " + (out / "m.png").string(), small,
         "cannot write '" + (out / "m.png").string() + "': File too large", false},
        {"a screenshot over the limit, over an old one",
         "--headless --screenshot " + (out / "s.png").string() + " --at 0.1", small,
         "cannot write '" + (out / "s.png").string() + "': File too large", true},
        {"a map to a folder", "map 1 --out " + out.string(), "", "it is a folder", false},
        {"a map into a missing folder", "map 1 --out " + (out / "none/m.png").string(), "",
         "No such file or directory", false},
    };
    for (const auto& c : cases) {
        fs::remove_all(out);
        fs::create_directories(out);
        if (c.keepsOld) std::ofstream(out / "s.png") << old;
        const Result r = Rebound(c.args + " --data-dir " + data, c.prefix);
        EXPECT_EQ(r.code, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_EQ(r.output.find("written"), std::string::npos) << c.what << "\n" << r.output;
        if (c.keepsOld) {
            EXPECT_EQ(ReadFile(out / "s.png"), old) << c.what;
            fs::remove(out / "s.png");
        }
        EXPECT_TRUE(fs::is_empty(out)) << c.what << ":" << Listing(out);
    }

    // A full 16 KiB disk, where the system allows mounting one in a namespace of the test's own.
    const std::string tiny = (dir / "tiny").string();
    fs::create_directories(tiny);
    const Result mounted = Rebound("map 1 --out " + tiny + "/m.png --data-dir " + data,
                                   "unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs " + tiny +
                                       " || exit 99; \"$@\"; echo \"exit $?\"; ls -A " + tiny + "' sh");
    if (mounted.output.find("exit ") == std::string::npos) {
        std::printf("[ skipped  ] a full 16 KiB disk: no tmpfs can be mounted here (%s)\n",
                    mounted.output.c_str());
    } else {
        EXPECT_NE(mounted.output.find("cannot write '" + tiny + "/m.png': No space left"), std::string::npos)
            << mounted.output;
        EXPECT_NE(mounted.output.find("exit 1"), std::string::npos) << mounted.output;
        EXPECT_EQ(mounted.output.find("m.png\n"), std::string::npos) << "a cut-off map is left:\n"
                                                                     << mounted.output;
    }

    // Written, a picture replaces the old file whole.
    std::ofstream(out / "m.png") << old;
    const Result ok = Rebound("map 2 --out " + (out / "m.png").string() + " --data-dir " + data);
    EXPECT_EQ(ok.code, 0) << ok.output;
    EXPECT_NE(ok.output.find("written"), std::string::npos) << ok.output;
    int w = 0, h = 0, n = 0;
    EXPECT_EQ(stbi_info((out / "m.png").c_str(), &w, &h, &n), 1);
    EXPECT_GT(w, 900);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(out), {}), std::vector<fs::path>{out / "m.png"});
}

// --msaa 8 on a driver with fewer samples draws with what it has; a count that did not work is
// never stored, so the next run without --msaa draws too.
TEST_F(CliStrict, AMultisamplingCountTheDriverRefusesIsNeitherFatalNorStored) {
    std::vector<std::pair<const char*, std::string>> ways = {{"headless", "--headless "}};
    if (HasDisplay())
        ways.emplace_back("in a window", "");
    else
        std::printf("[ skipped  ] --msaa in a window: no display (run under xvfb-run)\n");
    for (const auto& [how, flag] : ways) {
        fs::remove_all(data);
        const fs::path first = dir / "first.png", next = dir / "next.png";
        const std::string trace = (dir / "t.jsonl").string();
        const Result r = Rebound(flag + "--msaa 8 --screenshot " + first.string() + " --at 0.3 --trace " +
                                 trace + " --data-dir " + data);
        ASSERT_EQ(r.code, 0) << how << "\n" << r.output;
        EXPECT_TRUE(IsPicture(first, 540, 960)) << how;
        // What is kept is what the frame had, said on the console when it is less than asked.
        const std::string t = ReadFile(trace);
        const auto at = t.find(R"("event":"renderer","samples":)");
        ASSERT_NE(at, std::string::npos) << t.substr(0, 400);
        const std::string had = t.substr(at + 29, 1);
        EXPECT_EQ(Get("Msaa"), had) << how;
        if (had != "8") {
            EXPECT_NE(r.output.find("the graphics driver gives"), std::string::npos) << r.output;
        }
        const Result later = Rebound(flag + "--screenshot " + next.string() + " --at 0.3 --data-dir " + data);
        ASSERT_EQ(later.code, 0) << how << "\n" << later.output;
        EXPECT_TRUE(IsPicture(next, 540, 960)) << how;
    }
    // A renderer that never started keeps nothing of --msaa.
    fs::remove_all(data);
    const Result none =
        Rebound("--msaa 2 --seconds 0.1 --data-dir " + data, "DISPLAY=:4095 WAYLAND_DISPLAY=");
    EXPECT_EQ(none.code, 1) << none.output;
    EXPECT_EQ(Get("Msaa"), "<1>");
}

// check-levels and map keep their level runs' data folders in the temporary folder; none is left
// when they end, be it done, refused or stopped by a signal.
TEST_F(CliStrict, LevelChecksLeaveNoScratchFolder) {
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    for (const int signal : {SIGINT, SIGTERM}) {
        Background check({"check-levels", "--seeds", "3"}, (dir / "check.log").string(),
                         {{"TMPDIR", tmp.string()}});
        // Signalled once a level is being played in its scratch folder.
        ASSERT_TRUE(program::Within(60, [&] {
            std::error_code ec;
            for (auto e = fs::recursive_directory_iterator(tmp, ec); !ec && e != fs::end(e); e.increment(ec))
                if (e->path().filename() == "settings.json") return true;
            return false;
        })) << ReadFile(dir / "check.log");
        ASSERT_EQ(::kill(check.pid(), signal), 0);
        EXPECT_EQ(check.Wait(30), 128 + signal) << ReadFile(dir / "check.log");
        EXPECT_NE(
            ReadFile(dir / "check.log").find(signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
            std::string::npos);
        EXPECT_TRUE(fs::is_empty(tmp)) << strsignal(signal) << ":" << Listing(tmp);
    }
    // Ended on their own: done, or refused on bad content.
    const fs::path content = dir / "content";
    fs::copy(fs::path(REBOUND_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    std::ofstream(content / "scenes/level05.json", std::ios::trunc) << "{";
    const std::string env = "TMPDIR=" + tmp.string();
    EXPECT_EQ(Rebound("map 1 --out " + (dir / "m.png").string(), env).code, 0);
    EXPECT_EQ(Rebound("check-levels --content " + content.string(), env).code, 2);
    EXPECT_TRUE(fs::is_empty(tmp)) << Listing(tmp);
}

}  // namespace
