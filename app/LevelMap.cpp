/*
 * Plays one scene with the built-in player and paints it from above as a PNG. `RunMap` has
 * `PlayLevel` call back once the level is loaded to copy the geometry out of the live world, then
 * takes the path from the run's result. Its `draw` lambda turns units into pixels and cuts the
 * level into rows, and the painting itself goes through `Canvas2D`. Later paint covers earlier, so
 * the order matters: water, pieces, marks, path, then title and legend.
 */
#include "app/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CheckLevels.h"
#include "app/LevelGeometry.h"
#include "app/LevelRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Font.h"

namespace app {

namespace {

// Shapes and letters all end in `Blend`, which clips to the picture, so callers may pass
// coordinates that run off its edges.
class Canvas2D {
  public:
    Canvas2D(int w, int h) {
        m_image.width = w;
        m_image.height = h;
        // Starts as opaque white. The cast makes the whole product a `size_t`, so a large picture
        // does not overflow an int.
        m_image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    }
    // (x, y) with y down from the top row.
    void Blend(int x, int y, rb::Color32 c, float alpha = 1) {
        if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return;
        // PixelImage rows run bottom-up.
        const std::size_t i = (static_cast<std::size_t>(m_image.height - 1 - y) * m_image.width + x) * 4;
        // Coverage times the colour's own alpha. With `a` at 0.5, a value of 20 over white gives
        // 127.5 + 10 = 137.5, stored as 138.
        const float a = alpha * c.a / 255.0f;
        const std::uint8_t src[3] = {c.r, c.g, c.b};
        // The alpha byte is left at 255, so the picture stays opaque whatever is blended in.
        for (int k = 0; k < 3; ++k)
            m_image.rgba[i + k] =
                static_cast<std::uint8_t>(std::lround(m_image.rgba[i + k] * (1 - a) + src[k] * a));
    }
    // `x1` and `y1` are excluded, so an empty or reversed rectangle paints nothing.
    void Fill(int x0, int y0, int x1, int y1, rb::Color32 c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Blend(x, y, c);
    }
    // The four bands lie inside the rectangle and share its corners, so a translucent colour would
    // come out stronger there.
    void Outline(int x0, int y0, int x1, int y1, rb::Color32 c, int width = 2) {
        Fill(x0, y0, x1, y0 + width, c);
        Fill(x0, y1 - width, x1, y1, c);
        Fill(x0, y0, x0 + width, y1, c);
        Fill(x1 - width, y0, x1, y1, c);
    }
    // Text with its top-left corner at (x, y), `pixels` high.
    void Text(int x, int y, const std::string& s, rb::Color32 c, float pixels = 14) {
        const rb::Font& font = rb::Font::Default();
        const float scale = pixels / font.pixelSize();
        const auto& atlas = font.atlas();
        float pen = static_cast<float>(x);
        // Glyph boxes are measured upwards from the baseline while y here runs down, so a glyph's
        // `y1` gives its top edge below.
        const float baseline = y + font.ascent() * scale;
        for (char ch : s) {
            const rb::Glyph& g = font.glyph(ch);
            // A glyph with nothing to show skips the drawing but still moves the pen.
            if (g.visible && !atlas.empty()) {
                const int gx0 = static_cast<int>(std::floor(pen + g.x0 * scale));
                const int gx1 = static_cast<int>(std::ceil(pen + g.x1 * scale));
                const int gy0 = static_cast<int>(std::floor(baseline - g.y1 * scale));
                const int gy1 = static_cast<int>(std::ceil(baseline - g.y0 * scale));
                for (int py = gy0; py < gy1; ++py)
                    for (int px = gx0; px < gx1; ++px) {
                        // Samples at pixel centres: across a glyph 4 pixels wide, `fu` runs 0.125,
                        // 0.375, 0.625, 0.875.
                        const float fu = (px + 0.5f - gx0) / std::max(1, gx1 - gx0);
                        const float fv = (py + 0.5f - gy0) / std::max(1, gy1 - gy0);
                        const int u = static_cast<int>((g.u0 + (g.u1 - g.u0) * fu) * rb::Font::kAtlasSize);
                        const int v = static_cast<int>((g.v0 + (g.v1 - g.v0) * fv) * rb::Font::kAtlasSize);
                        if (u < 0 || v < 0 || u >= rb::Font::kAtlasSize || v >= rb::Font::kAtlasSize)
                            continue;
                        Blend(px, py, c,
                              atlas[static_cast<std::size_t>(v) * rb::Font::kAtlasSize + u] / 255.0f);
                    }
            }
            // The pen stays a float, so fractions of a pixel add up along the text instead of
            // being rounded away at each letter.
            pen += g.advance * scale;
        }
    }
    const rb::PixelImage& image() const { return m_image; }

