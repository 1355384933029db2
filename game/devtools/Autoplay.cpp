#include "game/devtools/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BasketBallBrain.h"
#include "game/flow/GameManager.h"
#include "game/movement/PlayerMovementController.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/MainMenuUI.h"
#include "game/ui/UIManager.h"

namespace game {

game::BasketBallBrain* AutoplayInput::Ball() {
    if (!m_ball) m_ball = m_world.FindObjectOfType<game::BasketBallBrain>();
    return m_ball.Get();
}

bool AutoplayInput::ShouldHold(game::BasketBallBrain* brain) const {
    auto* physics = m_world.GetSystem<rb::PhysicsWorld>();
    rb::Rigidbody* body = brain ? brain->GetComponentInChildren<rb::Rigidbody>() : nullptr;
    game::PlayerMovementController* drive = brain ? brain->pmc.Get() : nullptr;
    if (!body || !physics || !drive) return true;
    const rb::Vector3 p = body->transform().position();
    const rb::Vector3 v = body->velocity();
    const float g = std::max(1.0f, -physics->gravity().y);
    const rb::LayerMask floor = rb::LayerMask::Layer(0);
    // The time to come back down to the floor below on the current arc (a grounded ball is about
    // to bounce: a whole arc).
    rb::RaycastHit below;
    const float floorY =
        physics->Raycast(p, rb::Vector3::Down(), 50.0f, floor, below) ? below.point.y : p.y - 1.0f;
    const float h = std::max(0.0f, p.y - (floorY + 0.5f));
    float vy = v.y;
    if (h < 0.05f && vy <= 0.5f) vy = 10.0f;
    const float t = (vy + std::sqrt(vy * vy + 2.0f * g * h)) / g;
    auto landsOnFloor = [&](float distance) {
        for (float dz : {-0.6f, 0.0f, 0.6f}) {
            rb::RaycastHit hit;
            if (!physics->Raycast({p.x, p.y + 2.0f, p.z + distance + dz}, rb::Vector3::Down(), 12.0f, floor,
                                  hit))
                return false;
        }
        return true;
    };
    const float v0 = std::max(0.0f, v.z), vmax = drive->speed,
                a = std::max(0.1f, static_cast<float>(drive->acceleration));
    float held;
    if (v0 >= vmax) {
        held = v0 * t;
    } else {
        const float t1 = (vmax - v0) / a;
        held = t1 >= t ? v0 * t + 0.5f * a * t * t : v0 * t1 + 0.5f * a * t1 * t1 + vmax * (t - t1);
    }
    if (landsOnFloor(held)) return true;
    const float d = std::max(0.1f, static_cast<float>(drive->deceleration));
    const float braked = v0 / d <= t ? v0 * v0 / (2.0f * d) : v0 * t - 0.5f * d * t * t;
    return !landsOnFloor(braked);
}

bool AutoplayInput::GameStarted() {
    const GameManager* gm = GameManager::GameManagerInstance.Get();
    return gm && gm->GameStarted;
}

bool AutoplayInput::PressScreenButtons(rb::InputFrame& frame, double realTime) {
    const UIManager* ui = UIManager::UIMInstance.Get();
    if (!ui) return false;
    const MainMenuUI* menu = ui->UI_MainMenuUI.Get();
    const EndGameUIs* end = ui->UI_EndGame.Get();
    const bool onMenu = menu && menu->isShown() && !GameStarted();
    const bool onEnd = end && (end->isLevelCompleteUI || end->isLevelLostUI);
    if (!onMenu && !onEnd) {
        m_nextTap = 0;
        return false;
    }
    frame.pointerHeld = false;
    if (m_nextTap == 0) m_nextTap = realTime + (onEnd ? 1.2 : 0.6);
    if (realTime >= m_nextTap) {
        frame.taps.emplace_back(onEnd ? "ContinueButton" : "StartButton");
        m_nextTap = 0;
    }
    return true;
}

void AutoplayInput::Poll(rb::InputFrame& frame, double realTime) {
    const rb::Vector2 screen = m_world.input().screenSize();
    if (m_pointerX < 0) m_pointerX = screen.x * 0.5f;

    if (PressScreenButtons(frame, realTime)) return;

    game::BasketBallBrain* brain = Ball();
    const bool hold = GameStarted() && ShouldHold(brain);
    if (!hold) {
        // Let go, and come back to the middle of the screen for the next touch.
        frame.pointerHeld = false;
        m_pointerX = screen.x * 0.5f;
        frame.pointerPosition = {m_pointerX, screen.y * 0.3f};
        return;
    }
    // A gentle sway across the track, a few pixels of drag a frame.
    float ballX = 0;
    if (brain) ballX = brain->transform().position().x;
    const float targetX = 1.2f * static_cast<float>(std::sin(realTime * 0.4));
    m_pointerX += std::clamp((targetX - ballX) * 3.0f, -6.0f, 6.0f);
    frame.pointerHeld = true;
    frame.pointerPosition = {m_pointerX, screen.y * 0.3f};
}

}  // namespace game
