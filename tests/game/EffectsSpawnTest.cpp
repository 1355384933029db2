// The pooled particle feedback: spawn delay and despawn time, the four position modes, parenting,
// repeated plays, and Transform mode without an anchor; both pooled feedbacks burst where they
// place their clone.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/fx/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/WexFeedbackPFXCustomColor.h"
#include "game/effects/WexFeedbackSpawnPFX.h"
#include "game/effects/Wex_ParticleSystem.h"

namespace game {
namespace {

using rb::Vector3;
using Mode = WexFeedbackSpawnPFX::PositionModes;

// A prefab built in code, so no template has to be loaded: staging adds one bare object, always
// succeeds and leaves the error string untouched.
class PuffPrefab final : public rb::Prefab {
  public:
    bool Stage(rb::StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<rb::GameObject>("Puff"));
        return true;
    }
    const std::string& name() const override { return m_name; }

  private:
    // Kept as a member because name() returns a reference, which must stay valid after the call.
    std::string m_name = "puff.json";
};

// A feedback list needs an owning component; this one does nothing but hold the list.
struct Player : rb::Component {
    rb::FeedbackList list;
};

// Owner and anchor differ in every coordinate, {1, 2, 3} against {-4, 0, 9}, so a clone's position
// alone tells which of the two it was placed by.
class SpawnTest : public ::testing::Test {
  protected:
    SpawnTest() {
        rb::InstallTweens(world);
        // Only the text of log events is kept, so a test can count messages or require that there
        // were none.
        world.trace().SetListener([this](const nlohmann::json& e) {
            if (e["event"] == "log") logs.push_back(e["text"]);
        });
        owner = world.CreateObject("FX");
        owner->transform().SetPosition({1, 2, 3});
        player = owner->AddComponent<Player>();
        player->list.SetOwner(*player, "FB_Test");
        fb = player->list.Add<WexFeedbackSpawnPFX>();
        // The prefab member is declared further down, but member initializers have all run before
        // the constructor body starts, so the pointer is already set here.
        fb->ParticlesPrefab = prefab;
        anchor = world.CreateObject("Anchor");
        anchor->transform().SetPosition({-4, 0, 9});
    }
    // Steps whole frames at 60 per second. The added half rounds to the nearest frame instead of
    // cutting off: 0.15 s gives 9.5, hence 9 frames, even if the product comes out a hair below 9.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }
    rb::ObjectPool& pool() { return rb::ObjectPool::Of(world); }
    // Counts every clone currently out of this world's pool, whichever play spawned it.
    int Spawned() { return pool().spawnedCount(); }

