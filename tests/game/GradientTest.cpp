// The interface gradient effects on hand-made meshes: where each colour lands, what white and
// disabled effects leave alone, clamped and extrapolated colours outside the rectangle, per
// character gradients, and the helpers' maths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/install/Presentation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/ui/SetDirty.h"
#include "game/ui/UICornersGradient.h"
#include "game/ui/UIGradient.h"
#include "game/ui/UIGradientUtils.h"
#include "game/ui/UITextCornersGradient.h"
#include "game/ui/UITextGradient.h"

namespace {

using game::UIGradientUtils;
using rb::Color;
using rb::Color32;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 1, 0, 1};
const Color32 kRed32{255, 0, 0, 255};
const Color32 kBlue32{0, 0, 255, 255};

// An image 200 x 100 about its centre: corners at (-100, -50) .. (100, 50).
struct Fixture {
    rb::GameObject object{"Graphic"};
    rb::RectLayout* layout = object.AddComponent<rb::RectLayout>();
    rb::Image* image = object.AddComponent<rb::Image>();
    Fixture() {
        layout->sizeDelta = {200, 100};
        layout->Layout(rb::Rect{0, 0, 540, 960}, rb::Affine2{});
    }
};

rb::UIVertex At(float x, float y, Color32 c = {255, 255, 255, 255}) {
    rb::UIVertex v;
    v.position = {x, y, 0};
    v.color = c;
    return v;
}

// One vertex a position, all white.
rb::VertexList Mesh(std::initializer_list<std::pair<float, float>> points) {
    rb::VertexList vh;
    for (auto [x, y] : points) vh.AddVert(At(x, y));
    return vh;
}

Color32 ColorOf(const rb::VertexList& vh, int i) {
    return vh.vertices()[static_cast<std::size_t>(i)].color;
}

TEST(UIGradientTest, AnglesPlaceTheTwoColoursOnOppositeEdges) {
    // Vertices: bottom-left, bottom-right, top-right, top-left.
    struct Case {
        float angle;
        Color32 bottomLeft, bottomRight, topRight, topLeft;
    };
    const Case cases[] = {
        {0, kBlue32, kBlue32, kRed32, kRed32},   // bottom m_color2, top m_color1
        {90, kBlue32, kRed32, kRed32, kBlue32},  // left m_color2, right m_color1
    };
    for (const Case& c : cases) {
        Fixture f;
        auto* g = f.object.AddComponent<game::UIGradient>();
        g->m_color1 = kRed;
        g->m_color2 = kBlue;
        g->m_angle = c.angle;
        rb::VertexList vh = Mesh({{-100, -50}, {100, -50}, {100, 50}, {-100, 50}});
        g->ModifyMesh(vh);
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(ColorOf(vh, 0), c.bottomLeft);
        EXPECT_EQ(ColorOf(vh, 1), c.bottomRight);
        EXPECT_EQ(ColorOf(vh, 2), c.topRight);
        EXPECT_EQ(ColorOf(vh, 3), c.topLeft);
    }
}

TEST(UIGradientTest, HalfwayIsTheMixAndWhiteGradientsChangeNothing) {
    Fixture f;
    auto* g = f.object.AddComponent<game::UIGradient>();
    g->m_color1 = kRed;
    g->m_color2 = kBlue;
    rb::VertexList vh = Mesh({{0, 0}});
    g->ModifyMesh(vh);
    EXPECT_EQ(ColorOf(vh, 0), (Color32{128, 0, 128, 255}));

    // White on both ends: every vertex keeps its colour.
    auto* white = f.object.AddComponent<game::UIGradient>();
    rb::VertexList painted;
    painted.AddVert(At(-100, -50, {10, 20, 30, 40}));
    painted.AddVert(At(100, 50, {200, 150, 100, 255}));
    white->ModifyMesh(painted);
    EXPECT_EQ(ColorOf(painted, 0), (Color32{10, 20, 30, 40}));
    EXPECT_EQ(ColorOf(painted, 1), (Color32{200, 150, 100, 255}));

    // A white vertex under opaque red becomes opaque red; alpha is multiplied too.
    auto* red = f.object.AddComponent<game::UIGradient>();
    red->m_color1 = red->m_color2 = kRed;
    rb::VertexList one = Mesh({{0, 0}});
    red->ModifyMesh(one);
    EXPECT_EQ(ColorOf(one, 0), kRed32);
    red->m_color1 = red->m_color2 = Color(1, 1, 1, 0.5f);
    red->ModifyMesh(one);
    EXPECT_EQ(ColorOf(one, 0), (Color32{255, 0, 0, 128}));
}

