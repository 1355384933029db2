// A stand-alone drag steering with forward motion: each frame the pointer's horizontal movement
// in raw pixels and the forward speed make an offset from the object's position, and every
// physics step the object is brought towards it in one of four ways (`MyMovementType`). Space
// gives the physics body a jump. Needs a Rigidbody on its own object for MethA, MethB and Jump.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {
class Rigidbody;
}

namespace game {

enum class MovementType { MethA = 0, MethB = 1, MethC = 2, MethD = 3 };

class MovementSwerveForwardModule : public rb::Component {
  public:
    MovementType MyMovementType = MovementType::MethA;
    rb::Vector3 Delta{};               // last pointer movement, pixels
    rb::Vector3 lastMouseDelta{};      // the pointer position at the end of the previous frame
    rb::Vector3 DesiredPos{};          // the frame's offset
    rb::Vector3 transformPos{};        // the position the offset was taken from
    rb::Vector3 RelativeDesiredPos{};  // transformPos + DesiredPos
    rb::Vector3 zeroVector{};          // MethB's carried smoothing velocity
    float forwardSpeed = 1.0f;
    float sidewaysSpeed = 0.15f;  // world units per pixel
    float smoothFactor = 0.1f;    // MethC's fraction or MethD's largest step per physics step
    float SmoothDampSpeed = 0.1f;
    rb::Vector3 JumpForce{};  // a velocity change

    void Jump();
    // Stops the body, clears the vectors and puts the object at (0, 100, 0).
    void ResetAll();

    const char* TypeName() const override { return "MovementSwerveForwardModule"; }
    bool isMoving() const { return m_moving; }

  protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void Move();
    rb::Vector3 Pointer() const;
    rb::Rigidbody* Body();

    rb::Ref<rb::Rigidbody> m_body;
    float m_forwardSpeed = 0;  // copied at the end of each frame for the next one
    bool m_moving = false;
    bool m_reportedNoBody = false;
};

}  // namespace game

template <>
struct rb::EnumNames<game::MovementType> {
    static constexpr std::array names{"MethA", "MethB", "MethC", "MethD"};
};
