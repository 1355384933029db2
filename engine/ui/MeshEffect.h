// The base of mesh effects: components on a graphic's object that receive the graphic's vertex
// list each time its mesh is rebuilt, in component order, and may change it in place.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/VertexList.h"

namespace rb {

class Graphic;

class MeshEffect : public Component {
  public:
    virtual void ModifyMesh(VertexList& vh) = 0;
    // The graphic on the same object, or nullptr.
    Graphic* graphic() const;

  protected:
    // Changing an effect's settings or enabling it rebuilds the graphic.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rb