TEST(UIGradientTest, OutsideTheRectangleTwoColoursClampButCornersExtrapolate) {
    Fixture f;
    auto* two = f.object.AddComponent<game::UIGradient>();
    two->m_color1 = Color(0.8f, 0.2f, 0.2f, 1);
    two->m_color2 = Color(0.2f, 0.2f, 0.8f, 1);
    // Twice the height above the centre: position 1.5 on the gradient, clamped to m_color1.
    rb::VertexList above = Mesh({{0, 100}, {0, -100}});
    two->ModifyMesh(above);
    EXPECT_EQ(ColorOf(above, 0), two->m_color1.ToColor32());
    EXPECT_EQ(ColorOf(above, 1), two->m_color2.ToColor32());

    Fixture g;
    auto* corners = g.object.AddComponent<game::UICornersGradient>();
    corners->m_topLeftColor = corners->m_topRightColor = Color(0.8f, 0.2f, 0.2f, 1);
    corners->m_bottomLeftColor = corners->m_bottomRightColor = Color(0.2f, 0.2f, 0.8f, 1);
    rb::VertexList beyond = Mesh({{0, 100}});
    corners->ModifyMesh(beyond);
    // t.y = 1.5: 0.2 + (0.8 - 0.2) * 1.5 = 1.1 -> 255 red; 0.8 + (0.2 - 0.8) * 1.5 = -0.1 -> 0 blue.
    EXPECT_EQ(ColorOf(beyond, 0), (Color32{255, 51, 0, 255}));
}

TEST(UICornersGradientTest, EachCornerGetsItsColourAndTheCentreTheirMean) {
    Fixture f;
    auto* g = f.object.AddComponent<game::UICornersGradient>();
    g->m_topLeftColor = kRed;
    g->m_topRightColor = kGreen;
    g->m_bottomRightColor = kBlue;
    g->m_bottomLeftColor = kYellow;
    rb::VertexList vh = Mesh({{-100, 50}, {100, 50}, {100, -50}, {-100, -50}, {0, 0}});
    g->ModifyMesh(vh);
    EXPECT_EQ(ColorOf(vh, 0), kRed.ToColor32());
    EXPECT_EQ(ColorOf(vh, 1), kGreen.ToColor32());
    EXPECT_EQ(ColorOf(vh, 2), kBlue.ToColor32());
    EXPECT_EQ(ColorOf(vh, 3), kYellow.ToColor32());
    EXPECT_EQ(ColorOf(vh, 4), (Color{0.5f, 0.5f, 0.25f, 1}).ToColor32());
}

// A text of `chars` characters laid out by the label, all white.
struct TextFixture {
    rb::GameObject object{"Label"};
    rb::RectLayout* layout = object.AddComponent<rb::RectLayout>();
    rb::Text* text = object.AddComponent<rb::Text>();
};

TEST(UITextGradientTest, ThreeCharactersShowTheGradientThreeTimes) {
    TextFixture f;
    auto* g = f.object.AddComponent<game::UITextGradient>();
    g->m_color1 = kRed;
    g->m_color2 = kBlue;
    g->m_angle = 0;
    f.text->SetText("ABC");
    f.text->Rebuild();  // the label runs its effects in the rebuild
    const rb::VertexList& vh = f.text->mesh();
    ASSERT_EQ(vh.currentVertCount(), 12);
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        // Top-left, top-right, bottom-right, bottom-left of each character.
        EXPECT_EQ(ColorOf(vh, q * 4 + 0), kRed32);
        EXPECT_EQ(ColorOf(vh, q * 4 + 1), kRed32);
        EXPECT_EQ(ColorOf(vh, q * 4 + 2), kBlue32);
        EXPECT_EQ(ColorOf(vh, q * 4 + 3), kBlue32);
    }
    // At 90 degrees each character runs from blue on its left to red on its right.
    g->m_angle = 90;
    f.text->SetVerticesDirty();
    f.text->Rebuild();
    for (int q = 0; q < 3; ++q) {
        EXPECT_EQ(ColorOf(f.text->mesh(), q * 4 + 0), kBlue32);
        EXPECT_EQ(ColorOf(f.text->mesh(), q * 4 + 1), kRed32);
    }
}

