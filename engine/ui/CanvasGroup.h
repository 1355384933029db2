// Fades and locks a whole branch of the interface: the alpha multiplies the colour of every
// graphic at and below its object (groups nest by multiplying), and a group that is not
// interactable lets the pointer and named taps pass through everything below it.
#pragma once

#include "engine/core/Component.h"

namespace rb {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha = 1;           // 0..1
    bool interactable = true;  // false: its buttons ignore the pointer and taps

    void SetAlpha(float a);
    void SetInteractable(bool on) { interactable = on; }

    // The product of the alphas of the enabled groups at and above the object.
    static float AlphaOf(const GameObject& o);
    // False when an enabled group at or above the object is not interactable.
    static bool InteractableOf(const GameObject& o);

    const char* TypeName() const override { return "CanvasGroup"; }
};

}  // namespace rb
