// Writes a movement settings module's active preset and main values into the world text on its
// own object, so that a scene can show which values a preset produced.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class MovementSettingsModule;

class MovementSettingsLabel : public rb::Component {
  public:
    rb::Ref<MovementSettingsModule> settings;

    const char* TypeName() const override { return "MovementSettingsLabel"; }

  protected:
    void Update() override;

  private:
    std::string m_text;
};

}  // namespace game
