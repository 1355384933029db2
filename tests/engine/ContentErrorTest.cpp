// Bad content: each file of tests/fixtures/content/bad (plus a few made here: deep nesting,
// absolute paths, symlinks) is refused with its file, JSON path and reason, and nothing of it
// stays alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "tests/engine/ContentTestTypes.h"
#include "tests/engine/CoreTestKit.h"

namespace {

namespace fs = std::filesystem;
using rb::ContentError;
using rb::ContentLoader;
using rb::StagedObjects;

// Replaces the whole file, which lets a test rewrite a scene between two loads. The stream closes
// on return, so the text is on disk before a loader reads it. The parent folder must exist
// already.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Joins n copies of s with nothing between them; callers that need commas put them into s and add
// the last item themselves.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The bad fixtures copied into scratch/content, with an outside.json beside the folder.
class ContentErrorTest : public ::testing::Test {
  protected:
    // Runs before each test, so each starts from a fresh copy of the fixtures and may overwrite or
    // add files without touching the originals. The files made here are those that need a path
    // known only at run time, a link, or a size too large to keep as a fixture.
    void SetUp() override {
        rbtest::RegisterContentTestTypes(registries);
        fs::copy(rbtest::FixtureDir("bad"), content, fs::copy_options::recursive);
        WriteFile(scratch.path() / "outside.json",
                  R"({"name": "Outside", "components": [{"type": "Marker"}]})");
        // Far past the 200 levels at which the loader is expected to stop. deep.json nests plain
        // arrays inside a field, deep_children.json nests objects through their children, so both
        // ways of going deep are covered.
        constexpr int kDeep = 100000;
        WriteFile(content / "deep.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Mover", "steps": )" +
                      std::string(kDeep, '[') + std::string(kDeep, ']') + "}]}]}");
        WriteFile(content / "deep_children.json", R"({"objects": [)" +
                                                      Repeat(R"({"name": "A", "children": [)", kDeep) +
                                                      Repeat("]}", kDeep) + "]}");
        // The path names a template that exists inside the folder, so the refusal can only come
        // from its being absolute, not from a missing file.
        const nlohmann::json absolute = {
            {"objects", {{{"template", (content / "templates" / "ok.json").string()}}}}};
        WriteFile(content / "template_absolute.json", absolute.dump());
        // The name link.json looks as if it lay inside the content folder; only following the link
        // shows that it leads out.
        fs::create_symlink(scratch.path() / "outside.json", content / "link.json");
        WriteFile(content / "template_symlink.json", R"({"objects": [{"template": "link.json"}]})");
        // The same escape through a linked folder: here the last part of the path is an ordinary
        // file and the link is in the middle.
        fs::create_symlink(scratch.path(), content / "linkdir");
        WriteFile(content / "template_symlink_dir.json",
                  R"({"objects": [{"template": "linkdir/outside.json"}]})");
        // The counterpart that must load: a link whose target is inside the content folder.
        fs::create_symlink(content / "templates" / "ok.json", content / "alias.json");
        WriteFile(content / "template_alias.json", R"({"objects": [{"template": "alias.json"}]})");
        // Templates placing the one below ten times each: x6 expands to 1,111,111 objects, x4 to 11,111.
        WriteFile(content / "x0.json", R"({"name": "X"})");
        // Each level is one object plus ten copies of the level below: x1 has 1 + 10 * 1 = 11
        // objects, x2 has 1 + 10 * 11 = 111, and so on. Nine placements carry a trailing comma and
        // the tenth closes the list, which keeps the JSON valid.
        for (int k = 1; k <= 6; ++k)
            WriteFile(content / ("x" + std::to_string(k) + ".json"),
                      R"({"name": "X", "children": [)" +
                          Repeat(R"({"template": "x)" + std::to_string(k - 1) + R"(.json"},)", 9) +
                          R"({"template": "x)" + std::to_string(k - 1) + R"(.json"}]})");
        // A harmless object comes first, so the expected path /objects/1 proves that the error
        // names the placement at fault and not just the scene.
        WriteFile(content / "explode.json", R"({"objects": [{"name": "Ok"}, {"template": "x6.json"}]})");
        // No single placement is too large here, only the sum: nine of them make 9 * 11,111 =
        // 99,999 objects, still within 100,000, and the tenth crosses the limit. That is why the
        // error is expected at /objects/9.
        WriteFile(
            content / "explode_total.json",
            R"({"objects": [)" + Repeat(R"({"template": "x4.json"},)", 9) + R"({"template": "x4.json"}]})");
        // The large template is not placed in the scene but named by a spawn field, so the limit
        // has to be applied to templates reached through fields too.
        WriteFile(content / "explode_spawn.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Mover", "spawn": "x6.json"}]}]})");
    }

    // Must stay above content, whose initialiser reads scratch.path(); members are initialised in
    // the order of their declaration.
    rbtest::ScratchDir scratch{"content"};
    fs::path content = scratch.path() / "content";
    rb::Registries registries;
};

