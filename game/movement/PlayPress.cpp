/*
 * Decides on the frame of the press whether it counts and keeps that answer until the release, so
 * a pause in the middle of a drag does not change it.
 */
#include "game/movement/PlayPress.h"

#include "engine/core/World.h"
#include "game/flow/GameManager.h"

namespace game {
namespace {
bool LevelStarted() {
    const GameManager* gm = GameManager::GameManagerInstance.Get();
    return !gm || gm->GameStarted;
}
}  // namespace

bool PlayPress::Held(rb::World& world) {
    const rb::Input& in = world.input();
    if (in.GetPointerDown())
        m_inPlay = !in.pressClaimed() && world.time().timeScale() > 0 && LevelStarted();
    else if (!in.GetPointerHeld())
        m_inPlay = false;
    return in.GetPointerHeld() && m_inPlay;
}

}  // namespace game
