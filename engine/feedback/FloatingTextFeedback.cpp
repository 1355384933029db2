#include "engine/feedback/FloatingTextFeedback.h"

#include "engine/core/World.h"
#include "engine/render/WorldText.h"

namespace rb {

void FloatingTextFeedback::SetTargetTransform(Transform* anchor) {
    targetTransform = anchor ? &anchor->gameObject() : nullptr;
}

void FloatingTextFeedback::PlayFeedback(Vector3 position, float) {
    World* w = world();
    if (!w) return;
    Vector3 at = position;
    switch (positionMode) {
        case FloatingTextPosition::PlayPosition:
            break;
        case FloatingTextPosition::TargetTransform:
            // Without an anchor the play position stands in, so the text still shows.
            if (GameObject* t = targetTransform.Get()) at = t->transform().position();
            break;
        case FloatingTextPosition::OwnerPosition:
            if (GameObject* g = gameObject()) at = g->transform().position();
            break;
    }
    at += offset;
    // A finished text object (inactive) is reused; otherwise a new one is made.
    GameObject* textObject = nullptr;
    for (const Ref<GameObject>& r : m_texts)
        if (GameObject* o = r.Get(); o && !o->activeSelf()) {
            textObject = o;
            break;
        }
    if (!textObject) {
        std::erase_if(m_texts, [](const Ref<GameObject>& r) { return !r; });
        textObject = w->CreateObject("FloatingText");
        textObject->AddComponent<WorldText>();
        m_texts.emplace_back(textObject);
    }
    auto* label = textObject->GetComponent<WorldText>();
    label->SetText(text);
    label->SetColor(color);
    label->size = size;
    textObject->transform().SetPosition(at);
    textObject->SetActive(true);
    m_last = textObject;
    ++m_shown;
    // The motion belongs to the text object itself: it ends with the text, not with the list's
    // owner, and never reaches back into this feedback.
    label->StopAllRoutines();
    label->StartRoutine(Animate(Ref<GameObject>(textObject), at, color, lifetime, riseDistance, fade));
}

Routine FloatingTextFeedback::Animate(Ref<GameObject> textRef, Vector3 start, Color base, float lifetime,
                                      float riseDistance, bool fade) {
    float age = 0;
    while (true) {
        co_await WaitNextFrame{};
        GameObject* o = textRef.Get();
        World* w = o ? o->world() : nullptr;
        if (!o || !w) co_return;
        age += w->time().deltaTime();
        const float f = lifetime > 0 ? Mathf::Clamp01(age / lifetime) : 1.0f;
        // Rises quickly at first and settles (out-quad), fading over the second half.
        const float rise = 1 - (1 - f) * (1 - f);
        o->transform().SetPosition(start + Vector3::Up() * (riseDistance * rise));
        if (auto* label = o->GetComponent<WorldText>()) {
            Color c = base;
            if (fade) c.a = base.a * Mathf::Clamp01(2 - 2 * f);
            label->SetColor(c);
        }
        if (f >= 1) {
            o->SetActive(false);
            co_return;
        }
    }
}

}  // namespace rb
