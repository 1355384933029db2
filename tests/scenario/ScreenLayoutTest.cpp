// The interface on phone-shaped and landscape screens: with level 1 under way and the level-complete
// screen up, every triangle the interface draws lies on the screen. Under a display each layout is
// also rendered offscreen; with REBOUND_SCREENSHOT_DIR set the frames are written there to look at.
// And `--screenshot F --at 0` writes the first frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/PauseUI.h"
#include "game/ui/UIManager.h"
#include "tests/scenario/PlayedLevel.h"

namespace {

namespace fs = std::filesystem;
using playtest::Content;
using playtest::PlayRun;

// An empty DISPLAY counts as none. The pointer is tested first because getenv returns null for an
// unset variable.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

TEST(ScreenLayout, TheInterfaceStaysOnEveryScreenShape) {
    Content content;
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{300, 900}, Size{360, 780}, Size{540, 960}, Size{1080, 2400}, Size{1000, 560}}) {
        const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
        rb::PresentationOptions po;
        po.width = s.w;
        po.height = s.h;
        // Exactly one of headless and offscreen is set. The triangles are checked either way; the
        // display only adds the drawing.
        po.headless = !HasDisplay();
        po.offscreen = HasDisplay();
        po.audio = false;
        po.samples = 1;
        PlayRun r(content, 1, 1, po);
        ASSERT_TRUE(r.presentation().ok) << what << ": " << r.presentation().error;
        r.Script("0.1 press 270 300\n");
        r.For(3.0);  // under way: the distance bar shows
        game::UIManager* ui = game::UIManager::UIMInstance.Get();
        ASSERT_NE(ui, nullptr);
        // Called directly, so the level need not be played to its end to get its screen.
        ui->OnLoad_GameCompletedUI();
        r.For(1.0);
        std::vector<rb::ColorVertex> triangles;
        r.presentation().ui->AppendTriangles(triangles);
        // Without this guard an empty list would pass all four bounds below, as the extremes would
        // keep their starting values of 1e9 and -1e9.
        ASSERT_GT(triangles.size(), 100u) << what << ": the title, the bar and the button are drawn";
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const rb::ColorVertex& v : triangles) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        // Half a unit of tolerance at each edge: at a width of 300, x may run from -0.5 to 300.5.
        constexpr float kSlack = 0.5f;
        EXPECT_GE(minX, -kSlack) << what << ": something is cut off on the left";
        EXPECT_LE(maxX, s.w + kSlack) << what << ": something is cut off on the right";
        EXPECT_GE(minY, -kSlack) << what << ": something is cut off at the bottom";
        EXPECT_LE(maxY, s.h + kSlack) << what << ": something is cut off at the top";
        const char* out = std::getenv("REBOUND_SCREENSHOT_DIR");
        // Headless runs may have no renderer, so it is checked before its backend is used. The
        // size in the name, as in layout-300x900.png, keeps the layouts from overwriting each
        // other.
        if (out && r.presentation().renderer) {
            std::string error;
            EXPECT_TRUE(rb::SaveScreenshot(r.presentation().renderer->backend(),
                                           (fs::path(out) / ("layout-" + what + ".png")).string(), error))
                << error;
        }
    }
}

