#include "game/movement/BounceBall.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void BounceBall::Start() {
    if (playOnStart) JumpUp();
}

void BounceBall::Update() {
    transform().SetLocalPosition({0.0f, CurrentY, 0.0f});
}

void BounceBall::JumpUp() {
    rb::Tween t = rb::TweenSystem::Of(world()).To(
        this, [this] { return CurrentY; }, [this](float v) { CurrentY = v; }, JumpPower, JumpDuration);
    // A curve without keys would hold the start value; the tween's own ease stands in for it.
    if (!JumpAnimCurve.empty()) t.SetEase(JumpAnimCurve);
    t.OnComplete([this] { OnJumpFinish(); });
}

void BounceBall::OnJumpFinish() {
    rb::TweenSystem::Of(world())
        .To(
            this, [this] { return CurrentY; }, [this](float v) { CurrentY = v; }, 0.0f, FallDuration)
        .SetEase(FallEase)
        .OnComplete([this] { JumpUp(); });
}

}  // namespace game
