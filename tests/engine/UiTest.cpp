// The interface toolkit: canvas scaling, rect layout, mesh building and effects order, images,
// labels with the size tag, buttons (by pointer and by name), hit-testing and input fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/install/Presentation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Hands the world the input a test sets up for the next frame; taps last one frame.
struct TestInput final : rb::InputSource {
    rb::InputFrame next;
    void Poll(rb::InputFrame& frame, double) override {
        frame = next;
        next.taps.clear();
        next.keysPressed.clear();
    }
};

// A headless world with a 540 x 960 canvas.
struct UiWorld {
    rb::World world;
    rb::Presentation p = rb::InstallPresentation(world, {});
    rb::GameObject* canvas = nullptr;
    std::vector<std::string> logs;
    TestInput* source = nullptr;

    UiWorld() {
        auto in = std::make_unique<TestInput>();
        source = in.get();
        world.input().SetSource(std::move(in));
        world.trace().SetListener([this](const nlohmann::json& e) {
            if (e["event"] == "log") logs.push_back(e["text"].get<std::string>());
        });
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<rb::Canvas>();
    }
    // An element at `center` (canvas units) of the given size.
    rb::GameObject* Element(const std::string& name, rb::Vector2 center, rb::Vector2 size,
                            rb::Transform* parent = nullptr) {
        rb::GameObject* o = world.CreateObject(name, parent ? parent : &canvas->transform());
        auto* rl = o->AddComponent<rb::RectLayout>();
        rl->anchorMin = rl->anchorMax = {0, 0};
        rl->sizeDelta = size;
        rl->anchoredPosition = center;
        return o;
    }
    rb::Button* AddButton(const std::string& name, rb::Vector2 center, int& calls) {
        rb::GameObject* o = Element(name, center, {200, 80});
        o->AddComponent<rb::Image>();
        auto* b = o->AddComponent<rb::Button>();
        // A bound operation, as content binds one: here a call on the button's own image.
        b->onClick.target = o->GetComponent<rb::Image>();
        b->onClick.m_call = [&calls](rb::Component&) { ++calls; };
        return b;
    }
    void Frame() { world.Frame(kFrame); }
    rb::InputFrame& input() { return source->next; }
};

TEST(CanvasTest, ScalesTheReferenceSizeToTheScreen) {
    rb::Canvas c;
    struct Case {
        rb::Vector2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{540, 960}, 0.5f, 1.0f},  {{1080, 1920}, 0.5f, 2.0f},           {{1080, 960}, 0.0f, 2.0f},
        {{1080, 960}, 1.0f, 1.0f}, {{1080, 960}, 0.5f, std::sqrt(2.0f)},
    };
    c.expand = false;
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.ScaleFactor(k.screen), k.scale, 1e-4f)
            << k.screen.x << "x" << k.screen.y << " match " << k.match;
    }
    c.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(c.CanvasSize({1080, 1920}).x, 540, 1e-3f);
}

// Expanding, the narrower side decides: the whole reference rectangle is on screen and the other
// side gains room, portrait or landscape.
TEST(CanvasTest, ExpandsSoTheReferenceAlwaysFits) {
    rb::Canvas c;
    struct Case {
        rb::Vector2 screen;
        rb::Vector2 canvas;
    };
    const Case cases[] = {
        {{540, 960}, {540, 960}},    {{300, 900}, {540, 1620}},      {{360, 780}, {540, 1170}},
        {{1080, 2400}, {540, 1200}}, {{1000, 560}, {1714.29f, 960}},
    };
    for (const Case& k : cases) {
        const rb::Vector2 size = c.CanvasSize(k.screen);
        EXPECT_NEAR(size.x, k.canvas.x, 0.01f) << k.screen.x << "x" << k.screen.y;
        EXPECT_NEAR(size.y, k.canvas.y, 0.01f) << k.screen.x << "x" << k.screen.y;
        EXPECT_GE(size.x + 1e-3f, c.referenceResolution.x);
        EXPECT_GE(size.y + 1e-3f, c.referenceResolution.y);
    }
}

