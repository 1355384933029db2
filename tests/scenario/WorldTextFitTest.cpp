// The texts in the world, seen on a narrow phone (300 x 533) as the built-in player plays every
// level: a sign ahead of the ball is never cut by the screen's sides, and no two titles of the
// score blocks cover each other, from the end run's first sight through its celebrations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/VertexList.h"
#include "tests/scenario/PlayedLevel.h"

namespace {

using playtest::Content;
using playtest::PlayRun;

// Bounds of a text in screen pixels, plus its depth from the camera. The slack is how far two
// boxes must reach into each other on both axes before they count as overlapping: with slack 1,
// spans 10 to 20 and 19.5 to 30 do not, since 19.5 + 1 is not below 20.
struct Box {
    float x0, x1, y0, y1, depth;
    bool Overlaps(const Box& o, float slack) const {
        return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
    }
};

// Where a world text lands on the screen: it is drawn facing the camera, one line a `size`.
Box OnScreen(const rb::Camera& cam, const rb::WorldText& t) {
    rb::VertexList mesh;
    rb::TextLayoutSettings s;
    // Laid out at font size 1, so the mesh bounds come out in line heights and the text's world
    // size can be multiplied in afterwards.
    s.fontSize = 1.0f;
    rb::LayoutText(rb::Font::Default(), t.text, s, rb::Rect{}, rb::Color32{}, mesh);
    float lx = 1e9f, hx = -1e9f, ly = 1e9f, hy = -1e9f;
    for (const rb::UIVertex& v : mesh.vertices()) {
        lx = std::min(lx, v.position.x), hx = std::max(hx, v.position.x);
        ly = std::min(ly, v.position.y), hy = std::max(hy, v.position.y);
    }
    const float size = t.size * t.transform().lossyScale().y;
    const rb::Vector3 o = t.transform().position(), right = cam.transform().right(),
                      up = cam.transform().up();
    // Starts inside out so the first corner sets every side. The depth is that of the text's
    // origin, not of its nearest corner.
    Box b{1e9f, -1e9f, 1e9f, -1e9f, cam.WorldToScreenPoint(o).z};
    // All four corners are projected and both minimum and maximum taken, so the box holds even if
    // the camera rolls or screen y runs against the camera's up.
    for (const float x : {lx, hx})
        for (const float y : {ly, hy}) {
            const rb::Vector3 p = cam.WorldToScreenPoint(o + right * (x * size) + up * (y * size));
            b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        }
    return b;
}

// Looks at the direct parent only, and the name must begin with the prefix: "Sign" matches "Sign
// 2" but not "BigSign". An object without a parent gives false.
bool Under(const rb::GameObject& o, const char* prefix) {
    const rb::Transform* p = o.transform().parent();
    return p && p->gameObject().name.rfind(prefix, 0) == 0;
}

TEST(WorldTextFit, SignsAndBlockTitlesFitANarrowScreen) {
    Content content;
    for (const int level : content.Levels()) {
        rb::PresentationOptions po;
        po.width = 300;
        po.height = 533;
        po.headless = true;
        po.audio = false;
        PlayRun r(content, level, 1, po);
        r.Autoplay();
        int signsSeen = 0, titlesSeen = 0, signFaults = 0, titleFaults = 0;
        const double end = r.Now() + 240;
        // Stops at the second scene load, or at the time limit if that never comes.
        while (r.Now() < end && r.Count("scene_loaded") < 2) {
            r.Frames(1);
            rb::Camera* cam = rb::Camera::main(r.world());
            if (!cam) continue;
            const float ballDepth = cam->WorldToScreenPoint(r.BallPosition()).z;
            std::vector<Box> titles;
            for (const auto& obj : r.world().objects()) {
                rb::WorldText* t = obj->activeInHierarchy() ? obj->GetComponent<rb::WorldText>() : nullptr;
                if (!t || !t->enabled() || t->text.empty()) continue;
                const rb::GameObject& o = t->gameObject();
                const Box b = OnScreen(*cam, *t);
                if (b.depth < cam->nearClipPlane || b.depth > cam->fogEnd) continue;
                // Signs level with or behind the ball are left out, as they may leave by the sides
                // while the camera passes them.
                if (Under(o, "Sign") && b.depth > ballDepth) {
                    ++signsSeen;
                    // The count rises only for a cut sign, and only the first three in a level are
                    // reported.
                    if ((b.x0 < 0 || b.x1 > 300) && signFaults++ < 3)
                        ADD_FAILURE() << "level " << level << ": the sign '" << t->text << "' at t "
                                      << r.Now() << " spans x " << b.x0 << " to " << b.x1 << " of 300";
                }
                if (Under(o, "TitleHolder")) titles.push_back(b);
            }
            for (std::size_t i = 0; i < titles.size(); ++i)
                for (std::size_t j = i + 1; j < titles.size(); ++j) {
                    // Counts pairs sharing a frame, not titles: three titles add 3, a lone one
                    // adds nothing.
                    ++titlesSeen;
                    if (titles[i].Overlaps(titles[j], 1.0f) && titleFaults++ < 3)
                        ADD_FAILURE() << "level " << level << ": two block titles overlap at t " << r.Now()
                                      << " (depths " << titles[i].depth << " and " << titles[j].depth << ")";
                }
        }
        // Without this, a level whose titles never showed together would pass with nothing
        // compared.
        EXPECT_GT(titlesSeen, 0) << "level " << level << ": the end run's titles are seen";
        if (level == content.Levels().front()) {
            EXPECT_GT(signsSeen, 0) << "level 1's signs are seen";
        }
    }
}

}  // namespace
