/*
 * Tells the registries which component and feedback types content may name, and which of their
 * members it can reach. Each registration returns a builder, and chained calls on it tie a content
 * name to a member pointer: Field for authored values, Operation for methods that a binding can
 * call. The two halves meet at run time, because a feedback such as Call invokes operations
 * registered here on components. Feedbacks go through RegisterFeedback, which first adds the
 * fields every item shares.
 */
#include "engine/feedback/FeedbackTypes.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/feedback/CallFeedback.h"
#include "engine/feedback/CameraShakeFeedback.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/feedback/FloatingTextFeedback.h"
#include "engine/feedback/HapticFeedback.h"
#include "engine/feedback/ItemCallFeedback.h"
#include "engine/feedback/ParticlesFeedback.h"
#include "engine/feedback/ProgressBar.h"
#include "engine/feedback/ScalePunchFeedback.h"
#include "engine/feedback/SetActiveFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/feedback/TweenCommandFeedback.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Blast.h"
#include "engine/fx/Fracture.h"
#include "engine/fx/Ragdoll.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenPath.h"
#include "engine/ui/Image.h"

namespace rb {

namespace {
// Adds one shared set of playback operations to a component's builder. T must have all nine
// methods under these names, or the build stops at the missing one. B is deduced from the
// argument, but T appears in no parameter and so has to be spelled out by the caller.
template <class T, class B>
void Commands(B& b) {
    // Since both tween components get their names from here, a binding that names "Restart" is
    // written the same way for either; a command added here must exist on both.
    b.Operation("Play", &T::Play)
        .Operation("PlayBackwards", &T::PlayBackwards)
        .Operation("PlayForward", &T::PlayForward)
        .Operation("Pause", &T::Pause)
        .Operation("TogglePause", &T::TogglePause)
        .Operation("Rewind", &T::Rewind)
        .Operation("Restart", &T::Restart)
        .Operation("Complete", &T::Complete)
        .Operation("Kill", &T::Kill);
}
}  // namespace

// The strings are what authored content uses, so changing one breaks content that names it, while
// a C++ member can be renamed freely if its string stays. Run this before reading content that
// uses these types.
void RegisterFeedbackTypes(Registries& r) {
    // --- components
    auto anim = r.components.Register<TweenAnimation>("TweenAnimation")
                    .Field("target", &TweenAnimation::target)
                    .Field("animationType", &TweenAnimation::animationType)
                    .Field("endValue", &TweenAnimation::endValue)
                    .Field("isRelative", &TweenAnimation::isRelative)
                    .Field("duration", &TweenAnimation::duration)
                    .Field("delay", &TweenAnimation::delay)
                    .Field("ease", &TweenAnimation::ease)
                    .Field("easeCurve", &TweenAnimation::easeCurve)
                    .Field("loops", &TweenAnimation::loops)
                    .Field("loopType", &TweenAnimation::loopType)
                    .Field("autoPlay", &TweenAnimation::autoPlay)
                    .Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale);
    // The builder is kept in a local so that the shared commands can be appended after the type's
    // own fields.
    Commands<TweenAnimation>(anim);
    // The field set is not the same as TweenAnimation's: endValue, isRelative, easeCurve and
    // ignoreTimeScale are not registered for a path, and waypoints, local, pathType, closed and
    // orientToPath exist only here.
    auto path = r.components.Register<TweenPath>("TweenPath")
                    .Field("target", &TweenPath::target)
                    .Field("waypoints", &TweenPath::waypoints)
                    .Field("local", &TweenPath::local)
                    .Field("pathType", &TweenPath::pathType)
                    .Field("closed", &TweenPath::closed)
                    .Field("duration", &TweenPath::duration)
                    .Field("delay", &TweenPath::delay)
                    .Field("ease", &TweenPath::ease)
                    .Field("loops", &TweenPath::loops)
                    .Field("loopType", &TweenPath::loopType)
                    .Field("autoPlay", &TweenPath::autoPlay)
                    .Field("orientToPath", &TweenPath::orientToPath);
    Commands<TweenPath>(path);
    // UpdateBar is an operation, not a field: content reaches it through a binding with the
    // component, the operation name and its arguments.
    r.components.Register<ProgressBar>("ProgressBar")
        .Field("fillImage", &ProgressBar::fillImage)
        .Field("fillTransform", &ProgressBar::fillTransform)
        .Field("speed", &ProgressBar::speed)
        .Operation("UpdateBar", &ProgressBar::UpdateBar);
    r.components.Register<Animator>("Animator")
        .Field("clips", &Animator::clips)
        .Field("speed", &Animator::speed)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger);
    r.components.Register<Ragdoll>("Ragdoll")
        .Field("deathImpulse", &Ragdoll::deathImpulse)
        .Operation("SwitchToDead", &Ragdoll::SwitchToDead);
    r.components.Register<Fracture>("Fracture")
        .Field("fragmentMass", &Fracture::fragmentMass)
        .Field("fragmentSize", &Fracture::fragmentSize)
        .Field("fragmentLife", &Fracture::fragmentLife)
        .Field("fragmentFade", &Fracture::fragmentFade)
        .Operation("Prepare", &Fracture::Prepare);
    // No feedback type here is dedicated to Blast; a list can set one off with a Call item whose
    // binding names the operation "Detonate".
    r.components.Register<Blast>("Blast")
        .Field("radius", &Blast::radius)
        .Field("force", &Blast::force)
        .Field("upwards", &Blast::upwards)
        .Operation("Detonate", &Blast::Detonate);

    // --- feedbacks
    RegisterFeedback<SetActiveFeedback>(r, "SetActive")
        .Field("target", &SetActiveFeedback::target)
        .Field("mode", &SetActiveFeedback::mode);
    // Only the type's own field is chained, since active, initialDelay and label are already on
    // the builder that RegisterFeedback returns.
    RegisterFeedback<CallFeedback>(r, "Call").Field("call", &CallFeedback::call);
    // The registered name is "CallItem" although the class is ItemCallFeedback; content has to use
    // the string.
    RegisterFeedback<ItemCallFeedback>(r, "CallItem").Field("call", &ItemCallFeedback::call);
    RegisterFeedback<SoundFeedback>(r, "Sound")
        .Field("sound", &SoundFeedback::sound)
        .Field("volume", &SoundFeedback::volume);
    RegisterFeedback<ParticlesFeedback>(r, "Particles")
        .Field("particles", &ParticlesFeedback::particles)
        .Field("mode", &ParticlesFeedback::mode)
        .Field("emitCount", &ParticlesFeedback::emitCount)
        .Field("moveToPosition", &ParticlesFeedback::moveToPosition);
    RegisterFeedback<FloatingTextFeedback>(r, "FloatingText")
        .Field("text", &FloatingTextFeedback::text)
        .Field("targetTransform", &FloatingTextFeedback::targetTransform)
        .Field("positionMode", &FloatingTextFeedback::positionMode)
        .Field("offset", &FloatingTextFeedback::offset)
        .Field("riseDistance", &FloatingTextFeedback::riseDistance)
        .Field("lifetime", &FloatingTextFeedback::lifetime)
        .Field("color", &FloatingTextFeedback::color)
        .Field("size", &FloatingTextFeedback::size)
        .Field("fade", &FloatingTextFeedback::fade);
    // With amplitude 0.5 and duration 0.2, a list played at intensity 2 adds a shake of amplitude
    // 1.0 for 0.2; intensity leaves the duration alone. A null camera means the first active one
    // found.
    RegisterFeedback<CameraShakeFeedback>(r, "CameraShake")
        .Field("camera", &CameraShakeFeedback::camera)
        .Field("amplitude", &CameraShakeFeedback::amplitude)
        .Field("duration", &CameraShakeFeedback::duration);
    RegisterFeedback<HapticFeedback>(r, "Haptic").Field("pattern", &HapticFeedback::pattern);
    RegisterFeedback<ScalePunchFeedback>(r, "ScalePunch")
        .Field("target", &ScalePunchFeedback::target)
        .Field("punch", &ScalePunchFeedback::punch)
        .Field("duration", &ScalePunchFeedback::duration)
        .Field("vibrato", &ScalePunchFeedback::vibrato)
        .Field("elasticity", &ScalePunchFeedback::elasticity);
    RegisterFeedback<TweenCommandFeedback>(r, "TweenCommand")
        .Field("animation", &TweenCommandFeedback::animation)
        .Field("path", &TweenCommandFeedback::path)
        .Field("command", &TweenCommandFeedback::command);
}

}  // namespace rb
