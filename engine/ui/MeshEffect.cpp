/*
 * Marks the object's graphic dirty when an effect goes on or off, so the mesh is rebuilt with the
 * change.
 */
#include "engine/ui/MeshEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace rb {

Graphic* MeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void MeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void MeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace rb