TEST(RectLayoutTest, AnchorsPivotSizeAndPosition) {
    rb::GameObject o("Element");
    auto* rl = o.AddComponent<rb::RectLayout>();
    const rb::Rect parent{0, 0, 400, 200};
    // Fixed size at the parent's centre, pivot bottom-left.
    rl->pivot = {0, 0};
    rl->sizeDelta = {100, 50};
    rl->anchoredPosition = {10, 20};
    rl->Layout(parent, {});
    EXPECT_EQ(rl->rect(), (rb::Rect{0, 0, 100, 50}));
    EXPECT_EQ(rl->toCanvas().Apply({0, 0}), (rb::Vector2{210, 120}));
    // Stretched over the parent less a margin of 10 on each side, pivot centred.
    rl->anchorMin = {0, 0};
    rl->anchorMax = {1, 1};
    rl->pivot = {0.5f, 0.5f};
    rl->sizeDelta = {-20, -20};
    rl->anchoredPosition = {0, 0};
    rl->Layout(parent, {});
    EXPECT_EQ(rl->rect(), (rb::Rect{-190, -90, 380, 180}));
    EXPECT_EQ(rl->toCanvas().Apply({-190, -90}), (rb::Vector2{10, 10}));
    // The transform's scale scales about the pivot (a punch on a button).
    o.transform().SetLocalScale({2, 2, 1});
    rl->Layout(parent, {});
    EXPECT_EQ(rl->toCanvas().Apply({-190, -90}), (rb::Vector2{200 - 380, 100 - 180}));
}

TEST(ImageTest, FillFractionIsClampedToZeroOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float given, kept;
    };
    for (const Case c :
         {Case{-0.5f, 0}, Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{1.7f, 1}, Case{nan, 0}}) {
        rb::GameObject o("Bar");
        auto* rl = o.AddComponent<rb::RectLayout>();
        rl->pivot = {0, 0};
        rl->sizeDelta = {200, 20};
        rl->Layout({0, 0, 540, 960}, {});
        auto* img = o.AddComponent<rb::Image>();
        img->fillMethod = rb::ImageFill::Horizontal;
        img->SetFillAmount(c.given);
        EXPECT_EQ(img->fillAmount(), c.kept) << c.given;
        img->Rebuild();
        const auto& v = img->mesh().vertices();
        if (c.kept == 0) {
            EXPECT_TRUE(v.empty()) << c.given;  // an empty bar draws nothing
        } else {
            ASSERT_EQ(v.size(), 4u);
            EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 200 * c.kept) << c.given;
        }
    }
}

// The quads of the characters that follow the first `skip` quads, as widths and heights.
std::pair<float, float> QuadSize(const rb::Text& t, int quad) {
    const auto& v = t.mesh().vertices();
    const auto& tl = v[static_cast<std::size_t>(quad * 4)];
    const auto& br = v[static_cast<std::size_t>(quad * 4 + 2)];
    return {br.position.x - tl.position.x, tl.position.y - br.position.y};
}

TEST(TextTest, OneQuadAVisibleCharacterAndTheSizeTagDoublesTheNumber) {
    rb::GameObject a("Plain"), b("Tagged");
    auto* plain = a.AddComponent<rb::Text>();
    auto* tagged = b.AddComponent<rb::Text>();
    plain->SetText("Index:  7");
    tagged->SetText("Index:  <size=200%>7");
    plain->Rebuild();
    tagged->Rebuild();
    // Spaces lay out but draw no quad; tags draw nothing.
    ASSERT_EQ(plain->quadCount(), 7);
    ASSERT_EQ(tagged->quadCount(), 7);
    for (int q = 0; q < 6; ++q) {
        EXPECT_NEAR(QuadSize(*plain, q).first, QuadSize(*tagged, q).first, 1e-3f) << q;
        EXPECT_NEAR(QuadSize(*plain, q).second, QuadSize(*tagged, q).second, 1e-3f) << q;
    }
    const auto [w, h] = QuadSize(*plain, 6);
    const auto [w2, h2] = QuadSize(*tagged, 6);
    EXPECT_NEAR(w2, 2 * w, 1e-3f);
    EXPECT_NEAR(h2, 2 * h, 1e-3f);

    // A tag it does not know is drawn as written; </size> ends the size.
    tagged->SetText("<b>1</b>");
    tagged->Rebuild();
    EXPECT_EQ(tagged->quadCount(), 8);
    tagged->SetText("<size=50%>1</size>1");
    tagged->Rebuild();
    EXPECT_NEAR(QuadSize(*tagged, 1).second, 2 * QuadSize(*tagged, 0).second, 1e-3f);
}

