/*
 * Runs the hoop's reaction to the ball as a routine split by a physics step. The trigger filters
 * by tag and by the collected flag, which the routine raises before anything else. The feedback
 * and the knock come before the wait, the text and the player's push after it.
 */
#include "game/level/Pickup_BBHoop.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/effects/InteractivityManager.h"
#include "game/movement/PlayerMovementController.h"

namespace game {

void Pickup_BBHoop::OnTriggerEnter(rb::Collider& other) {
    if (!other.gameObject().CompareTag("BasketBall") || HoopCollected) return;
    StartRoutine(HoopCollectedFX(rb::Ref<rb::Collider>(&other)));
}

rb::Routine Pickup_BBHoop::HoopCollectedFX(rb::Ref<rb::Collider> other) {
    HoopCollected = true;
    for (std::size_t i = 1; i < toDisable.size(); ++i)
        if (rb::Collider* c = toDisable[i].Get()) c->SetEnabled(false);
    DunkedFB.Play();
    rb::Ref<PlayerMovementController> pmc;
    // Looked up before the wait, so the push afterwards needs only this reference and not the
    // ball's collider.
    if (other) pmc = other->gameObject().GetComponentInParent<PlayerMovementController>();
    rb::Collider* first = toDisable.empty() ? nullptr : toDisable.front().Get();
    if (rb::Rigidbody* body = first ? first->attachedRigidbody() : nullptr) {
        // A kinematic body does not respond to forces, so this has to come before AddForce.
        body->SetKinematic(false);
        body->AddForce(HoopDestroyForce, rb::ForceMode::VelocityChange);
    }
    co_await rb::WaitFixedStep{};
    // The ball's place after the step: the text rises where the ball is now.
    if (InteractivityManager* im = InteractivityManager::im.Get(); im && other)
        im->SpawnSmallText("+10", other->transform().position());
    if (pmc) pmc->ApplyImpulse(DunkedForwardForce);
    if (!toDisable.empty())
        if (rb::Collider* c = toDisable.front().Get()) c->SetEnabled(false);
}

}  // namespace game