// A world playing the loader's build from its boot scene, with the log lines it wrote.
struct LoggedWorld {
    // The listener is set before the first load, so lines logged while the boot scene loads are
    // caught as well. It captures this, so a LoggedWorld must stay where it was built. The world
    // is given the loader's address, so the loader has to be declared first and outlive it.
    explicit LoggedWorld(rb::ContentLoader& loader) {
        world.trace().SetListener([this](const nlohmann::json& e) {
            if (e["event"] == "log") logs.push_back(e["text"]);
        });
        world.SetSceneSource(&loader);
        world.LoadScene(0);
        world.Frame(1.0 / 60);
    }
    std::vector<std::string> logs;  // before the world: it may still log while it is torn down
    rb::World world;
};

// One expected refusal. The file and the JSON path must match exactly; an empty path means that
// the error concerns the file as a whole.
struct BadCase {
    std::string file;
    std::string jsonPath;
    std::string reason;  // a part of the message
};

TEST_F(ContentErrorTest, EachBadFileIsRefusedWithFilePathAndReasonAndNothingStaysAlive) {
    // The path of the first component of the first object, where most of the field and binding
    // fixtures have their fault.
    const std::string m = "/objects/0/components/0";
    // An error inside a template is reported at the placement in the scene, with the template's
    // own file and path in the reason; see template_bad_field.json. A fault in an item or argument
    // extends the path by its index, as in /steps/1.
    const std::vector<BadCase> cases = {
        {"truncated.json", "", "not valid JSON at line 1"},
        {"not_an_object.json", "", "a scene file is a JSON object"},
        {"no_objects.json", "/objects", "a scene needs \"objects\""},
        {"unknown_scene_key.json", "/lights", "unknown key"},
        {"unknown_object_key.json", "/objects/0/colour", "unknown key \"colour\" in an object"},
        {"children_not_array.json", "/objects/0/children", "expected an array of objects"},
        {"bad_name.json", "/objects/0/name", "contain no '/'"},
        {"layer_40.json", "/objects/0/layer", "a layer is a number from 0 to 31, got 40"},
        {"layer_32.json", "/objects/0/layer", "a layer is a number from 0 to 31, got 32"},
        // wrong field types
        {"wrong_type.json", (m + "/speed"), "expected a number, got the string \"fast\""},
        {"wrong_type_long_text.json", (m + "/speed"),
         "expected a number, got the string \"a" + Repeat("é", 19) + "...\""},
        {"wrong_vector.json", (m + "/offset"), "expected an array of 3 numbers, got an array of 2"},
        {"wrong_colour.json", (m + "/tint"), "expected a colour"},
        {"wrong_enum.json", (m + "/mode"),
         "expected one of \"Walk\", \"Run\", \"Fly\", got the string \"Sprint\""},
        {"wrong_list_item.json", (m + "/steps/1"), "expected an integer, got the string \"two\""},
        {"int_beyond_range.json", (m + "/count"), "out of range"},
        {"enum_beyond_range.json", (m + "/mode"), "out of range"},
        {"unknown_field.json", (m + "/sped"), "unknown field \"sped\" of Mover (fields: speed, count"},
        {"unknown_type.json", (m + "/type"), "unknown component type \"Moover\""},
        {"component_without_type.json", m, "a component needs \"type\""},
        // references
        {"missing_ref.json", (m + "/target"), "no object at path \"Nobody/Home\""},
        {"ref_without_component.json", (m + "/partner"), "has no component of the field's type"},
        // templates
        {"missing_template.json", "/objects/0/template", "no such file in the content folder"},
        {"template_not_string.json", "/objects/0/template", "expected a template path, got the number 7"},
        {"template_parent.json", "/objects/0/template", "the path leads outside the content folder"},
        {"template_dotdot_inside.json", "/objects/0/template", "the path leads outside the content folder"},
        {"template_absolute.json", "/objects/0/template", "the path must be relative to the content folder"},
        {"template_symlink.json", "/objects/0/template", "the path leads outside the content folder"},
        {"template_symlink_dir.json", "/objects/0/template", "the path leads outside the content folder"},
        {"template_nul.json", "/objects/0/template", "the path contains a NUL character"},
        {"template_self.json", "/objects/0/template", "places itself"},
        {"template_cycle.json", "/objects/0/template", "places itself"},
        {"template_spawns_itself_bad.json", "/objects/0/template",
         "templates/spawn_self_bad.json: /components/0/speed: expected a number"},
        {"template_bad_field.json", "/objects/0/template",
         "templates/bad_field.json: /components/0/speed: expected a number"},
        {"override_unknown_path.json", "/objects/0/overrides/Nope", "the template has no object at \"Nope\""},
        {"override_missing_component.json", "/objects/0/overrides/./Marker",
         "has no Marker component to override"},
        {"override_twice.json", "/objects/0/overrides/Child", "overridden twice"},
        // bindings
        {"binding_not_object.json", (m + "/onHit"), "expected a binding"},
        {"binding_unknown_key.json", (m + "/onHit"), "unknown key \"when\" in a binding"},
        {"binding_unknown_type.json", (m + "/onHit"), "unknown component type \"Shover\" in a binding"},
        {"binding_unknown_operation.json", (m + "/onHit"),
         "\"Mover\" has no operation \"Jump\" (operations: Hit, Reset)"},
        {"binding_arity.json", (m + "/onHit"), "operation \"Hit\" takes 2 argument(s), got 1"},
        {"binding_arg_type.json", (m + "/onHit/args/0"), "expected an integer, got the string \"one\""},
        {"binding_missing_target.json", (m + "/onHit"), "no object at path \"Ghost\""},
        {"binding_wrong_component.json", (m + "/onHit"), "the object at \"Plain\" has no Mover component"},
        // settings assets
        {"asset_missing.json", (m + "/palette"), "asset \"assets/nothere.json\": no such file"},
        {"asset_unknown_type.json", (m + "/palette"), "unknown asset type \"Nope\""},
        {"asset_bad_field.json", (m + "/palette"), "assets/bad_colour.json: /colors/red: expected a colour"},
        {"asset_outside.json", (m + "/palette"), "the path leads outside the content folder"},
        // size and shape
        {"deep.json", "", "nesting deeper than 200 levels"},
        {"deep_children.json", "", "nesting deeper than 200 levels"},
        {"half_loaded.json", "/objects/3/components/0/count", "expected an integer, got the number 1.5"},
        {"explode.json", "/objects/1",
         "the scene expands to more than 100000 objects through the templates it places; a scene may have "
         "at most 100000 (this object alone expands to more than 100000)"},
        {"explode_total.json", "/objects/9", "(this object alone expands to 11111)"},
        {"explode_spawn.json", (m + "/spawn"),
         "template \"x6.json\": x6.json: /: the template expands to more than 100000 objects"},
    };
    // One loader serves all the cases, so a refused file must leave nothing behind in it that
    // changes the result of the next one.
    ContentLoader loader(content.string(), registries);
    for (const BadCase& c : cases) {
        // Taken anew for each case and before anything is staged, so a leak is pinned on the file
        // that caused it.
        const auto live = rb::Object::LiveCount();
        StagedObjects out;
        ContentError error;
        EXPECT_FALSE(loader.StageSceneFile(c.file, out, error)) << c.file;
        EXPECT_EQ(error.file, c.file);
        EXPECT_EQ(error.jsonPath, c.jsonPath) << c.file << ": " << error.Format();
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.file << ": " << error.Format();
        // rfind with start 0 can match only at the beginning, so this checks that the message
        // starts with the file name.
        EXPECT_EQ(error.Format().rfind(c.file + ": ", 0), 0u) << error.Format();
        // dump throws on text that is not valid UTF-8. A long value is shortened in the message,
        // and a cut through the middle of a two-byte "é" would show up here.
        EXPECT_NO_THROW((void)nlohmann::json(error.Format()).dump())
            << c.file << ": the message fits in the trace";
        EXPECT_TRUE(out.empty()) << c.file << ": nothing half-loaded";
        // Counted while out is still in scope, so objects left staged in it would be found too.
        EXPECT_EQ(rb::Object::LiveCount(), live) << c.file << ": no object stays alive";
    }
}

