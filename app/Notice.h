// A message over every screen of the game, kept across scene loads: what the player or the level
// maker must read now (a damaged settings file, a content file the hot reload refused). One look
// for all of them; the kind picks the colour and the place.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace rb {
class RectLayout;
class Text;
}  // namespace rb

namespace app {

class Notice {
  public:
    enum class Kind {
        Progress,      // about the player's progress: a short line, centred, below the level's label
        ContentError,  // a loader's message for a level maker: long, wrapped, from the top left
    };

    // Shows `text`, or replaces what it shows; made on the first call, with the look of that `kind`.
    void Show(rb::World& world, Kind kind, const std::string& text);
    void Hide();
    // Destroys it; a later Show makes it again.
    void Remove(rb::World& world);

    rb::GameObject* object() const { return m_root.Get(); }

    // Breaks a message into lines of at most `width` characters, after spaces and slashes where it
    // can (a label does not wrap by itself); the line breaks it has are kept.
    static std::string Wrap(const std::string& message, std::size_t width);

  private:
    rb::Ref<rb::GameObject> m_root;
    rb::Ref<rb::RectLayout> m_panel;
    rb::Ref<rb::Text> m_text;
};

}  // namespace app
