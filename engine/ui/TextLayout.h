// Lays a string out as glyph quads: one quad a visible character, in the order top-left,
// top-right, bottom-right, bottom-left. Rich text: `<size=200%>` (relative), `<size=30>`
// (absolute) and `</size>`; any other tag is drawn as written. Used by interface labels and by
// floating texts in the world.
#pragma once

#include <array>
#include <string_view>

#include "engine/content/FieldCodec.h"

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/ui/VertexList.h"

namespace rb {

class Font;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};

struct TextLayoutSettings {
    float fontSize = 36;  // line height of the base size, in the rect's units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool richText = true;
    float lineSpacing = 1.0f;
};

// Appends the quads to `out`; returns the number of quads added. The caret position (the pen
// after the last character) is written to `caret` when it is given.
int LayoutText(const Font& font, std::string_view text, const TextLayoutSettings& settings, const Rect& rect,
               Color32 color, VertexList& out, Vector2* caret = nullptr, float* caretHeight = nullptr);

}  // namespace rb
