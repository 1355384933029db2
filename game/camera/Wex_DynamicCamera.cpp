/*
 * Turns the single number Multiplier into a camera height and distance. Start caches the virtual
 * camera, and UpdateCamera looks it up again while the reference is empty.
 */
#include "game/camera/Wex_DynamicCamera.h"

#include "engine/core/Mathf.h"

namespace game {

void Wex_DynamicCamera::Start() {
    vcam = GetComponent<rb::VirtualCamera>();
    transposer = vcam;
}

void Wex_DynamicCamera::Update() {
    UpdateCamera();
}

void Wex_DynamicCamera::UpdateCamera() {
    yMultiplier = YCurve.Evaluate(Multiplier);
    yAbosulute = yMultiplier * MinMax_YOffset.y;
    zMultiplier = ZCurve.Evaluate(Multiplier);
    zAbosulute = zMultiplier * MinMax_ZOffset.y;
    // With bounds (2, 10), a curve value of 0.5 gives 5 and passes, while 0.1 gives 1 and is
    // raised to 2.
    CurrentYOffzet = rb::Mathf::Clamp(yAbosulute, MinMax_YOffset.x, MinMax_YOffset.y);
    CurrentZOffzet = rb::Mathf::Clamp(zAbosulute, MinMax_ZOffset.x, MinMax_ZOffset.y);
    if (!transposer) {
        vcam = GetComponent<rb::VirtualCamera>();
        transposer = vcam;
    }
    rb::VirtualCamera* cam = transposer.Get();
    if (!cam) return;  // no virtual camera on this object: nothing to shape
    const rb::Vector3 current = cam->followOffset;
    // Distance is kept positive in the fields and negated only here; x stays as it was.
    cam->SetFollowOffset({current.x, CurrentYOffzet, -CurrentZOffzet});
}

}  // namespace game
