// The start-up content check is kept per content: a launch whose content folder is byte for byte
// the one a whole check passed skips checking the scenes it does not load, and says so in the
// trace; any change, a damaged record or one of another program, and the whole check runs again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scenario/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

class ContentCheckRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::copy(fs::path(REBOUND_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    struct Launch {
        int code = -1;
        std::string output;
        bool skipped = false;
    };
    // A launch that plays nothing: the check, the first scene's load, the end.
    Launch Start() {
        const fs::path trace = m_dir / "trace.jsonl";
        fs::remove(trace);
        const program::Result r =
            program::Run("--headless --autoplay --seconds 0 --content " + content.string() + " --data-dir " +
                         data.string() + " --trace " + trace.string());
        return {r.code, r.output, program::ReadFile(trace).find("\"content_check\"") != std::string::npos};
    }
    // Replaces the first `from` in a content file with `to`.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = program::ReadFile(content / file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        text.replace(at, from.size(), to);
        std::ofstream(content / file, std::ios::binary) << text;
    }

    fs::path m_dir = fs::temp_directory_path() / ("rebound-check-record-" + std::to_string(::getpid()));
    fs::path content = m_dir / "content";
    fs::path data = m_dir / "data";
};

TEST_F(ContentCheckRecord, SkipsOnlyWhatPassedBeforeAndNeverABadChange) {
    Launch first = Start();
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_FALSE(first.skipped) << "nothing recorded yet: the whole check";
    EXPECT_TRUE(fs::exists(data / "content-check"));
    Launch again = Start();
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_TRUE(again.skipped) << "the same content: the record stands for the check";

    // A later scene broken by a change of the same size: only its bytes differ.
    Edit("scenes/level05.json", "\"RangeSensor\"", "\"RangeSenxor\"");
    for (const char* when : {"the launch after the change", "the launch after that"}) {
        Launch bad = Start();
        EXPECT_EQ(bad.code, 2) << when;
        EXPECT_FALSE(bad.skipped) << when;
        EXPECT_NE(bad.output.find("bad content in"), std::string::npos) << when << ":\n" << bad.output;
        EXPECT_NE(bad.output.find("scenes/level05.json"), std::string::npos) << when << ":\n" << bad.output;
    }

    Edit("scenes/level05.json", "\"RangeSenxor\"", "\"RangeSensor\" ");
    Launch fixed = Start();
    EXPECT_EQ(fixed.code, 0) << fixed.output;
    EXPECT_FALSE(fixed.skipped) << "changed since the passed check: checked whole";
    EXPECT_TRUE(Start().skipped);
}

TEST_F(ContentCheckRecord, ADamagedOrForeignRecordIsIgnored) {
    ASSERT_EQ(Start().code, 0);
    const std::string good = program::ReadFile(data / "content-check");
    const auto line = [&](const std::string& key) {
        const auto at = good.find(key + " ");
        return good.substr(at, good.find('\n', at) + 1 - at);
    };
    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"garbage", "\x01\x02 not a record"},
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"another program",
         good.substr(0, good.find("program ")) + "program 0.0.1 12 34\n" + line("content")},
        {"other content",
         good.substr(0, good.find("content ")) + "content 00000000000000000000000000000000\n"},
        {"more after it", good + "content 00000000000000000000000000000000\n"},
    };
    for (const auto& c : cases) {
        std::ofstream(data / "content-check", std::ios::binary) << c.record;
        Launch l = Start();
        EXPECT_EQ(l.code, 0) << c.what << ":\n" << l.output;
        EXPECT_FALSE(l.skipped) << c.what;
        EXPECT_EQ(program::ReadFile(data / "content-check"), good)
            << c.what << ": the passed check is recorded again";
    }
}

}  // namespace
