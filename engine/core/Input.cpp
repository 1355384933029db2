#include "engine/core/Input.h"

#include <algorithm>

namespace rb {
namespace {
constexpr const char* kKeyNames[] = {"A", "D", "Space", "Escape", "P", "Left", "Right", "Up", "Down", "Enter", "F1"};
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
    m_wasHeld = m_now.pointerHeld;
    if (!m_source) {
        m_now.keysPressed.clear();
        m_now.taps.clear();
        return;
    }
    m_now.keysPressed.clear();
    m_now.taps.clear();
    m_source->Poll(m_now, realTime);
}

}  // namespace rb
