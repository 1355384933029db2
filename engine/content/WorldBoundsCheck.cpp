/*
 * Tests a built object against the world's bound in three steps: its world scale, its world
 * position, then a sphere around each shape its components report. The first step that fails fills
 * the caller's problem with a key and a reason and ends the check. On success the problem is left
 * as it was.
 */
#include "engine/content/WorldBoundsCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/WorldBounds.h"

namespace rb {

namespace {
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::string& BoundText() {
    static const std::string text =
        " beyond ±" + std::to_string(static_cast<int>(kWorldReach)) + " on an axis, the bound of the world";
    return text;
}
}  // namespace

bool CheckWorldBounds(const GameObject& object, BoundsProblem& problem) {
    const Transform& t = object.transform();
    // A value out of bounds on its own is named at its key; one that only its parents carry out
    // is named at the object.
    const Vector3 scale = t.lossyScale();
    if (!WithinWorld(scale)) {
        const bool own = !WithinWorld(t.localScale());
        problem = {own ? "scale" : "", "the object's scale in the world " + DescribeVector(scale) + " is" +
                                           BoundText() +
                                           (own ? "" : " (its parents' scales multiply its own)")};
        return false;
    }
    const Vector3 position = t.position();
    if (!WithinWorld(position)) {
        const bool own = !WithinWorld(t.localPosition());
        problem = {own ? "position" : "",
                   "the object's position in the world " + DescribeVector(position) + " lies" + BoundText() +
                       (own ? "" : " (after its parents' positions, rotations and scales)")};
        return false;
    }
    // Absolute values keep mirrored objects right: scales (-3, 1, 2) give 3, where a plain maximum
    // would give 2 and shrink the sphere.
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Vector3 center, half;
        if (!components[i]->LocalBounds(center, half)) continue;
        const Vector3 at = t.TransformPoint(center);
        // The half diagonal covers the box however it is turned: half extents (3, 4, 0) at a
        // largest scale of 2 reach 5 * 2 = 10 along each axis.
        const float reach = largest * half.Magnitude();
        if (WithinWorld(at, {reach, reach, reach})) continue;
        problem = {"components/" + std::to_string(i), std::string("the ") + components[i]->TypeName() +
                                                          "'s shape, centred at " + DescribeVector(at) +
                                                          " in the world and reaching " + Number(reach) +
                                                          " from there, lies" + BoundText()};
        return false;
    }
    return true;
}

}  // namespace rb
