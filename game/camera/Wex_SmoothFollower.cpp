/*
 * Three engine hooks feed one Follow step, and Mode lets only the matching hook through, so the
 * object moves in a single kind of tick. Start swaps in the ball as target, and CanFollow decides
 * between moving and resting.
 */
#include "game/camera/Wex_SmoothFollower.h"

#include "engine/camera/Focus.h"
#include "engine/core/World.h"
#include "game/ball/BasketBallBrain.h"
#include "game/flow/ReferenceManager.h"

namespace game {

void Wex_SmoothFollower::Start() {
    ReferenceManager* refs = ReferenceManager::rm.Get();
    // Without a manager or a ball, the authored FollowObj stays the target.
    if (refs && refs->Player_BasketBallBrain) FollowObj = &refs->Player_BasketBallBrain->gameObject();
}

void Wex_SmoothFollower::Update() {
    if (Mode != UpdateMode::EveryFrame) return rb::Component::Update();
    Follow(UpdateMode::EveryFrame);
}
void Wex_SmoothFollower::FixedUpdate() {
    if (Mode != UpdateMode::EveryPhysicsStep) return rb::Component::FixedUpdate();
    Follow(UpdateMode::EveryPhysicsStep);
}
void Wex_SmoothFollower::LateUpdate() {
    if (Mode != UpdateMode::AfterEveryFrame) return rb::Component::LateUpdate();
    Follow(UpdateMode::AfterEveryFrame);
}

void Wex_SmoothFollower::SetFollowing(bool on) {
    CanFollow = on;
    // Setting the flag alone would not do: Follow put the component to rest, so it has to be woken
    // to be ticked again.
    if (on && hasWorld()) rb::Focus::Of(world()).Wake(*this);
}

void Wex_SmoothFollower::Follow(UpdateMode tick) {
    if (!CanFollow) {
        rb::Focus::Of(world()).Rest(*this, transform().position(), -1);  // until SetFollowing
        return;
    }
    if (Mode != tick || !FollowObj) return;
    const rb::Vector3 target = FollowObj->transform().position() + FollowOffset;
    // 9999 × elapsed lands on the target for any real step and holds still while paused.
    transform().SetPosition(
        rb::Vector3::Lerp(transform().position(), target, 9999.0f * world().time().deltaTime()));
}

}  // namespace game