TEST(UITextCornersGradientTest, EveryQuadGetsTheFourCornerColours) {
    TextFixture f;
    auto* g = f.object.AddComponent<game::UITextCornersGradient>();
    g->m_topLeftColor = kRed;
    g->m_topRightColor = kGreen;
    g->m_bottomRightColor = kBlue;
    g->m_bottomLeftColor = kYellow;
    f.text->SetText("xy");
    f.text->Rebuild();
    ASSERT_EQ(f.text->mesh().currentVertCount(), 8);
    for (int q = 0; q < 2; ++q) {
        EXPECT_EQ(ColorOf(f.text->mesh(), q * 4 + 0), kRed.ToColor32());
        EXPECT_EQ(ColorOf(f.text->mesh(), q * 4 + 1), kGreen.ToColor32());
        EXPECT_EQ(ColorOf(f.text->mesh(), q * 4 + 2), kBlue.ToColor32());
        EXPECT_EQ(ColorOf(f.text->mesh(), q * 4 + 3), kYellow.ToColor32());
    }
}

TEST(GradientEffectsTest, ADisabledEffectChangesNothing) {
    Fixture f;
    std::vector<rb::MeshEffect*> effects;
    auto* a = f.object.AddComponent<game::UIGradient>();
    a->m_color1 = a->m_color2 = kRed;
    auto* b = f.object.AddComponent<game::UICornersGradient>();
    b->m_topLeftColor = b->m_topRightColor = b->m_bottomLeftColor = b->m_bottomRightColor = kRed;
    auto* c = f.object.AddComponent<game::UITextGradient>();
    c->m_color1 = c->m_color2 = kRed;
    auto* d = f.object.AddComponent<game::UITextCornersGradient>();
    d->m_topLeftColor = d->m_topRightColor = d->m_bottomLeftColor = d->m_bottomRightColor = kRed;
    for (rb::MeshEffect* e : {static_cast<rb::MeshEffect*>(a), static_cast<rb::MeshEffect*>(b),
                              static_cast<rb::MeshEffect*>(c), static_cast<rb::MeshEffect*>(d)})
        e->SetEnabled(false);
    // The image's own rebuild passes through all four, disabled: its white stays white.
    f.image->Rebuild();
    for (const auto& v : f.image->mesh().vertices()) EXPECT_EQ(v.color, (Color32{255, 255, 255, 255}));
    // Enabled again, the next rebuild tints.
    a->SetEnabled(true);
    f.image->SetVerticesDirty();
    f.image->Rebuild();
    for (const auto& v : f.image->mesh().vertices()) EXPECT_EQ(v.color, kRed32);
}

TEST(UIGradientTest, TheRatioCorrectionTurnsTheDirectionOnAWideGraphic) {
    Fixture f;  // 200 x 100
    const rb::Vector2 dir = UIGradientUtils::RotationDir(45);
    const rb::Vector2 fixed = UIGradientUtils::CompensateAspectRatio(f.image->rect(), dir);
    // (cos 45 * 100 / 200, sin 45), normalised.
    const float len = std::sqrt(0.125f + 0.5f);
    EXPECT_NEAR(fixed.x, std::sqrt(0.5f) * 0.5f / len, 1e-5f);
    EXPECT_NEAR(fixed.y, std::sqrt(0.5f) / len, 1e-5f);
    auto* g = f.object.AddComponent<game::UIGradient>();
    g->m_color1 = kRed;
    g->m_color2 = kBlue;
    g->m_angle = 45;
    g->m_ignoreRatio = false;
    rb::VertexList vh = Mesh({{-100, -50}, {100, 50}});
    g->ModifyMesh(vh);
    // The corners still span the whole gradient... clamped at the far ends.
    EXPECT_EQ(ColorOf(vh, 0), kBlue32);
    EXPECT_EQ(ColorOf(vh, 1), kRed32);
}

