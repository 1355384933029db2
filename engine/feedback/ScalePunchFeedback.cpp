#include "engine/feedback/ScalePunchFeedback.h"

#include "engine/tween/TweenSystem.h"

namespace rb {

void ScalePunchFeedback::PlayFeedback(Vector3, float intensity) {
    GameObject* o = target ? target.Get() : gameObject();
    World* w = world();
    if (!o || !w) return;
    TweenSystem& tweens = TweenSystem::Of(*w);
    // A punch over a running punch would start from the swollen scale and drift; finish it first.
    tweens.Kill(o->transform(), true);
    tweens.PunchScale(o->transform(), punch * intensity, duration, vibrato, elasticity);
}

}  // namespace rb
