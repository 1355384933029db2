// Which presses play the ball, on level 1 played headless by input scripts and read from the ball:
// only a press that begins once START was pressed, with the game running and not on an interface
// control, drives or swerves it, however long another press is held or dragged; the next press in
// play drives again.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "game/ball/BasketBallBrain.h"
#include "tests/game/ChaserSession.h"

namespace {

using chasertest::Session;

struct Point {
    int x = -1, y = -1;
};

// A screen point over the named control as the interface lays it out now (none: -1, -1).
Point PointOn(rb::World& w, const std::string& name) {
    const rb::UiSystem* ui = w.GetSystem<rb::UiSystem>();
    for (int y = 5; ui && y < 960; y += 10)
        for (int x = 5; x < 540; x += 10) {
            const rb::Component* hit = ui->HitTest({static_cast<float>(x), static_cast<float>(y)});
            if (hit && hit->gameObject().name == name) return {x, y};
        }
    return {};
}

bool OnAnyControl(rb::World& w, Point p) {
    const rb::UiSystem* ui = w.GetSystem<rb::UiSystem>();
    rb::Component* hit = ui ? ui->HitTest({static_cast<float>(p.x), static_cast<float>(p.y)}) : nullptr;
    return rb::TypeCast<rb::Button>(hit) || rb::TypeCast<rb::InputField>(hit);
}

std::string At(Point p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Plays on to real time `t` (the scripts' clock, which runs on while the game is paused).
void To(Session& s, double t) {
    while (s.world().time().unscaledTime() + 1e-9 < t) s.world().Frame(1.0 / 60.0);
}

// The ball's place at each of `times` (real seconds, rising).
std::vector<rb::Vector3> BallAt(Session& s, std::initializer_list<double> times) {
    std::vector<rb::Vector3> out;
    for (double t : times) {
        To(s, t);
        out.push_back(s.Get<game::BasketBallBrain>("Ball")->transform().position());
    }
    return out;
}

// Where the named control is at 1.5 s of a level 1 run by `script`.
Point Probe(const std::string& script, const std::string& control) {
    Session probe(1, script);
    if (!probe.ok()) return {};
    To(probe, 1.5);
    return PointOn(probe.world(), control);
}

TEST(PlayPress, AHoldOnTheMenuOrItsSettingsMovesNothingUntilStart) {
    const Point haptics = Probe("0.9 tap SettingsButton\n", "HapticsSwitch");
    ASSERT_GE(haptics.x, 0) << "the switch is on the screen";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"held and dragged on the menu",
         "1.0 press 270 300\n2.0 drag 270 300 470 300 1\n4.0 release\n"
         "4.5 tap StartButton\n5.0 press 270 300\n"},
        {"held on a settings switch and dragged off",
         "0.9 tap SettingsButton\n1.2 press " + At(haptics) + "\n2.0 drag " + At(haptics) +
             " 470 300 1\n4.0 release\n4.2 tap CloseButton\n4.5 tap StartButton\n5.0 press 270 300\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(1, c.script);
        ASSERT_TRUE(s.ok()) << s.error();
        const auto p = BallAt(s, {1.0, 2.5, 4.4, 6.5});
        for (int i : {1, 2}) {
            EXPECT_NEAR(p[i].z, p[0].z, 0.02f) << "no drive before START";
            EXPECT_NEAR(p[i].x, p[0].x, 0.01f) << "no swerve before START";
        }
        EXPECT_GT(p[3].z - p[2].z, 3.0f) << "a press after START drives";
    }
}

TEST(PlayPress, APressThatBeginsOnAControlNeitherDrivesNorSwerves) {
    const Point pause = Probe("0.9 tap StartButton\n", "PauseButton");
    ASSERT_GE(pause.x, 0) << "the pause button is on the screen";
    // Down on the pause button, slid off it (no click: the game stays running), held and dragged
    // across the screen; then a press of its own.
    std::ostringstream script;
    script << "0.9 tap StartButton\n1.5 press " << At(pause) << "\n1.6 drag " << At(pause)
           << " 270 300 0.3\n2.0 drag 270 300 470 300 1\n3.5 release\n4.0 press 270 300\n";
    Session s(1, script.str());
    ASSERT_TRUE(s.ok()) << s.error();
    const auto p = BallAt(s, {1.5, 2.5, 3.5, 5.5});
    for (int i : {1, 2}) {
        EXPECT_NEAR(p[i].z, p[0].z, 0.02f) << "the press on the control drives nothing";
        EXPECT_NEAR(p[i].x, p[0].x, 0.01f) << "and its drag swerves nothing";
    }
    EXPECT_TRUE(s.Shown("PausePanel").empty()) << "sliding off the button clicks nothing";
    EXPECT_GT(p[3].z - p[2].z, 3.0f) << "the next press drives";
}

TEST(PlayPress, APressMadeWhilePausedDrivesOnlyOnceMadeAgain) {
    // A point on no control of the pause panel (on its backdrop).
    const Point free{270, 150};
    {
        Session probe(1, "0.9 tap StartButton\n1.2 key P\n");
        ASSERT_TRUE(probe.ok()) << probe.error();
        To(probe, 1.6);
        ASSERT_FALSE(probe.Shown("PausePanel").empty());
        ASSERT_FALSE(OnAnyControl(probe.world(), free));
    }
    Session s(1, "0.9 tap StartButton\n1.2 key P\n1.6 press " + At(free) +
                     "\n2.0 tap ResumeButton\n2.5 drag 270 150 470 150 1\n4.0 release\n4.3 press 270 300\n");
    ASSERT_TRUE(s.ok()) << s.error();
    const auto p = BallAt(s, {1.6, 2.5, 4.0, 6.0});
    ASSERT_FALSE(s.Shown("PausePanel").empty());
    EXPECT_NEAR(s.world().time().timeScale(), 1.0f, 1e-6f) << "resumed";
    for (int i : {1, 2}) {
        EXPECT_NEAR(p[i].z, p[0].z, 0.02f) << "held on after the resume, the press drives nothing";
        EXPECT_NEAR(p[i].x, p[0].x, 0.01f);
    }
    EXPECT_GT(p[3].z - p[2].z, 3.0f) << "pressed again, it drives";
}

}  // namespace
