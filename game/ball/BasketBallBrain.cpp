/*
 * Turns pickups, contacts and trampolines into state changes and hands the physical work to the
 * neighbours. A pickup marks the stack, zeroes the loss timer and enters StackPicked; entering
 * NormalMode clears HasStack, after which Update counts the time since the loss. A chaser contact
 * reads both: a held stack is killed in the ball's place, and a bare ball dies only when the timer
 * has passed one second. The neighbours are tested before use, so a ball with some of them unset
 * still runs.
 */
#include "game/ball/BasketBallBrain.h"

#include "engine/core/World.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/effects/FXManager.h"
#include "game/level/Obstacle_Damager.h"
#include "game/level/PlayerStackBrain.h"
#include "game/movement/PlayerMovementController.h"
#include "game/movement/PlayerSwerveMovement.h"
#include "game/ui/UIManager.h"

namespace game {

// Fills only the drive and the steering; bbjrb and the trails are not looked up here and must be
// set from elsewhere.
void BasketBallBrain::Awake() {
    pmc = GetComponent<PlayerMovementController>();
    psm = GetComponentInParent<PlayerSwerveMovement>();
}

void BasketBallBrain::SetActive(const rb::Ref<rb::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void BasketBallBrain::Update() {
    // The timer stands still while a stack is held and resumes from the zero written at pickup, so
    // it measures the bare time only.
    if (!HasStack) TimeSinceLostStack += world().time().deltaTime();
    // The limiter never stays on in normal play, whatever routine switched it on.
    if (ActiveState == BasketBallStates::NormalMode && bbjrb && bbjrb->BounceLimiter &&
        bbjrb->BounceLimiter->activeSelf())
        bbjrb->BounceLimiter->SetActive(false);
}

void BasketBallBrain::SetIsDead(bool value) {
    // The flag is stored first because SetBallDead copies the brain's value and ignores its
    // argument; the other order would leave the bounce with the old one.
    m_isDead = value;
    if (bbjrb) bbjrb->SetBallDead(value);
}

// Safe to repeat for the trails, since each case sets all three outright instead of toggling them.
// Flying leaves HasStack, the speed lines and the limiter as they were.
void BasketBallBrain::SetState(BasketBallStates State) {
    ActiveState = State;
    FXManager* fx = FXManager::fx.Get();
    switch (State) {
        case BasketBallStates::Flying:
            SetActive(NormalTrail, false);
            SetActive(TinyTrail, false);
            SetActive(FeverTrail, true);
            break;
        case BasketBallStates::StackPicked:
            if (fx) fx->FXSpeedLines(true);
            if (pmc) pmc->SetMovementState(BasketBallStates::StackPicked);
            if (bbjrb) bbjrb->RestartBounceLimiter(false);
            SetActive(NormalTrail, false);
            SetActive(TinyTrail, true);
            SetActive(FeverTrail, false);
            break;
        case BasketBallStates::NormalMode:
            if (fx) fx->FXSpeedLines(false);
            // ActiveStack keeps its old reference, so HasStack must be read with it to know
            // whether a stack is really held.
            HasStack = false;
            if (pmc) pmc->SetMovementState(BasketBallStates::NormalMode);
            SetActive(NormalTrail, true);
            SetActive(TinyTrail, false);
            SetActive(FeverTrail, false);
            if (bbjrb && bbjrb->BounceLimiter) bbjrb->BounceLimiter->SetActive(false);
            break;
        case BasketBallStates::DeadState:
        case BasketBallStates::TrampolineTransition:
            SetActive(NormalTrail, true);
            SetActive(TinyTrail, false);
            SetActive(FeverTrail, false);
            if (bbjrb && bbjrb->BounceLimiter) bbjrb->BounceLimiter->SetActive(false);
            break;
    }
}

// Changes effects only: ActiveState and TinyTrail are left alone, and the next SetState overrides
// the trails chosen here.
void BasketBallBrain::FeverMode(bool FeverEnabled) {
    FXManager* fx = FXManager::fx.Get();
    if (FeverEnabled) {
        SetActive(NormalTrail, false);
        SetActive(FeverTrail, true);
        if (fx) fx->FXSpeedLines(true);
    } else {
        if (fx) fx->FXSpeedLines(false);
        SetActive(FeverTrail, false);
        SetActive(NormalTrail, true);
    }
}

void BasketBallBrain::SetTrampolineState(bool isCOmpleted) {
    if (!bbjrb) return;
    if (!isCOmpleted) {
        bbjrb->BallFrozen = true;
        bbjrb->StartRoutine(bbjrb->FreezeUnfreezeBallCo(true));
        SetActive(NormalTrail, true);
        SetActive(TinyTrail, false);
        SetActive(FeverTrail, false);
    } else {
        bbjrb->BallFrozen = false;
        bbjrb->StartRoutine(bbjrb->FreezeUnfreezeBallCo(false));
    }
}

void BasketBallBrain::PlayerStackPicked(PlayerStackBrain* playerStack) {
    // A stack can be touched again while it is carried; the isPicked test keeps such a contact
    // from restarting the pickup.
    if (!playerStack || playerStack->isPicked) return;
    playerStack->isPicked = true;
    HasStack = true;
    ActiveStack = playerStack;
    playerStack->PickBall(this);
    TimeSinceLostStack = 0.0f;
    SetState(BasketBallStates::StackPicked);
}

void BasketBallBrain::PlayerObstacleCollision(Obstacle_Damager* obd, rb::Vector3 AwayDirection) {
    if (!obd) return;
    switch (obd->ObstacleDamageType) {
        case Obstacle_Damager::DamageType::push:
            if (FXManager* fx = FXManager::fx.Get()) fx->FX_AIDeath(transform().position());
            // The impulse runs against AwayDirection: (0, 0, 1) with a PushForce of 5 gives (0, 0,
            // -5).
            if (pmc) pmc->ApplyImpulse(-AwayDirection * obd->PushForce);
            break;
        case Obstacle_Damager::DamageType::kill:
            BallKilleD();
            if (bbjrb) bbjrb->BallDiscarded(bbjrb->transform().position());
            break;
        default:
            break;  // an authored value outside the kinds does nothing
    }
}

void BasketBallBrain::PlayerAICollision(AIChaser_Brain* aiBrain) {
    if (!aiBrain) return;
    // Set before the outcome is known, so this chaser is spent even when the stack takes the hit
    // or the timer spares the ball.
    aiBrain->InactiveAI = true;
    if (HasStack && ActiveStack) {
        ActiveStack->KillStack();
        return;
    }
    // A contact 0.8 seconds after the loss does nothing more, one at 1.2 seconds kills. The timer
    // starts at zero, so the ball is also spared during its first second.
    if (TimeSinceLostStack > 1.0f) BallPermaDeath(aiBrain);
}

void BasketBallBrain::BallPermaDeath(AIChaser_Brain* aiBrain) {
    BallKilleD();
    if (!aiBrain) return;
    rb::Transform& body = bbjrb ? bbjrb->transform() : transform();
    const BasketBallCollisionType answer = aiBrain->BasketBallCollision(body, this);
    // The chaser has already answered by now. Without a bounce component, or outside NormalMode,
    // neither the dead flag nor the physical reaction follows.
    if (!bbjrb || bbjrb->ActiveState() != BasketBallStates::NormalMode) return;
    SetIsDead(true);
    switch (answer) {
        case BasketBallCollisionType::Capture:
            bbjrb->BallCaptured();
            break;
        case BasketBallCollisionType::thrown:
            bbjrb->BallDiscarded(bbjrb->transform().position());
            break;
        default:
            break;
    }
}

// Stops both forward drive and steering but leaves the dead flag to the caller.
void BasketBallBrain::BallKilleD() {
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_PlayerDeath(transform().position());
    SetActive(NormalTrail, false);
    if (pmc) pmc->canMove = false;
    if (psm) psm->AllowMovement = false;
}

void BasketBallBrain::LevelEndSequence() {
    if (pmc) pmc->ForceMove = true;
    if (psm) psm->AllowMovement = false;
    if (UIManager* ui = UIManager::UIMInstance.Get()) ui->OnLoad_GameCompletedUI();
}

}  // namespace game