// Declaring a type twice (two modules registering one name) leaves one sound declaration.
TEST_F(ContentErrorTest, ATypeDeclaredTwiceKeepsTheLastDeclaration) {
    // Reuses the name "Mover" for the class Marker, which is already declared as "Marker". One
    // class now has two names, and the class Mover has none.
    registries.components.Register<rbtest::Marker>("Mover");
    ASSERT_NE(registries.components.Find("Mover"), nullptr);
    // The new declaration lists no fields, so any found here would be left over from the replaced
    // one.
    EXPECT_TRUE(registries.components.Find("Mover")->fields.empty());
    rbtest::Marker marker;
    const auto* type = registries.components.TypeOf(marker);
    ASSERT_NE(type, nullptr);
    // Looking up by object gives the class's first name, not the one added last.
    EXPECT_EQ(type->name, "Marker");
    // "Marker" and the replaced "Mover": the second declaration took the place of the first
    // instead of joining it.
    EXPECT_EQ(registries.components.all().size(), 2u);
    rbtest::Mover mover;
    EXPECT_EQ(registries.components.TypeOf(mover), nullptr) << "no declaration left for it";
}

TEST_F(ContentErrorTest, ASymlinkThatStaysInsideTheFolderIsFine) {
    ContentLoader loader(content.string(), registries);
    StagedObjects out;
    ContentError error;
    // Read together with template_symlink.json above: what counts is where a link leads, not that
    // it is a link.
    EXPECT_TRUE(loader.StageSceneFile("template_alias.json", out, error)) << error.Format();
    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front()->name, "Ok");
}

