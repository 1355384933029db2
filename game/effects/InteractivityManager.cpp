/*
 * Shows floating texts by setting the text on a feedback item and then playing the list that holds
 * it. While enabled, it listens for chaser escapes; Update counts the time since the last one, and
 * a quick second escape brings up the big text.
 */
#include "game/effects/InteractivityManager.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "game/chasers/AIChaser_Animation.h"

namespace game {

rb::Ref<InteractivityManager> InteractivityManager::im;

void InteractivityManager::Awake() {
    // Replaces any earlier instance, unlike FXManager, which keeps the first.
    im = this;
}

void InteractivityManager::OnEnable() {
    // The callback captures this, so the subscription must not outlive the object; the token is
    // kept for OnDisable to end it.
    m_escapeToken = AIChaser_Animation::SubscribeEscape([this] { Interactivity_AIEscape(); });
}

void InteractivityManager::OnDisable() {
    if (m_escapeToken) AIChaser_Animation::UnsubscribeEscape(m_escapeToken);
    // Zero means "not subscribed", so a second disable does not unsubscribe again.
    m_escapeToken = 0;
}

void InteractivityManager::Update() {
    TimeSinceLastPoint += world().time().deltaTime();
}

void InteractivityManager::SpawnSmallText(const std::string& Text, rb::Vector3 SpawnPos) {
    // The text must be set before the list plays, or the spawn would show the previous one.
    if (rb::FloatingTextFeedback* t = SmallText.Get()) t->SetText(Text);
    FB_SmallTextSpawn.PlayAt(SpawnPos + spawnOffset, 1.0f, false);
}

void InteractivityManager::SpawnBigText(bool useRandom, const std::string& Text) {
    rb::FloatingTextFeedback* t = BigText.Get();
    if (t && BigTextPos) t->SetTargetTransform(&BigTextPos->transform());
    if (t) {
        // An empty list has nothing to draw from: the given text stands in.
        if (useRandom && !RandomTexts.empty())
            t->SetText(RandomTexts[static_cast<std::size_t>(
                world().random().Range(0, static_cast<int>(RandomTexts.size())))]);
        else
            t->SetText(Text);
    }
    FB_BigTextSpawn.Play();
}

void InteractivityManager::Interactivity_AIEscape() {
    // Compare before the reset below. Escapes at 1.00 s and 1.10 s are 0.10 s apart, under 0.15,
    // so the second shows a big text; "WOW!" appears only if RandomTexts is empty.
    if (TimeSinceLastPoint < 0.15f) SpawnBigText(true, "WOW!");
    TimeSinceLastPoint = 0.0f;
}

// Takes the top middle of the screen, rounding half the width down (1081 wide gives 540), and
// moves BigTextPos there with the camera's z negated. The returned point keeps its own z; without
// a main camera it is the zero vector and nothing moves.
rb::Vector3 InteractivityManager::SetSpawPos() {
    rb::Camera* cam = rb::Camera::main(world());
    if (!cam) return {};
    const rb::Vector2 screen = world().input().screenSize();
    const rb::Vector3 point = cam->ScreenToWorldPoint({std::floor(screen.x / 2.0f), screen.y, 0.0f});
    if (BigTextPos) BigTextPos->transform().SetPosition({point.x, point.y, -cam->transform().position().z});
    return point;
}

}  // namespace game
