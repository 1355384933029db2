// The palette: recolouring an effect's listed particle systems, secondary lists untouched, a
// colour without an entry, the colour feedback's SetColor before and after its first spawn, and
// the haptic operations.
#include <gtest/gtest.h>

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/fx/ObjectPool.h"
#include "engine/install/Presentation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/ColorsManager.h"
#include "game/effects/VibrationsManager.h"
#include "game/effects/WexFeedbackPFXCustomColor.h"
#include "game/effects/Wex_ParticleSystem.h"

namespace game {
namespace {

using rb::Color;
// Checks how palette colours reach the particle systems of a spawned effect. The fixture builds a
// world that holds a palette with red and blue entries and a feedback that spawns clones of a
// prefab staged in code. Some tests take a clone straight from the pool and recolour it through
// the palette; others go through the feedback's SetColor, whose work is finished in later frames,
// so they step the world before looking. A trace listener gathers events, from which the tests
// read log lines and haptic patterns. The content reader for palettes is checked on its own with
// small JSON texts.
const Color kRedMat{0.5f, 0, 0, 1}, kRed{1, 0, 0, 1}, kBlueMat{0, 0, 0.5f, 1}, kBlue{0, 0, 1, 1};
// Equal to none of the four palette colours, so a system that still shows it was not recoloured,
// and a wrong write to it can't go unnoticed.
const Color kUntouched{0.3f, 0.3f, 0.3f, 1};

// An effect root with four particle systems: 0 and 1 coloured, 2 material, 3 secondary.
class EffectPrefab final : public rb::Prefab {
  public:
    // The root is staged first so that the parts can be parented to it. The raw root pointer stays
    // good while the container grows, because it points at the object and not at the unique_ptr
    // that holds it.
    bool Stage(rb::StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<rb::GameObject>("Burst"));
        rb::GameObject* root = out.back().get();
        auto* w = root->AddComponent<Wex_ParticleSystem>();
        for (int i = 0; i < 4; ++i) {
            out.push_back(std::make_unique<rb::GameObject>("Part" + std::to_string(i)));
            out.back()->transform().SetParent(&root->transform(), false);
            auto* ps = out.back()->AddComponent<rb::ParticleSystem>();
            ps->startColor = kUntouched;
            ps->materialColor = kUntouched;
            ps->trailColor = kUntouched;
            if (i < 2) w->ColorsToChange.emplace_back(ps);
            if (i == 2) w->MaterialsToChange.emplace_back(ps);
            // This part goes in both secondary lists and in neither main list, so a change to any
            // of its colours means that a secondary list was used.
            if (i == 3) {
                w->SecondaryColorsToChange.emplace_back(ps);
                w->SecondaryMaterialsToChange.emplace_back(ps);
            }
        }
        return true;
    }
    const std::string& name() const override { return m_name; }

  private:
    std::string m_name = "burst.json";
};

// Gives the feedback list a component that can be its owner, as SetOwner takes one.
struct Player : rb::Component {
    rb::FeedbackList list;
};

class ColorTest : public ::testing::Test {
  protected:
    ColorTest() {
        rb::InstallTweens(world);
        rb::InstallPresentation(world, {});
        // Set before the objects are created, so events from their creation onwards are collected
        // too.
        world.trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
        rb::GameObject* o = world.CreateObject("FX");
        palette = o->AddComponent<ColorsManager>();
        // The material shade comes first and the start colour second. The two differ within each
        // entry, so a swap would show in the tests.
        palette->ColorsHolderDict[MaterialsColors::red] = {kRedMat, kRed};
        palette->ColorsHolderDict[MaterialsColors::blue] = {kBlueMat, kBlue};
        player = o->AddComponent<Player>();
        player->list.SetOwner(*player, "FB_Burst");
        fb = player->list.Add<WexFeedbackPFXCustomColor>();
        fb->colorsManager = palette;
        fb->ParticlesPrefab = prefab;
    }
    // Steps whole frames of 1/60 s. Adding 0.5 before the cast rounds to the nearest frame, as a
    // product that falls just below a whole number would otherwise lose one: 0.05 s gives 3 frames
    // and 0.15 s gives 9.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }
    // Tests index the result in the order the prefab staged its parts, so Parts(w)[0] is Part0 and
    // Parts(w)[2] is the material one.
    static std::vector<rb::ParticleSystem*> Parts(Wex_ParticleSystem* w) {
        return w->gameObject().GetComponentsInChildren<rb::ParticleSystem>(true);
    }
    int Logs(const std::string& text) const {
        int n = 0;
        // The conditional takes in the whole && test. Its left side also guards the right: only
        // log events are asked for "text", since reading a missing key from a const json object is
        // undefined.
        for (const auto& e : events) n += e["event"] == "log" && e["text"] == text ? 1 : 0;
        return n;
    }

