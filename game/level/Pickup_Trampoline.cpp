/*
 * Sends the ball that enters the trigger either into a single impulse or along a jump tween. A
 * controlled jump switches the ball's trampoline state, saves its active state in oldState and
 * opens m_open. It closes through Land, reached from the tween's per-update distance check or from
 * a timed guard.
 */
#include "game/level/Pickup_Trampoline.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenSystem.h"
#include "game/ball/BasketBallBrain.h"
#include "game/effects/FXManager.h"
#include "game/movement/PlayerMovementController.h"

namespace game {

void Pickup_Trampoline::OnTriggerEnter(rb::Collider& other) {
    if (!other.gameObject().CompareTag("BasketBall")) return;
    auto* brain = other.gameObject().GetComponentInParent<BasketBallBrain>();
    if (!brain) return;
    PlayerBasketBall = brain;
    PerformJump();
}

void Pickup_Trampoline::PerformJump() {
    BasketBallBrain* ball = PlayerBasketBall.Get();
    if (!ball) return;
    if (!isControlled) {
        if (ball->pmc) ball->pmc->ApplyImpulse(UnControlledJumpForce);
        if (FXManager* fx = FXManager::fx.Get()) fx->FX_TrampolineTakeoff(transform().position());
        if (world().trace().enabled())
            world().trace().Event("trampoline", {{"object", gameObject().name}, {"phase", "kick"}});
        return;
    }
    // Without LandedPos the ball comes down on the trampoline itself. CheckCompleted then returns
    // early, so the guard is what ends the jump.
    const rb::Vector3 landing = LandedPos ? LandedPos->transform().position() : transform().position();
    rb::Tween jump = rb::TweenSystem::Of(world()).Jump(ball->transform(), landing, JumpHeight, 1,
                                                       JumpDurationMultiplier, false);
    if (!JumpCurve.empty()) jump.SetEase(JumpCurve);
    // The callback holds a Ref and tests it, as the tween may outlive this component.
    jump.OnUpdate([self = rb::Ref<Pickup_Trampoline>(this)] {
        if (Pickup_Trampoline* t = self.Get()) t->CheckCompleted();
    });
    ball->SetTrampolineState(false);
    oldState = ball->ActiveState;
    m_open = true;
    ++m_jump;
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_TrampolineTakeoff(transform().position());
    if (world().trace().enabled())
        world().trace().Event(
            "trampoline",
            {{"object", gameObject().name}, {"phase", "takeoff"}, {"state", static_cast<int>(oldState)}});
    // The jump number ties the guard to this take-off. With a duration of 1 and a guard time of
    // 0.5, it wakes after 1.5 seconds; if a second jump began at 1.2, m_jump no longer matches and
    // that jump is left alone. A negative duration counts as 0.
    StartRoutine(LandingGuardCo(m_jump, std::max(0.0f, JumpDurationMultiplier) + LandingGuardTime));
}

void Pickup_Trampoline::CheckCompleted() {
    BasketBallBrain* ball = PlayerBasketBall.Get();
    if (!ball || !LandedPos) return;
    if ((LandedPos->transform().position() - ball->transform().position()).Magnitude() <= 0.05f)
        Land("landed");
}

void Pickup_Trampoline::Land(const char* how) {
    BasketBallBrain* ball = PlayerBasketBall.Get();
    // Closed before the ball is tested, so a vanished ball cannot leave the jump open.
    m_open = false;
    if (!ball) return;
    // The tween is stopped first; otherwise it could go on moving a ball that has its own state
    // back.
    rb::TweenSystem::Of(world()).Kill(ball->transform());
    ball->SetTrampolineState(true);
    ball->SetState(oldState);
    if (world().trace().enabled())
        world().trace().Event(
            "trampoline",
            {{"object", gameObject().name}, {"phase", how}, {"state", static_cast<int>(oldState)}});
}

rb::Routine Pickup_Trampoline::LandingGuardCo(std::uint32_t jump, float after) {
    co_await rb::WaitSeconds{after};
    if (m_open && m_jump == jump) Land("guard");
}

}  // namespace game