    rb::World world;
    std::shared_ptr<PuffPrefab> prefab = std::make_shared<PuffPrefab>();
    rb::GameObject* owner = nullptr;
    rb::GameObject* anchor = nullptr;
    Player* player = nullptr;
    WexFeedbackSpawnPFX* fb = nullptr;
    std::vector<std::string> logs;
};

// A clone lives DespawnTime plus a tenth of a second, counted from its spawn and not from the
// play: 0.1 + 3.0 + 0.1 = 3.2 s. The checks at 3.15 s and 3.25 s stand on either side of that
// moment.
TEST_F(SpawnTest, DefaultsSpawnAfterATenthAndReturnThreePointOneLater) {
    EXPECT_FLOAT_EQ(fb->SpawnDelay, 0.1f);
    EXPECT_FLOAT_EQ(fb->DespawnTime, 3.0f);
    player->list.PlayAt({0, 0, 0});
    Seconds(0.05);
    EXPECT_EQ(Spawned(), 0);
    Seconds(0.1);  // t = 0.15
    ASSERT_EQ(Spawned(), 1);
    rb::GameObject* clone = fb->spawnedObject();
    ASSERT_NE(clone, nullptr);
    Seconds(3.0);  // t = 3.15, spawned at about 0.1: due at about 3.2
    EXPECT_TRUE(pool().IsSpawned(clone));
    Seconds(0.1);  // t = 3.25
    EXPECT_FALSE(pool().IsSpawned(clone));
    // Going back to the pool deactivates the clone without deleting it, which is why the pointer
    // can still be read here.
    EXPECT_FALSE(clone->activeSelf());
}

// Plays at 0 s and 0.2 s with a delay of 0.5 s spawn at 0.5 s and 0.7 s, and a life of 1.0 + 0.1 s
// ends them at 1.6 s and 1.8 s. The second play must neither cancel nor restart the first. Since
// spawnedObject() gives just the newest clone, each pending return has to know its own.
TEST_F(SpawnTest, TwoPlaysWithinTheDelaySpawnTwoClonesEachWithItsOwnLife) {
    fb->SpawnDelay = 0.5f;
    fb->DespawnTime = 1.0f;
    player->list.PlayAt({0, 0, 0});
    Seconds(0.2);
    player->list.PlayAt({0, 0, 0});
    Seconds(0.35);  // t = 0.55: the first is out
    EXPECT_EQ(Spawned(), 1);
    rb::GameObject* first = fb->spawnedObject();
    Seconds(0.2);  // t = 0.75: the second too
    EXPECT_EQ(Spawned(), 2);
    rb::GameObject* second = fb->spawnedObject();
    EXPECT_NE(first, second);  // the newest is remembered
    Seconds(0.9);              // t = 1.65: the first went back at 1.6
    EXPECT_FALSE(pool().IsSpawned(first));
    EXPECT_TRUE(pool().IsSpawned(second));
    Seconds(0.2);  // t = 1.85: the second at 1.8
    EXPECT_FALSE(pool().IsSpawned(second));
}

// Every expected position is the mode's base plus Offset {0, 1, 0}: the owner {1, 2, 3}, the
// anchor {-4, 0, 9}, TargetWorldPosition {7, 7, 10} or the played {5, 0, 2}. SetParent changes the
// parent but never the world position, and it takes effect in just two modes, FeedbackPosition and
// Transform.
TEST_F(SpawnTest, PositionModesAndParenting) {
    struct Case {
        Mode mode;
        bool setParent;
        Vector3 expected;
        const char* parent;  // expected parent's name, or nullptr
    };
    const Vector3 played{5, 0, 2};
    const Case cases[] = {
        {Mode::FeedbackPosition, false, {1, 3, 3}, nullptr},  // the play position is ignored
        {Mode::FeedbackPosition, true, {1, 3, 3}, "FX"},
        {Mode::Transform, false, {-4, 1, 9}, nullptr},
        {Mode::Transform, true, {-4, 1, 9}, "Anchor"},
        {Mode::WorldPosition, false, {7, 8, 10}, nullptr},
        {Mode::WorldPosition, true, {7, 8, 10}, nullptr},  // parents nothing
        {Mode::Script, false, {5, 1, 2}, nullptr},
        {Mode::Script, true, {5, 1, 2}, nullptr},          // parents nothing
        {static_cast<Mode>(9), true, {5, 1, 2}, nullptr},  // outside the enumeration: like Script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << static_cast<int>(c.mode) << " setParent " << c.setParent);
        // One feedback serves all rows, so each row sets both of the fields it varies; otherwise a
        // value from the row before would leak in.
        fb->PositionMode = c.mode;
        fb->SetParent = c.setParent;
        fb->InstantiatedPosition = anchor;
        fb->TargetWorldPosition = {7, 7, 10};
        fb->Offset = {0, 1, 0};
        player->list.PlayAt(played);
        // Longer than the default delay of 0.1 s, so the clone is out when it is read.
        Seconds(0.15);
        rb::GameObject* clone = fb->spawnedObject();
        ASSERT_NE(clone, nullptr);
        const Vector3 p = clone->transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
        rb::Transform* parent = clone->transform().parent();
        if (c.parent) {
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->gameObject().name, c.parent);
        } else {
            EXPECT_EQ(parent, nullptr);
        }
        // Returned by hand before the next row, which may then be given the same clone. A row
        // expecting no parent right after one that had a parent therefore also checks that the old
        // parent does not stick.
        pool().Despawn(clone, 0);
    }
    // The anchor is set in every row, so no mode has a reason to complain, not even the value
    // outside the enumeration.
    EXPECT_TRUE(logs.empty());
}