TEST(TextTest, TheDefaultFontIsTheDebianOne) {
    EXPECT_TRUE(rb::Font::Default().loaded()) << "fonts-dejavu-core provides " << rb::Font::kDefaultPath;
    EXPECT_GT(rb::Font::Default().glyph('W').advance, rb::Font::Default().glyph('i').advance);
}

// Records the order in which the effects see the mesh.
struct OrderEffect : rb::MeshEffect {
    std::vector<int>* log = nullptr;
    int id = 0;
    void ModifyMesh(rb::VertexList& vh) override {
        log->push_back(id);
        rb::UIVertex v;
        vh.PopulateUIVertex(v, 0);
        v.position.x += static_cast<float>(id);  // each sees the one before it
        vh.SetUIVertex(v, 0);
    }
};

TEST(GraphicTest, RebuildsWhenDirtyAndRunsEffectsInComponentOrder) {
    rb::GameObject o("Image");
    auto* img = o.AddComponent<rb::Image>();
    std::vector<int> log;
    auto* first = o.AddComponent<OrderEffect>();
    first->log = &log;
    first->id = 1;
    auto* second = o.AddComponent<OrderEffect>();
    second->log = &log;
    second->id = 10;
    img->Rebuild();
    EXPECT_EQ(log, (std::vector<int>{1, 10}));
    EXPECT_FLOAT_EQ(img->mesh().vertices()[0].position.x, -50 + 11);
    img->Rebuild();  // nothing changed: no new mesh
    EXPECT_EQ(img->rebuildCount(), 1);
    img->SetColor({1, 0, 0, 1});
    img->Rebuild();
    EXPECT_EQ(img->rebuildCount(), 2);
    EXPECT_EQ(log, (std::vector<int>{1, 10, 1, 10}));
}

TEST(ButtonTest, TappedByNameCallsItsOperationOnce) {
    UiWorld ui;
    int calls = 0;
    rb::Button* b = ui.AddButton("Play", {270, 200}, calls);
    ui.input().taps.push_back("Play");
    ui.Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b->clickCount(), 1);
    ui.Frame();  // the tap belongs to its frame only
    EXPECT_EQ(calls, 1);
    // A tap on a name no live control has is reported, never a crash.
    ui.input().taps.push_back("Nothing");
    ui.Frame();
    ASSERT_FALSE(ui.logs.empty());
    EXPECT_NE(ui.logs.back().find("\"Nothing\""), std::string::npos);
    // An inactive button is not clicked by name.
    b->gameObject().SetActive(false);
    ui.input().taps.push_back("Play");
    ui.Frame();
    EXPECT_EQ(calls, 1);
}

TEST(ButtonTest, PressAndReleaseOverItClicksOnceSlidingOffCancels) {
    UiWorld ui;
    int calls = 0;
    ui.AddButton("Play", {270, 200}, calls);
    ui.Frame();  // first layout
    auto& in = ui.input();
    in.pointerPosition = {270, 200};
    in.pointerHeld = true;
    ui.Frame();
    EXPECT_EQ(calls, 0);  // a press alone does nothing
    in.pointerHeld = false;
    ui.Frame();
    EXPECT_EQ(calls, 1);
    ui.Frame();
    EXPECT_EQ(calls, 1);
    // Pressed on it, released elsewhere.
    in.pointerHeld = true;
    ui.Frame();
    in.pointerPosition = {20, 900};
    in.pointerHeld = false;
    ui.Frame();
    EXPECT_EQ(calls, 1);
    // Pressed elsewhere and released on it.
    in.pointerHeld = true;
    ui.Frame();
    in.pointerPosition = {270, 200};
    in.pointerHeld = false;
    ui.Frame();
    EXPECT_EQ(calls, 1);
}