TEST(UIGradientUtilsTest, Maths) {
    EXPECT_FLOAT_EQ(UIGradientUtils::RotationDir(0).x, 1.0f);
    EXPECT_FLOAT_EQ(UIGradientUtils::RotationDir(0).y, 0.0f);
    EXPECT_NEAR(UIGradientUtils::RotationDir(90).x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(UIGradientUtils::RotationDir(90).y, 1.0f);

    // The first row subtracts its m01 term, the second adds its m11 term.
    const UIGradientUtils::Matrix2x3 m(1, 2, 3, 4, 5, 6);
    const rb::Vector2 p = m * rb::Vector2{10, 100};
    EXPECT_FLOAT_EQ(p.x, 1 * 10 - 2 * 100 + 3);
    EXPECT_FLOAT_EQ(p.y, 4 * 10 + 5 * 100 + 6);

    // The local matrix maps the rectangle to 0..1 bottom to top at dir (1, 0).
    const rb::Rect r{-30, 10, 60, 20};
    const auto lm = UIGradientUtils::LocalPositionMatrix(r, {1, 0});
    EXPECT_NEAR((lm * rb::Vector2{-30, 10}).y, 0.0f, 1e-6f);
    EXPECT_NEAR((lm * rb::Vector2{30, 30}).y, 1.0f, 1e-6f);
    EXPECT_NEAR((lm * rb::Vector2{30, 30}).x, 1.0f, 1e-6f);

    EXPECT_EQ(UIGradientUtils::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_FLOAT_EQ(UIGradientUtils::InverseLerp(2, 4, 5), 1.5f);  // unclamped

    const Color b = UIGradientUtils::Bilerp(kRed, kGreen, kBlue, kYellow, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(b.r, 0.5f);
    EXPECT_FLOAT_EQ(b.g, 0.5f);
    EXPECT_FLOAT_EQ(b.b, 0.25f);

    const auto& corners = UIGradientUtils::VerticePositions();
    EXPECT_EQ(corners[0], (rb::Vector2{0, 1}));
    EXPECT_EQ(corners[1], (rb::Vector2{1, 1}));
    EXPECT_EQ(corners[2], (rb::Vector2{1, 0}));
    EXPECT_EQ(corners[3], (rb::Vector2{0, 0}));
    EXPECT_EQ(&corners, &UIGradientUtils::VerticePositions());  // built once

    rb::UIVertex a = At(0, 0, {0, 0, 0, 255}), z = At(10, 20, {200, 100, 50, 255}), c;
    a.uv0 = {0, 0};
    z.uv0 = {1, 2};
    UIGradientUtils::Lerp(a, z, 0.5f, c);
    EXPECT_EQ(c.position, (rb::Vector3{5, 10, 0}));
    EXPECT_EQ(c.uv0, (rb::Vector2{0.5f, 1}));
    EXPECT_EQ(c.color, (Color32{100, 50, 25, 255}));
    UIGradientUtils::Lerp(a, z, 2.0f, c);  // unclamped
    EXPECT_EQ(c.position, (rb::Vector3{20, 40, 0}));
}

TEST(UIGradientTest, AZeroSizedGraphicGetsFiniteColours) {
    Fixture f;
    f.layout->sizeDelta = {0, 0};
    f.layout->Layout(rb::Rect{0, 0, 540, 960}, rb::Affine2{});
    auto* g = f.object.AddComponent<game::UIGradient>();
    g->m_color1 = kRed;
    g->m_color2 = kBlue;
    g->m_ignoreRatio = false;
    rb::VertexList vh = Mesh({{0, 0}});
    g->ModifyMesh(vh);
    // One of the gradient's own colours (its start), not a colour made of NaN.
    EXPECT_EQ(ColorOf(vh, 0), kBlue32);
}

TEST(SetDirtyTest, RebuildsItsGraphicEveryFrame) {
    rb::World world;
    rb::PresentationOptions headless;
    headless.recordHeadlessDraws = true;  // an interface that is drawn builds its meshes every frame
    ASSERT_TRUE(rb::InstallPresentation(world, headless).ok);
    rb::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<rb::Canvas>();
    rb::GameObject* label = world.CreateObject("Label", &canvas->transform());
    label->AddComponent<rb::RectLayout>();
    auto* text = label->AddComponent<rb::Text>();
    text->SetText("animated");
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    const int without = text->rebuildCount();
    EXPECT_EQ(without, 1);  // nothing changed after the first build
    auto* dirty = label->AddComponent<game::SetDirty>();
    EXPECT_EQ(dirty->m_graphic.Get(), text);  // found on its own object
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(text->rebuildCount(), without + 3);
}

}  // namespace
