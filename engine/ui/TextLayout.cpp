/*
 * Turns a string into glyph quads in two passes over the text. The first measures the width and
 * largest scale of the lines; the second needs those figures to align the pen and set the baseline
 * before it emits quads. Both passes go through Walk, which strips the size tags, so they see the
 * same characters at the same factors.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ui/Font.h"

namespace rb {
namespace {

// A recognised tag at text[i]: its length and the size factor it sets (relative to the base).
bool ParseSizeTag(std::string_view text, std::size_t i, float baseSize, std::size_t& length, float& factor) {
    constexpr std::string_view open = "<size=", close = "</size>";
    // Tags do not nest: a closing tag goes straight back to the base size, whatever sizes were
    // opened before it.
    if (text.substr(i, close.size()) == close) {
        length = close.size();
        factor = 1.0f;
        return true;
    }
    if (text.substr(i, open.size()) != open) return false;
    std::size_t j = i + open.size();
    const std::size_t numStart = j;
    while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '.')) ++j;
    // At most 8 digits and dots are taken, so the zeroed 16-byte buffer keeps its terminator for
    // strtof.
    if (j == numStart || j - numStart > 8) return false;
    char buf[16] = {};
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(numStart),
              text.begin() + static_cast<std::ptrdiff_t>(j), buf);
    const float value = std::strtof(buf, nullptr);
    bool percent = false;
    if (j < text.size() && text[j] == '%') {
        percent = true;
        ++j;
    }
    if (j >= text.size() || text[j] != '>') return false;
    length = j + 1 - i;
    // With a base size of 36, "<size=200%>" gives 200 / 100 = 2 and "<size=18>" gives 18 / 36 =
    // 0.5. A base of zero or less cannot be divided by, so an absolute size then leaves the factor
    // at 1.
    factor = percent ? value / 100.0f : (baseSize > 0 ? value / baseSize : 1.0f);
    factor = std::clamp(factor, 0.0f, 50.0f);
    return true;
}

struct Line {
    float width = 0;
    float scale = 0;  // the largest glyph scale on the line
};

template <class Fn>
void Walk(std::string_view text, const TextLayoutSettings& s, Fn&& onChar) {
    float factor = 1.0f;
    for (std::size_t i = 0; i < text.size();) {
        // A '<' that starts no valid size tag falls through and is passed on as an ordinary
        // character.
        if (s.richText && text[i] == '<') {
            std::size_t len = 0;
            float f = 1;
            if (ParseSizeTag(text, i, s.fontSize, len, f)) {
                factor = f;
                i += len;
                continue;
            }
        }
        onChar(text[i], factor);
        ++i;
    }
}

}  // namespace

int LayoutText(const Font& font, std::string_view text, const TextLayoutSettings& s, const Rect& rect,
               Color32 color, VertexList& out, Vector2* caret, float* caretHeight) {
    // Authored sizes out of reason (negative mirrors, huge overflows) are held to a sane range.
    const float base = std::clamp(s.fontSize, 0.0f, 4096.0f) / font.lineHeight();
    // Pass 1: line widths and scales (a fixed table; lines beyond it share its last entry).
    std::array<Line, 64> lines{};
    std::size_t lineCount = 1;
    Walk(text, s, [&](char c, float factor) {
        Line& line = lines[std::min(lineCount, lines.size()) - 1];
        const float scale = base * factor;
        if (c == '\n') {
            // An empty line has no glyph to give it a height, so it takes the scale in force at
            // its newline.
            if (line.scale == 0) line.scale = scale;
            ++lineCount;
            return;
        }
        line.width += font.glyph(c).advance * scale;
        line.scale = std::max(line.scale, scale);
    });
    float total = 0;
    for (std::size_t i = 0; i < std::min(lineCount, lines.size()); ++i) {
        // The last line has no newline to do this, so when empty it gets the base scale. Empty
        // text thus still has one line of height.
        if (lines[i].scale == 0) lines[i].scale = base;
        total += font.lineHeight() * lines[i].scale * s.lineSpacing;
    }
    const int a = static_cast<int>(s.alignment);
    // The alignments are numbered row by row, three to a row: MiddleRight is 5, so col = 2 (right)
    // and row = 1 (middle).
    const int col = a % 3, row = a / 3;
    // With y up, text runs down from top: a block 80 high centred at y = 0 starts at 40, and a
    // lower-aligned one starts 80 above the bottom edge.
    float top = row == 0 ? rect.yMax() : (row == 1 ? rect.Center().y + total * 0.5f : rect.yMin() + total);

    // Pass 2: the quads.
    std::size_t li = 0;
    auto lineStart = [&](std::size_t i) {
        const Line& l = lines[std::min(i, lines.size() - 1)];
        return col == 0 ? rect.xMin() : (col == 1 ? rect.Center().x - l.width * 0.5f : rect.xMax() - l.width);
    };
    float x = lineStart(0);
    float baseline = top - font.ascent() * lines[0].scale;
    int quads = 0;
    float lastScale = base;
    Walk(text, s, [&](char c, float factor) {
        const float scale = base * factor;
        lastScale = scale;
        if (c == '\n') {
            // The drop uses the height of the line just ended, so it must come before li moves on;
            // the new baseline then uses the next line's scale.
            top -= font.lineHeight() * lines[std::min(li, lines.size() - 1)].scale * s.lineSpacing;
            ++li;
            x = lineStart(li);
            baseline = top - font.ascent() * lines[std::min(li, lines.size() - 1)].scale;
            return;
        }
        const Glyph& g = font.glyph(c);
        if (g.visible) {
            UIVertex v;
            v.color = color;
            const float x0 = x + g.x0 * scale, x1 = x + g.x1 * scale;
            const float y0 = baseline + g.y0 * scale, y1 = baseline + g.y1 * scale;
            UIVertex tl = v, tr = v, br = v, bl = v;
            tl.position = {x0, y1, 0};
            tl.uv0 = {g.u0, g.v0};
            tr.position = {x1, y1, 0};
            tr.uv0 = {g.u1, g.v0};
            br.position = {x1, y0, 0};
            br.uv0 = {g.u1, g.v1};
            bl.position = {x0, y0, 0};
            bl.uv0 = {g.u0, g.v1};
            out.AddQuad(tl, tr, br, bl);
            ++quads;
        }
        x += g.advance * scale;
    });
    // The pen's final place, taken down from the baseline by the descent; the caret is drawn
    // upward from here by caretHeight.
    if (caret) *caret = {x, baseline - font.descent() * lastScale};
    if (caretHeight) *caretHeight = font.lineHeight() * lastScale;
    return quads;
}

}  // namespace rb