// With no anchor the base becomes the owner's {1, 2, 3}, and the offset {0, 0, 1} makes it {1, 2,
// 4}. The far-off play position {50, 50, 50} would show at once if it were used instead. SetParent
// finds nothing to attach to, so the clone stays without a parent.
TEST_F(SpawnTest, TransformModeWithoutAnAnchorLogsAndUsesTheFeedbacksOwnPosition) {
    fb->PositionMode = Mode::Transform;
    fb->SetParent = true;
    fb->Offset = {0, 0, 1};
    player->list.PlayAt({50, 50, 50});
    Seconds(0.15);
    player->list.PlayAt({50, 50, 50});
    Seconds(0.15);
    rb::GameObject* clone = fb->spawnedObject();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->transform().parent(), nullptr);
    EXPECT_EQ(clone->transform().position(), Vector3(1, 2, 4));
    // Two plays, two messages: the parenting complaint comes with each play.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Set Parent Transform in Inspector"), 2);
    // The fallback itself is reported once, not at every play.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) {
                                return l.find("without InstantiatedPosition") != std::string::npos;
                            }),
              1);
}

// Both ways in are tried, through the list and by a direct call. Each wait of 0.5 s goes well past
// the 0.1 s delay, so a spawn that was merely postponed would still be counted.
TEST_F(SpawnTest, AnInactiveFeedbackSpawnsNothing) {
    fb->active = false;
    player->list.PlayAt({0, 0, 0});
    Seconds(0.5);
    EXPECT_EQ(Spawned(), 0);
    fb->PlayFeedback({0, 0, 0}, 1.0f);  // its own entry checks the flag too
    Seconds(0.5);
    EXPECT_EQ(Spawned(), 0);
}

// The first clone comes out at 0.1 s and is due back at 0.1 + 0.2 + 0.1 = 0.4 s, so it is free
// when the second play starts at 0.5 s. The pool must then hand out the same object, switched on
// again, rather than build a new one.
TEST_F(SpawnTest, ClonesAreReusedAcrossPlays) {
    fb->DespawnTime = 0.2f;
    player->list.PlayAt({0, 0, 0});
    Seconds(0.5);
    rb::GameObject* first = fb->spawnedObject();
    player->list.PlayAt({0, 0, 0});
    Seconds(0.15);
    EXPECT_EQ(fb->spawnedObject(), first);
    EXPECT_TRUE(first->activeSelf());
}

// An effect as the shipped ones are made: a root (colourable) with a bursting particle system below.
class SparkPrefab final : public rb::Prefab {
  public:
    bool Stage(rb::StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<rb::GameObject>("Fx"));
        // Taken now because out.back() will mean the child after the next push. The object sits on
        // the heap, so the pointer stays good however the container grows.
        rb::GameObject* root = out.back().get();
        auto* colours = root->AddComponent<Wex_ParticleSystem>();
        out.push_back(std::make_unique<rb::GameObject>("Spark"));
        out.back()->transform().SetParent(&root->transform(), false);
        auto* ps = out.back()->AddComponent<rb::ParticleSystem>();
        // All five particles leave together, and the trace reports them as a single burst event.
        ps->burstCount = 5;
        // The root's component is given the child's particle system, the link through which a
        // colour change can reach it.
        colours->ColorsToChange.emplace_back(ps);
        return true;
    }
    const std::string& name() const override { return m_name; }

  private:
    std::string m_name = "spark.json";
};

// The two feedbacks remember their clone differently, one as the object itself and the other as a
// component on it. These overloads give the shared template a GameObject in both cases, and null
// if nothing has been spawned.
rb::GameObject* CloneOf(const WexFeedbackSpawnPFX& f) {
    return f.spawnedObject();
}
rb::GameObject* CloneOf(const WexFeedbackPFXCustomColor& f) {
    return f.spawnedObject() ? &f.spawnedObject()->gameObject() : nullptr;
}