  private:
    rb::PixelImage m_image;
};

}  // namespace

int RunMap(const Options& o) {
    LevelGeometry geometry;
    LevelRunRequest req{
        .contentDir = o.contentDir, .scene = o.mapScene, .seed = o.seed.value_or(1), .recordPath = true};
    // The geometry is copied here, while the world is alive; the result that `PlayLevel` returns
    // is used for the path, end and time.
    req.onLoaded = [&](rb::World& w) { geometry = ReadGeometry(w); };
    LevelRunResult run;
    {
        const ScratchArea scratch;  // the run's data folder goes when it ends or is stopped
        run = PlayLevel(req);
    }
    // Any other end, a loss included, still gives a map. A message that starts with one of the two
    // prefixes means a wrong argument or content and exits with 2, other failures with 1.
    if (run.end == LevelRunResult::End::Failed) {
        std::fprintf(stderr, "rebound: %s\n", run.error.c_str());
        return run.error.rfind("bad content", 0) == 0 || run.error.rfind("no scene", 0) == 0 ? 2 : 1;
    }
    // A reference, so the path points added below widen the track itself. They are added at the
    // track's own `top`, which leaves its height as it was.
    Footprint& level = geometry.track;
    if (level.empty()) {
        // A scene that is no level (the boot scene, a menu): the argument is wrong, not the content.
        std::fprintf(stderr, "rebound: scene %d has no track to draw (map draws a level scene)\n",
                     o.mapScene);
        return 2;
    }
    // The track's own span; distant scenery is left out.
    for (const rb::Vector3& p : run.path) level.Add(rb::Vector3{p.x, level.top, p.z});
    // Cuts the width at 20 units either side, so one very wide piece cannot make the rows tall. A
    // track from -5 to 5 gives -6 to 6, which is 96 pixels and a row height of 120.
    const float xMin = std::max(level.x0, -20.0f) - 1, xMax = std::min(level.x1, 20.0f) + 1;
    const float zMin = level.z0 - 2, zMax = level.z1 + 2;
    constexpr float kPx = 8;          // pixels a unit
    constexpr float kRowUnits = 120;  // level length a row
    constexpr int kMargin = 24, kHeader = 40, kLegend = 40;
    const int rowHeight = static_cast<int>((xMax - xMin) * kPx) + kMargin;
    // A track 250 units long spans 254 with its margins, and 254 / 120 rounds up to 3 rows.
    const int rows = static_cast<int>(std::ceil((zMax - zMin) / kRowUnits));
    const int width = static_cast<int>(kRowUnits * kPx) + 2 * kMargin;
    Canvas2D c(width, kHeader + rows * rowHeight + kLegend);

    // Unit rectangle -> pixels in its row; a piece crossing a row end is drawn in both rows.
    auto draw = [&](const Footprint& f, auto&& paint) {
        for (int r = 0; r < rows; ++r) {
            const float rz0 = zMin + r * kRowUnits, rz1 = rz0 + kRowUnits;
            if (f.z1 < rz0 || f.z0 > rz1) continue;
            const int top = kHeader + r * rowHeight;
            // x grows downwards in a row, so the player's left is at the top.
            const int px0 = kMargin + static_cast<int>((std::max(f.z0, rz0) - rz0) * kPx);
            const int px1 = kMargin + static_cast<int>(std::ceil((std::min(f.z1, rz1) - rz0) * kPx));
            const int py0 = top + static_cast<int>((std::clamp(f.x0, xMin, xMax) - xMin) * kPx);
            const int py1 = top + static_cast<int>(std::ceil((std::clamp(f.x1, xMin, xMax) - xMin) * kPx));
            // At least one pixel each way, so thin pieces still show. A piece wholly beyond `xMin`
            // or `xMax` shrinks to a line at the row's edge.
            paint(std::max(px0, kMargin), py0, std::max(px1, px0 + 1), std::max(py1, py0 + 1));
        }
    };
    for (int r = 0; r < rows; ++r) {  // the water below everything
        const int top = kHeader + r * rowHeight;
        c.Fill(kMargin, top, width - kMargin, top + rowHeight - kMargin, {150, 195, 235, 255});
        char at[32];
        std::snprintf(at, sizeof at, "z %.0f", zMin + r * kRowUnits);
        c.Text(2, top + rowHeight - kMargin + 2, at, {90, 90, 90, 255}, 12);
    }
    // Pieces come lowest first, so higher ones paint over those beneath, as seen from above.
    for (const LevelGeometry::Piece& p : geometry.pieces)
        draw(p.at, [&](int x0, int y0, int x1, int y1) { c.Fill(x0, y0, x1, y1, p.colour); });
    for (const LevelGeometry::Mark& m : geometry.marks) {
        if (std::string(m.kind->type) == "WaterDeath") continue;  // the water is the background
        draw(m.at, [&](int x0, int y0, int x1, int y1) {
            // The outline is 2 pixels thick and starts 2 pixels out, so it rings the element
            // without covering it.
            c.Outline(x0 - 2, y0 - 2, x1 + 2, y1 + 2, m.kind->colour);
            c.Text(x0, y0 - 14, m.kind->label, m.kind->colour, 11);
        });
    }
    // Every second point is enough for a dotted line. Each dot is 0.24 units wide, about 2 pixels,
    // and passes through `draw` so that it lands in the right row.
    for (std::size_t i = 0; i < run.path.size(); i += 2) {
        const rb::Vector3 p = run.path[i];
        Footprint dot;
        dot.Add(rb::Vector3{p.x - 0.12f, 0, p.z - 0.12f});
        dot.Add(rb::Vector3{p.x + 0.12f, 0, p.z + 0.12f});
        draw(dot, [&](int x0, int y0, int x1, int y1) { c.Fill(x0, y0, x1, y1, {30, 30, 30, 255}); });
    }
    char title[160];
    std::snprintf(title, sizeof title,
                  "scene %d: %.0f units long; built-in player %s after %.1f s (seed %llu)", o.mapScene,
                  level.z1 - level.z0, EndName(run.end), run.seconds,
                  static_cast<unsigned long long>(o.seed.value_or(1)));
    c.Text(kMargin, 10, title, {20, 20, 20, 255}, 18);
    int lx = kMargin;
    const int ly = kHeader + rows * rowHeight + 8;
    for (const MapKind& k : MapKinds()) {
        if (std::string(k.type) == "WaterDeath") continue;
        c.Outline(lx, ly, lx + 14, ly + 14, k.colour);
        c.Text(lx + 18, ly, k.label, k.colour, 13);
        // Room for the swatch and gap plus about 8 pixels a letter: a label of 5 letters moves the
        // next entry 70 pixels on.
        lx += 30 + static_cast<int>(std::string(k.label).size()) * 8;
    }
    c.Fill(lx, ly + 5, lx + 14, ly + 9, {30, 30, 30, 255});
    c.Text(lx + 18, ly, "path", {30, 30, 30, 255}, 13);

    std::string error;
    if (!rb::WritePng(c.image(), o.mapOut, error)) {
        std::fprintf(stderr, "rebound: cannot write the map: %s\n", error.c_str());
        return 1;
    }
    std::printf("map of scene %d written to %s\n", o.mapScene, o.mapOut.c_str());
    return 0;
}

}  // namespace app
