// Hot reload played on a copy of the shipped content: a good edit of the running level's file
// reloads it in place with the edit; a broken edit leaves the level playing and puts the loader's
// message on screen; mending the file reloads again and takes the message away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/HotReload.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/ball/BasketBallBrain.h"
#include "game/ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::trunc) << text;
    // A later write in the same clock tick must still look new.
    fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(1));
}

TEST(HotReload, GoodEditReloadsInPlaceBadEditIsShownAndTheLevelPlaysOn) {
    const fs::path dir = fs::temp_directory_path() / ("rebound-hotreload-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(REBOUND_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    const fs::path level = dir / "content/scenes/level01.json";
    const std::string original = Read(level);

    app::Options o;
    o.headless = true;
    o.scene = 1;
    o.seed = 1;
    o.contentDir = (dir / "content").string();
    o.dataDir = (dir / "data").string();
    app::Session s;
    std::string error;
    ASSERT_EQ(app::OpenSession(o, s, error), 0) << error;
    rb::World& w = *s.world;
    auto* reload = w.AddSystem(std::make_unique<app::HotReload>(s.content, s.registries));
    int loads = 0;
    w.trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "scene_loaded" && e["index"] == 1) ++loads;
    });
    w.input().state().pointerHeld = false;
    auto play = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            w.input().state().pointerHeld = true;
            w.Frame(1.0 / 60);
        }
    };
    auto floorColour = [&] {
        rb::GameObject* floor = w.Find("Floor1");
        return floor ? floor->GetComponent<rb::MeshRenderer>()->color.ToColor32() : rb::Color32{};
    };
    play(1);
    ASSERT_EQ(loads, 1);
    EXPECT_EQ(floorColour(), (rb::Color32{0xe9, 0xf1, 0xdc, 255}));

    std::string pink = original;
    pink.replace(pink.find("#e9f1dc"), 7, "#ff4fa0");
    Write(level, pink);
    play(1);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(floorColour(), (rb::Color32{0xff, 0x4f, 0xa0, 255}));
    // The reloaded level waits on its menu: START, and a new press to drive.
    game::UIManager::UIMInstance->ButtonPress_OnLoad_StartGameUI();
    w.input().state().pointerHeld = false;
    w.Frame(1.0 / 60);
    EXPECT_TRUE(reload->shownError().empty());

    std::string broken = pink;
    broken.replace(broken.find("\"BoxCollider\""), 13, "\"BoxColliderX\"");
    Write(level, broken);
    play(0.3);
    const float zBefore = w.FindObjectOfType<game::BasketBallBrain>()->transform().position().z;
    play(1);
    EXPECT_EQ(loads, 2) << "a broken file must not replace the running level";
    EXPECT_NE(reload->shownError().find("scenes/level01.json"), std::string::npos) << reload->shownError();
    EXPECT_NE(reload->shownError().find("unknown component type \"BoxColliderX\""), std::string::npos);
    rb::GameObject* notice = w.Find("ContentErrorNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeInHierarchy());
    EXPECT_NE(notice->GetComponentInChildren<rb::Text>()->text().find("BoxColliderX"), std::string::npos);
    EXPECT_GT(w.FindObjectOfType<game::BasketBallBrain>()->transform().position().z, zBefore + 1)
        << "the level goes on while the file is bad";

    Write(level, original);
    play(1);
    EXPECT_EQ(loads, 3);
    EXPECT_TRUE(reload->shownError().empty());
    EXPECT_FALSE(notice->activeInHierarchy());
    w.trace().SetListener(nullptr);
    s.world.reset();
    fs::remove_all(dir);
}

}  // namespace