// Through the world: a bad scene is refused with its message and the current scene stays.
TEST_F(ContentErrorTest, TheWorldRefusesABadSceneAndStaysInTheCurrentOne) {
    WriteFile(content / "boot.json", R"({"objects": [{"name": "Boot"}]})");
    WriteFile(content / "build.json", R"({"scenes": ["boot.json", "half_loaded.json", "layer_40.json"]})");
    ContentLoader loader(content.string(), registries);
    ContentError error;
    // Succeeds although two of the scenes are bad: this step reads the list of scenes, and faults
    // inside them come out in ValidateAll.
    ASSERT_TRUE(loader.LoadBuild(error)) << error.Format();
    std::vector<ContentError> errors;
    EXPECT_FALSE(loader.ValidateAll(errors));
    // Checking goes on past the first bad scene, and the errors come in the order of the build.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, "half_loaded.json");
    EXPECT_EQ(errors[1].file, "layer_40.json");

    LoggedWorld played(loader);
    rb::World& world = played.world;
    std::vector<std::string>& logs = played.logs;
    // Taken once the boot scene is up, so the count includes its objects and must be the same
    // after the refused load.
    const auto live = rb::Object::LiveCount();
    // This scene's fault is in its fourth object, /objects/3, so a loader that kept what it had
    // built up to there would leave objects alive.
    world.LoadScene(1);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_NE(world.Find("Boot"), nullptr);
    EXPECT_EQ(rb::Object::LiveCount(), live);
    // Exactly one line, which also shows that the boot scene loaded without logging anything.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("half_loaded.json: /objects/3/components/0/count: expected an integer"),
              std::string::npos)
        << logs[0];
}

