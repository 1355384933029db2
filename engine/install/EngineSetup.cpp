/*
 * Forwards to each module's own register or install function, touching only the registries or
 * world passed in; a new engine module is wired in by adding its call here.
 */
#include "engine/install/EngineSetup.h"

#include "engine/camera/Focus.h"
#include "engine/content/TypeRegistry.h"
#include "engine/feedback/FeedbackTypes.h"
#include "engine/fx/ObjectPool.h"
#include "engine/install/Presentation.h"
#include "engine/motion/MotionTypes.h"
#include "engine/physics/Physics.h"
#include "engine/sensors/SensorTypes.h"
#include "engine/tween/TweenSystem.h"

namespace rb {

void RegisterEngineTypes(Registries& registries) {
    RegisterPhysicsTypes(registries);
    RegisterMotionTypes(registries);
    RegisterSensorTypes(registries);
    RegisterPresentationTypes(registries);
    RegisterFeedbackTypes(registries);
}

void InstallEngineSystems(World& world) {
    InstallPhysics(world);
    InstallTweens(world);
    // Called for its side effect: the first Of installs the pool, so the reference it returns is
    // dropped.
    ObjectPool::Of(world);
    Focus::Of(world);  // up front: joining it in play would allocate
}

}  // namespace rb
