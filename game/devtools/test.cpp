/*
 * Turns the object's world height into a stretch amount each frame: at height 0.5, with
 * TargetGroundPos 1 and BendMultiplier 2, it is (0.5 - 1) × 2 = -1.
 */
#include "game/devtools/test.h"

#include "engine/render/MeshStretch.h"

namespace game {

void test::Update() {
    // The lookup repeats each frame until a stretch is found.
    if (!mod) {
        mod = GetComponent<rb::MeshStretch>();
        modobj = mod;
    }
    CurrentPos = transform().position().y;
    BendAmount = (CurrentPos - TargetGroundPos) * BendMultiplier;
    // With a positive multiplier, a height above the target would stretch the object; 0 leaves it
    // unsquashed.
    if (BendAmount > 0) BendAmount = 0;
    if (rb::MeshStretch* m = mod.Get()) m->SetAmount(BendAmount);
}

}  // namespace game
