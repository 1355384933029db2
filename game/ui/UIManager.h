// The screen manager as gameplay reaches it: the level-complete and level-lost screens.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

class UIManager : public rb::Component {
public:
    static rb::Ref<UIManager> UIMInstance;

    void OnLoad_GameCompletedUI();
    void OnLoad_GameLostUI();

    const char* TypeName() const override { return "UIManager"; }

protected:
    void Awake() override;

private:
    void Show(const std::string& screen);
};

}  // namespace game
