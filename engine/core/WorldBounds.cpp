/*
 * Formats a vector for messages; the longest three %g numbers fit well within the buffer.
 */
#include "engine/core/WorldBounds.h"

#include <cstdio>

namespace rb {

std::string DescribeVector(Vector3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

}  // namespace rb
