/*
 * Sorts the ball body's physics contacts by the other object's tag and passes them to the brain
 * found in Awake. Solid contacts cover chasers and obstacles, while triggers cover stack pickups,
 * chasers met while carrying a stack, and the level end. Both handlers share LastCollidedAI, so a
 * chaser reported by one is not reported again by the other until a different chaser has been hit.
 */
#include "game/ball/BB_CollisionController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/effects/FXManager.h"
#include "game/level/LevelEndTrigger.h"
#include "game/level/Obstacle_Damager.h"
#include "game/level/PlayerStackBrain.h"

namespace game {

void BB_CollisionController::Awake() {
    bbb = GetComponentInParent<BasketBallBrain>();
}

void BB_CollisionController::OnCollisionEnter(const rb::Collision& collision) {
    BasketBallBrain* brain = bbb.Get();
    rb::GameObject* other = collision.gameObject;
    if (!brain || !other) return;
    if (other->CompareTag("AI")) {
        AIChaser_Brain* ai = other->GetComponent<AIChaser_Brain>();
        // Only the latest chaser is remembered: touching A, A, B, A reports A, B, A.
        if (!ai || ai->InactiveAI || LastCollidedAI == ai) return;  // the whole contact ends here
        LastCollidedAI = ai;
        brain->PlayerAICollision(ai);
    }
    if (other->CompareTag("Obstacle")) {
        // Without contact points the ball's own position stands in, which makes the direction
        // passed on zero.
        const rb::Vector3 point =
            collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
        const rb::Vector3 away = point - transform().position();
        if (auto* damager = other->GetComponentInParent<Obstacle_Damager>())
            brain->PlayerObstacleCollision(damager, away);
        // Runs even when no damager was found, and reads the stack after the brain has handled the
        // hit.
        if (brain->HasStack && brain->ActiveStack) brain->ActiveStack->KillStack();
    }
}

void BB_CollisionController::OnTriggerEnter(rb::Collider& otherCollider) {
    BasketBallBrain* brain = bbb.Get();
    if (!brain) return;
    rb::GameObject& other = otherCollider.gameObject();
    if (other.CompareTag("PlayerStackPickup")) {
        // A carried stack blocks a second pickup, and a stack already picked is ignored.
        if (auto* stack = other.GetComponentInParent<PlayerStackBrain>();
            stack && !brain->HasStack && !stack->isPicked) {
            if (FXManager* fx = FXManager::fx.Get()) fx->FX_StackPickUp(transform().position());
            brain->PlayerStackPicked(stack);
        }
    }
    // Without a stack, chaser triggers do nothing; only the solid contact counts then.
    if (brain->HasStack && other.CompareTag("AI")) {
        if (auto* ai = other.GetComponent<AIChaser_Brain>(); ai && LastCollidedAI != ai && !ai->InactiveAI) {
            LastCollidedAI = ai;
            if (FXManager* fx = FXManager::fx.Get()) fx->FX_AIDeath(transform().position());
            brain->PlayerAICollision(ai);
        }
    }
    if (other.CompareTag("EndTrigger")) {
        if (auto* end = other.GetComponent<LevelEndTrigger>()) {
            end->LevelCompleted();
            brain->LevelEndSequence();
        }
    }
}

}  // namespace game
