// An interface animation as a feedback: fades a branch (through its canvas group), moves or
// scales an element between two poses, punches its scale, or tweens a graphic's colour. Interface
// tweens run on real time by default, so a panel opened just before the pause freezes time still
// finishes its entrance.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "game/ui/UIFeedback.h"

namespace game {

enum class UITweenKind { Fade, Move, Scale, Punch, Color };

class UITweenFeedback : public UIFeedback {
  public:
    const char* TypeName() const override { return "UITween"; }

    UITweenKind kind = UITweenKind::Fade;
    rb::Ref<rb::GameObject> target;  // null: the list owner's object
    // Fade: x is the alpha. Move: local positions (offsets of the element). Scale: local scales.
    // Punch: `to` is the punch. Color: unused.
    rb::Vector3 from{0, 0, 0};
    rb::Vector3 to{1, 1, 1};
    bool fromCurrent = false;              // start where the target stands instead of at `from`
    rb::Color color = rb::Color::White();  // Color: the end colour of the target's graphic
    float duration = 0.3f;
    rb::Ease ease = rb::Ease::OutQuad;
    bool unscaled = true;
    bool deactivateAtEnd = false;  // the target is switched off when the tween completes

  protected:
    void PlayUI(rb::Vector3 position, float intensity) override;
};

}  // namespace game

template <>
struct rb::EnumNames<game::UITweenKind> {
    static constexpr std::array names{"Fade", "Move", "Scale", "Punch", "Color"};
};
