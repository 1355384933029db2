// Per-object work that sleeps away from the player: range sensors beyond the reach of the camera
// and what it follows, picture-only props when nothing is drawn or out of the camera's sight. What
// the player can meet comes out the same as with everything awake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/Focus.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/install/Presentation.h"
#include "engine/render/Rotator.h"
#include "engine/sensors/RangeSensor.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

constexpr int kPlayerLayer = 8;

// A world with physics and the main camera, drawn (the null backend keeping its draws) or not.
struct Scene {
    World world;
    PhysicsWorld& physics = *InstallPhysics(world);
    Presentation presentation;
    Camera* camera = nullptr;

    void Present(bool draws) {
        presentation = InstallPresentation(world, {.recordHeadlessDraws = draws});
        GameObject* cam = world.CreateObject("MainCamera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
    }
};

// A player the test moves by hand, a sensor waiting for it far down the track and, when `focused`,
// a camera that follows the player (without one nothing is known to sleep against).
struct Track : Scene {
    GameObject* player = nullptr;
    RangeSensor* sensor = nullptr;
    std::vector<std::string> log;
    int tick = 0;

    explicit Track(bool focused) {
        physics.SetGravity({});
        if (focused) Present(false);
        player = world.CreateObject("player");
        player->layer = kPlayerLayer;
        player->AddComponent<SphereCollider>()->radius = 0.5f;
        player->AddComponent<Rigidbody>()->SetKinematic(true);
        if (focused) {
            auto* v = world.CreateObject("follow")->AddComponent<VirtualCamera>();
            v->follow = player;
            v->followOffset = {0, 6, -8};
        }
        GameObject* s = world.CreateObject("sensor");
        s->transform().SetPosition({0, 0, 60});
        sensor = s->AddComponent<RangeSensor>();
        sensor->sensorRange = 3.0f;
        sensor->detectsOnLayers = LayerMask::Layer(kPlayerLayer);
        sensor->detectedListener = [this](GameObject& g) {
            log.push_back(std::to_string(tick) + " detected " + g.name);
        };
        sensor->lostDetectionListener = [this](GameObject& g) {
            log.push_back(std::to_string(tick) + " lost " + g.name);
        };
    }

    void Play(const std::vector<float>& zs) {
        for (float z : zs) {
            player->transform().SetPosition({0, 0, z});
            world.Frame(0.02);
            ++tick;
        }
    }
};

std::vector<float> Path(float from, float to, float perTick) {
    std::vector<float> zs;
    for (float z = from; z <= to; z += perTick) zs.push_back(z);
    return zs;
}

TEST(FocusSleep, SensorsFarFromThePlayerFindItOnTheSameStepAsAwakeOnes) {
    std::vector<float> jumps(10, 0.0f);
    jumps.insert(jumps.end(), 5, 60.0f);  // onto the sensor at once, and away again
    jumps.insert(jumps.end(), 10, 0.0f);
    const struct {
        const char* what;
        std::vector<float> zs;
    } cases[] = {
        {"rolling past", Path(0, 100, 0.1f)},
        {"flying past at 60 a second", Path(0, 100, 1.2f)},
        {"jumping on and off", jumps},
    };
    for (const auto& c : cases) {
        Track asleep(true), awake(false);
        asleep.Play(c.zs);
        awake.Play(c.zs);
        EXPECT_EQ(asleep.log.size(), 2u) << c.what;
        EXPECT_EQ(asleep.log, awake.log) << c.what;
    }
}

TEST(FocusSleep, ASensorAwayFromThePlayerLeavesOtherThingsForWhenThePlayerComes) {
    Track t(true);
    GameObject* crate = t.world.CreateObject("crate");
    crate->layer = kPlayerLayer;
    crate->transform().SetPosition({0, 0, 61});
    crate->AddComponent<BoxCollider>();
    t.Play(Path(0, 20, 1.0f));
    EXPECT_TRUE(t.log.empty()) << "the player is far: the sensor sleeps";
    EXPECT_TRUE(Focus::Resting(*t.sensor)) << "off the physics steps' hooks while it sleeps";
    t.Play(Path(40, 50, 1.0f));
    ASSERT_FALSE(t.log.empty()) << "the player is within reach and the margin: it wakes";
    EXPECT_NE(t.log.front().find("detected crate"), std::string::npos);
}

// A prop turning beside the camera, one beyond the camera's far plane, and one whose child is a
// collider: picture or play.
struct Props : Scene {
    Rotator* near = nullptr;
    Rotator* far = nullptr;
    Rotator* carrying = nullptr;

