// The player's input as the game reads it each frame: the one primary pointer (left mouse button
// or first touch), a few keys, and taps on named interface controls. A source fills it in.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace rb {

enum class Key { A, D, Space, Escape, P, Left, Right, Up, Down, Enter, F1, F5, Count };

// "A", "Space", ... -> Key; Count when unknown.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);

struct InputFrame {
    bool pointerHeld = false;
    Vector2 pointerPosition{};  // pixels, origin bottom-left
    std::array<bool, static_cast<std::size_t>(Key::Count)> keysHeld{};
    std::vector<Key> keysPressed;   // pressed this frame
    std::vector<std::string> taps;  // named controls tapped this frame
    bool quitRequested = false;
    // The player left this frame: the window or page was hidden, minimised or lost focus, or its
    // drawing context was lost. A game in play pauses.
    bool playerLeft = false;
    // Whether the player has a keyboard: natively there is one; in the browser a touch device
    // without a fine pointer has none. Hints name keys only where there are keys.
    bool keyboard = true;
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Fills the state for the frame that starts at `realTime` (seconds since the run began).
    virtual void Poll(InputFrame& frame, double realTime) = 0;
};

class Input {
  public:
    Input() {
        // Room for a frame's presses and taps, so that reading them allocates nothing.
        m_now.keysPressed.reserve(static_cast<std::size_t>(Key::Count));
        m_now.taps.reserve(8);
    }
    bool GetPointerHeld() const { return m_now.pointerHeld; }
    bool GetPointerDown() const { return m_now.pointerHeld && !m_wasHeld; }
    bool GetPointerUp() const { return !m_now.pointerHeld && m_wasHeld; }
    // Whether the press held now (or the last one) began on an interface control. The world asks
    // its systems in the frame a press begins, before any component runs; one whose control lies
    // under the pointer claims the press, and it stays claimed until the pointer goes up.
    bool pressClaimed() const { return m_pressClaimed; }
    void ClaimPress() { m_pressClaimed = true; }
    Vector2 pointerPosition() const { return m_now.pointerPosition; }
    bool GetKeyDown(Key k) const;
    bool GetKey(Key k) const { return m_now.keysHeld[static_cast<std::size_t>(k)]; }
    const std::vector<std::string>& taps() const { return m_now.taps; }
    bool quitRequested() const { return m_now.quitRequested; }
    bool playerLeft() const { return m_now.playerLeft; }
    bool hasKeyboard() const { return m_now.keyboard; }
    Vector2 screenSize() const { return m_screenSize; }
    // The width that game motion is measured against: a drag across the same share of any screen
    // moves the same distance (the phone's pixel density plays no part).
    static constexpr float kReferenceWidth = 540;
    // The pointer in reference pixels: pixels scaled by kReferenceWidth / the screen's width.
    Vector2 referencePointerPosition() const {
        const float scale = m_screenSize.x > 0 ? kReferenceWidth / m_screenSize.x : 1.0f;
        return m_now.pointerPosition * scale;
    }

    void SetSource(std::unique_ptr<InputSource> source) { m_source = std::move(source); }
    InputSource* source() const { return m_source.get(); }
    void SetScreenSize(Vector2 size) { m_screenSize = size; }
    // Reads the source for a new frame.
    void BeginFrame(double realTime);
    // Lets tests and tools set the state directly (the next BeginFrame with a source overwrites it).
    InputFrame& state() { return m_now; }

  private:
    std::unique_ptr<InputSource> m_source;
    InputFrame m_now;
    bool m_wasHeld = false;
    bool m_heldLastFrame = false;
    bool m_pressClaimed = false;
    Vector2 m_screenSize{540, 960};
};

}  // namespace rb
