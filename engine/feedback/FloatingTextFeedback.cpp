#include "engine/feedback/FloatingTextFeedback.h"

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/WorldText.h"

namespace rb {

namespace {
// One text object: a world text, nothing else.
class TextPrefab final : public Prefab {
  public:
    bool Stage(StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<GameObject>("FloatingText"));
        out.back()->AddComponent<WorldText>();
        return true;
    }
    const std::string& name() const override { return m_name; }

  private:
    std::string m_name = "(floating text)";
};

const std::shared_ptr<const Prefab>& TextTemplate() {
    static const std::shared_ptr<const Prefab> prefab = std::make_shared<TextPrefab>();
    return prefab;
}
}  // namespace

void FloatingTextFeedback::PoolNeeds(std::vector<Need>& out) const {
    out.push_back({TextTemplate(), 3});  // a text lives a second or so: plays may overlap
}

void FloatingTextFeedback::SetTargetTransform(Transform* anchor) {
    targetTransform = anchor ? &anchor->gameObject() : nullptr;
}

void FloatingTextFeedback::PlayFeedback(Vector3 position, float) {
    World* w = world();
    if (!w) return;
    Vector3 at = position;
    Transform* anchor = nullptr;
    switch (positionMode) {
        case FloatingTextPosition::PlayPosition:
            break;
        case FloatingTextPosition::TargetTransform:
            // The text rides on its anchor: one under the camera keeps it at one place on the
            // screen however far the camera travels while it shows. Without an anchor the play
            // position stands in, so the text still shows.
            if (GameObject* t = targetTransform.Get()) {
                anchor = &t->transform();
                at = anchor->position();
            }
            break;
        case FloatingTextPosition::OwnerPosition:
            if (GameObject* g = gameObject()) at = g->transform().position();
            break;
    }
    at += offset;
    ObjectPool& pool = ObjectPool::Of(*w);
    GameObject* textObject = pool.Spawn(TextTemplate(), at, Quaternion::Identity(), anchor);
    if (!textObject) return;
    auto* label = textObject->GetComponent<WorldText>();
    label->SetText(text);
    label->SetColor(color);
    label->size = size;
    m_last = textObject;
    ++m_shown;
    // The motion belongs to the text object itself: it ends with the text, not with the list's
    // owner, and never reaches back into this feedback.
    label->StopAllRoutines();
    const Vector3 start = anchor ? textObject->transform().localPosition() : at;
    label->StartRoutine(
        Animate(Ref<GameObject>(textObject), start, anchor != nullptr, color, lifetime, riseDistance, fade));
}

Routine FloatingTextFeedback::Animate(Ref<GameObject> textRef, Vector3 start, bool local, Color base,
                                      float lifetime, float riseDistance, bool fade) {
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
        const Vector3 p = start + Vector3::Up() * (riseDistance * rise);
        if (local)
            o->transform().SetLocalPosition(p);  // rising along the anchor's up
        else
            o->transform().SetPosition(p);
        if (auto* label = o->GetComponent<WorldText>()) {
            Color c = base;
            if (fade) c.a = base.a * Mathf::Clamp01(2 - 2 * f);
            label->SetColor(c);
        }
        if (f >= 1) {
            ObjectPool::Of(*w).Despawn(o);
            co_return;
        }
    }
}

}  // namespace rb