// Every mode, fresh clones and reused ones: the burst leaves where the clone is placed, and the
// clone goes back to the pool DespawnTime + 0.1 s after it was spawned.
template <class F>
void BurstsWhereItPlacesAndReturnsInTime() {
    using M = typename F::PositionModes;
    rb::World world;
    rb::InstallTweens(world);
    // The burst events carry the position the particles really left from, which can differ from
    // where the clone ends up if it starts playing before it is moved.
    std::vector<nlohmann::json> bursts;
    world.trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "burst") bursts.push_back(e);
    });
    rb::GameObject* owner = world.CreateObject("FX");
    owner->transform().SetPosition({1, 2, 3});
    auto* player = owner->AddComponent<Player>();
    player->list.SetOwner(*player, "FB_Test");
    F* fb = player->list.template Add<F>();
    fb->ParticlesPrefab = std::make_shared<SparkPrefab>();
    rb::GameObject* anchor = world.CreateObject("Anchor");
    anchor->transform().SetPosition({-4, 0, 9});
    fb->InstantiatedPosition = anchor;
    fb->TargetWorldPosition = {7, 7, 10};
    fb->Offset = {0, 1, 0};
    auto seconds = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    };
    rb::ObjectPool& pool = rb::ObjectPool::Of(world);
    struct Case {
        M mode;
        bool setParent;
        Vector3 expected;
    };
    const Case cases[] = {
        {M::FeedbackPosition, false, {1, 3, 3}},
        {M::FeedbackPosition, true, {1, 3, 3}},
        {M::Transform, false, {-4, 1, 9}},
        {M::Transform, true, {-4, 1, 9}},
        {M::WorldPosition, false, {7, 8, 10}},
        {M::Script, false, {5, 1, 2}},
        {M::Script, true, {5, 1, 2}},
    };
    for (int round = 0; round < 2; ++round)  // the second round reuses the clones of the first
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " mode " << static_cast<int>(c.mode)
                                              << " setParent " << c.setParent);
            fb->PositionMode = c.mode;
            fb->SetParent = c.setParent;
            // Counting from here demands exactly one new burst per play. A reused clone that burst
            // once at its old place and again at the new one would fail the count.
            const std::size_t before = bursts.size();
            player->list.PlayAt({5, 0, 2});
            seconds(0.15);
            ASSERT_EQ(bursts.size(), before + 1);
            const auto& p = bursts.back()["position"];
            EXPECT_NEAR(p[0].get<double>(), c.expected.x, 1e-3);
            EXPECT_NEAR(p[1].get<double>(), c.expected.y, 1e-3);
            EXPECT_NEAR(p[2].get<double>(), c.expected.z, 1e-3);
            rb::GameObject* clone = CloneOf(*fb);
            ASSERT_NE(clone, nullptr);
            // The clone is checked as well as the burst, so the two must agree with each other and
            // with the table.
            EXPECT_LT((clone->transform().position() - c.expected).Magnitude(), 1e-4f);
            pool.Despawn(clone, 0);
        }
    fb->PositionMode = M::Script;
    // A shorter life keeps the timing part brief: 0.1 + 0.5 + 0.1 = 0.7 s, checked at 0.65 s and
    // 0.75 s.
    fb->DespawnTime = 0.5f;
    player->list.PlayAt({5, 0, 2});
    seconds(0.15);  // spawned at about 0.1 s: due at about 0.7 s
    rb::GameObject* clone = CloneOf(*fb);
    ASSERT_NE(clone, nullptr);
    seconds(0.5);  // 0.65 s
    EXPECT_TRUE(pool.IsSpawned(clone));
    seconds(0.1);  // 0.75 s
    EXPECT_FALSE(pool.IsSpawned(clone));
    EXPECT_FALSE(clone->activeSelf());
}

TEST(PooledBursts, TheSpawnFeedbackBurstsWhereItPlacesItsClone) {
    BurstsWhereItPlacesAndReturnsInTime<WexFeedbackSpawnPFX>();
}

// The same checks for the feedback whose spawnedObject() is a component, with the clone reached
// through the second CloneOf.
TEST(PooledBursts, TheColourFeedbackBurstsWhereItPlacesItsClone) {
    BurstsWhereItPlacesAndReturnsInTime<WexFeedbackPFXCustomColor>();
}

}  // namespace
}  // namespace game