    explicit Props(bool draws) {
        Present(draws);
        camera->farClipPlane = 300;
        near = Spinner("near", {0, 0, 10});
        far = Spinner("far", {0, 0, 500});
        carrying = Spinner("carrying", {0, 0, 500});
        GameObject* blade = world.CreateObject("blade", &carrying->transform());
        blade->transform().SetLocalPosition({2, 0, 0});
        blade->AddComponent<BoxCollider>();
    }
    Rotator* Spinner(const char* name, Vector3 at) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<Rotator>();
        r->degreesPerSecond = {0, 100, 0};
        return r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
    }
};

float Yaw(const Rotator* r) {
    return Quaternion::Angle(r->transform().rotation(), Quaternion::Identity());
}

TEST(FocusSleep, PropsTurnOnlyWhereTheirTurnIsSeenOrMovesAColliderAndCatchUp) {
    {
        Props headless(false);
        headless.Frames(30);
        EXPECT_NEAR(Yaw(headless.near), 0.0f, 1e-3f) << "nothing is drawn: a picture-only prop rests";
        EXPECT_NEAR(Yaw(headless.carrying), 50.0f, 0.5f) << "it moves a collider: play, it turns";
    }
    Props drawn(true);
    drawn.Frames(30);
    EXPECT_NEAR(Yaw(drawn.near), 50.0f, 0.5f);
    EXPECT_NEAR(Yaw(drawn.far), 0.0f, 1e-3f) << "beyond the camera's far plane it rests";
    EXPECT_NEAR(Yaw(drawn.carrying), 50.0f, 0.5f);
    drawn.far->transform().SetPosition({0, 0, 20});
    drawn.Frames(1);
    EXPECT_NEAR(Quaternion::Angle(drawn.far->transform().rotation(), drawn.near->transform().rotation()),
                0.0f, 0.1f)
        << "once seen it stands where it would have turned to";
}

// Work at rest is off the frame's hooks; the camera coming near wakes it (nothing moved it),
// and it has turned as far as if it had turned all along.
TEST(FocusSleep, PropsAtRestWakeWhenTheCameraComesNearAndCatchUp) {
    Props drawn(true);
    drawn.Frames(30);
    EXPECT_TRUE(Focus::Resting(*drawn.far));
    EXPECT_FALSE(Focus::Resting(*drawn.near));
    EXPECT_FALSE(Focus::Resting(*drawn.carrying)) << "play: it never rests";
    drawn.camera->transform().SetPosition({0, 0, 250});  // both props in its sight
    drawn.Frames(1);
    EXPECT_FALSE(Focus::Resting(*drawn.far));
    EXPECT_NEAR(Quaternion::Angle(drawn.far->transform().rotation(), drawn.near->transform().rotation()),
                0.0f, 0.1f);

    Props headless(false);
    headless.Frames(2);
    EXPECT_TRUE(Focus::Resting(*headless.near)) << "nothing drawn: picture-only work rests";
    headless.near->SetEnabled(false);
    EXPECT_FALSE(Focus::Resting(*headless.near)) << "a disabled component leaves the rest";
    headless.near->SetEnabled(true);
    headless.Frames(2);
    EXPECT_TRUE(Focus::Resting(*headless.near));
    // A collider hung below the resting prop makes its turn play: it wakes and turns on.
    GameObject* blade = headless.world.CreateObject("blade");
    blade->AddComponent<BoxCollider>();
    blade->transform().SetParent(&headless.near->transform());
    headless.Frames(1);
    EXPECT_FALSE(Focus::Resting(*headless.near));
    const float before = Yaw(headless.near);
    headless.Frames(6);
    EXPECT_NEAR(Yaw(headless.near) - before, 10.0f, 0.5f);
}

}  // namespace
}  // namespace rb::testing
