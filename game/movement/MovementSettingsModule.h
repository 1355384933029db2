// A settings holder with two presets: the main values (`Default`) and the `b_` values
// (`BasicSwerve`), which replace their namesakes on creation when that preset is chosen.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace game {

enum class MovementSettings { Default = 0, BasicSwerve = 1 };

class MovementSettingsModule : public rb::Component {
  public:
    float forwardSpeed = 1.0f;
    float sidewaysSpeed = 0.15f;
    float smoothFactor = 0.1f;
    rb::Vector2 m_Boundary{-2.0f, 2.0f};
    bool AutoMove = false;
    bool autoResetRotation = false;
    float rotationFactor = 10.0f;
    float rotationLimits = 15.0f;
    float rotationSpeed = 10.0f;
    MovementSettings activeMovementSettings = MovementSettings::Default;

    // The BasicSwerve preset.
    float b_forwardSpeed = 1.0f;
    float b_sidewaysSpeed = 0.15f;
    float b_smoothFactor = 0.1f;
    rb::Vector2 b_m_Boundary{-2.0f, 2.0f};
    bool b_AutoMove = false;
    bool b_autoResetRotation = false;
    float b_rotationFactor = 10.0f;
    float b_rotationLimits = 15.0f;
    float b_rotationSpeed = 10.0f;
    bool b_rotateMesh = false;  // no namesake: never copied

    const char* TypeName() const override { return "MovementSettingsModule"; }

  protected:
    void Awake() override;
};

}  // namespace game

template <>
struct rb::EnumNames<game::MovementSettings> {
    static constexpr std::array names{"Default", "BasicSwerve"};
};
