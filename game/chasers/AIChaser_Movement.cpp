/*
 * Chases and faces a target once per physics step. A detection stores the target and raises
 * doFollow, and FixedUpdate then reads both, moving only while the flag is up but turning as long
 * as a target is held. StopFollow clears both, so the turning ends too.
 */
#include "game/chasers/AIChaser_Movement.h"

#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/chasers/AIChaser_Animation.h"
#include "game/chasers/AIChaser_Brain.h"

namespace game {

void AIChaser_Movement::Awake() {
    rb = GetComponent<::rb::Rigidbody>();
    aicAnim = GetComponent<AIChaser_Animation>();
    aicb = GetComponent<AIChaser_Brain>();
}

void AIChaser_Movement::DetectedInitialize(::rb::GameObject* target) {
    doFollow = true;
    FollowTarget = target;
}

void AIChaser_Movement::StopFollow() {
    doFollow = false;
    FollowTarget = nullptr;
}

void AIChaser_Movement::FixedUpdate() {
    ::rb::GameObject* target = FollowTarget.Get();
    const AIChaser_Brain* brain = aicb.Get();
    // A chaser without a brain still runs; only a brain marked inactive stops it.
    if (!target || (brain && brain->InactiveAI)) return;
    if (doFollow) Move(target->transform());
    Face(target->transform());
}

void AIChaser_Movement::Move(const ::rb::Transform& target) {
    const float step = world().time().fixedDeltaTime();
    const ::rb::Vector3 p = transform().position();
    // Covers a share of the remaining gap, so the chaser slows as it nears: at speed 1.5 and a
    // 0.02 s step, 3%, or 0.3 of a 10 unit gap.
    NewPos = ::rb::Vector3::Lerp(p, target.position(), FolllowSpeed * step);
    // The ball has passed: a chaser runs back at it, never after it.
    if (dontFollowIfBehind && !(NewPos.z < p.z)) return;
    transform().SetPosition(::rb::Vector3::SmoothDamp(p, NewPos, zeroVector, 0.01f, step));
}

void AIChaser_Movement::Face(const ::rb::Transform& target) {
    const ::rb::Vector3 d = target.position() - transform().position();
    // Height is dropped so that a bouncing ball does not tilt the chaser.
    const ::rb::Vector3 level{d.x, 0.0f, d.z};
    if (level.SqrMagnitude() < 1e-8f) return;  // right above or below: no direction to face
    transform().SetRotation(::rb::Quaternion::LookRotation(level, ::rb::Vector3::Up()));
}

}  // namespace game
