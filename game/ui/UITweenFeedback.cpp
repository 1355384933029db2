/*
 * Starts one tween on an interface object, chosen by kind, then applies the settings the kinds
 * share. Each kind first kills the tweens on the thing it drives (canvas group, transform or
 * graphic), so a replay replaces a running animation instead of competing with it. The callbacks
 * hold Refs and test them at each call, so a target that is gone by then is skipped.
 */
#include "game/ui/UITweenFeedback.h"

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace game {

void UITweenFeedback::PlayUI(rb::Vector3, float intensity) {
    rb::GameObject* o = target ? target.Get() : gameObject();
    rb::World* w = world();
    if (!o || !w) return;
    rb::TweenSystem& tweens = rb::TweenSystem::Of(*w);
    rb::Transform& t = o->transform();
    rb::Tween tween;
    switch (kind) {
        case UITweenKind::Fade: {
            auto* group = o->GetComponent<rb::CanvasGroup>();
            if (!group) group = o->AddComponent<rb::CanvasGroup>();
            tweens.Kill(group);
            if (!fromCurrent) group->SetAlpha(from.x);
            // A screen on its way out takes no more presses.
            group->SetInteractable(to.x > 0);
            rb::Ref<rb::CanvasGroup> ref(group);
            tween = tweens.To(
                group, [ref] { return ref ? ref->alpha : 0.0f; },
                [ref](float a) {
                    if (rb::CanvasGroup* g = ref.Get()) g->SetAlpha(a);
                },
                to.x, duration);
            break;
        }
        case UITweenKind::Move:
            tweens.Kill(t);
            // Placing the start pose after the kill keeps the old tween from writing over it.
            if (!fromCurrent) t.SetLocalPosition(from);
            tween = tweens.LocalMove(t, to, duration);
            break;
        case UITweenKind::Scale:
            tweens.Kill(t);
            if (!fromCurrent) t.SetLocalScale(from);
            tween = tweens.Scale(t, to, duration);
            break;
        case UITweenKind::Punch:
            // Over a running punch the scale would drift: finish that one first.
            tweens.Kill(t, true);
            // Intensity scales only the punch: a `to` of 0.2 at intensity 0.5 punches by 0.1.
            tween = tweens.PunchScale(t, to * intensity, duration);
            break;
        case UITweenKind::Color: {
            auto* g = o->GetComponent<rb::Graphic>();
            // Returning here also skips deactivateAtEnd, so an object without a graphic stays
            // active.
            if (!g) return;
            tweens.Kill(g);
            const rb::Color start = g->color, end = color;
            rb::Ref<rb::Graphic> ref(g);
            // The tween runs a plain fraction and the setter mixes the channels from the captured
            // start: red from 0.2 to 1.0 is 0.6 at fraction 0.5. `from` and fromCurrent play no
            // part.
            tween = tweens.To(
                g, [] { return 0.0f; },
                [ref, start, end](float f) {
                    if (rb::Graphic* gr = ref.Get())
                        gr->SetColor({start.r + (end.r - start.r) * f, start.g + (end.g - start.g) * f,
                                      start.b + (end.b - start.b) * f, start.a + (end.a - start.a) * f});
                },
                1.0f, duration);
            break;
        }
    }
    if (kind != UITweenKind::Punch) tween.SetEase(ease);
    tween.SetUnscaled(unscaled);
    if (deactivateAtEnd) {
        rb::Ref<rb::GameObject> ref(o);
        tween.OnComplete([ref] {
            if (rb::GameObject* go = ref.Get()) go->SetActive(false);
        });
    }
}

}  // namespace game
