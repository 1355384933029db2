// Registration of this layer's types: the tween, feedback and effects components, and the
// standard feedbacks (SetActive, Call, CallItem, Sound, Particles, FloatingText, CameraShake, Haptic,
// ScalePunch, TweenCommand).
#pragma once

#include "engine/content/TypeRegistry.h"

namespace rb {

void RegisterFeedbackTypes(Registries& registries);

}  // namespace rb