// A file is parsed once per loader, but a file that failed is read again at its next load: the
// same error while it stays bad, the fixed scene once it is fixed. The scene the check kept for
// the first load is handed over once; the next load builds it afresh.
TEST_F(ContentErrorTest, ABadSceneIsReportedAtEveryLoadUntilItIsFixedOnDisk) {
    WriteFile(content / "boot.json", R"({"objects": [{"name": "Boot"}]})");
    WriteFile(content / "level.json", R"({"objects": [{"name": "Level", "layer": 40}]})");
    WriteFile(content / "build.json", R"({"scenes": ["boot.json", "level.json"]})");
    ContentLoader loader(content.string(), registries);
    std::vector<ContentError> errors;
    // The 1 is the index of the scene to keep for its first load, here the bad one.
    EXPECT_FALSE(loader.ValidateAll(errors, 1));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Format(), "level.json: /objects/0/layer: a layer is a number from 0 to 31, got 40");

    LoggedWorld played(loader);
    rb::World& world = played.world;
    std::vector<std::string>& logs = played.logs;
    // Two loads of the same bad file must each write the error; the count of two log lines below
    // fails if the second is refused silently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        world.LoadScene(1);
        world.Frame(1.0 / 60);
        EXPECT_EQ(world.activeSceneIndex(), 0) << attempt;
    }
    ASSERT_EQ(logs.size(), 2u);
    for (const auto& line : logs) EXPECT_NE(line.find(errors[0].Format()), std::string::npos) << line;

    // Only the layer changes, from 40 to 4, which is within 0 to 31. The same loader goes on, so
    // it has to read the file from disk again.
    WriteFile(content / "level.json", R"({"objects": [{"name": "Level", "layer": 4}]})");
    errors.clear();
    EXPECT_TRUE(loader.ValidateAll(errors, 1)) << errors[0].Format();
    std::size_t live = 0;
    for (int load = 0; load < 2; ++load) {  // the kept objects, then a fresh build
        world.LoadScene(1);
        world.Frame(1.0 / 60);
        EXPECT_EQ(world.activeSceneIndex(), 1) << load;
        // An ASSERT, because the next line dereferences the result.
        ASSERT_NE(world.Find("Level"), nullptr) << load;
        EXPECT_EQ(world.Find("Level")->layer, 4) << load;
        EXPECT_EQ(world.Find("Boot"), nullptr) << load;
        // The first load sets the baseline. If the kept objects outlived the second load, or its
        // fresh build were added to them, the final count would be higher.
        if (load == 0) live = rb::Object::LiveCount();
    }
    EXPECT_EQ(rb::Object::LiveCount(), live) << "one copy of the scene lives after each load";
}

