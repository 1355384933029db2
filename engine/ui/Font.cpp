// The one translation unit with stb_truetype's implementation.
#define STB_TRUETYPE_IMPLEMENTATION
#include "engine/ui/Font.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace rb {
namespace {
// The bake gets rows 0 to 447 of the 512, so copying its bitmap into the atlas leaves the shapes
// from row 448 on intact.
constexpr int kGlyphRows = 448;  // the rows below hold the white block and the disc
constexpr int kFirstChar = 32;
// Codes 32 to 126 take slots 0 to 94 of m_glyphs; slot 95 serves every other character.
constexpr int kCharCount = 95;
}  // namespace

// The shapes come first because the fallback glyphs take their texture coordinates from m_whiteUv.
// Load changes nothing until its last check has passed, so a font that fails to load keeps these
// metrics.
Font::Font() : m_atlas(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {
    BuildShapes();
    FallbackMetrics();
}

// The static is built once, on the first call. A failed load is reported once and the fallback
// font is then kept; there is no second try.
const Font& Font::Default() {
    static const Font font = [] {
        Font f;
        std::string error;
        if (!f.Load(kDefaultPath, error))
            std::fprintf(stderr, "rebound: %s; texts are drawn as boxes\n", error.c_str());
        return f;
    }();
    return font;
}

void Font::BuildShapes() {
    // A 16 x 16 white block at (0, 450) and a 64 x 64 soft disc at (64, 448).
    for (int y = 450; y < 466; ++y)
        for (int x = 0; x < 16; ++x) m_atlas[static_cast<std::size_t>(y * kAtlasSize + x)] = 255;
    // The centre of the block, texel (8, 458), so that filtering blends only white neighbours.
    m_whiteUv = {8.0f / kAtlasSize, 458.0f / kAtlasSize};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Texel centres mapped to -1..1 across the disc: x = 0 gives about -0.98 and x = 63
            // about 0.98, so the disc is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f,
                        dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Solid to 80% of the radius, then a short soft edge.
            const float a = r < 0.8f ? 1.0f : (r < 1.0f ? (1.0f - r) / 0.2f : 0.0f);
            m_atlas[static_cast<std::size_t>((448 + y) * kAtlasSize + 64 + x)] =
                static_cast<std::uint8_t>(a * 255.0f);
        }
    m_discUv = {64.0f / kAtlasSize, 448.0f / kAtlasSize, 64.0f / kAtlasSize, 64.0f / kAtlasSize};
}

void Font::FallbackMetrics() {
    // 36 above and 12 below at the bake size of 48, so a line is exactly 48 high.
    m_ascent = 0.75f * kBakePixels;
    m_descent = 0.25f * kBakePixels;
    m_lineGap = 0;
    for (std::size_t i = 0; i < m_glyphs.size(); ++i) {
        Glyph& g = m_glyphs[i];
        g = {};
        g.advance = 0.6f * kBakePixels;
        g.visible = i != 0;  // every character but the space draws a box
        g.x0 = 0.05f * kBakePixels;
        g.x1 = 0.55f * kBakePixels;
        g.y0 = 0;
        g.y1 = 0.7f * kBakePixels;
        // All four corners share one white point, so the box is drawn solid.
        g.u0 = g.u1 = m_whiteUv.x;
        g.v0 = g.v1 = m_whiteUv.y;
    }
}

bool Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path;
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "the font " + path + " is not a TrueType font";
        return false;
    }
    stbtt_bakedchar baked[kCharCount];
    std::vector<std::uint8_t> glyphs(static_cast<std::size_t>(kAtlasSize) * kGlyphRows, 0);
    // The result is positive only when every character fitted; zero or a negative count means that
    // some were left out.
    if (stbtt_BakeFontBitmap(data.data(), 0, kBakePixels, glyphs.data(), kAtlasSize, kGlyphRows, kFirstChar,
                             kCharCount, baked) <= 0) {
        error = "the font " + path + " does not fit its atlas";
        return false;
    }
    std::copy(glyphs.begin(), glyphs.end(), m_atlas.begin());
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    m_ascent = static_cast<float>(ascent) * scale;
    // The font's descent is negative below the baseline; the sign is turned to keep descent()
    // positive.
    m_descent = static_cast<float>(-descent) * scale;
    m_lineGap = static_cast<float>(gap) * scale;
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = m_glyphs[static_cast<std::size_t>(i)];
        const float w = static_cast<float>(b.x1 - b.x0), h = static_cast<float>(b.y1 - b.y0);
        g.x0 = b.xoff;
        g.x1 = b.xoff + w;
        // The baked yoff runs downwards from the baseline to the glyph's top, while the quad has y
        // up: a yoff of -35 with a height of 40 gives y1 = 35 and y0 = -5.
        g.y1 = -b.yoff;
        g.y0 = -b.yoff - h;
        g.u0 = static_cast<float>(b.x0) / kAtlasSize;
        g.u1 = static_cast<float>(b.x1) / kAtlasSize;
        g.v0 = static_cast<float>(b.y0) / kAtlasSize;
        g.v1 = static_cast<float>(b.y1) / kAtlasSize;
        g.advance = b.xadvance;
        g.visible = w > 0 && h > 0;
    }
    // From here on, characters outside the baked range show as a question mark instead of the
    // fallback box.
    m_glyphs[95] = m_glyphs['?' - kFirstChar];
    m_loaded = true;
    return true;
}

const Glyph& Font::glyph(char c) const {
    // Through unsigned char, bytes above 127 stay positive and land beyond the range. 'A' gives
    // 33; a tab gives -23 and so slot 95.
    const int i = static_cast<unsigned char>(c) - kFirstChar;
    return m_glyphs[static_cast<std::size_t>(i >= 0 && i < kCharCount ? i : 95)];
}

}  // namespace rb
