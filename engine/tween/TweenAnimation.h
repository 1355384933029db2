// A tween set up in content: one property of one object (its own by default), with its ease,
// duration, delay and loops. The tween is built on the component's first frame from the pose the
// target has then, and is kept after it completes so that the nine commands keep working.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenPlayer.h"

namespace rb {

enum class TweenAnimationType { Move, LocalMove, Rotate, LocalRotate, Scale, LocalMoveY };

template <>
struct EnumNames<TweenAnimationType> {
    static constexpr std::array names{"Move", "LocalMove", "Rotate", "LocalRotate", "Scale", "LocalMoveY"};
};

class TweenAnimation : public TweenPlayer {
  public:
    const char* TypeName() const override { return "TweenAnimation"; }

    Ref<GameObject> target;  // null: this object
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    Vector3 endValue{};       // position, Euler degrees or scale; LocalMoveY reads y
    bool isRelative = false;  // endValue is added to the start value
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    AnimationCurve easeCurve;  // used instead of `ease` when it has keys
    int loops = 1;             // -1 for ever
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool ignoreTimeScale = false;

  protected:
    void Start() override;

  private:
    bool Ensure() override;
    bool m_built = false;
};

}  // namespace rb
