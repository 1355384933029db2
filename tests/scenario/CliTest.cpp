// The `rebound` program as a player and a level maker meet it: headless runs, stored progress,
// reproducible traces and clear refusals of bad content and arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string output;
};

// Runs the program with arguments (already quoted where needed); stdout and stderr together.
Result Rebound(const std::string& args, const std::string& env = "") {
    const std::string cmd = env + " " + REBOUND_BINARY + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rebound-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Data(const std::string& name = "data") const { return (dir / name).string(); }
    std::string Get(const std::string& key, const std::string& data) {
        Result r = Rebound("settings get " + key + " --data-dir " + data);
        while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
        return r.code == 0 ? r.output : "<" + std::to_string(r.code) + ">";
    }
    int Level(const std::string& data, const std::string& extra) {
        const std::string trace = (dir / "level.jsonl").string();
        Rebound("--headless --seconds 0.5 --data-dir " + data + " --trace " + trace + " " + extra);
        int level = -1;
        std::istringstream in(ReadFile(trace));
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
    const auto boot = t.find("\"event\":\"scene_loaded\",\"index\":0");
    const auto level = t.find("\"event\":\"scene_loaded\",\"index\":1");
    ASSERT_NE(boot, std::string::npos) << t;
    ASSERT_NE(level, std::string::npos) << t;
    EXPECT_LT(boot, level);
    EXPECT_EQ(Get("CurrentIndex", Data()), "1");
    EXPECT_EQ(Get("HighestIndex", Data()), "1");
}

TEST_F(Cli, HighestAboveSixResumesAtASeededLevel) {
    std::set<int> levels;
    for (int seed = 1; seed <= 6; ++seed) {
        const std::string data = Data("d" + std::to_string(seed));
        ASSERT_EQ(Rebound("settings set HighestIndex 9 --data-dir " + data).code, 0);
        const int a = Level(data, "--seed " + std::to_string(seed));
        ASSERT_EQ(Rebound("settings set HighestIndex 9 --data-dir " + data).code, 0);
        const int b = Level(data, "--seed " + std::to_string(seed));
        EXPECT_EQ(a, b) << "seed " << seed;
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 6);
        levels.insert(a);
    }
    EXPECT_GE(levels.size(), 2u) << "different seeds give different levels";
}

TEST_F(Cli, SameSeedAndInputGiveIdenticalTraces) {
    const fs::path script = dir / "input.txt";
    std::ofstream(script) << "# hold, drag, release\n0.5 press 270 300\n0.8 drag 270 300 400 300 0.5\n2.0 "
                             "release\n2.2 key Space\n";
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        fs::remove_all(Data());
        const std::string t = (dir / ("t" + std::to_string(i) + ".jsonl")).string();
        ASSERT_EQ(Rebound("--headless --seed 42 --seconds 3 --data-dir " + Data() + " --input " +
                          script.string() + " --trace " + t)
                      .code,
                  0);
        traces[i] = ReadFile(t);
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

TEST_F(Cli, SettingsCommands) {
    EXPECT_EQ(Rebound("settings set UseSound 0 --data-dir " + Data()).code, 0);
    EXPECT_EQ(Get("UseSound", Data()), "0");
    EXPECT_EQ(Rebound("settings set UseSound loud --data-dir " + Data()).code, 2);
    EXPECT_EQ(Get("Missing", Data()), "<1>");
    EXPECT_EQ(Rebound("settings clear --data-dir " + Data()).code, 0);
    EXPECT_EQ(Get("UseSound", Data()), "<1>");
}

TEST_F(Cli, BadArgumentsAndNoDisplay) {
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
    };
    for (const auto& c : cases) {
        const Result r = Rebound(std::string(c.args) + " --data-dir " + Data());
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    const Result r = Rebound("--data-dir " + Data(), "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST_F(Cli, HostileContentIsRefusedWithTheFileNamed) {
    const fs::path src = fs::path(REBOUND_SOURCE_DIR) / "content";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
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
    };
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
