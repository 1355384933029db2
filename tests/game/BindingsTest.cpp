// Operations that return a result, bound from content: the binding calls them and ignores the
// result. The two the game binds: InteractivityManager.SetSpawPos and
// Wex_GroundDetection.GetGroundedInfo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/install/EngineSetup.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "game/movement/Wex_GroundDetection.h"

namespace game {
namespace {

namespace fs = std::filesystem;

TEST(Bindings, OperationsWithAResultAreBoundFromContent) {
    const fs::path dir = fs::temp_directory_path() / ("rb_bindings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "scene.json") << R"({"objects": [
        {"name": "Cam", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
        {"name": "BigTextPos"},
        {"name": "Texts", "components": [{"type": "InteractivityManager", "BigTextPos": "BigTextPos"}]},
        {"name": "Ground", "components": [{"type": "Wex_GroundDetection", "isOnPlatform": true}]},
        {"name": "SpawnButton", "components": [{"type": "Button", "onClick":
            {"target": "Texts", "component": "InteractivityManager", "operation": "SetSpawPos"}}]},
        {"name": "GroundButton", "components": [{"type": "Button", "onClick":
            {"target": "Ground", "component": "Wex_GroundDetection", "operation": "GetGroundedInfo"}}]}
    ]})";
    rb::Registries registries;
    rb::RegisterEngineTypes(registries);
    RegisterGameTypes(registries);
    rb::ContentLoader loader(dir.string(), registries);
    rb::StagedObjects staged;
    rb::ContentError error;
    ASSERT_TRUE(loader.StageSceneFile("scene.json", staged, error)) << error.Format();
    fs::remove_all(dir);
    rb::World world;
    world.input().SetScreenSize({540, 960});
    world.Adopt(std::move(staged));

    rb::GameObject* marker = world.Find("BigTextPos");
    ASSERT_TRUE(world.Find("SpawnButton")->GetComponent<rb::Button>()->onClick.Invoke());
    // Moved from the origin to the screen point under the camera, at the camera's depth mirrored.
    EXPECT_FLOAT_EQ(marker->transform().position().y, 5.0f);
    EXPECT_FLOAT_EQ(marker->transform().position().z, 10.0f);

    auto* ground = world.Find("Ground")->GetComponent<Wex_GroundDetection>();
    ASSERT_TRUE(world.Find("GroundButton")->GetComponent<rb::Button>()->onClick.Invoke());
    EXPECT_FALSE(ground->isOnPlatform);  // the ground facts were read afresh
}

}  // namespace
}  // namespace game
