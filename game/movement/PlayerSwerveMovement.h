// Swerve steering: while a press made in play is held, each frame's horizontal pointer movement
// becomes a sideways target next to the player; every physics step the position eases towards
// it. The movement is measured in pixels of a 540-wide screen and counted per 1/60 s (a drag in a
// frame no physics step follows waits for the next step), so a drag across the same share of the
// screen swerves the same at any density and frame rate. A step shifts the ball at most `maxStepShift`
// sideways and stops it `wallDistance` short of a plain static wall (an untagged collider without a body) in
// its way, so no drag or frame time carries it through one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "game/movement/PlayPress.h"

namespace game {

class PlayerSwerveMovement : public rb::Component {
  public:
    rb::Vector3 Delta{};
    rb::Vector3 lastMouseDelta{};  // the pointer position at the end of the previous frame
    rb::Vector3 DesiredPos{};
    rb::Vector3 transformPos{};
    rb::Vector3 RelativeDesiredPos{};
    rb::Vector3 zeroVector{};  // the smoothing's carried velocity, never reset
    bool isMoving = false;
    bool AllowMovement = true;
    float sidewaysSpeed = 4.5f;
    float smoothFactor = 0.12f;
    rb::Vector3 NewPos{};
    float maxStepShift = 0.45f;  // world units a physics step may move the ball sideways
    float wallDistance = 0.5f;   // the nearest the centre comes to a wall: the ball's radius

    const char* TypeName() const override { return "PlayerSwerveMovement"; }

  protected:
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void Move(bool DualMovement);
    void FixedForwardMovement();
    rb::Vector3 Pointer() const;
    // How far of `shift` the ball can move sideways from `from` before a wall.
    float FreeShift(rb::Vector3 from, float shift) const;

    PlayPress m_press;
    int m_stepsSinceTarget = 0;  // physics steps that eased towards the current target
};

}  // namespace game