// A run checks the rest of the build while its first scene plays: that scene plays at once, the
// next load waits for the check and, the build being bad, is refused, good scene or not.
TEST_F(ContentErrorTest, BesidePlayTheNextLoadWaitsForTheCheckAndABadBuildRefusesIt) {
    WriteFile(content / "boot.json", R"({"objects": [{"name": "Boot"}]})");
    WriteFile(content / "level.json", R"({"objects": [{"name": "Level"}]})");
    WriteFile(content / "bad.json", R"({"objects": [{"name": "Bad", "layer": 40}]})");
    // bad.json sits at index 2, which no load below asks for; level.json is listed twice, at 1 and
    // 3, and neither entry is an error.
    WriteFile(content / "build.json", R"({"scenes": ["boot.json", "level.json", "bad.json", "level.json"]})");
    ContentLoader loader(content.string(), registries);
    std::vector<ContentError> errors;
    // True although the build holds a bad scene: the answer covers only the scene to be played
    // first, index 1, while the rest is checked beside play.
    ASSERT_TRUE(loader.BeginCheck(errors, 1, true));
    EXPECT_TRUE(errors.empty());

    std::vector<std::string> logs;
    // Built by hand because LoggedWorld would load scene 0 first, and here the first load has to
    // be scene 1. logs is declared before it for the same reason as there.
    rb::World world;
    world.trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "log") logs.push_back(e["text"]);
    });
    world.SetSceneSource(&loader);
    world.LoadScene(1);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_FALSE(loader.checkFailed()) << "only known once something waited for it";
    // boot.json itself is good; the load is refused because waiting for the check brought out the
    // error in bad.json.
    world.LoadScene(0);
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_NE(world.Find("Level"), nullptr);
    EXPECT_TRUE(loader.checkFailed());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("content check failed"), std::string::npos) << logs[0];
    // Hands over the errors found beside play, which BeginCheck could not give yet.
    EXPECT_FALSE(loader.FinishCheck(errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Format(), "bad.json: /objects/0/layer: a layer is a number from 0 to 31, got 40");

    // A bad first scene is refused at once, with the errors of the whole build in build order.
    WriteFile(content / "build.json", R"({"scenes": ["bad.json", "level.json", "bad.json"]})");
    // A new loader, so that nothing the first one read or found is carried over to the rewritten
    // build.
    ContentLoader second(content.string(), registries);
    errors.clear();
    EXPECT_FALSE(second.BeginCheck(errors, 2, true));
    // One error for each entry of the build, although both entries name the same file.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, "bad.json");
    EXPECT_EQ(errors[1].file, "bad.json");
}

// One bad build.json: its whole text, the exact JSON path expected, and a part of the reason.
struct BuildCase {
    std::string text;
    std::string jsonPath;
    std::string reason;
};

TEST_F(ContentErrorTest, ABadBuildFileIsRefused) {
    // a.json does not exist, yet the error expected is at /scenes/1: reading the build checks the
    // shape of each entry and does not open the scenes.
    const BuildCase cases[] = {
        {"", "", "not valid JSON"},
        {"[]", "", "expected an object with \"scenes\""},
        {R"({"scenes": []})", "/scenes", "at least the boot scene"},
        {R"({"scenes": ["a.json", 3]})", "/scenes/1", "expected a scene file path, got the number 3"},
        {R"({"scenes": ["a.json", ""]})", "/scenes/1", "a scene file path cannot be empty"},
        {R"({"scenes": ["a.json"], "extra": 1})", "/extra", "unknown key"},
    };
    for (const BuildCase& c : cases) {
        WriteFile(content / "build.json", c.text);
        // A fresh loader for each text, so no case can be answered from a file read earlier.
        ContentLoader loader(content.string(), registries);
        ContentError error;
        EXPECT_FALSE(loader.LoadBuild(error)) << c.text;
        EXPECT_EQ(error.file, "build.json") << c.text;
        EXPECT_EQ(error.jsonPath, c.jsonPath) << c.text << ": " << error.Format();
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text << ": " << error.Format();
    }
}

