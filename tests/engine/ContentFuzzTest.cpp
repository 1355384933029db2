// The good level scene broken in every way a byte can break it: cut short at every length, and
// bytes replaced at random (fixed seed). Every load either succeeds or names the file, and
// nothing of a refused load stays alive. Under the sanitizers this is the loader's fuzz run.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "tests/engine/ContentTestTypes.h"
#include "tests/engine/CoreTestKit.h"

namespace {

namespace fs = std::filesystem;

class ContentFuzz : public ::testing::Test {
  protected:
    void SetUp() override {
        rbtest::RegisterContentTestTypes(registries);
        fs::copy(rbtest::FixtureDir("good"), content, fs::copy_options::recursive);
        std::ifstream in(content / "scenes" / "Level.json", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        original = s.str();
        ASSERT_FALSE(original.empty());
    }

    // Writes the text as the level and loads it; false (with a failure recorded) if the outcome
    // breaks a promise.
    void LoadAs(rb::ContentLoader& loader, const std::string& text, const std::string& what) {
        {
            std::ofstream out(content / "scenes" / "Level.json", std::ios::binary | std::ios::trunc);
            out << text;
        }
        const auto live = rb::Object::LiveCount();
        rb::StagedObjects staged;
        rb::ContentError error;
        if (loader.StageSceneFile("scenes/Level.json", staged, error)) {
            ++accepted;
            return;
        }
        EXPECT_EQ(error.Format().rfind("scenes/Level.json: ", 0), 0u) << what << ": " << error.Format();
        EXPECT_NO_THROW((void)nlohmann::json(error.Format()).dump()) << what;
        EXPECT_TRUE(staged.empty()) << what;
        EXPECT_EQ(rb::Object::LiveCount(), live) << what;
    }

    rbtest::ScratchDir scratch{"content-fuzz", rbtest::FastScratchBase()};
    fs::path content = scratch.path() / "content";
    rb::Registries registries;
    std::string original;
    int accepted = 0;
};

TEST_F(ContentFuzz, ALevelCutShortAtAnyLengthIsRefusedCleanly) {
    rb::ContentLoader loader(content.string(), registries);
    const std::size_t whole = original.find_last_of('}') + 1;  // what follows is white space
    for (std::size_t n = 0; n < whole; ++n) {
        LoadAs(loader, original.substr(0, n), "cut at " + std::to_string(n));
        if (HasFailure()) return;
    }
    EXPECT_EQ(accepted, 0) << "no prefix of the level is a whole level";
    LoadAs(loader, original, "whole");
    EXPECT_EQ(accepted, 1);
}

// The level, a template it places and an asset it names, each broken in turn.
TEST_F(ContentFuzz, BytesReplacedInALevelItsTemplatesOrItsAssetsNeverBreakTheLoader) {
    const fs::path targets[] = {content / "scenes" / "Level.json", content / "templates" / "Spawner.json",
                                content / "templates" / "Crate.json", content / "assets" / "Palette.json"};
    std::vector<std::string> originals;
    for (const fs::path& t : targets) {
        std::ifstream in(t, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        originals.push_back(s.str());
    }
    std::mt19937 rng(7);
    // Bytes that change structure, types and names, not only noise.
    const std::string alphabet = "{}[]\":,0123456789-.eE tfnul\\/#aZ\x7f\xc3\xa9\xff";
    std::uniform_int_distribution<std::size_t> which(0, std::size(targets) - 1), pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> count(1, 4);
    for (int round = 0; round < 1500; ++round) {
        const std::size_t f = which(rng);
        std::string text = originals[f];
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        for (int k = count(rng); k > 0; --k) text[at(rng)] = alphabet[pick(rng)];
        rb::ContentLoader loader(content.string(), registries);  // nothing cached from the last round
        if (f == 0) {
            LoadAs(loader, text, "level, round " + std::to_string(round));
        } else {
            std::ofstream(targets[f], std::ios::binary | std::ios::trunc) << text;
            LoadAs(loader, original, targets[f].filename().string() + ", round " + std::to_string(round));
            std::ofstream(targets[f], std::ios::binary | std::ios::trunc) << originals[f];
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(accepted, 0) << "some changes keep the content valid (a digit for a digit)";
}

}  // namespace
