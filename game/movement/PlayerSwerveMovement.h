// Swerve steering: while a press made in play is held, each frame's horizontal pointer movement
// in raw pixels becomes a sideways target next to the player; every physics step the position
// eases towards it.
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

    const char* TypeName() const override { return "PlayerSwerveMovement"; }

  protected:
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void Move(bool DualMovement);
    void FixedForwardMovement();
    rb::Vector3 Pointer() const;

    PlayPress m_press;
};

}  // namespace game
