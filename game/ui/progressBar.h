// Fills an image by how far the player has come along the level: the fraction of the way from a
// start marker to an end marker along world z. The markers are read (and hidden) on the first
// frame; the image clamps the fraction, so the bar is empty before the start and full past the end.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {
class Image;
}

namespace game {

class progressBar : public rb::Component {
  public:
    float max = 0;
    float min = 0;
    float current = 0;
    rb::Ref<rb::Image> mask;
    rb::Ref<rb::Image> fill;
    rb::Color color = rb::Color::White();
    rb::Ref<rb::GameObject> PlayerTransform;
    rb::Ref<rb::GameObject> EndPointTransform;
    rb::Ref<rb::GameObject> StartPointTransform;

    const char* TypeName() const override { return "progressBar"; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void getCurrentFill();
};

}  // namespace game
