// The ball's central state holder: its state, its stack and death flags and its three trails.
// Contacts, stacks, trampolines and the flight report here; the brain calls its neighbours
// directly (drive, steering, bounce, effects, stack, chaser, screens).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "game/ball/BasketBallStates.h"

namespace game {

class PlayerMovementController;
class PlayerSwerveMovement;
class BB_rigidbodyJump;
class PlayerStackBrain;
class Obstacle_Damager;
class AIChaser_Brain;

class BasketBallBrain : public rb::Component {
  public:
    BasketBallStates ActiveState = BasketBallStates::NormalMode;
    rb::Ref<PlayerMovementController> pmc;
    rb::Ref<PlayerSwerveMovement> psm;
    rb::Ref<BB_rigidbodyJump> bbjrb;
    rb::Ref<PlayerStackBrain> ActiveStack;
    bool HasStack = false;
    rb::Ref<rb::GameObject> NormalTrail;
    rb::Ref<rb::GameObject> FeverTrail;
    rb::Ref<rb::GameObject> TinyTrail;

    bool isDead() const { return m_isDead; }
    void SetIsDead(bool value);
    float timeSinceLostStack() const { return TimeSinceLostStack; }

    void SetState(BasketBallStates State);
    void FeverMode(bool FeverEnabled);
    void SetTrampolineState(bool isCOmpleted);
    void PlayerStackPicked(PlayerStackBrain* playerStack);
    void PlayerObstacleCollision(Obstacle_Damager* obd, rb::Vector3 AwayDirection);
    void PlayerAICollision(AIChaser_Brain* aiBrain);
    void BallPermaDeath(AIChaser_Brain* aiBrain);
    void BallKilleD();
    void LevelEndSequence();

    const char* TypeName() const override { return "BasketBallBrain"; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    static void SetActive(const rb::Ref<rb::GameObject>& o, bool on);
    bool m_isDead = false;
    float TimeSinceLostStack = 0.0f;
};

}  // namespace game
