// The live tuning panel of the swerve steering: every frame, and at once whenever one of its two
// input fields changes, the fields' numbers are copied into the steering's sidewaysSpeed and
// smoothFactor. A frame in which either text is not a plain finite decimal number copies nothing.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {
class InputField;
}

namespace game {

class PlayerSwerveMovement;

class Wex_DebugManagerExtension : public rb::Component {
  public:
    rb::Ref<PlayerSwerveMovement> psm;  // found in the loaded scenes when absent
    float sidewaysSpeed = 0;            // last value read from IfSideWaysSpeed
    float smoothSpeed = 0;              // last value read from IfSmoothSpeed
    rb::Ref<rb::InputField> IfSideWaysSpeed;
    rb::Ref<rb::InputField> IfSmoothSpeed;

    // "3.5", "-2", ".25", "1e-2" -> true; "", "-", "3,5", "1.2.3", " 4", "nan", "inf", 1e39 -> false.
    static bool ParseNumber(std::string_view text, float& out);

    const char* TypeName() const override { return "Wex_DebugManagerExtension"; }

  protected:
    void Start() override;
    void Update() override { Tune(); }

  private:
    void Tune();
};

}  // namespace game
