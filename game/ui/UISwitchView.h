// The look of a settings switch: its knob slides to the on or off side, its track takes the on or
// off colour and its label says ON or OFF, following the settings panel's switch state (on real
// time, so it also moves while the game is paused). It snaps to the state when it comes up.
#pragma once

#include <array>
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"

namespace rb {
class Graphic;
class Text;
}  // namespace rb

namespace game {

class SettingsUI;

enum class SettingsSwitch { Haptics, Sound };

class UISwitchView : public rb::Component {
  public:
    rb::Ref<SettingsUI> settings;
    SettingsSwitch which = SettingsSwitch::Sound;
    rb::Ref<rb::GameObject> knob;
    rb::Vector3 knobOff{-30, 0, 0};  // the knob's local offsets
    rb::Vector3 knobOn{30, 0, 0};
    rb::Ref<rb::Graphic> track;
    rb::Color onColor{0.02f, 0.84f, 0.63f, 1};
    rb::Color offColor{0.55f, 0.58f, 0.64f, 1};
    rb::Ref<rb::Text> label;
    std::string onText = "ON";
    std::string offText = "OFF";
    float speed = 8;  // of the way a second

    bool isOn() const;

    const char* TypeName() const override { return "UISwitchView"; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Show(float towardsOn);
    float m_position = 0;  // 0 off .. 1 on
};

}  // namespace game

template <>
struct rb::EnumNames<game::SettingsSwitch> {
    static constexpr std::array names{"Haptics", "Sound"};
};
