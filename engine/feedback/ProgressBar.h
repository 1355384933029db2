// A bar whose fill moves towards a value in 0..1 at `speed` fractions a second (0: at once),
// shown through an interface image's fill fraction and, optionally, the x scale of a transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class Image;

class ProgressBar : public Component {
  public:
    const char* TypeName() const override { return "ProgressBar"; }

    Ref<Image> fillImage;           // its fill fraction shows the value
    Ref<GameObject> fillTransform;  // its local x scale shows the value
    float speed = 2;                // fractions per second; 0 or less jumps

    void UpdateBar(float value);  // bindable; the target is clamped to 0..1
    float value() const { return m_value; }
    float targetValue() const { return m_target; }

  protected:
    void Update() override;

  private:
    void Show();
    float m_value = 0;
    float m_target = 0;
};

}  // namespace rb