TEST(ButtonTest, TheTopmostGraphicTakesThePointer) {
    UiWorld ui;
    int under = 0, over = 0;
    ui.AddButton("Under", {270, 200}, under);
    rb::Button* top = ui.AddButton("Over", {300, 200}, over);  // a later sibling draws on top
    ui.Frame();
    EXPECT_EQ(ui.p.ui->HitTest({300, 200}), top);
    EXPECT_EQ(ui.p.ui->HitTest({180, 200}), ui.world.Find("Under")->GetComponent<rb::Button>());
    EXPECT_EQ(ui.p.ui->HitTest({10, 10}), nullptr);
    // A label inside a button leads to the button; a graphic that is not a target lets it through.
    rb::GameObject* label = ui.Element("Label", {100, 40}, {200, 80}, &top->transform());
    label->AddComponent<rb::Text>()->SetText("GO");
    ui.Frame();
    EXPECT_EQ(ui.p.ui->HitTest({350, 200}), top);
}

TEST(ButtonTest, ATurnedButtonTakesThePointerWhereItIsDrawn) {
    UiWorld ui;
    int calls = 0;
    rb::Button* b = ui.AddButton("Turned", {270, 500}, calls);  // 200 wide, 80 high
    ui.Frame();
    EXPECT_EQ(ui.p.ui->HitTest({350, 500}), b);
    EXPECT_EQ(ui.p.ui->HitTest({270, 580}), nullptr);
    // A quarter turn stands it upright: 80 wide, 200 high.
    b->transform().SetLocalEulerAngles({0, 0, 90});
    ui.Frame();
    EXPECT_EQ(ui.p.ui->HitTest({350, 500}), nullptr);
    EXPECT_EQ(ui.p.ui->HitTest({270, 580}), b);
}

TEST(InputFieldTest, TappedItTakesTypedTextOfItsKind) {
    UiWorld ui;
    rb::GameObject* o = ui.Element("Speed", {270, 500}, {300, 60});
    o->AddComponent<rb::Image>();
    rb::GameObject* textObj = ui.Element("Text", {150, 30}, {300, 60}, &o->transform());
    auto* label = textObj->AddComponent<rb::Text>();
    auto* field = o->AddComponent<rb::InputField>();
    field->textComponent = label;
    field->contentType = rb::InputContentType::DecimalNumber;
    int ended = 0;
    field->onEndEdit.target = label;
    field->onEndEdit.m_call = [&ended](rb::Component&) { ++ended; };
    ui.Frame();
    ui.p.ui->SubmitText("12");  // nothing is focused yet
    ui.Frame();
    EXPECT_EQ(field->text(), "");

    ui.input().taps.push_back("Speed");
    ui.Frame();
    EXPECT_TRUE(field->isFocused());
    ui.p.ui->SubmitText("3x.5.1");  // letters and a second point are refused
    ui.Frame();
    EXPECT_EQ(field->text(), "3.51");
    EXPECT_EQ(label->text(), "3.51");
    ui.p.ui->SubmitText("\b");
    ui.Frame();
    EXPECT_EQ(field->text(), "3.5");
    ui.p.ui->SubmitText("\n");
    ui.Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, 1);

    // A press on the field focuses it; a press elsewhere ends the entry.
    auto& in = ui.input();
    in.pointerPosition = {270, 500};
    in.pointerHeld = true;
    ui.Frame();
    EXPECT_TRUE(field->isFocused());
    in.pointerHeld = false;
    ui.Frame();
    in.pointerPosition = {10, 10};
    in.pointerHeld = true;
    ui.Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, 2);
}

TEST(UiSystemTest, DrawsCanvasesInScreenPixels) {
    UiWorld ui;
    rb::GameObject* o = ui.Element("Box", {100, 100}, {50, 50});
    o->AddComponent<rb::Image>();
    ui.Frame();
    std::vector<rb::ColorVertex> tris;
    ui.p.ui->AppendTriangles(tris);
    ASSERT_EQ(tris.size(), 6u);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : tris) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_FLOAT_EQ(minX, 75);
    EXPECT_FLOAT_EQ(maxX, 125);
    // On a screen twice as large every pixel position doubles.
    ui.world.input().SetScreenSize({1080, 1920});
    ui.p.ui->Render(ui.world);
    tris.clear();
    ui.p.ui->AppendTriangles(tris);
    minX = 1e9f;
    for (const auto& v : tris) minX = std::min(minX, v.position.x);
    EXPECT_FLOAT_EQ(minX, 150);
}

}  // namespace
