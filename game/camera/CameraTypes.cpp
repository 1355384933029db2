/*
 * Ties text names to member pointers of the two camera components so that content can fill them.
 * The strings are the authored keys, odd spelling included, so changing one cuts off content that
 * uses the old key.
 */
#include "game/camera/CameraTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/camera/Wex_DynamicCamera.h"
#include "game/camera/Wex_cameraLock.h"

namespace game {

void RegisterCameraTypes(rb::Registries& r) {
    // Multiplier, the curves and the bounds are the inputs. The other fields are results that
    // UpdateCamera overwrites, so authored values for them do not last.
    r.components.Register<Wex_DynamicCamera>("Wex_DynamicCamera")
        .Field("Multiplier", &Wex_DynamicCamera::Multiplier)
        .Field("yAbosulute", &Wex_DynamicCamera::yAbosulute)
        .Field("CurrentYOffzet", &Wex_DynamicCamera::CurrentYOffzet)
        .Field("yMultiplier", &Wex_DynamicCamera::yMultiplier)
        .Field("YCurve", &Wex_DynamicCamera::YCurve)
        .Field("MinMax_YOffset", &Wex_DynamicCamera::MinMax_YOffset)
        .Field("zAbosulute", &Wex_DynamicCamera::zAbosulute)
        .Field("CurrentZOffzet", &Wex_DynamicCamera::CurrentZOffzet)
        .Field("zMultiplier", &Wex_DynamicCamera::zMultiplier)
        .Field("ZCurve", &Wex_DynamicCamera::ZCurve)
        .Field("MinMax_ZOffset", &Wex_DynamicCamera::MinMax_ZOffset);
    // Lane and m_XPosition are authored separately and nothing aligns them at the start: with
    // LaneBasedPos 2 and Lane 1, x should be 2.
    r.components.Register<Wex_cameraLock>("Wex_cameraLock")
        .Field("freezeX", &Wex_cameraLock::freezeX)
        .Field("m_XPosition", &Wex_cameraLock::m_XPosition)
        .Field("freezeY", &Wex_cameraLock::freezeY)
        .Field("m_YPosition", &Wex_cameraLock::m_YPosition)
        .Field("freezeZ", &Wex_cameraLock::freezeZ)
        .Field("m_ZPosition", &Wex_cameraLock::m_ZPosition)
        .Field("Lane", &Wex_cameraLock::Lane)
        .Field("LaneBasedPos", &Wex_cameraLock::LaneBasedPos)
        .Field("Duration", &Wex_cameraLock::Duration)
        .Field("EaseType", &Wex_cameraLock::EaseType);
}

}  // namespace game