// An upright box grown point by point. It starts inside out, so the first Add sets all four sides,
// and a box with no points overlaps nothing.
struct Box {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    void Add(rb::Vector2 p) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // The comparisons are strict, so boxes that only touch do not overlap: for 0 to 10 and 10 to
    // 20, the test 10 < 10 fails.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The glyphs of a label, in canvas units.
Box Glyphs(const rb::Text& t) {
    // Lays the text out again in the label's own rectangle and boxes the resulting vertices, so
    // the empty margin around the words does not count as title. The label must have a RectLayout,
    // as the pointer is used unchecked.
    const auto* layout = t.gameObject().GetComponent<rb::RectLayout>();
    rb::VertexList mesh;
    rb::TextLayoutSettings s;
    s.fontSize = t.fontSize;
    s.alignment = t.alignment;
    // The colour is left at its default because only the positions are read.
    rb::LayoutText(rb::Font::Default(), t.text(), s, layout->rect(), rb::Color32{}, mesh);
    Box b;
    for (const rb::UIVertex& v : mesh.vertices())
        b.Add(layout->toCanvas().Apply({v.position.x, v.position.y}));
    return b;
}

// The rectangle in canvas units, the same space as Glyphs, so the two boxes can be compared. All
// four corners are mapped, so the box still encloses the rectangle if the mapping turns it.
Box Area(const rb::RectLayout& l) {
    const rb::Rect& r = l.rect();
    Box b;
    for (const float x : {r.xMin(), r.xMax()})
        for (const float y : {r.yMin(), r.yMax()}) b.Add(l.toCanvas().Apply({x, y}));
    return b;
}

// On a small phone every screen of every level stays on the screen, and no control covers the
// level's title.
TEST(ScreenLayout, EveryScreenOfEveryLevelFitsASmallPhoneAndLeavesTheTitleClear) {
    Content content;
    constexpr int kW = 300, kH = 533;
    for (const int level : content.Levels()) {
        rb::PresentationOptions po;
        po.width = kW;
        po.height = kH;
        po.headless = true;
        po.audio = false;
        PlayRun r(content, level, 1, po);
        r.For(1.0);  // the menu is up
        // Fetched anew for each level, since every pass plays its own run.
        game::UIManager* ui = game::UIManager::UIMInstance.Get();
        ASSERT_NE(ui, nullptr);
        rb::GameObject* title = r.world().Find("LevelTitle");
        ASSERT_NE(title, nullptr) << "level " << level;
        // The order matters: all six screens are shown in one run, each on top of what the one
        // before left. The menu is already up and needs no call, and the game is started before it
        // is paused.
        const std::vector<std::pair<std::string, std::function<void()>>> screens = {
            {"menu", [] {}},
            {"settings", [&] { ui->OnLoad_SettingsUI(); }},
            {"playing", [&] { ui->ButtonPress_OnLoad_StartGameUI(); }},
            {"pause", [&] { ui->UI_PauseUI->StartPause(); }},
            {"won", [&] { ui->OnLoad_GameCompletedUI(); }},
            {"lost", [&] { ui->OnLoad_GameLostUI(); }},
        };
        for (const auto& [name, show] : screens) {
            const std::string what = "level " + std::to_string(level) + ", " + name;
            show();
            r.For(1.0);
            std::vector<rb::ColorVertex> triangles;
            r.presentation().ui->AppendTriangles(triangles);
            for (const rb::ColorVertex& v : triangles) {
                const bool on = v.position.x >= -0.5f && v.position.x <= kW + 0.5f && v.position.y >= -0.5f &&
                                v.position.y <= kH + 0.5f;
                if (!on) {
                    ADD_FAILURE() << what << ": something is drawn off the screen at " << v.position.x << ", "
                                  << v.position.y;
                    // One stray vertex is enough to report a screen. ADD_FAILURE does not end the
                    // test, so the title check and the remaining screens still run.
                    break;
                }
            }
            // Measured again for each screen, in case the layout has moved it, and whether or not
            // the title is showing.
            const Box t = Glyphs(*title->GetComponent<rb::Text>());
            for (const auto& o : r.world().objects()) {
                // Buttons of closed screens are skipped: they may share the title's place without
                // covering it.
                if (!o->activeInHierarchy() || !o->GetComponent<rb::Button>()) continue;
                const auto* l = o->GetComponent<rb::RectLayout>();
                if (l && Area(*l).Overlaps(t))
                    ADD_FAILURE() << what << ": " << o->name << " covers the level's title";
            }
        }
    }
}

TEST(ScreenLayout, AScreenshotAtZeroWritesTheFirstFrame) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display for offscreen drawing";
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("rebound-shot0-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "first.png";
    // Both output streams go to out.txt, which is searched for the message below and printed when
    // a check fails.
    const std::string cmd = std::string(REBOUND_BINARY) + " --headless --scene 1 --seed 1 --data-dir " +
                            (dir / "data").string() + " --screenshot " + shot.string() + " --at 0 > " +
                            (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // With frames of 1/60 s the first one ends at 0.0167 s, which rounds to 0.02. Time 0 therefore
    // means the first frame played, not a picture taken before it.
    EXPECT_NE(output.find("screenshot at 0.02 s"), std::string::npos) << output;
    // The existence test comes first because file_size throws for a missing file. The size limit
    // catches an empty or barely started image.
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 1000) << output;
    // Reached even after a failed check, since EXPECT lets the test go on where ASSERT would
    // return and leave the directory behind.
    fs::remove_all(dir);
}

}  // namespace
