#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace rb {

float Canvas::ScaleFactor(Vector2 screen) const {
    const float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    const float sw = std::max(1.0f, screen.x), sh = std::max(1.0f, screen.y);
    // A narrow window must not clip a title or push a bar off both edges.
    if (expand) return std::min(sw / rw, sh / rh);
    // Blend in log space, so matching halfway between a doubled width and a halved height gives 1.
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    const float logW = std::log2(sw / rw), logH = std::log2(sh / rh);
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::CanvasSize(Vector2 screen) const {
    const float s = ScaleFactor(screen);
    return {std::max(1.0f, screen.x) / s, std::max(1.0f, screen.y) / s};
}

}  // namespace rb
