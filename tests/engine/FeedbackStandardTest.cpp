// The standard feedbacks on a headless world: set active, call, sound, particles, floating text,
// camera shake, haptic, scale punch and tween command; and the progress bar.
#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"
#include "engine/feedback/CallFeedback.h"
#include "engine/feedback/CameraShakeFeedback.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/feedback/FloatingTextFeedback.h"
#include "engine/feedback/HapticFeedback.h"
#include "engine/feedback/ParticlesFeedback.h"
#include "engine/feedback/ProgressBar.h"
#include "engine/feedback/ScalePunchFeedback.h"
#include "engine/feedback/SetActiveFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/feedback/TweenCommandFeedback.h"
#include "engine/install/Presentation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"

namespace rb {
namespace {

// Carries the list under test as a member, and doubles as the receiver that the call feedback
// counts on through Count().
struct Player : Component {
    FeedbackList list;
    int calls = 0;
    void Count() { ++calls; }
};

// Every test drives the same path: it adds a feedback to the player's list, plays the list, steps
// the world by hand, then reads either the touched objects or the recorded trace events.
class StandardFeedbackTest : public ::testing::Test {
  protected:
    StandardFeedbackTest() {
        InstallTweens(world);
        InstallPresentation(world, {});
        // The listener goes in before the test body runs, so whatever a feedback emits during the
        // test lands in `events`. It captures `this`, which ties it to this fixture object.
        world.trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
        owner = world.CreateObject("FX");
        // Away from the origin, so that a text placed at its owner, expected at (0, 1, 0), can be
        // told from one left at zero.
        owner->transform().SetPosition({0, 1, 0});
        player = owner->AddComponent<Player>();
        player->list.SetOwner(*player, "FB_Test");
    }
    // Steps a fixed 1/60 s per frame, so the counts in the tests are times: 15 frames are 0.25 s,
    // 30 are 0.5 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
    }
    // Returns copies in order of arrival, taken from everything recorded since the constructor set
    // the listener; nothing clears the record between plays.
    std::vector<nlohmann::json> Events(const char* name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }
    World world;
    GameObject* owner = nullptr;
    Player* player = nullptr;
    std::vector<nlohmann::json> events;
};

// The steps build on each other, as each starts from the state the last one left. Deactivating
// twice must stay inactive rather than flip, and only then do the two toggles give true, then
// false.
TEST_F(StandardFeedbackTest, SetActiveModes) {
    GameObject* target = world.CreateObject("Lines");
    auto* f = player->list.Add<SetActiveFeedback>();
    f->target = target;
    const std::pair<SetActiveMode, bool> steps[] = {{SetActiveMode::Deactivate, false},
                                                    {SetActiveMode::Deactivate, false},
                                                    {SetActiveMode::Toggle, true},
                                                    {SetActiveMode::Toggle, false},
                                                    {SetActiveMode::Activate, true}};
    for (const auto& [mode, active] : steps) {
        f->mode = mode;
        player->list.Play();
        EXPECT_EQ(target->activeSelf(), active);
    }
}

TEST_F(StandardFeedbackTest, CallInvokesItsBindingAndSkipsAGoneTarget) {
    GameObject* other = world.CreateObject("Other");
    auto* receiver = other->AddComponent<Player>();
    auto* f = player->list.Add<CallFeedback>();
    f->call.target = receiver;
    // The cast is unchecked, so the target has to be a Player; `receiver` is one.
    f->call.m_call = [](Component& c) { static_cast<Player&>(c).Count(); };
    f->call.m_description = "Other.Player.Count";
    player->list.Play();
    EXPECT_EQ(receiver->calls, 1);
    world.Destroy(other);
    // From the Destroy on, `receiver` must not be read. The second play is therefore judged by the
    // log alone, not by the call count.
    Frames(1);
    player->list.Play();  // reported, no crash
    bool logged = false;
    // Looks for the binding's description anywhere in the text, so the wording around it may
    // change but the report must still name the call.
    for (const auto& e : Events("log"))
        logged = logged || e["text"].get<std::string>().find("Other.Player.Count") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(StandardFeedbackTest, SoundAndHapticReachTheirServices) {
    auto* s = player->list.Add<SoundFeedback>();
    s->sound = "pop";
    auto* h = player->list.Add<HapticFeedback>();
    h->pattern = "MediumImpact";
    player->list.Play();
    // An ASSERT, since the next line indexes element 0 and an empty vector would make that
    // undefined.
    ASSERT_EQ(Events("sound").size(), 1u);
    EXPECT_EQ(Events("sound")[0]["name"], "pop");
    ASSERT_EQ(Events("haptic").size(), 1u);
    EXPECT_EQ(Events("haptic")[0]["pattern"], "MediumImpact");
}

TEST_F(StandardFeedbackTest, ParticlesPlayStopAndBurstAtThePlayPosition) {
    GameObject* fx = world.CreateObject("Dust");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // With no emission rate and no play on awake, the burst is the only source of particles, and a
    // 5 s lifetime keeps all of them alive through the one frame before the count.
    ps->startSpeed = 0;
    ps->startLifetime = 5;
    ps->emissionRate = 0;
    auto* f = player->list.Add<ParticlesFeedback>();
    f->particles = ps;
    f->mode = ParticlesMode::Emit;
    f->emitCount = 4;
    f->moveToPosition = true;
    player->list.PlayAt({3, 0, 0});
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_EQ(fx->transform().position(), Vector3(3, 0, 0));
    f->mode = ParticlesMode::Play;
    player->list.Play();
    EXPECT_TRUE(ps->isPlaying());
    f->mode = ParticlesMode::Stop;
    player->list.Play();
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(StandardFeedbackTest, FloatingTextRisesFadesAndIsReused) {
    auto* f = player->list.Add<FloatingTextFeedback>();
    f->SetText("+10");
    f->lifetime = 0.5f;
    f->riseDistance = 1;
    f->offset = {0, 0.5f, 0};
    player->list.PlayAt({2, 0, 0});
    GameObject* text = f->lastText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<WorldText>()->text, "+10");
    // Read before any frame runs, so it is the play position plus the offset, with no rise yet:
    // (2, 0, 0) + (0, 0.5, 0).
    EXPECT_EQ(text->transform().position(), Vector3(2, 0.5f, 0));
    Frames(15);
    EXPECT_GT(text->transform().position().y, 0.9f);
    EXPECT_EQ(text->GetComponent<WorldText>()->color.a, 1.0f);  // fading starts half way
    // 23 frames in all, about 0.38 s of the 0.5 s lifetime: past the half and so already fading.
    Frames(8);
    EXPECT_LT(text->GetComponent<WorldText>()->color.a, 1.0f);
    // 35 frames, about 0.58 s, so the lifetime is over. The text ends at 0.5 offset + 1 rise = 1.5
    // and is switched off, not destroyed, which is why `text` can still be read and compared
    // below.
    Frames(12);
    EXPECT_FALSE(text->activeSelf());
    EXPECT_NEAR(text->transform().position().y, 1.5f, 1e-4f);
    f->SetText("+1");
    player->list.PlayAt({0, 0, 0});
    EXPECT_EQ(f->lastText(), text);  // the finished one is used again
    EXPECT_EQ(text->GetComponent<WorldText>()->text, "+1");
    // The earlier run left the colour faded, so a reused text has to get its full alpha back.
    EXPECT_EQ(text->GetComponent<WorldText>()->color.a, 1.0f);
}

// The play position, the anchor and the owner all lie at different points, so a wrong mode can't
// pass by chance.
TEST_F(StandardFeedbackTest, FloatingTextPositionModes) {
    GameObject* anchor = world.CreateObject("BigTextPos");
    anchor->transform().SetPosition({0, 9, 0});
    auto* f = player->list.Add<FloatingTextFeedback>();
    struct Case {
        FloatingTextPosition mode;
        bool withAnchor;
        Vector3 expected;
    };
    const Case cases[] = {
        {FloatingTextPosition::PlayPosition, true, {5, 5, 5}},
        {FloatingTextPosition::TargetTransform, true, {0, 9, 0}},
        {FloatingTextPosition::TargetTransform, false, {5, 5, 5}},  // no anchor: the play position
        {FloatingTextPosition::OwnerPosition, true, {0, 1, 0}}};
    for (const auto& c : cases) {
        f->positionMode = c.mode;
        f->SetTargetTransform(c.withAnchor ? &anchor->transform() : nullptr);
        player->list.PlayAt({5, 5, 5});
        EXPECT_EQ(f->lastText()->transform().position(), c.expected) << static_cast<int>(c.mode);
    }
    // No frame runs between the plays, so none of the four texts has finished and none could be
    // reused.
    EXPECT_EQ(f->shownCount(), 4);
}

// The camera found is kept for the next plays while it stays active; once it is not, the world's
// first live one is found again.
TEST_F(StandardFeedbackTest, CameraShakeMovesTheLiveCamera) {
    auto* f = player->list.Add<CameraShakeFeedback>();  // no camera named: the world's first
    f->amplitude = 0.5f;
    f->duration = 0.5f;
    // Returns the largest distance from the rest position over 40 frames, since a shake can pass
    // through rest on any single frame. Those 40 frames are about 0.67 s, longer than the 0.5 s
    // shake, so the next call starts from a still camera.
    const auto shaken = [&](VirtualCamera* cam) {
        const Vector3 still = cam->state().position;
        player->list.Play();
        float moved = 0;
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            moved = std::max(moved, (cam->state().position - still).Magnitude());
        }
        return moved;
    };
    GameObject* rig = world.CreateObject("vcam");
    auto* cam = rig->AddComponent<VirtualCamera>();
    cam->followOffset = {0, 5, -10};
    // Gives the camera frames to reach its follow offset before `still` is sampled; otherwise that
    // first move could be counted as shake.
    Frames(2);
    EXPECT_GT(shaken(cam), 0.01f);
    EXPECT_GT(shaken(cam), 0.01f) << "again, the camera kept";
    rig->SetActive(false);
    GameObject* other = world.CreateObject("vcam2");
    auto* next = other->AddComponent<VirtualCamera>();
    next->followOffset = {0, 5, -10};
    Frames(2);
    EXPECT_GT(shaken(next), 0.01f) << "the kept camera went inactive: the live one shakes";
}

TEST_F(StandardFeedbackTest, ScalePunchSpringsBackToTheStartScale) {
    GameObject* target = world.CreateObject("Button");
    auto* f = player->list.Add<ScalePunchFeedback>();
    f->target = target;
    f->punch = {0.5f, 0.5f, 0.5f};
    f->duration = 0.3f;
    player->list.Play();
    float peak = 1;
    // 10 frames are about 0.17 s of the 0.3 s punch, so the second play comes while the scale may
    // still be off 1. Taking that scale as the new start would leave the target at the wrong size
    // in the end.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        peak = std::max(peak, target->transform().localScale().x);
    }
    player->list.Play();  // over a running punch: no drift
    Frames(30);
    EXPECT_GT(peak, 1.2f);
    EXPECT_EQ(target->transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(StandardFeedbackTest, TweenCommandDrivesAnAnimation) {
    GameObject* mover = world.CreateObject("Mover");
    auto* anim = mover->AddComponent<TweenAnimation>();
    anim->endValue = {0, 3, 0};
    anim->duration = 0.5f;
    // Set before the first frame, so that the movement checked below comes from the Restart
    // command.
    anim->autoPlay = false;
    Frames(1);
    auto* f = player->list.Add<TweenCommandFeedback>();
    f->animation = anim;
    f->command = TweenCommand::Restart;
    player->list.Play();
    // About 0.67 s, past the 0.5 s duration, so the mover rests on its end value.
    Frames(40);
    EXPECT_EQ(mover->transform().localPosition(), Vector3(0, 3, 0));
    f->command = TweenCommand::Rewind;
    player->list.Play();
    // No frame in between: Rewind has to put the start position back within the play itself.
    EXPECT_EQ(mover->transform().localPosition(), Vector3(0, 0, 0));
    // A value that names no command. It goes to Send directly because the refusal is seen in its
    // return value.
    f->command = static_cast<TweenCommand>(42);
    EXPECT_FALSE(anim->Send(f->command));
}

TEST_F(StandardFeedbackTest, ProgressBarMovesItsFillTowardsTheValue) {
    GameObject* bar = world.CreateObject("Bar");
    auto* image = bar->AddComponent<Image>();
    image->fillMethod = ImageFill::Horizontal;
    GameObject* fillShape = world.CreateObject("FillShape");
    auto* pb = bar->AddComponent<ProgressBar>();
    pb->fillImage = image;
    pb->fillTransform = fillShape;
    pb->speed = 1;  // a full bar a second
    pb->UpdateBar(0.5f);
    // 0.25 s at a speed of 1 gives 0.25, still short of the 0.5 target; the image fill and the x
    // scale must show this moving value, not the target.
    Frames(15);
    EXPECT_NEAR(pb->value(), 0.25f, 0.02f);
    EXPECT_NEAR(image->fillAmount(), pb->value(), 1e-6f);
    EXPECT_NEAR(fillShape->transform().localScale().x, pb->value(), 1e-6f);
    // 0.75 s in all would reach 0.75, so this checks that the bar stops at its target.
    Frames(30);
    EXPECT_FLOAT_EQ(pb->value(), 0.5f);
    struct Case {
        float in, target;
    };
    // Out of range input is clamped to 0..1, while infinity and NaN both give 0; infinity does not
    // count as a full bar.
    const Case cases[] = {
        {1.7f, 1}, {-3, 0}, {std::numeric_limits<float>::infinity(), 0}, {std::nanf(""), 0}, {0.3f, 0.3f}};
    for (const auto& c : cases) {
        pb->UpdateBar(c.in);
        EXPECT_FLOAT_EQ(pb->targetValue(), c.target) << c.in;
    }
    // With no speed the value jumps to the target inside UpdateBar, so value and fill are checked
    // without running a frame.
    pb->speed = 0;
    pb->UpdateBar(0.9f);
    EXPECT_FLOAT_EQ(pb->value(), 0.9f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.9f);
}

}  // namespace
}  // namespace rb
