// The effects and camera types as authored content: every registered feedback and component read
// from a scene file, lists finding their owners, and a pooled effect played from content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/feedback/FeedbackTypes.h"
#include "engine/fx/ObjectPool.h"
#include "engine/install/Presentation.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenSystem.h"
#include "game/camera/CameraTypes.h"
#include "game/camera/Wex_DynamicCamera.h"
#include "game/camera/Wex_cameraLock.h"
#include "game/effects/ColorsManager.h"
#include "game/effects/EffectsTypes.h"
#include "game/effects/TweenAnimationFeedback.h"
#include "game/effects/WexFeedbackPFXCustomColor.h"
#include "game/effects/WexFeedbackSpawnPFX.h"

namespace game {
namespace {

// Loads scenes written as JSON text through the content loader, then plays what they describe or
// checks the error they give. The fixture registers the engine and game types, writes the files to
// a temporary folder and hands successfully staged objects to the world. This component exists for
// these tests: it carries one feedback list to be filled from content and a reference to an item
// in that list. The first test follows a good scene from loading to playing and reads the results
// from the objects and from the collected trace events. The second loads scenes that must be
// refused and compares the messages.
struct FxHub : rb::Component {
    rb::FeedbackList FB_BallLanded;
    rb::Ref<rb::Feedback> firstLanded;
};

class EffectsContentTest : public ::testing::Test {
  protected:
    EffectsContentTest() {
        // Named after the running test, so tests that run at the same time don't overwrite each
        // other's scene.json.
        dir = std::filesystem::temp_directory_path() /
              ("rb_effects_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        rb::RegisterPresentationTypes(registries);
        rb::RegisterPhysicsTypes(registries);
        rb::RegisterFeedbackTypes(registries);
        RegisterCameraTypes(registries);
        RegisterEffectsTypes(registries);
        // A scene can name only registered types. The strings given here are the keys used in its
        // text, so a renamed key must change in both places.
        registries.components.Register<FxHub>("FxHub")
            .Field("FB_BallLanded", &FxHub::FB_BallLanded)
            .Field("firstLanded", &FxHub::firstLanded);
        rb::InstallTweens(world);
        rb::InstallPresentation(world, {});
        world.trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
    }
    ~EffectsContentTest() override { std::filesystem::remove_all(dir); }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the loader opens it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Returns an empty string on success and the formatted error otherwise. Objects are staged
    // first and adopted only when the whole scene was read, so a failed load adds nothing to the
    // world.
    std::string Load(const std::string& scene) {
        Write("scene.json", scene);
        // Templates read from a file refer to their loader: it lives as long as the test.
        loader = std::make_unique<rb::ContentLoader>(dir.string(), registries);
        rb::StagedObjects staged;
        rb::ContentError e;
        if (!loader->StageSceneFile("scene.json", staged, e)) return e.Format();
        world.Adopt(std::move(staged));
        return "";
    }
    // Rounds to whole frames of 1/60 s: 0.1 s gives 6 and 0.4 s gives 24.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }
    std::filesystem::path dir;
    rb::Registries registries;
    std::unique_ptr<rb::ContentLoader> loader;
    // Members are destroyed in reverse order, so the world and its objects go before the loader
    // and the registries, which templates in use may still refer to.
    rb::World world;
    std::vector<nlohmann::json> events;
};

TEST_F(EffectsContentTest, EveryTypeReadsFromContentAndALandingPlays) {
    // Written before the scene, because a template is looked up while the scene loads. "Burst" in
    // ColorsToChange names the child object below, whose particle system the list then holds.
    Write("dust.json", R"({"name": "Dust", "components": [
        {"type": "Wex_ParticleSystem", "ColorsToChange": ["Burst"]}],
        "children": [{"name": "Burst", "components": [{"type": "ParticleSystem", "burstCount": 3}]}]})");
    // References are made by name: "Palette" is an object, "FX#FB_BallLanded" a list on FX, and
    // "FX#FB_BallLanded/1" the item at index 1, counted from zero. The list refers to its own
    // items this way, so they must be found although the list is still being read when the
    // reference appears. An enum such as Mode may be a number or a word.
    const std::string err = Load(R"({"objects": [
      {"name": "CM vcam", "components": [
        {"type": "VirtualCamera"},
        {"type": "Wex_DynamicCamera", "Multiplier": 0.5, "YCurve": [[0, 0, 1, 1], [1, 1, 1, 1]],
         "ZCurve": [[0, 1], [1, 1]], "MinMax_YOffset": [1, 6], "MinMax_ZOffset": [4, 9]},
        {"type": "Wex_cameraLock", "freezeX": true, "LaneBasedPos": 2, "Duration": 0.3, "EaseType": "OutBack"}]},
      {"name": "Palette", "components": [{"type": "ColorsManager", "ColorsHolderDict": {
        "red": {"material": "#800000", "color": "#ff0000"}, "blue": {"material": "#000080", "color": "#0000ff"}}},
        {"type": "VibrationsManager"}]},
      {"name": "Title", "components": [{"type": "TweenAnimation", "animationType": "LocalMoveY", "endValue": [0, 4, 0],
        "duration": 0.5, "ease": "OutBack", "autoPlay": false}]},
      {"name": "Path", "components": [{"type": "TweenPath", "waypoints": [[0, 0, 5]], "autoPlay": false}]},
      {"name": "Lines", "active": false},
      {"name": "FX", "position": [0, 0, 3], "components": [{"type": "FxHub", "firstLanded": "FX#FB_BallLanded",
        "FB_BallLanded": [
          {"type": "WexFeedbackSpawnPFX", "ParticlesPrefab": "dust.json", "PositionMode": "Script", "Offset": [0, 1, 0]},
          {"type": "WexFeedbackPFXCustomColor", "colorsManager": "Palette", "ParticlesPrefab": "dust.json",
           "SpawnDelay": 0, "PositionMode": "WorldPosition", "TargetWorldPosition": [9, 9, 9]},
          {"type": "WexFeedbackTweenAnim", "TweenObj": "Title"},
          {"type": "TweenAnimationFeedback", "TargetTweenAnimation": "Title", "Mode": 9},
          {"type": "TweenPathFeedback", "TargetTweenPath": "Path", "Mode": "Play"},
          {"type": "SetActive", "target": "Lines"},
          {"type": "Sound", "sound": "bounce"},
          {"type": "Haptic", "pattern": "SoftImpact", "initialDelay": 0.2},
          {"type": "FloatingText", "text": "+10", "active": false},
          {"type": "CameraShake", "amplitude": 0.2},
          {"type": "ScalePunch"},
          {"type": "TweenCommand", "animation": "Title", "command": "Pause"},
          {"type": "Call", "call": {"target": "Palette", "component": "VibrationsManager", "operation": "Haptic_Success"}},
          {"type": "Particles", "particles": null},
          {"type": "CallItem", "call": {"item": "FX#FB_BallLanded/1", "operation": "SetColor", "args": ["blue"]}}
        ]}]}
    ]})");
    // Compared with the empty string rather than tested for emptiness, so a failure prints the
    // loader's message.
    ASSERT_EQ(err, "");
    auto* hub = world.Find("FX")->GetComponent<FxHub>();
    // Items that do nothing when played still count, such as the inactive FloatingText and the
    // Particles item with no target.
    ASSERT_EQ(hub->FB_BallLanded.size(), 15u);
    EXPECT_EQ(hub->FB_BallLanded.label(), "FxHub.FB_BallLanded");
    // A reference that gives no index means the first item of the list.
    EXPECT_EQ(hub->firstLanded.Get(), hub->FB_BallLanded.at(0));
    Seconds(0.1);
    hub->FB_BallLanded.PlayAt({5, 0, 2}, 1.0f, false);
    // Long enough for the haptic delayed by 0.2 s and for the first item, which keeps its default
    // spawn delay.
    Seconds(0.4);
    // The casts here and below are unchecked and rely on the order in the scene text: the spawner
    // is item 0 and the colour feedback item 1. If the list is reordered, these indexes must
    // follow.
    auto* spawn = static_cast<WexFeedbackSpawnPFX*>(hub->FB_BallLanded.at(0));
    ASSERT_NE(spawn->spawnedObject(), nullptr);
    // In Script mode the position given to PlayAt is used with Offset added: (5, 0, 2) + (0, 1, 0)
    // = (5, 1, 2). The position of FX itself, (0, 0, 3), plays no part.
    EXPECT_EQ(spawn->spawnedObject()->transform().position(), rb::Vector3(5, 1, 2));
    auto* colour = static_cast<WexFeedbackPFXCustomColor*>(hub->FB_BallLanded.at(1));
    ASSERT_NE(colour->spawnedObject(), nullptr);
    // The list's own CallItem asked for blue before the clone existed; it waited for it.
    EXPECT_EQ(colour->spawnedObject()->ColorsToChange[0]->startColor, rb::Color(0, 0, 1, 1));
    colour->SetColor(MaterialsColors::red);
    Seconds(1.0 / 60);  // the recolouring waits for the next frame
    EXPECT_EQ(colour->spawnedObject()->ColorsToChange[0]->startColor, rb::Color(1, 0, 0, 1));
    EXPECT_TRUE(world.Find("Lines"));
    std::vector<std::string> kinds;
    for (const auto& e : events) kinds.push_back(e["event"]);
    for (const char* k : {"feedback", "sound", "haptic"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
    int haptics = 0;
    for (const auto& e : events) haptics += e["event"] == "haptic" ? 1 : 0;
    EXPECT_EQ(haptics, 2);  // the Call at once, the delayed item 0.2 s later
    const auto& fb =
        *std::find_if(events.begin(), events.end(), [](const auto& e) { return e["event"] == "feedback"; });
    EXPECT_EQ(fb["list"], "FxHub.FB_BallLanded");
    EXPECT_EQ(fb["object"], "FX");
    // The event reports the position the list was played at, before any item adds its offset.
    EXPECT_EQ(fb["position"], nlohmann::json::array({5.0, 0.0, 2.0}));
}

TEST_F(EffectsContentTest, BadEffectsContentIsNamed) {
    struct Case {
        const char* scene;
        const char* error;
    };
    // Each expected text holds the path to the bad value and then the reason. For example,
    // /FB_BallLanded/1/call/args/0 is the first argument of the call in the list's second item.
    // Operations and arguments are checked during loading, so "pink" is refused although nothing
    // is played. In the curve case the key times run 1, then 0, and the blame falls on index 1,
    // the key that breaks the order.
    const Case cases[] = {
        {R"({"objects": [{"name": "FX", "components": [{"type": "FxHub", "FB_BallLanded": [
            {"type": "WexFeedbackSpawnPFX", "PositionMode": "Somewhere"}]}]}]})",
         "/FB_BallLanded/0/PositionMode: expected one of \"FeedbackPosition\", \"Transform\", "
         "\"WorldPosition\", \"Script\""},
        {R"({"objects": [{"name": "FX", "components": [{"type": "FxHub", "FB_BallLanded": [
            {"type": "WexFeedbackSpawnPFX", "ParticlesPrefab": "missing.json"}]}]}]})",
         "/FB_BallLanded/0/ParticlesPrefab: template \"missing.json\""},
        {R"({"objects": [{"name": "FX", "components": [{"type": "FxHub", "FB_BallLanded": [
            {"type": "Sound"}, {"type": "CallItem", "call": {"item": "FX#FB_BallLanded/0", "operation": "SetColor"}}]}]}]})",
         "/FB_BallLanded/1/call: \"Sound\" has no operation \"SetColor\" (it has none)"},
        {R"({"objects": [{"name": "FX", "components": [{"type": "FxHub", "FB_BallLanded": [
            {"type": "WexFeedbackPFXCustomColor"},
            {"type": "CallItem", "call": {"item": "FX#FB_BallLanded/0", "operation": "SetColor", "args": ["pink"]}}]}]}]})",
         "/FB_BallLanded/1/call/args/0: expected one of \"red\""},
        {R"({"objects": [{"name": "Cam", "components": [{"type": "Wex_cameraLock", "EaseType": "Wobbly"}]}]})",
         "/objects/0/components/0/EaseType: expected one of"},
        {R"({"objects": [{"name": "Cam", "components": [{"type": "Wex_DynamicCamera", "YCurve": [[1, 0], [0, 1]]}]}]})",
         "/objects/0/components/0/YCurve/1: curve keys must have strictly increasing times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string err = Load(c.scene);
        // A scene that loads by mistake gives an empty message, in which no expected text can be
        // found, so that fails too.
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace game