    rb::World world;
    std::shared_ptr<EffectPrefab> prefab = std::make_shared<EffectPrefab>();
    ColorsManager* palette = nullptr;
    Player* player = nullptr;
    WexFeedbackPFXCustomColor* fb = nullptr;
    std::vector<nlohmann::json> events;
};

TEST_F(ColorTest, ChangeColorsRecoloursOnlyTheListedSystems) {
    rb::GameObject* clone = rb::ObjectPool::Of(world).Spawn(prefab);
    auto* w = clone->GetComponent<Wex_ParticleSystem>();
    palette->ChangeColors(w, MaterialsColors::red);
    const auto parts = Parts(w);
    struct Expect {
        Color start, material, trail;
    };
    // One row per part, in staging order. A system in the material list gets the material shade
    // for both its material and its trail, while its start colour stays; a system in the colour
    // list gets only a new start colour.
    const Expect expected[] = {{kRed, kUntouched, kUntouched},
                               {kRed, kUntouched, kUntouched},
                               {kUntouched, kRedMat, kRedMat},
                               {kUntouched, kUntouched, kUntouched}};  // the secondary lists
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i]->startColor, expected[i].start);
        EXPECT_EQ(parts[i]->materialColor, expected[i].material);
        EXPECT_EQ(parts[i]->trailColor, expected[i].trail);
    }
    palette->ChangeColors(w, MaterialsColors::blue);  // the second colour stays
    EXPECT_EQ(parts[0]->startColor, kBlue);
    EXPECT_EQ(parts[2]->materialColor, kBlueMat);
}

TEST_F(ColorTest, AColourWithoutAnEntryChangesNothingAndSaysSo) {
    rb::GameObject* clone = rb::ObjectPool::Of(world).Spawn(prefab);
    auto* w = clone->GetComponent<Wex_ParticleSystem>();
    // purple is a valid colour name, but the fixture filled in only red and blue, so the lookup
    // misses.
    palette->ChangeColors(w, MaterialsColors::purple);
    EXPECT_EQ(Parts(w)[0]->startColor, kUntouched);
    EXPECT_EQ(Logs("ColorsManager: no palette entry for purple; the effect keeps its colours"), 1);
    palette->ChangeColors(nullptr, MaterialsColors::red);  // no effect: nothing to do
}

TEST_F(ColorTest, EmptyMaterialListAndTwoColouredSystemsChangeOnlyTwoStartColours) {
    rb::GameObject* clone = rb::ObjectPool::Of(world).Spawn(prefab);
    auto* w = clone->GetComponent<Wex_ParticleSystem>();
    // Part2 is now in no main list, which leaves the start colours of Part0 and Part1 as the only
    // ones to change.
    w->MaterialsToChange.clear();
    palette->ChangeColors(w, MaterialsColors::red);
    const auto parts = Parts(w);
    int changed = 0;
    for (auto* p : parts) {
        changed += p->startColor == kRed ? 1 : 0;
        EXPECT_EQ(p->materialColor, kUntouched);
        EXPECT_EQ(p->trailColor, kUntouched);
    }
    EXPECT_EQ(changed, 2);
}

TEST_F(ColorTest, SetColorBeforeTheFirstSpawnWaitsForIt) {
    fb->SetColor(MaterialsColors::blue);
    // 18 frames pass with no clone to colour. The request has to outlast them and must not be
    // dropped.
    Seconds(0.3);
    EXPECT_EQ(Logs("xxxx"), 0);  // still waiting: nothing spawned
    player->list.PlayAt({0, 0, 0});
    // The spawn comes some time after the play: 3 frames in, there is no clone yet, and after 6
    // more there is one.
    Seconds(0.05);
    EXPECT_FALSE(fb->spawned());
    Seconds(0.1);
    ASSERT_TRUE(fb->spawned());
    // The logged text marks the moment the waiting recolouring goes on, so one line means that the
    // single request ran once.
    EXPECT_EQ(Logs("xxxx"), 1);
    EXPECT_EQ(Parts(fb->spawnedObject())[0]->startColor, kBlue);
}

TEST_F(ColorTest, SetColorAfterASpawnRecoloursTheNewestCloneAtOnce) {
    player->list.PlayAt({0, 0, 0});
    // A second play before the first has spawned still leads to a clone of its own, so two effects
    // exist after the wait.
    player->list.PlayAt({0, 0, 0});
    Seconds(0.15);
    Wex_ParticleSystem* newest = fb->spawnedObject();
    ASSERT_NE(newest, nullptr);
    fb->SetColor(MaterialsColors::red);
    EXPECT_EQ(Logs("xxxx"), 0) << "a routine's wait always suspends, even for a clone already there";
    Seconds(1.0 / 60);  // so the recolouring is in the next frame
    EXPECT_EQ(Logs("xxxx"), 1);
    EXPECT_EQ(Parts(newest)[0]->startColor, kRed);
    // Counts the effects other than the newest whose first part is still untouched. With two
    // clones the sum is 1; it would be 0 if the recolouring had reached both.
    int others = 0;
    for (const auto& o : world.objects())
        if (auto* w = o->GetComponent<Wex_ParticleSystem>(); w && w != newest)
            others += Parts(w)[0]->startColor == kUntouched ? 1 : 0;
    EXPECT_EQ(others, 1);  // the older clone keeps its colours
}

