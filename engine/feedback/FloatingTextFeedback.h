// Shows a text that rises and fades, at the play position, on a target transform (moving with
// it), or at the owner's object. The text objects come from the object pool (made ready at a load) and go
// back to it when their text has faded.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoolUser.h"
#include "engine/feedback/Feedback.h"

namespace rb {

enum class FloatingTextPosition { PlayPosition, TargetTransform, OwnerPosition };
template <>
struct EnumNames<FloatingTextPosition> {
    static constexpr std::array names{"PlayPosition", "TargetTransform", "OwnerPosition"};
};

class FloatingTextFeedback : public Feedback, public PoolUser {
  public:
    const char* TypeName() const override { return "FloatingText"; }

    std::string text = "+1";          // the text value
    Ref<GameObject> targetTransform;  // anchor in TargetTransform mode
    FloatingTextPosition positionMode = FloatingTextPosition::PlayPosition;
    Vector3 offset{};
    float riseDistance = 1.5f;
    float lifetime = 1;
    Color color = Color::White();
    float size = 1;
    bool fade = true;

    void SetText(std::string value) { text = std::move(value); }
    void SetTargetTransform(Transform* anchor);
    void PlayFeedback(Vector3 position, float intensity) override;

    void PoolNeeds(std::vector<Need>& out) const override;

    int shownCount() const { return m_shown; }
    GameObject* lastText() const { return m_last.Get(); }

  private:
    // `start` is local to the text's parent when `local` (a text riding on its anchor).
    static Routine Animate(Ref<GameObject> text, Vector3 start, bool local, Color base, float lifetime,
                           float riseDistance, bool fade);
    Ref<GameObject> m_last;
    int m_shown = 0;
};

}  // namespace rb
