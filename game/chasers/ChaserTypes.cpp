/*
 * Binds text names to the members of the four chaser components, so that loaded content can fill
 * their fields and call their operations. Each component gets one chain of calls, and the text,
 * not the C++ identifier, is what content has to match.
 */
#include "game/chasers/ChaserTypes.h"

#include "engine/fx/Animator.h"
#include "engine/fx/Ragdoll.h"
#include "engine/sensors/RangeSensor.h"
#include "game/chasers/AIChaser_Animation.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/chasers/AIChaser_Movement.h"
#include "game/chasers/AIChaser_Sensors.h"

namespace game {

// Renaming a member in C++ leaves its text name as it was; changing the text breaks content that
// uses it, so odd spellings such as FolllowSpeed have to stay.
void RegisterChaserTypes(rb::Registries& r) {
    // JumpTowardsTarget and KillAI are also called directly by the sensors' dive and kill
    // handlers, so a change to either affects both routes.
    r.components.Register<AIChaser_Brain>("AIChaser_Brain")
        .Field("LeftHandPos", &AIChaser_Brain::LeftHandPos)
        .Field("RightHandPos", &AIChaser_Brain::RightHandPos)
        .Field("MinDistanceToGrab", &AIChaser_Brain::MinDistanceToGrab)
        .Field("HandMoveSpeed", &AIChaser_Brain::HandMoveSpeed)
        .Field("DieForce", &AIChaser_Brain::DieForce)
        .Field("JumpForce", &AIChaser_Brain::JumpForce)
        .Operation("JumpTowardsTarget", &AIChaser_Brain::JumpTowardsTarget)
        .Operation("KillAI", &AIChaser_Brain::KillAI)
        .Operation("BallOutofRange", &AIChaser_Brain::BallOutofRange);
    // The component references are left out because Awake looks them up, and NewPos because Move
    // overwrites it.
    r.components.Register<AIChaser_Movement>("AIChaser_Movement")
        .Field("doFollow", &AIChaser_Movement::doFollow)
        .Field("dontFollowIfBehind", &AIChaser_Movement::dontFollowIfBehind)
        .Field("FollowTarget", &AIChaser_Movement::FollowTarget)
        .Field("FolllowSpeed", &AIChaser_Movement::FolllowSpeed)
        .Operation("StopFollow", &AIChaser_Movement::StopFollow);
    // The three range sensors are fields because Awake does not look them up. The handlers are
    // operations so that sensor events can reach them by name.
    r.components.Register<AIChaser_Sensors>("AIChaser_Sensors")
        .Field("rs_Chase", &AIChaser_Sensors::rs_Chase)
        .Field("rs_Dive", &AIChaser_Sensors::rs_Dive)
        .Field("rs_Interactivity", &AIChaser_Sensors::rs_Interactivity)
        .Operation("DetectedToFollow", &AIChaser_Sensors::DetectedToFollow)
        .Operation("DetectedDive", &AIChaser_Sensors::DetectedDive)
        .Operation("DetectedInteractivity", &AIChaser_Sensors::DetectedInteractivity)
        .Operation("LostDetectedInteractivity", &AIChaser_Sensors::LostDetectedInteractivity)
        .Operation("DetectedKill", &AIChaser_Sensors::DetectedKill)
        .Operation("KillFlyAI", &AIChaser_Sensors::KillFlyAI);
    // Anim_Move is also called directly when the chase starts.
    r.components.Register<AIChaser_Animation>("AIChaser_Animation")
        .Field("anim", &AIChaser_Animation::anim)
        .Field("pm", &AIChaser_Animation::pm)
        .Operation("Anim_Move", &AIChaser_Animation::Anim_Move)
        .Operation("Anim_Dive", &AIChaser_Animation::Anim_Dive)
        .Operation("Anim_Die", &AIChaser_Animation::Anim_Die)
        .Operation("EscapedAIDive", &AIChaser_Animation::EscapedAIDive)
        .Operation("Ragdollify", &AIChaser_Animation::Ragdollify);
}

}  // namespace game
