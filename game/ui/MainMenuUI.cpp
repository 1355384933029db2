/*
 * Traces the menu's screen events from m_shown: a repeated enable or disable still plays its list
 * but adds no second event, because the flag is compared before it is set.
 */
#include "game/ui/MainMenuUI.h"

#include "engine/core/World.h"

namespace game {

void MainMenuUI::EnableMainMenuUI() {
    if (rb::GameObject* o = MainMenuContentsHolder.Get()) o->SetActive(true);
    EnableMMenuFeedback.Play();
    if (!m_shown && world().trace().enabled())
        world().trace().Event("screen", {{"name", "MainMenu"}, {"shown", true}});
    m_shown = true;
}

void MainMenuUI::DisableMainMenuUI() {
    DisableMMenuFeedback.Play();
    if (m_shown && world().trace().enabled())
        world().trace().Event("screen", {{"name", "MainMenu"}, {"shown", false}});
    m_shown = false;
}

}  // namespace game
