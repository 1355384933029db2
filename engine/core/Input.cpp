#include "engine/core/Input.h"

#include <algorithm>

namespace rb {
namespace {
constexpr const char* kKeyNames[] = {"A",     "D",  "Space", "Escape", "P",  "Left",
                                     "Right", "Up", "Down",  "Enter",  "F1", "F5"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));
}  // namespace

Key KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::Count;
}

const char* KeyName(Key k) {
    const auto i = static_cast<std::size_t>(k);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "?";
}

bool Input::GetKeyDown(Key k) const {
    return std::find(m_now.keysPressed.begin(), m_now.keysPressed.end(), k) != m_now.keysPressed.end();
}

void Input::BeginFrame(double realTime) {
    // The previous frame's held state, as that frame ended: tools and tests may set the state
    // directly between frames.
    m_wasHeld = m_heldLastFrame;
    m_now.keysPressed.clear();
    m_now.taps.clear();
    m_now.playerLeft = false;
    if (m_source) m_source->Poll(m_now, realTime);
    m_heldLastFrame = m_now.pointerHeld;
    if (GetPointerDown()) m_pressClaimed = false;  // a new press belongs to nobody yet
}

}  // namespace rb
