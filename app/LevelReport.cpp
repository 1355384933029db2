/*
 * Builds the crowd's report as one string of HTML and reads the analytics files that feed its
 * funnel. Small helpers escape and format values, the section builders each return a fragment, and
 * `ReportHtml` joins them in page order. Figures come from calling `Tally` on the same runs for a
 * scene and a band, so the table, bars and overview agree. `ReadAnalytics` fills a `Funnel`
 * beforehand, one call a file, and `PlaceLabels` is plain geometry that `MapSvg` uses to put
 * counts beside heaps of losses. Nothing is kept between calls except what the caller holds in the
 * `Funnel`.
 */
#include "app/LevelReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "game/devtools/Autoplay.h"

namespace app {

namespace {

// Makes text fit for both element content and quoted attributes. Apply it once to a string: a
// second pass would turn `&lt;` into `&amp;lt;` and show the code on the page. Other bytes, UTF-8
// among them, pass unchanged.
std::string Esc(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Alpha is dropped. The buffer holds exactly the `#`, six digits and the terminator; 150, 195, 235
// gives `#96c3eb`.
std::string Hex(rb::Color32 c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// `format` must take exactly one double. Text beyond 31 characters is cut.
std::string F(const char* format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Takes a share from 0 to 1: 0.256 gives `26%`.
std::string Percent(double share) {
    return F("%.0f%%", 100 * share);
}

// Ties the cause string a run carries to the wording and colour used for it on the page.
struct Cause {
    const char* name;   // as a run names it
    const char* label;  // as the page names it
    const char* colour;
};
// The order matters: `CauseOf` falls back to index 3, so "other" must stay there, and `MapSvg`
// uses an entry's index as part of its heap key.
constexpr Cause kCauses[] = {{"water", "water", "#1f6fd1"},
                             {"obstacle", "obstacle", "#d62828"},
                             {"caught", "defender", "#7b2cbf"},
                             {"", "other", "#555555"}};

// Returns a reference into `kCauses`, not a copy, because `MapSvg` works out the index from its
// address. A cause not in the table counts as "other".
const Cause& CauseOf(const std::string& cause) {
    for (const Cause& c : kCauses)
        if (cause == c.name) return c;
    return kCauses[3];
}

// A marker a cause: a circle for water, a square for an obstacle, a triangle for a defender.
std::string Marker(const Cause& c, float px, float py, const std::string& tip) {
    // Partly see-through with a white rim, so markers lying over one another can still be told
    // apart.
    const std::string fill = " fill=\"" + std::string(c.colour) + "\" fill-opacity=\"0.75\" stroke=\"#fff\"";
    std::string shape;
    // The shapes are all set around (px, py), so the point given is where the ball was. The last
    // branch, for "other", draws a diamond.
    if (std::string(c.name) == "water")
        shape = "<circle cx=\"" + F("%.1f", px) + "\" cy=\"" + F("%.1f", py) + "\" r=\"4\"" + fill + ">";
    else if (std::string(c.name) == "obstacle")
        shape = "<rect x=\"" + F("%.1f", px - 4) + "\" y=\"" + F("%.1f", py - 4) +
                "\" width=\"8\" height=\"8\"" + fill + ">";
    else if (std::string(c.name) == "caught")
        shape = "<polygon points=\"" + F("%.1f", px) + "," + F("%.1f", py - 5) + " " + F("%.1f", px + 5) +
                "," + F("%.1f", py + 4) + " " + F("%.1f", px - 5) + "," + F("%.1f", py + 4) + "\"" + fill +
                ">";
    else
        shape = "<polygon points=\"" + F("%.1f", px) + "," + F("%.1f", py - 5) + " " + F("%.1f", px + 5) +
                "," + F("%.1f", py) + " " + F("%.1f", px) + "," + F("%.1f", py + 5) + " " +
                F("%.1f", px - 5) + "," + F("%.1f", py) + "\"" + fill + ">";
    // The closing tag's name is read back from the opening one, up to its first space: `<circle
    // cx=` gives `circle`. A new shape needs a space straight after its tag name.
    const std::string close = shape.substr(1, shape.find(' ') - 1);
    // A `title` inside an SVG shape is what browsers show as its tooltip, which is why the shapes
    // are not self-closing.
    return shape + "<title>" + Esc(tip) + "</title></" + close + ">";
}

// Draws with `Marker` itself, so the legend cannot drift from the map. At 130 pixels apart the
// four entries start at 8, 138, 268 and 398, within the width of 560.
std::string LegendMarkers() {
    std::string s = "<svg class=\"legend\" xmlns=\"http://www.w3.org/2000/svg\" width=\"560\" height=\"24\">";
    float x = 8;
    for (const Cause& c : kCauses) {
        s += Marker(c, x, 12, c.label);
        s += "<text x=\"" + F("%.0f", x + 10) + "\" y=\"16\" font-size=\"12\">lost: " + std::string(c.label) +
             "</text>";
        x += 130;
    }
    return s + "</svg>";
}

// The share of each band that wins, as bars.
std::string WinBars(const std::vector<CrowdRun>& runs, int scene) {
    const auto& bands = game::SkillBands();
    constexpr float kLabel = 70, kBar = 300, kRow = 22;
    const float height = kRow * static_cast<float>(bands.size()) + 8;
    std::string s = "<svg class=\"bars\" xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"" +
                    F("%.0f", height) + "\">";
    for (std::size_t b = 0; b < bands.size(); ++b) {
        // The band's index in `SkillBands` is the number that runs carry in `band`.
        const BandFigures f = Tally(runs, scene, static_cast<int>(b));
        const float y = 4 + kRow * static_cast<float>(b);
        s += "<text x=\"0\" y=\"" + F("%.0f", y + 14) + "\" font-size=\"12\">" + Esc(bands[b].name) +
             "</text>";
        s += "<rect x=\"" + F("%.0f", kLabel) + "\" y=\"" + F("%.0f", y) + "\" width=\"" + F("%.0f", kBar) +
             "\" height=\"16\" fill=\"#eee\"/>";
        // Drawn over the full-length grey bar just added, so the grey left showing is the share
        // that did not win. A share of 0.5 covers 150 of the 300 pixels.
        s += "<rect x=\"" + F("%.0f", kLabel) + "\" y=\"" + F("%.0f", y) + "\" width=\"" +
             F("%.1f", kBar * f.WinShare()) + "\" height=\"16\" fill=\"#2a9d8f\"/>";
        s += "<text x=\"" + F("%.0f", kLabel + kBar + 8) + "\" y=\"" + F("%.0f", y + 13) +
             "\" font-size=\"12\">" + Percent(f.WinShare()) + " (" + std::to_string(f.wins) + "/" +
             std::to_string(f.players) + ")</text>";
    }
    return s + "</svg>";
}

std::string BandTable(const std::vector<CrowdRun>& runs, int scene) {
    std::string s =
        "<table><tr><th>band</th><th>players</th><th>wins</th><th>mean time to win</th><th>lost: water</th>"
        "<th>obstacle</th><th>defender</th><th>other</th></tr>";
    const auto& bands = game::SkillBands();
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const BandFigures f = Tally(runs, scene, static_cast<int>(b));
        // With no wins there is no mean time, so a dash stands in that cell rather than a zero.
        s += "<tr><td>" + Esc(bands[b].name) + "</td><td>" + std::to_string(f.players) + "</td><td>" +
             Percent(f.WinShare()) + "</td><td>" + (f.wins ? F("%.1f s", f.winSeconds) : "&#8212;") +
             "</td><td>" + std::to_string(f.water) + "</td><td>" + std::to_string(f.obstacle) + "</td><td>" +
             std::to_string(f.caught) + "</td><td>" + std::to_string(f.other) + "</td></tr>";
    }
    return s + "</table>";
}

// The level from above, as `rebound map` draws it: the level runs from left to right in rows of
// 120 units, x growing downwards (the player's left at the top); the losses marked where they were.
std::string MapSvg(const ReportLevel& level, const std::vector<CrowdRun>& runs) {
    const Footprint& t = level.geometry.track;
    if (t.empty()) return "<p>(no track to draw)</p>";
    // The same limits as in `RunMap`: at most 20 units either side of the middle, plus a margin of
    // 1.
    const float xMin = std::max(t.x0, -20.0f) - 1, xMax = std::min(t.x1, 20.0f) + 1;
    // This span comes from the track alone, with no path added, so a player lost beyond it is
    // drawn at the edge by the clamps below.
    const float zMin = t.z0 - 2, zMax = t.z1 + 2;
    constexpr float kPx = 7, kRowUnits = 120, kMargin = 30, kGap = 22;
    const float rowHeight = (xMax - xMin) * kPx + kGap;
    // One row at least, since `rowOf` clamps to `rows - 1` and needs that to be 0 or more.
    const int rows = std::max(1, static_cast<int>(std::ceil((zMax - zMin) / kRowUnits)));
    const float width = kRowUnits * kPx + 2 * kMargin, height = rows * rowHeight + 8;
    std::string s = "<svg class=\"map\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + F("%.0f", width) +
                    "\" height=\"" + F("%.0f", height) + "\" viewBox=\"0 0 " + F("%.0f", width) + " " +
                    F("%.0f", height) + "\">";
    // A z before the start falls in the first row and one past the end in the last. With `zMin` at
    // -2, z 130 is 132 units in, so it is in row 1.
    auto rowOf = [&](float z) { return std::clamp(static_cast<int>((z - zMin) / kRowUnits), 0, rows - 1); };
    // Does not clamp, so callers cut z to the row or the map first. In the same example z 130
    // lands at 30 + 12 * 7 = 114.
    auto px = [&](float z, int row) { return kMargin + (z - zMin - row * kRowUnits) * kPx; };
    // The clamp keeps anything far to the side on the row's edge instead of letting it spill into
    // the next row.
    auto py = [&](float x, int row) {
        return 4 + row * rowHeight + (std::clamp(x, xMin, xMax) - xMin) * kPx;
    };
    auto box = [&](const Footprint& f, const std::string& attrs) {
        std::string out;
        for (int r = 0; r < rows; ++r) {
            const float rz0 = zMin + r * kRowUnits, rz1 = rz0 + kRowUnits;
            // A footprint that spans a row end passes this test in both rows and gets a rectangle
            // in each, cut to that row.
            if (f.z1 < rz0 || f.z0 > rz1) continue;
            const float x0 = px(std::max(f.z0, rz0), r), x1 = px(std::min(f.z1, rz1), r);
            const float y0 = py(f.x0, r), y1 = py(f.x1, r);
            // The floor of one pixel keeps very thin pieces visible.
            out += "<rect x=\"" + F("%.1f", x0) + "\" y=\"" + F("%.1f", y0) + "\" width=\"" +
                   F("%.1f", std::max(1.0f, x1 - x0)) + "\" height=\"" + F("%.1f", std::max(1.0f, y1 - y0)) +
                   "\" " + attrs + "/>";
        }
        return out;
    };
    for (int r = 0; r < rows; ++r) {
        s += "<rect x=\"" + F("%.0f", kMargin) + "\" y=\"" + F("%.1f", py(xMin, r)) + "\" width=\"" +
             F("%.0f", kRowUnits * kPx) + "\" height=\"" + F("%.1f", (xMax - xMin) * kPx) +
             "\" fill=\"#96c3eb\"/>";
        s += "<text x=\"2\" y=\"" + F("%.1f", py(xMax, r) + 14) + "\" font-size=\"10\" fill=\"#555\">z " +
             F("%.0f", zMin + r * kRowUnits) + "</text>";
    }
    // SVG paints in document order, so the lowest-first pieces must go in as they come, after the
    // water and before the marks.
    for (const auto& p : level.geometry.pieces) s += box(p.at, "fill=\"" + Hex(p.colour) + "\"");
    for (const auto& m : level.geometry.marks)
        if (std::string(m.kind->type) != "WaterDeath")
            s += box(m.at, "fill=\"none\" stroke=\"" + Hex(m.kind->colour) + "\" stroke-width=\"1.5\"");

    // Losses: a marker each; a count beside each heap of two or more of one cause.
    struct Heap {
        // Points into `kCauses`, so it stays valid for the whole program.
        const Cause* cause;
        int row, count = 0;
        // Sums of the marker positions; divided by `count` they give the middle of the heap.
        float sx = 0, sy = 0;
    };
    // Keyed by cause, row and a cell of 24 by 24 pixels. The map keeps its keys sorted, so labels
    // are placed in the same order for the same runs.
    std::map<std::tuple<int, int, int, int>, Heap> heaps;
    std::string markers;
    for (const CrowdRun& r : runs) {
        // Any end but a win gets a marker, so runs that stopped for some other reason appear as
        // "other".
        if (r.scene != level.scene || r.end == LevelRunResult::End::Won) continue;
        const Cause& c = CauseOf(r.cause);
        const int row = rowOf(r.z);
        const float mx = px(std::clamp(r.z, zMin, zMax), row), my = py(r.x, row);
        // `band` indexes `SkillBands` unchecked, so each run must carry a valid band number.
        markers += Marker(c, mx, my,
                          std::string(game::SkillBands()[static_cast<std::size_t>(r.band)].name) + " seed " +
                              std::to_string(r.seed) + ": " + c.label + " at x " + F("%.1f", r.x) + ", z " +
                              F("%.1f", r.z) + " after " + F("%.1f", r.seconds) + " s");
        // Markers at 30 and 47 pixels share cell 1, while one at 48 starts cell 2. The first
        // marker in a cell creates its heap with zero sums.
        Heap& h = heaps[{static_cast<int>(&c - kCauses), row, static_cast<int>(std::floor(mx / 24)),
                         static_cast<int>(std::floor(my / 24))}];
        h.cause = &c;
        h.row = row;
        ++h.count;
        h.sx += mx;
        h.sy += my;
    }
    s += markers;
    std::vector<LabelBox> anchors;
    std::vector<const Heap*> counted;
    for (const auto& [key, h] : heaps) {
        // A lone marker speaks for itself and needs no count.
        if (h.count < 2) continue;
        // A box of 12 by 12 round the heap's middle: markers at x 100 and 110 average 105, so it
        // runs from 99 to 111.
        anchors.push_back({h.sx / h.count - 6, h.sy / h.count - 6, 12, 12});
        // The pointer stays good because `heaps` is not changed after this. `counted` and
        // `anchors` grow together, so one index serves both.
        counted.push_back(&h);
    }
    std::vector<int> placed;
    const std::vector<LabelBox> labels = PlaceLabels(anchors, 24, 13, {0, 0, width, height}, placed);
    for (std::size_t i = 0; i < counted.size(); ++i) {
        // No free spot was found, so the count is left out; the markers themselves are still
        // drawn.
        if (placed[i] < 0) continue;
        const LabelBox& b = labels[static_cast<std::size_t>(placed[i])];
        s += "<rect class=\"label\" x=\"" + F("%.1f", b.x) + "\" y=\"" + F("%.1f", b.y) + "\" width=\"" +
             F("%.0f", b.w) + "\" height=\"" + F("%.0f", b.h) +
             "\" fill=\"#fff\" fill-opacity=\"0.85\" stroke=\"" + counted[i]->cause->colour + "\"/>";
        // SVG places text by its baseline, so 10.5 down from the top sets the figures inside the
        // 13 pixel box.
        s += "<text x=\"" + F("%.1f", b.x + b.w / 2) + "\" y=\"" + F("%.1f", b.y + 10.5f) +
             "\" font-size=\"10\" text-anchor=\"middle\" fill=\"" + counted[i]->cause->colour + "\">&#215;" +
             std::to_string(counted[i]->count) + "</text>";
    }
    return s + "</svg>";
}

// `WaterDeath` is left out because the map does not outline it; the blue background stands for
// water.
std::string KindLegend() {
    std::string s = "<p class=\"kinds\">";
    for (const MapKind& k : MapKinds())
        if (std::string(k.type) != "WaterDeath")
            s += "<span style=\"border:2px solid " + Hex(k.colour) + ";color:" + Hex(k.colour) + "\">" +
                 k.label + "</span> ";
    return s + "</p>";
}

std::string Overview(const std::vector<ReportLevel>& levels, const std::vector<CrowdRun>& runs) {
    std::string s = "<table><tr><th>level</th>";
    for (const game::Skill& b : game::SkillBands()) s += "<th>" + Esc(b.name) + "</th>";
    s += "</tr>";
    for (const ReportLevel& l : levels) {
        // The link target must match the `id` that `ReportHtml` gives the level's section.
        s += "<tr><td><a href=\"#scene" + std::to_string(l.scene) + "\">" + Esc(l.name) + "</a></td>";
        for (std::size_t b = 0; b < game::SkillBands().size(); ++b)
            s += "<td>" + Percent(Tally(runs, l.scene, static_cast<int>(b)).WinShare()) + "</td>";
        s += "</tr>";
    }
    return s + "</table>";
}

std::string FunnelSection(const Funnel& funnel, const std::vector<ReportLevel>& levels,
                          const std::vector<CrowdRun>& runs) {
    std::string s =
        "<section class=\"funnel\"><h2>Real players</h2><p>" + std::to_string(funnel.files) +
        " analytics file(s). A start names the level played by its scene number; the crowd's "
        "figures for that level stand beside it.</p><table><tr><th>level</th><th>starts</th>"
        "<th>finishes</th><th>finished</th><th>crowd level</th><th>crowd wins (all bands)</th></tr>";
    for (const Funnel::Step& step : funnel.steps) {
        // The dashes stay when the analytics name a level that the crowd did not play.
        std::string crowdLevel = "&#8212;", crowdShare = "&#8212;";
        char* end = nullptr;
        const long n = std::strtol(step.level.c_str(), &end, 10);
        const auto found = std::find_if(levels.begin(), levels.end(), [&](const ReportLevel& l) {
            // The whole text must be a number: "3" finds scene 3, but "3a" leaves `end` on the "a"
            // and finds none. An empty name needs its own test, since `strtol` reads it as 0 and
            // it would pass for scene 0.
            return !step.level.empty() && *end == '\0' && l.scene == n;
        });
        if (found != levels.end()) {
            const ReportLevel& l = *found;
            int players = 0, wins = 0;
            for (std::size_t b = 0; b < game::SkillBands().size(); ++b) {
                const BandFigures f = Tally(runs, l.scene, static_cast<int>(b));
                // Players and wins are summed before dividing, so larger bands weigh more: 9 of 10
                // and 0 of 30 give 9 / 40, not the mean of 90% and 0%.
                players += f.players;
                wins += f.wins;
            }
            crowdLevel = Esc(l.name);
            crowdShare = players ? Percent(static_cast<double>(wins) / players) : "&#8212;";
        }
        s += "<tr><td>" + Esc(step.level) + "</td><td>" + std::to_string(step.started) + "</td><td>" +
             std::to_string(step.finished) + "</td><td>" +
             (step.started ? Percent(static_cast<double>(step.finished) / step.started) : "&#8212;") +
             "</td><td>" + crowdLevel + "</td><td>" + crowdShare + "</td></tr>";
    }
    return s + "</table></section>";
}

}  // namespace

// Counts go straight into `funnel` as lines are read, so several files add up. After a false it
// still holds what came before the bad line, while `files` has not moved.
bool ReadAnalytics(const std::string& path, Funnel& funnel, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Finds the level's step or appends one with zero counts, which keeps the order first met. The
    // reference is good until the next append, so use it at once.
    auto step = [&](const std::string& level) -> Funnel::Step& {
        for (Funnel::Step& s : funnel.steps)
            if (s.level == level) return s;
        funnel.steps.push_back({level});
        return funnel.steps.back();
    };
    // The state of the current play is local, so a finish cannot be credited to a start in another
    // file.
    std::string line, current;
    bool started = false, finishedSince = false;
    for (int number = 1; std::getline(in, line); ++number) {
        // Blank lines are skipped but still counted, so the number in an error matches the file.
        // The `\r` covers files with Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // The last argument turns exceptions off; bad text comes back as a discarded value, tested
        // next.
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded() || !e.is_object()) {
            error = where + "not a JSON object";
            return false;
        }
        // Each event must have a name, but names other than the two handled below are passed over.
        const auto name = e.find("name");
        if (name == e.end() || !name->is_string()) {
            error = where + "an event without a \"name\"";
            return false;
        }
        if (*name == "level_started") {
            const auto level = e.find("level");
            if (level == e.end() || !level->is_string()) {
                error = where + "level_started without a \"level\" string";
                return false;
            }
            // A play reports its start twice, at the level's load and at START: a start of the
            // level already started, with no finish between, is the same play.
            const std::string named = level->get<std::string>();
            // The lines start 1, start 1, finish, start 1 count as two plays: the second start
            // repeats the first, and the last follows a finish.
            if (!started || named != current || finishedSince) ++step(named).started;
            current = named;
            started = true;
            finishedSince = false;
        } else if (*name == "level_finished") {
            const auto completed = e.find("completed");
            if (completed == e.end() || !completed->is_boolean()) {
                error = where + "level_finished without a true or false \"completed\"";
                return false;
            }
            // A finish is credited to `current`, not to a level of its own, so it means nothing
            // before a start.
            if (!started) {
                error = where + "level_finished before any level_started";
                return false;
            }
            // A finish with `completed` false adds nothing here but still closes the play, so the
            // next start of the same level counts as a new one.
            if (completed->get<bool>()) ++step(current).finished;
            finishedSince = true;
        }
    }
    ++funnel.files;
    return true;
}

// Greedy, in the order of the anchors: a label once placed never moves, so earlier anchors get the
// better spots.
std::vector<LabelBox> PlaceLabels(const std::vector<LabelBox>& anchors, float w, float h,
                                  const LabelBox& area, std::vector<int>& placed) {
    std::vector<LabelBox> out;
    // The result holds just the labels that found room and can be shorter than `anchors`, so look
    // one up through `placed`, never by the anchor's own index.
    placed.assign(anchors.size(), -1);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const LabelBox& a = anchors[i];
        // The spots are offsets from this centre to the label's top-left corner. For an anchor of
        // 12 by 12 and a label of 24 by 13, the right spot is (8, -6.5) and the left one (-32,
        // -6.5).
        const float cx = a.x + a.w / 2, cy = a.y + a.h / 2;
        // Right, left, above, below, then the corners, then the same a step further out.
        const float spots[][2] = {{a.w / 2 + 2, -h / 2},
                                  {-a.w / 2 - 2 - w, -h / 2},
                                  {-w / 2, -a.h / 2 - 2 - h},
                                  {-w / 2, a.h / 2 + 2},
                                  {a.w / 2 + 2, -a.h / 2 - h},
                                  {a.w / 2 + 2, a.h / 2},
                                  {-a.w / 2 - 2 - w, -a.h / 2 - h},
                                  {-a.w / 2 - 2 - w, a.h / 2}};
        // The `break` below leaves just the inner loop; the test on `placed[i]` ends this one.
        for (int ring = 0; ring < 3 && placed[i] < 0; ++ring)
            for (const auto& spot : spots) {
                const float push = ring * 14.0f;
                // Further rings shift x alone, away from 0, by 14 and then 28: the right spot goes
                // 8, 22, 36. The spots above and below have a negative x, so they slide left.
                const float dx = spot[0] + (spot[0] >= 0 ? push : -push), dy = spot[1];
                const LabelBox b{cx + dx, cy + dy, w, h};
                if (b.x < area.x || b.y < area.y || b.x + b.w > area.x + area.w ||
                    b.y + b.h > area.y + area.h)
                    continue;
                // Checked against all anchors, including those still to come, so a label does not
                // cover a heap that has yet to be handled. Boxes that merely touch do not overlap.
                const bool free =
                    std::none_of(out.begin(), out.end(), [&](const LabelBox& o) { return o.Overlaps(b); }) &&
                    std::none_of(anchors.begin(), anchors.end(),
                                 [&](const LabelBox& o) { return o.Overlaps(b); });
                if (!free) continue;
                // Taken before the append, when the size is the index the new box will have.
                placed[i] = static_cast<int>(out.size());
                out.push_back(b);
                break;
            }
    }
    return out;
}

// `funnel` may be null, which leaves the section on real players out. Levels appear in the order
// given, in the overview and in the sections.
std::string ReportHtml(const std::vector<ReportLevel>& levels, const std::vector<CrowdRun>& runs,
                       const Funnel* funnel) {
    std::string s =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Rebound: the crowd's "
        "levels</title>"
        "<style>body{font-family:sans-serif;margin:16px;color:#222}table{border-collapse:collapse;margin:6px "
        "0}"
        "td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}th{background:#f3f3f3}"
        "td:first-child{text-align:left}section{margin:18px 0;border-top:2px solid #888}"
        ".kinds span{padding:0 "
        "4px;margin-right:4px;font-size:12px}.map{display:block}</style></head><body>\n";
    int players = 0;
    // Counts the runs of the first level, so the sentence below holds for the others when each was
    // played by equally many. With no levels it compares with -1.
    for (const CrowdRun& r : runs) players += r.scene == (levels.empty() ? -1 : levels[0].scene) ? 1 : 0;
    s += "<h1>The crowd's levels</h1><p>" + std::to_string(players) +
         " simulated players a level, spread over " + std::to_string(game::SkillBands().size()) +
         " skill bands; the share of each band that wins:</p>";
    s += Overview(levels, runs);
    s += "<p>On the maps the level runs from left to right in rows of 120 units (the player's left at the "
         "top of a row); each lost player is a marker where the ball was, a count beside a heap of them.</p>";
    // One legend serves the maps of all levels.
    s += LegendMarkers() + KindLegend();
    if (funnel) s += FunnelSection(*funnel, levels, runs);
    for (const ReportLevel& l : levels) {
        s += "\n<section class=\"level\" id=\"scene" + std::to_string(l.scene) + "\"><h2>" + Esc(l.name) +
             " (scene " + std::to_string(l.scene) + ")</h2>";
        s += WinBars(runs, l.scene) + BandTable(runs, l.scene) + MapSvg(l, runs) + "</section>";
    }
    return s + "\n</body></html>\n";
}

}  // namespace app