TEST_F(ColorTest, SetColorWithoutAPaletteSaysSoAndChangesNothing) {
    // Spawning doesn't need the palette: the clone still appears, and only the recolouring is
    // given up, with a log line.
    fb->colorsManager = nullptr;
    player->list.PlayAt({0, 0, 0});
    Seconds(0.15);
    fb->SetColor(MaterialsColors::red);
    Seconds(1.0 / 60);
    EXPECT_EQ(Parts(fb->spawnedObject())[0]->startColor, kUntouched);
    EXPECT_EQ(Logs("WexFeedbackPFXCustomColor: no colorsManager set; the clone keeps its colours"), 1);
}

TEST_F(ColorTest, PaletteIsReadFromContentByColourName) {
    rb::Registries registries;
    rb::ContentLoader loader(".", registries);
    struct Case {
        const char* json;
        const char* error;
    };
    // A null error marks the text that must be accepted. It also mixes both ways of writing a
    // colour, a hex string and a list of four numbers.
    const Case cases[] = {
        {R"({"red": {"material": "#800000", "color": [1, 0, 0, 1]}, "blue": {"color": "#0000ff"}})", nullptr},
        {R"({"pink": {"color": "#ff00ff"}})", "unknown palette colour \"pink\""},
        {R"({"red": {"colour": "#ff0000"}})", "unknown key \"colour\""},
        {R"({"red": "#ff0000"})", "expected {\"material\": colour"},
        {R"([1, 2])", "expected a palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        rb::LoadContext ctx(loader, "palette.json");
        // A fresh map for each case, so the emptiness check after a failure can't be upset by
        // entries from an earlier one.
        std::map<MaterialsColors, ColorHolder> dict;
        rb::FieldCodec<std::map<MaterialsColors, ColorHolder>>::Read(nlohmann::json::parse(c.json), dict,
                                                                     ctx);
        if (!c.error) {
            ASSERT_FALSE(ctx.failed());
            ASSERT_EQ(dict.size(), 2u);
            EXPECT_EQ(dict[MaterialsColors::red].color, Color(1, 0, 0, 1));
            // The blue entry gives no material, so this is the default that a missing key leaves.
            EXPECT_EQ(dict[MaterialsColors::blue].material, Color::White());
        } else {
            ASSERT_TRUE(ctx.failed());
            // Matched as a part of the reason, so the wording around it may change without
            // breaking the case.
            EXPECT_NE(ctx.errors().front().reason.find(c.error), std::string::npos)
                << ctx.errors().front().reason;
            EXPECT_TRUE(dict.empty());
        }
    }
}

TEST_F(ColorTest, EachHapticOperationPlaysItsPattern) {
    auto* vm = world.CreateObject("Haptics")->AddComponent<VibrationsManager>();
    events.clear();
    // The declared pointer type picks the overload without arguments, which matters for
    // Haptic_HeavyImpact, as it also has a form that takes a world.
    const std::pair<void (VibrationsManager::*)(), const char*> ops[] = {
        {&VibrationsManager::Haptic_Success, "Success"},
        {&VibrationsManager::Haptic_Failure, "Failure"},
        {&VibrationsManager::Haptic_SoftImpact, "SoftImpact"},
        {&VibrationsManager::Haptic_MediumImpact, "MediumImpact"},
        {&VibrationsManager::Haptic_HeavyImpact, "HeavyImpact"},
        {&VibrationsManager::Haptic_RigidImpact, "RigidImpact"},
        {&VibrationsManager::Haptic_LightImpact, "LightImpact"},
        {&VibrationsManager::Haptic_Selection, "Selection"},
    };
    for (const auto& [op, pattern] : ops) {
        (vm->*op)();
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // traced. In later rounds a silent operation is caught by the pattern, because the last
        // event would still carry the previous name.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back()["event"], "haptic");
        EXPECT_EQ(events.back()["pattern"], pattern);
    }
    VibrationsManager::Haptic_HeavyImpact(world);  // the class-wide form
    // The loop ended with "Selection", so this fails if the call traces nothing.
    EXPECT_EQ(events.back()["pattern"], "HeavyImpact");
}

}  // namespace
}  // namespace game
