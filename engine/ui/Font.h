// The interface font: a TrueType file baked once into a one-channel atlas (the printable ASCII
// glyphs at a fixed pixel size), plus a solid white block and a soft disc in the atlas's last
// rows so that untextured shapes and particles share the one texture. Without the font file the
// glyphs get plain box metrics, so layout (and tests) still work.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace rb {

struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, y up, pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v0 top of the glyph)
    float advance = 0;
    bool visible = false;
};

class Font {
  public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kAtlasSize = 512;
    static constexpr float kBakePixels = 48.0f;

    // The process-wide font, loaded on first use.
    static const Font& Default();

    bool Load(const std::string& ttfPath, std::string& error);
    bool loaded() const { return m_loaded; }

    const Glyph& glyph(char c) const;
    float pixelSize() const { return kBakePixels; }
    float ascent() const { return m_ascent; }    // above the baseline, at the bake size
    float descent() const { return m_descent; }  // below it (positive)
    float lineHeight() const { return m_ascent + m_descent + m_lineGap; }

    // Atlas coordinates of the white texel block and of the soft disc.
    Vector2 whiteUv() const { return m_whiteUv; }
    Rect discUv() const { return m_discUv; }
    const std::vector<std::uint8_t>& atlas() const { return m_atlas; }  // kAtlasSize squared, row 0 top

    Font();

  private:
    void BuildShapes();
    void FallbackMetrics();

    std::array<Glyph, 96> m_glyphs{};  // ' ' .. '~', then one for anything else
    std::vector<std::uint8_t> m_atlas;
    float m_ascent = 36, m_descent = 12, m_lineGap = 0;
    Vector2 m_whiteUv;
    Rect m_discUv;
    bool m_loaded = false;
};

}  // namespace rb
