/*
 * Ends the game when a collider tagged as player or ball enters the water. The trigger passes it
 * to GameOverSequence, which raises the lost screen, plays the splash and then releases the
 * cameras following that object.
 */
#include "game/level/WaterDeath.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ui/UIManager.h"

namespace game {

void WaterDeath::OnTriggerEnter(rb::Collider& other) {
    if (other.gameObject().CompareTag("Player")) GameOverSequence(other);
    if (other.gameObject().CompareTag("BasketBall")) GameOverSequence(other);
}

void WaterDeath::GameOverSequence(rb::Collider& other) {
    if (UIManager* ui = UIManager::UIMInstance.Get()) ui->OnLoad_GameLostUI();
    rb::GameObject& faller = other.gameObject();
    SplashFeedback.PlayAt(faller.transform().position());
    // A camera that chased the ball under the surface would show nothing: it stays where it is.
    const rb::Rigidbody* body = other.attachedRigidbody();
    for (const auto& o : world().objects())
        if (auto* cam = o->GetComponent<rb::VirtualCamera>()) {
            const rb::GameObject* target = cam->follow.Get();
            // The collider may sit on a child of the object that holds the rigidbody, so a camera
            // following either one counts.
            if (target && (target == &faller || (body && target == &body->gameObject()))) {
                // The position is taken from the camera's state and stored in its transform before
                // the target is dropped.
                cam->transform().SetPosition(cam->state().position);
                cam->follow = nullptr;
            }
        }
}

}  // namespace game
