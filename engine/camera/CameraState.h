// The virtual camera's state for one update, as its pipeline stages and extensions shape it.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace rb {

enum class CameraStage { Body, Aim, Noise, Finalize };

template <>
struct EnumNames<CameraStage> {
    static constexpr std::array names{"Body", "Aim", "Noise", "Finalize"};
};

struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;
};

}  // namespace rb