// A scene the build names but that cannot be opened is mended in build.json, so the error is
// named there, whichever way the build is checked.
TEST_F(ContentErrorTest, AListedSceneThatCannotBeOpenedIsTheBuildsError) {
    WriteFile(content / "boot.json", R"({"objects": [{"name": "Boot"}]})");
    // The name exists but is a folder, which has to be told apart from a missing file such as
    // "scen".
    fs::create_directories(content / "folder.json");
    WriteFile(content / "build.json", R"({"scenes": ["boot.json", "scen", "folder.json", "../up.json"]})");
    // Keeping 0 picks a good scene, keeping 1 picks one of those that cannot be opened; both must
    // give the same errors.
    for (const int keep : {0, 1}) {
        ContentLoader loader(content.string(), registries);
        std::vector<ContentError> errors;
        // With false as the last argument the call reports on the whole build before it returns:
        // it fails for scene 0 as well, though boot.json is good.
        EXPECT_FALSE(loader.BeginCheck(errors, keep, false));
        std::vector<std::string> shown;
        for (const ContentError& e : errors) shown.push_back(e.Format());
        // Sorted, so the comparison does not depend on the order in which the errors were found.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown,
                  (std::vector<std::string>{
                      "build.json: /scenes/1: \"scen\": no such file in the content folder",
                      "build.json: /scenes/2: \"folder.json\": it is a folder, not a file",
                      "build.json: /scenes/3: \"../up.json\": the path leads outside the content folder"}))
            << "kept scene " << keep;
    }
}

// A component with a reference content must set.
class Needy : public rb::Component {
  public:
    // Starts unset. That content must set it is declared at registration, not in the class.
    rb::Ref<rb::GameObject> partner;
};

TEST_F(ContentErrorTest, ARequiredReferenceLeftUnsetIsNamedWhereItCanBeSet) {
    // Required applies to the field declared just before it in the chain.
    registries.components.Register<Needy>("Needy").Field("partner", &Needy::partner).Required();
    // Needy comes second, so its path inside the template is /components/1 and cannot be mistaken
    // for a path that ends in 0.
    WriteFile(content / "needy.json",
              R"({"name": "N", "components": [{"type": "Marker"}, {"type": "Needy"}]})");
    // This template sets the reference itself, to its own child through the relative path "./P",
    // so a scene may place it without overrides.
    WriteFile(
        content / "needy_self.json",
        R"({"name": "N", "children": [{"name": "P"}], "components": [{"type": "Needy", "partner": "./P"}]})");
    // Leaving the field out and writing null both count as unset. For a placed template the error
    // names the placement, where an override can still set the reference, as the fourth scene
    // does. A spawned template has no overrides, so its error is reported at the spawn field.
    const struct {
        const char* scene;
        std::string jsonPath;  // empty: the scene loads
        const char* reason;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Needy"}]}]})",
         "/objects/0/components/0/partner", "the required reference \"partner\" of Needy is not set"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Needy", "partner": null}]}]})",
         "/objects/0/components/0/partner", "is not set"},
        {R"({"objects": [{"name": "B"}, {"name": "A", "children": [{"template": "needy.json"}]}]})",
         "/objects/1/children/0",
         "the required reference \"partner\" of Needy is not set (needy.json: /components/1); set it in the "
         "template or in this placement's overrides"},
        {R"({"objects": [{"name": "B"}, {"template": "needy.json", "overrides": {".": {"Needy": {"partner": "B"}}}}]})",
         "", ""},
        {R"({"objects": [{"template": "needy_self.json"}]})", "", ""},
        {R"({"objects": [{"name": "B", "components": [{"type": "Mover", "spawn": "needy.json"}]}]})",
         "/objects/0/components/0/spawn",
         "template \"needy.json\": needy.json: /components/1/partner: the required"},
    };
    for (const auto& c : cases) {
        // Adds the scene's text to each failure below, as the cases have no names and share one
        // file name.
        SCOPED_TRACE(c.scene);
        WriteFile(content / "needy_scene.json", c.scene);
        ContentLoader loader(content.string(), registries);
        StagedObjects out;
        ContentError error;
        const bool ok = loader.StageSceneFile("needy_scene.json", out, error);
        // Loading must succeed exactly when no error path is given.
        EXPECT_EQ(ok, c.jsonPath.empty()) << error.Format();
        if (ok) continue;
        EXPECT_EQ(error.file, "needy_scene.json");
        EXPECT_EQ(error.jsonPath, c.jsonPath) << error.Format();
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.Format();
    }
}

}  // namespace
