// The world's bound (engine/core/WorldBounds.h) applied to objects built from content.
#pragma once

#include <string>

namespace rb {

class GameObject;

struct BoundsProblem {
    std::string key;  // of the object's description to name: "position", "scale", "components/2", or none
    std::string reason;
};

// False with the problem when the object, placed as it stands (after its parents), reaches beyond
// the bound: its world scale, its world position, or the sphere around a shape of its components
// (the half diagonal of the shape's box times the object's largest world scale).
bool CheckWorldBounds(const GameObject& object, BoundsProblem& problem);

}  // namespace rb
