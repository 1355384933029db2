#include "game/movement/MovementTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/flow/SetPhysicsLayersMatrix.h"
#include "game/movement/Wex_GroundDetection.h"

namespace game {

void RegisterMovementTypes(rb::Registries& registries) {
    rb::ComponentRegistry& r = registries.components;
    r.Register<Wex_GroundDetection>("Wex_GroundDetection")
        .Field("groundDetection", &Wex_GroundDetection::groundDetection)
        .Field("isOnPlatform", &Wex_GroundDetection::isOnPlatform)
        .Field("isSliding", &Wex_GroundDetection::isSliding)
        .Field("SlopeFacingDirection", &Wex_GroundDetection::SlopeFacingDirection)
        .Field("movingUp", &Wex_GroundDetection::movingUp)
        .Field("movingDown", &Wex_GroundDetection::movingDown)
        .Field("TimeSinceGrounded", &Wex_GroundDetection::TimeSinceGrounded)
        .Field("TimeGrounded", &Wex_GroundDetection::TimeGrounded)
        .Field("HitLayer", &Wex_GroundDetection::HitLayer)
        .Field("targetGroundRotation", &Wex_GroundDetection::targetGroundRotation)
        .Operation("ResetGroundInfo", &Wex_GroundDetection::ResetGroundInfo)
        .Operation("SlopeDirection", &Wex_GroundDetection::SlopeDirection)
        .Operation("SinceGrounded", &Wex_GroundDetection::SinceGrounded);
    r.Register<SetPhysicsLayersMatrix>("SetPhysicsLayersMatrix");
}

}  // namespace game
