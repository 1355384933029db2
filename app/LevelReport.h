// The crowd's report: one HTML page, whole in itself (inline SVG, no scripts, no server), with a
// section a level: the share of each skill band that wins, their time to win, the losses by cause,
// and the level from above with where players were lost. Real players' analytics files, when
// given, add their funnel (starts and finishes) beside the crowd's figures.
#pragma once

#include <string>
#include <vector>

#include "app/Crowd.h"
#include "app/LevelGeometry.h"

namespace app {

struct ReportLevel {
    int scene = 0;
    std::string name;
    LevelGeometry geometry;
};

// Real players' starts and finishes, by the level each analytics line names.
struct Funnel {
    struct Step {
        std::string level;
        int started = 0, finished = 0;
    };
    std::vector<Step> steps;  // in the order first met
    int files = 0;
};
// Adds one analytics.jsonl file: a finish (level_finished with completed true) counts for the
// level last started in the same file. False with "FILE:LINE: what is wrong" on a bad line.
bool ReadAnalytics(const std::string& path, Funnel& funnel, std::string& error);

// A label's box on the map, in pixels.
struct LabelBox {
    float x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const LabelBox& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};
// Places a w × h label beside each anchor, at the first of a few spots round it that stays inside
// `area` and overlaps neither a label placed before nor any anchor; an anchor with no free spot
// gets none (index -1 in `placed`). Returns the boxes placed, `placed[i]` the one of anchor i.
std::vector<LabelBox> PlaceLabels(const std::vector<LabelBox>& anchors, float w, float h,
                                  const LabelBox& area, std::vector<int>& placed);

std::string ReportHtml(const std::vector<ReportLevel>& levels, const std::vector<CrowdRun>& runs,
                       const Funnel* funnel);

}  // namespace app
