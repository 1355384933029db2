// The public JSON conformance corpus put in place of content files: every invalid document is
// refused with a message that names the file, and no document crashes or hangs the loader or
// the settings store. The corpus lives beside the checkout (shared/testdata, looked for in the
// folders above the source tree) or where REBOUND_JSON_SUITE points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/content/ContentLoader.h"
#include "engine/core/SettingsStore.h"
#include "tests/engine/ContentTestTypes.h"
#include "tests/engine/CoreTestKit.h"

namespace {

namespace fs = std::filesystem;

// REBOUND_JSON_SUITE, else shared/testdata/json-test-suite beside the source tree or beside any
// folder above it (a worktree kept one level further down finds it too).
fs::path SuiteDir() {
    if (const char* env = std::getenv("REBOUND_JSON_SUITE"); env && *env) return env;
    const fs::path tail = fs::path("shared") / "testdata" / "json-test-suite" / "test_parsing";
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(REBOUND_SOURCE_DIR, ec);
    for (int up = 0; up < 4 && dir.has_relative_path(); ++up) {
        dir = dir.parent_path();
        if (fs::is_directory(dir / tail, ec)) return dir / tail;
    }
    return fs::path(REBOUND_SOURCE_DIR) / ".." / tail;
}

std::vector<fs::path> SuiteFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(SuiteDir(), ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A message that nlohmann can write out (it throws on broken UTF-8) can go into the trace.
bool FitsInTrace(const std::string& message) {
    try {
        (void)nlohmann::json(message).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

class ContentJsonSuite : public ::testing::Test {
  protected:
    void SetUp() override {
        files = SuiteFiles();
        if (files.empty())
            GTEST_SKIP() << "no JSON test suite at " << SuiteDir() << " (set REBOUND_JSON_SUITE)";
        rbtest::RegisterContentTestTypes(registries);
        fs::create_directories(content);
    }
    void Place(const fs::path& from, const std::string& as) {
        fs::copy_file(from, content / as, fs::copy_options::overwrite_existing);
    }

    std::vector<fs::path> files;
    rbtest::ScratchDir scratch{"json-suite", rbtest::FastScratchBase()};
    fs::path content = scratch.path() / "content";
    rb::Registries registries;
};

TEST_F(ContentJsonSuite, EveryInvalidDocumentIsRefusedAsASceneFile) {
    int refused = 0;
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        Place(f, "scene.json");
        rb::ContentLoader loader(content.string(), registries);
        const auto live = rb::Object::LiveCount();
        rb::StagedObjects out;
        rb::ContentError error;
        const bool ok = loader.StageSceneFile("scene.json", out, error);
        if (name.rfind("n_", 0) == 0) {
            EXPECT_FALSE(ok) << name << " was accepted";
            refused += !ok;
        }
        if (!ok) {
            EXPECT_EQ(error.Format().rfind("scene.json: ", 0), 0u) << name << ": " << error.Format();
            EXPECT_TRUE(FitsInTrace(error.Format())) << name << ": the message must fit in a JSON trace";
            EXPECT_TRUE(out.empty()) << name;
            EXPECT_EQ(rb::Object::LiveCount(), live) << name;
        }
    }
    EXPECT_GT(refused, 150);
}

TEST_F(ContentJsonSuite, NoDocumentBreaksATemplateAnAssetOrTheBuild) {
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        const bool invalid = name.rfind("n_", 0) == 0;
        Place(f, "placed.json");
        fs::copy_file(f, content / "build.json", fs::copy_options::overwrite_existing);
        std::ofstream(content / "scene.json", std::ios::trunc)
            << R"({"objects": [{"template": "placed.json"}, {"name": "A", "components": [{"type": "Mover", "palette": "placed.json"}]}]})";
        rb::ContentLoader loader(content.string(), registries);
        rb::StagedObjects out;
        rb::ContentError error;
        EXPECT_FALSE(loader.StageSceneFile("scene.json", out, error) && invalid) << name;
        EXPECT_TRUE(FitsInTrace(error.Format())) << name;
        rb::ContentError buildError;
        EXPECT_FALSE(loader.LoadBuild(buildError) && invalid) << name;
        EXPECT_TRUE(FitsInTrace(buildError.Format())) << name;
    }
}

TEST_F(ContentJsonSuite, NoDocumentBreaksTheSettingsStore) {
    const fs::path data = scratch.path() / "data";
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        fs::remove_all(data);
        fs::create_directories(data);
        fs::copy_file(f, data / "settings.json");
        auto store = std::make_unique<rb::SettingsStore>();
        std::string report;
        EXPECT_TRUE(store->Open(data.string(), report)) << name;
        if (name.rfind("n_", 0) == 0) {
            EXPECT_NE(report, "") << name << " read as a sound settings file";
        }
        std::string error;
        EXPECT_TRUE(store->Flush(error)) << name << ": " << error;
        const auto values = store->values();
        store.reset();  // frees the data folder for the next game
        rb::SettingsStore again;
        EXPECT_TRUE(again.Open(data.string(), report)) << name;
        EXPECT_EQ(report, "") << name << ": the rewritten file is sound";
        EXPECT_EQ(again.values(), values) << name;
    }
}

// The scratch folders these tests use: a base that cannot be written is never chosen, and a
// folder that cannot be made stops the test instead of writing somewhere shared.
TEST(ScratchFolders, AreWritableOrFailLoudly) {
    const fs::path base = rbtest::FastScratchBase();
    EXPECT_EQ(::access(base.c_str(), W_OK), 0) << base;
    EXPECT_THROW(rbtest::ScratchDir("x", "/nonexistent/base"), std::runtime_error);
    rbtest::ScratchDir a("x", base), b("x", base);
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
}

}  // namespace
