// Keeps its object at a fixed world offset from the player's ball, in the tick of its choice.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"

namespace game {

class Wex_SmoothFollower : public rb::Component {
  public:
    enum class UpdateMode { EveryFrame = 0, EveryPhysicsStep = 1, AfterEveryFrame = 2 };

    UpdateMode Mode = UpdateMode::EveryFrame;
    rb::Ref<rb::GameObject> FollowObj;  // replaced on the first frame by the ball
    rb::Vector3 FollowOffset{};
    bool CanFollow = false;
    // Starts or stops following; one that is not following rests until it starts.
    void SetFollowing(bool on);

    const char* TypeName() const override { return "Wex_SmoothFollower"; }

  protected:
    void Start() override;
    // Each hook but the mode's is left to the base, which takes it off that hook for good.
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void Follow(UpdateMode tick);
};

}  // namespace game

template <>
struct rb::EnumNames<game::Wex_SmoothFollower::UpdateMode> {
    static constexpr std::array names{"EveryFrame", "EveryPhysicsStep", "AfterEveryFrame"};
};
