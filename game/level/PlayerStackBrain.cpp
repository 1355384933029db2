/*
 * Takes a teammate from waiting to picked to dead, keeping animation, following, pick-up box and
 * ball in step. PickBall records the ball, and a chaser's touch then goes through OnTriggerEnter
 * and InternalKillStack to KillStack, which can also be called directly. isPicked and isDead gate
 * these steps, and death is final here.
 */
#include "game/level/PlayerStackBrain.h"

#include "engine/core/World.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Ragdoll.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BasketBallBrain.h"
#include "game/camera/Wex_SmoothFollower.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/effects/FXManager.h"

namespace game {

// The member named rb hides the namespace inside this class, which is why engine types are written
// with a leading ::rb.
void PlayerStackBrain::Awake() {
    anim = GetComponentInChildren<::rb::Animator>(true);
    follower = GetComponent<Wex_SmoothFollower>();
    // The character's own subtree: a level holds several characters, each with its ragdoll.
    pm = GetComponentInChildren<::rb::Ragdoll>(true);
    rb = GetComponent<::rb::Rigidbody>();
    bc = GetComponent<::rb::BoxCollider>();
}

void PlayerStackBrain::PickBall(BasketBallBrain* bbb) {
    isPicked = true;
    CurrentBall = bbb;
    if (anim) anim->SetTrigger("Dribble");
    if (follower) follower->SetFollowing(true);
    // With the box off, the carried character can no longer be touched through it as a pick-up.
    if (bc) bc->SetEnabled(false);
    if (world().trace().enabled())
        world().trace().Event("stack", {{"object", gameObject().name}, {"phase", "picked"}});
}

void PlayerStackBrain::KillStack() {
    if (isDead) return;  // a character dies once
    isPicked = false;
    isDead = true;
    if (anim) anim->SetTrigger("Die");
    if (pm) pm->SwitchToDead();
    // The ragdoll switches every collider of the character on; the pick-up box stays off for good.
    if (bc) bc->SetEnabled(false);
    if (follower) follower->SetFollowing(false);
    // VelocityChange ignores mass, so characters of different weights get the same kick.
    if (rb) rb->AddForce({0, 10, -10}, ::rb::ForceMode::VelocityChange);
    if (BasketBallBrain* ball = CurrentBall.Get()) ball->SetState(BasketBallStates::NormalMode);
    gameObject().tag = "Dead";
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_StackDeath(transform().position());
    if (world().trace().enabled())
        world().trace().Event("stack", {{"object", gameObject().name}, {"phase", "dead"}});
}

void PlayerStackBrain::OnTriggerEnter(::rb::Collider& other) {
    if (!other.gameObject().CompareTag("AI")) return;
    auto* aiBrain = other.gameObject().GetComponent<AIChaser_Brain>();
    world().Log("Internal kill");
    if (aiBrain && isPicked && !isDead) InternalKillStack(aiBrain);
}

void PlayerStackBrain::InternalKillStack(AIChaser_Brain* aiBrain) {
    BasketBallBrain* ball = CurrentBall.Get();
    // CurrentBall is not cleared on death or when the ball moves on, so the ball must confirm that
    // this character is its active stack before a chaser's touch counts.
    if (!ball || !ball->HasStack || ball->ActiveStack.Get() != this) return;
    world().Log("Internal kill fin");
    // The ball handles the collision while this character is still alive and picked. Should that
    // already lead to KillStack, the isDead test makes the call below do nothing.
    ball->PlayerAICollision(aiBrain);
    KillStack();
}

}  // namespace game
