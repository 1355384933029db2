// Where the effects show, as a player meets them: the bursts of pooled effects leave where they
// play (the dunk's sparkle at the hoop, the finish confetti at the end, a teammate's or a death's
// recoloured burst at the ball, in its palette colour, for its time), and the big escape text holds
// one place on the screen while the camera travels. Shipped levels and small real scenes, headless,
// read from the trace's bursts and the objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/ColorsManager.h"
#include "game/effects/FXManager.h"
#include "game/effects/InteractivityManager.h"
#include "game/effects/WexFeedbackPFXCustomColor.h"
#include "tests/scenario/ElementRun.h"
#include "tests/scenario/PlayedLevel.h"

namespace {

using nlohmann::json;

rb::Vector3 At(const json& position) {
    return {position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
}

std::vector<json> Bursts(const std::vector<json>& events, const std::string& objectPrefix) {
    std::vector<json> out;
    for (const auto& e : events)
        if (e["event"] == "burst" && e["object"].get<std::string>().rfind(objectPrefix, 0) == 0)
            out.push_back(e);
    return out;
}

const json* First(const std::vector<json>& events, const std::string& event, const std::string& list) {
    for (const auto& e : events)
        if (e["event"] == event && e.value("list", "") == list) return &e;
    return nullptr;
}

void ExpectNear(rb::Vector3 got, rb::Vector3 want, float tolerance, const std::string& what) {
    EXPECT_LT((got - want).Magnitude(), tolerance)
        << what << " at (" << got.x << ", " << got.y << ", " << got.z << "), expected (" << want.x << ", "
        << want.y << ", " << want.z << ")";
}

// Level 1 played by the built-in player: the dunk, the teammate and the finish.
TEST(PlacedEffects, OnLevelOneEveryBurstLeavesWhereItsEffectPlays) {
    playtest::Content content;
    playtest::PlayRun run(content, 1);
    run.Autoplay();
    rb::Vector3 sparkleOnScreen{-1, -1, -1};
    std::size_t seen = 0;
    // The sparkle, as the camera frames it in the frame it leaves.
    auto watch = [&] {
        for (; seen < run.events().size(); ++seen)
            if (run.events()[seen]["event"] == "burst" && run.events()[seen]["object"] == "Sparkle/Burst")
                if (rb::Camera* cam = rb::Camera::main(run.world()))
                    sparkleOnScreen = cam->WorldToScreenPoint(At(run.events()[seen]["position"]));
        return false;
    };
    ASSERT_TRUE(run.Until([&] { return watch() || run.EndScreenShown(); }, 90));
    ASSERT_EQ(run.FirstEndScreen()->name, "GameCompleted");
    run.For(0.3);

    for (const auto& b : Bursts(run.events(), ""))
        EXPECT_GT(At(b["position"]).Magnitude(), 1.0f) << "a burst left from the origin: " << b.dump();

    // The dunk: the sparkle at the hoop's rim, in the moment of the dunk, in view.
    const json* dunk = First(run.events(), "feedback", "Pickup_BBHoop.DunkedFB");
    ASSERT_TRUE(dunk);
    const auto sparkles = Bursts(run.events(), "Sparkle/");
    ASSERT_EQ(sparkles.size(), 1u);
    const rb::Vector3 hoop = run.world().Find("Hoop3_1")->transform().position();
    ExpectNear(At(sparkles[0]["position"]), hoop + rb::Vector3{0, 2.5f, 0.2f}, 0.01f, "the sparkle");
    EXPECT_NEAR(sparkles[0]["t"].get<double>(), (*dunk)["t"].get<double>(), 0.02);
    EXPECT_GT(sparkleOnScreen.z, 1.0f) << "in front of the camera";
    EXPECT_TRUE(sparkleOnScreen.x > 0 && sparkleOnScreen.x < 540 && sparkleOnScreen.y > 0 &&
                sparkleOnScreen.y < 960)
        << "on the screen at (" << sparkleOnScreen.x << ", " << sparkleOnScreen.y << ")";

    // The teammate's burst at the ball, where the pick-up played.
    const json* picked = First(run.events(), "feedback", "FXManager.FB_StackPickUp");
    ASSERT_TRUE(picked);
    const auto pickBursts = Bursts(run.events(), "Burst/");
    ASSERT_EQ(pickBursts.size(), 1u);
    ExpectNear(At(pickBursts[0]["position"]), At((*picked)["position"]), 0.002f, "the pick-up burst");

    // The finish: its pooled confetti, four bursts, above and past the end marker.
    const json* finished = First(run.events(), "feedback", "LevelEndTrigger.LevelCompletedFeedback");
    ASSERT_TRUE(finished);
    const rb::Vector3 marker = run.world().Find("EndMarker")->transform().position();
    const auto confetti = Bursts(run.events(), "Confetti/");
    ASSERT_EQ(confetti.size(), 4u);
    for (const auto& c : confetti) {
        ExpectNear(At(c["position"]), marker + rb::Vector3{0, 2, 2}, 0.01f, c["object"].get<std::string>());
        EXPECT_NEAR(c["t"].get<double>(), (*finished)["t"].get<double>(), 0.02);
    }
}

// Level 7 as the built-in player plays it with seed 7: two chasers escape together and the big
// text shows. Through its whole life it stays in the upper middle of the screen, only rising.
TEST(PlacedEffects, TheBigEscapeTextHoldsOnePlaceOnTheScreen) {
    playtest::Content content;
    playtest::PlayRun run(content, 7, 7);
    run.Autoplay();
    auto shown = [&] {
        return First(run.events(), "feedback", "InteractivityManager.FB_BigTextSpawn") != nullptr;
    };
    ASSERT_TRUE(run.Until(shown, 40)) << "no big text on level 7";
    game::InteractivityManager* im = game::InteractivityManager::im.Get();
    ASSERT_TRUE(im && im->BigText);
    rb::Ref<rb::GameObject> text = im->BigText->lastText();
    ASSERT_TRUE(text);
    rb::Camera* cam = rb::Camera::main(run.world());
    ASSERT_TRUE(cam);
    const rb::Vector3 camAtStart = cam->transform().position();
    std::vector<rb::Vector3> screen;
    for (int frame = 0; frame < 66 && text && text->activeInHierarchy(); ++frame) {  // lives 1.2 s
        screen.push_back(cam->WorldToScreenPoint(text->transform().position()));
        run.Frames(1);
    }
    ASSERT_GT(screen.size(), 60u);
    EXPECT_GT((cam->transform().position() - camAtStart).Magnitude(), 5.0f)
        << "the camera travelled while the text showed";
    for (std::size_t i = 0; i < screen.size(); ++i) {
        SCOPED_TRACE(::testing::Message()
                     << "frame " << i << " at (" << screen[i].x << ", " << screen[i].y << ")");
        EXPECT_GT(screen[i].z, 1.0f) << "in front of the camera";
        EXPECT_NEAR(screen[i].x, 270, 3) << "centred";
        EXPECT_GT(screen[i].y, 960 * 0.55) << "in the upper part";
        EXPECT_LT(screen[i].y, 960 * 0.85) << "below the level's title and bar";
        if (i > 0) {
            EXPECT_GE(screen[i].y, screen[i - 1].y - 0.5) << "it only rises";
        }
    }
    EXPECT_LT(screen.back().y - screen.front().y, 960 * 0.12) << "a short rise, not a drift";
}

// A recoloured burst: the pick-up's blue and the death's red, each from the shared burst template,
// at the ball where its list played, tinted by its palette entry while it shows, and back in the
// pool its despawn time and a tenth after it left. A death after a pick-up reuses the pick-up's
// clone: it shows red, not the blue the clone was given before.
TEST(PlacedEffects, ARecolouredBurstShowsAtTheBallInItsColourForItsTime) {
    using elementtest::Place;
    struct Case {
        const char* what;
        std::vector<json> elements;
        rb::FeedbackList game::FXManager::*list;
        const char* label;
        std::size_t item;  // the colour feedback's place in the list
        game::MaterialsColors colour;
        float despawn;
    };
    const Case cases[] = {
        {"pick-up",
         {Place("teammate", "Mate", 0, 10)},
         &game::FXManager::FB_StackPickUp,
         "FXManager.FB_StackPickUp",
         1,
         game::MaterialsColors::blue,
         1.2f},
        {"death",
         {Place("obstacle_kill", "Kill", 0, 10)},
         &game::FXManager::FB_PlayerDeath,
         "FXManager.FB_PlayerDeath",
         2,
         game::MaterialsColors::red,
         1.5f},
        {"death after a pick-up",
         {Place("teammate", "Mate", 0, 10), Place("obstacle_kill", "Kill", 0, 45)},
         &game::FXManager::FB_PlayerDeath,
         "FXManager.FB_PlayerDeath",
         2,
         game::MaterialsColors::red,
         1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        elementtest::ElementRun run(elementtest::Scene(c.elements), elementtest::kHold);
        ASSERT_TRUE(run.ok);
        rb::World& world = run.world();
        // Played to the frame of its burst.
        const json* played = nullptr;
        std::vector<json> bursts;
        while (world.time().time() < 10) {
            world.Frame(1.0 / 60);
            if (!played) played = First(run.events(), "feedback", c.label);
            if (played) {
                bursts.clear();
                for (const auto& b : Bursts(run.events(), "Burst/"))
                    if (b["t"].get<double>() >= (*played)["t"].get<double>()) bursts.push_back(b);
                if (!bursts.empty()) break;
            }
        }
        ASSERT_TRUE(played) << c.label << " never played";
        ASSERT_EQ(bursts.size(), 1u);
        const rb::Vector3 where = At((*played)["position"]);
        ExpectNear(At(bursts[0]["position"]), where, 0.002f, "the burst");

        game::FXManager* fx = game::FXManager::fx.Get();
        ASSERT_TRUE(fx);
        auto* fb = dynamic_cast<game::WexFeedbackPFXCustomColor*>((fx->*c.list).at(c.item));
        ASSERT_TRUE(fb);
        world.Frame(1.0 / 60);  // the colour is set in the frame after the spawn
        world.Frame(1.0 / 60);
        ASSERT_TRUE(fb->spawnedObject());
        rb::GameObject& clone = fb->spawnedObject()->gameObject();
        ExpectNear(clone.transform().position(), where, 0.002f, "the clone");
        auto* ps = clone.GetComponentInChildren<rb::ParticleSystem>();
        auto* palette = world.FindObjectOfType<game::ColorsManager>();
        ASSERT_TRUE(ps && palette);
        const game::ColorHolder& entry = palette->ColorsHolderDict.at(c.colour);
        EXPECT_EQ(ps->materialColor, entry.material);
        EXPECT_EQ(ps->startColor, entry.color);
        ASSERT_GT(ps->particleCount(), 0) << "still in the air";
        int offColour = 0;  // as drawn: each particle tinted by the material
        for (int i = 0; i < ps->particleCount(); ++i)
            offColour += ps->particles()[i].color * ps->materialColor == entry.material ? 0 : 1;
        const rb::Color drawn = ps->particles()[0].color * ps->materialColor;
        EXPECT_EQ(offColour, 0) << "the first shows (" << drawn.r << ", " << drawn.g << ", " << drawn.b
                                << ")";

        rb::ObjectPool& pool = rb::ObjectPool::Of(world);
        const double left = bursts[0]["t"].get<double>();
        run.Until(left + c.despawn + 0.1 - 0.05);
        EXPECT_TRUE(pool.IsSpawned(&clone)) << "shown for its despawn time and a tenth";
        run.Until(left + c.despawn + 0.1 + 0.05);
        EXPECT_FALSE(pool.IsSpawned(&clone));
        EXPECT_FALSE(clone.activeSelf());
    }
}

}  // namespace
