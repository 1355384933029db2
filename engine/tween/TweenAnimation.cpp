/*
 * Turns the content fields into one paused tween on the target's transform. Start and the first
 * command sent through TweenPlayer both go through Ensure, so whichever comes first builds the
 * tween and the other finds it ready.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace rb {

void TweenAnimation::Start() {
    Ensure();
    if (autoPlay && m_tween.IsValid()) m_tween.Play();
}

bool TweenAnimation::Ensure() {
    if (m_killed || !hasWorld()) return false;
    if (m_built) return m_tween.IsValid();
    // Set before the target check, so a build that finds no target is not tried again.
    m_built = true;
    GameObject* obj = target ? target.Get() : &gameObject();
    if (!obj) return false;
    Transform& t = obj->transform();
    TweenSystem& tweens = TweenSystem::Of(world());
    // A relative end is worked out here, once: local x 2 with endValue x 3 ends at 5.
    switch (animationType) {
        case TweenAnimationType::Move:
            m_tween = tweens.Move(t, isRelative ? t.position() + endValue : endValue, duration);
            break;
        case TweenAnimationType::LocalMove:
            m_tween = tweens.LocalMove(t, isRelative ? t.localPosition() + endValue : endValue, duration);
            break;
        case TweenAnimationType::Rotate:
            m_tween = tweens.Rotate(t, isRelative ? t.eulerAngles() + endValue : endValue, duration);
            break;
        case TweenAnimationType::LocalRotate:
            m_tween =
                tweens.LocalRotate(t, isRelative ? t.localEulerAngles() + endValue : endValue, duration);
            break;
        case TweenAnimationType::Scale:
            m_tween = tweens.Scale(t, isRelative ? t.localScale() + endValue : endValue, duration);
            break;
        case TweenAnimationType::LocalMoveY:
            m_tween =
                tweens.LocalMoveY(t, isRelative ? t.localPosition().y + endValue.y : endValue.y, duration);
            break;
    }
    if (!easeCurve.empty())
        m_tween.SetEase(easeCurve);
    else
        m_tween.SetEase(ease);
    // Without auto-kill the handle outlives completion, so a later Restart or PlayBackwards still
    // reaches a live tween.
    m_tween.SetDelay(delay).SetLoops(loops, loopType).SetAutoKill(false).SetUnscaled(ignoreTimeScale);
    m_tween.Pause();  // commands and autoPlay decide when it runs
    return m_tween.IsValid();
}

}  // namespace rb
