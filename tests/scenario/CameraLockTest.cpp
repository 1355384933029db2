// The camera lock played on a small real scene (the shipped ball and rig on a short track, real
// physics, an input script): what the main camera does while the ball bounces and drives on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "game/camera/Wex_cameraLock.h"
#include "tests/scenario/ElementRun.h"

namespace {

using namespace elementtest;

// The shipped scene with the rig's lock given these fields.
json WithLock(const json& fields) {
    json scene = Scene({});
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "Rig") o["overrides"]["CameraRig"]["Wex_cameraLock"] = fields;
    return scene;
}

rb::Vector3 CameraAt(ElementRun& run) {
    return run.world().Find("MainCamera")->transform().position();
}

// Pinned, the camera's height holds while the ball bounces under it; the other axes follow.
TEST(CameraLock, APinnedHeightHoldsWhileTheBallBounces) {
    ElementRun run(WithLock({{"freezeY", true}, {"m_YPosition", 9.5}}), kHold);
    float ballLow = 1e9f, ballHigh = -1e9f;
    float camLow = 1e9f, camHigh = -1e9f;
    run.Until(0.2);
    const float startZ = CameraAt(run).z;
    run.Until(4.0, [&] {
        ballLow = std::min(ballLow, run.BallAt().y);
        ballHigh = std::max(ballHigh, run.BallAt().y);
        camLow = std::min(camLow, CameraAt(run).y);
        camHigh = std::max(camHigh, CameraAt(run).y);
    });
    EXPECT_GT(ballHigh - ballLow, 1.0f) << "the ball bounced";
    EXPECT_FLOAT_EQ(camLow, 9.5f);
    EXPECT_FLOAT_EQ(camHigh, 9.5f);
    EXPECT_GT(CameraAt(run).z, startZ + 10) << "while it follows the ball forward";
}

// A lane shift moves the pinned x along its ease, from lane to lane, in its duration.
TEST(CameraLock, ALaneShiftFollowsItsEase) {
    const float lane = 2, duration = 0.5f;
    for (const rb::Ease ease : {rb::Ease::OutCubic, rb::Ease::InBack, rb::Ease::Linear}) {
        SCOPED_TRACE(rb::EaseName(ease));
        ElementRun run(WithLock({{"freezeX", true},
                                 {"LaneBasedPos", lane},
                                 {"Duration", duration},
                                 {"EaseType", rb::EaseName(ease)}}),
                       std::string(kHold) + "1.0 key D\n");
        double pressed = -1;
        std::vector<std::pair<double, float>> xs;  // game time since the press, the camera's x
        run.Until(2.0, [&] {
            const double t = run.world().time().time();
            if (pressed < 0 && run.Find<game::Wex_cameraLock>("CameraRig")->Lane == 1) pressed = t;
            if (pressed >= 0) xs.push_back({t - pressed, CameraAt(run).x});
        });
        ASSERT_FALSE(xs.empty());
        for (const auto& [since, x] : xs) {
            // The tween starts in the frame of the press and has run that frame too.
            const float u = static_cast<float>(std::min(1.0, (since + 1.0 / 60) / duration));
            EXPECT_NEAR(x, lane * rb::EvaluateEase(ease, u), 2e-3f) << "at " << since << " s after the press";
        }
        EXPECT_FLOAT_EQ(xs.back().second, lane);
    }
}

}  // namespace
