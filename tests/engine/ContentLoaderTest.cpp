// Good content: a scene file with every kind of authored value, templates with overrides,
// references by path, bindings and settings assets, read from tests/fixtures/content/good.
#include <gtest/gtest.h>

#include "engine/content/ContentLoader.h"
#include "tests/engine/ContentTestTypes.h"

namespace {

using rb::ContentError;
using rb::ContentLoader;
using rb::GameObject;
using rb::StagedObjects;
using rbtest::Mover;

// Each test runs on a fresh fixture, so the loader starts with nothing cached from another test.
// The loader is constructed before SetUp registers the test types, so these tests rely on it
// seeing types added to the registries after its construction.
class ContentLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { rbtest::RegisterContentTestTypes(registries); }

    // Returns the first match in staged order, or null if no object has the name. The pointer is
    // borrowed: the staged list keeps ownership, so tests that hand the list to a world look their
    // objects up again through the world.
    GameObject* Named(const StagedObjects& objects, const std::string& name) {
        for (const auto& o : objects)
            if (o->name == name) return o.get();
        return nullptr;
    }

    // Declared before the loader because members are built in this order and destroyed in reverse:
    // the registries exist when the loader receives them and outlast it.
    rb::Registries registries;
    ContentLoader loader{rbtest::FixtureDir("good").string(), registries};
};

// Compares each axis with a small tolerance, since rotated vectors carry rounding error and a
// component meant to be 0 may come out slightly off. A wrong axis does not stop the others from
// being reported.
void ExpectNear(rb::Vector3 a, rb::Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST_F(ContentLoaderTest, ASceneFileBuildsItsObjectsInHierarchyOrder) {
    StagedObjects out;
    ContentError error;
    ASSERT_TRUE(loader.StageSceneFile("scenes/Level.json", out, error)) << error.Format();
    std::vector<std::string> names;
    for (const auto& o : out) names.push_back(o->name);
    // Comparing the whole list catches a missing, surplus or misplaced object at once. Parents
    // precede their children: Crate comes after Muzzle, and Extra after Spawner.
    EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Body", "Spawner", "Muzzle", "Crate", "Extra"}));

    GameObject* ball = Named(out, "Ball");
    EXPECT_EQ(ball->tag, "BasketBall");
    EXPECT_EQ(ball->layer, 8);
    EXPECT_TRUE(ball->activeSelf());
    ExpectNear(ball->transform().localPosition(), {0, 1, 2}, "position");
    ExpectNear(ball->transform().localScale(), {2, 2, 2}, "scale");
    ExpectNear(ball->transform().forward(), {1, 0, 0}, "a yaw of 90 turns +z to +x");

    auto* m = ball->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 4.5f);
    EXPECT_EQ(m->count, 3);
    EXPECT_TRUE(m->flag);
    EXPECT_EQ(m->label, "ball");
    ExpectNear(m->offset, {1, 2, 3}, "offset");
    ExpectNear(m->turn * rb::Vector3::Forward(), {0, -1, 0}, "a pitch of 90 turns +z down");
    // Compared as bytes because a channel such as 128/255 has no exact float value.
    EXPECT_EQ(m->tint.ToColor32(), (rb::Color32{255, 128, 0, 255}));
    EXPECT_EQ(m->mode, rbtest::Mode::Run);
    EXPECT_EQ(m->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m->table, (std::map<std::string, float>{{"a", 1.5f}, {"b", -2.0f}}));
    // Ball is staged first, yet it refers to Body, Spawner and Muzzle further down the list, so
    // references must also resolve to objects that come later. All of this holds while the objects
    // are still staged, before any world adopts them.
    EXPECT_EQ(m->target.Get(), Named(out, "Body"));
    EXPECT_EQ(m->partner.Get(), Named(out, "Spawner")->GetComponent<Mover>());
    ASSERT_EQ(m->waypoints.size(), 3u);
    EXPECT_EQ(m->waypoints[0].Get(), ball);
    EXPECT_EQ(m->waypoints[1].Get(), Named(out, "Muzzle"));
    // An empty reference keeps its slot, so the list still has three entries and later indices
    // would not shift.
    EXPECT_FALSE(m->waypoints[2]);
    ASSERT_NE(m->palette, nullptr);
    EXPECT_EQ(m->palette->colors.at("red").ToColor32(), (rb::Color32{255, 0, 0, 255}));
    EXPECT_EQ(m->palette->colors.at("clear"), rb::Color(0, 0, 0, 0));
    EXPECT_EQ(m->palette->colors.at("half").ToColor32(), (rb::Color32{128, 128, 128, 128}));
    EXPECT_FLOAT_EQ(m->palette->gain, 2.0f);
    ASSERT_NE(m->spawn, nullptr);
    EXPECT_EQ(m->spawn->name(), "templates/Crate.json");

    GameObject* body = Named(out, "Body");
    EXPECT_FALSE(body->activeSelf());
    auto* bodyMover = body->GetComponent<Mover>();
    EXPECT_FALSE(bodyMover->enabled());
    EXPECT_EQ(bodyMover->mode, rbtest::Mode::Fly) << "an enumeration by its integer";
    // These channels are exact in binary floating point, so equality needs no tolerance.
    EXPECT_EQ(bodyMover->tint, rb::Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(bodyMover->palette, m->palette) << "an asset is loaded once and shared";
}

TEST_F(ContentLoaderTest, ATemplateIsPlacedWithItsOverridesAndExtraChildren) {
    StagedObjects out;
    ContentError error;
    ASSERT_TRUE(loader.StageSceneFile("scenes/Level.json", out, error)) << error.Format();
    GameObject* spawner = Named(out, "Spawner");
    ASSERT_NE(spawner, nullptr) << "the placement's name replaces the template's";
    ExpectNear(spawner->transform().localPosition(), {5, 0, 0}, "placement position");
    auto* sm = spawner->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(sm->speed, 9.0f);
    EXPECT_EQ(sm->label, "overridden");
    EXPECT_EQ(sm->count, 5) << "fields the placement leaves alone keep the template's value";
    EXPECT_EQ(sm->target.Get(), Named(out, "Muzzle")) << "paths inside a template are relative to its root";
    EXPECT_EQ(sm->partner.Get(), sm) << "\".\" is the template's root";
    GameObject* crate = Named(out, "Crate");
    EXPECT_EQ(crate->transform().parent(), &Named(out, "Muzzle")->transform());
    EXPECT_EQ(crate->tag, "Obstacle");
    EXPECT_FALSE(crate->GetComponent<Mover>()->enabled())
        << "an override reaches a template placed in a template";
    EXPECT_EQ(crate->GetComponent<Mover>()->target.Get(), crate);
    // The field holds the template without placing it. If loading placed it, Crate would contain a
    // Crate that contains another, without end.
    ASSERT_NE(crate->GetComponent<Mover>()->spawn, nullptr)
        << "a template may name itself as a template to place later";
    EXPECT_EQ(crate->GetComponent<Mover>()->spawn->name(), "templates/Crate.json");
    EXPECT_EQ(Named(out, "Extra")->transform().parent(), &spawner->transform());
}

// The object carries two components of the same type, and an override picks its component by type
// alone. Speed becomes 3 on the first while the second stays at 1; the label proves which one is
// first.
TEST_F(ContentLoaderTest, AnOverrideReachesTheFirstComponentOfItsType) {
    StagedObjects out;
    ContentError error;
    ASSERT_TRUE(loader.StageSceneFile("scenes/Boot.json", out, error)) << error.Format();
    GameObject* twin = Named(out, "Twin");
    ASSERT_NE(twin, nullptr);
    const auto movers = twin->GetComponents<Mover>();
    ASSERT_EQ(movers.size(), 2u);
    EXPECT_EQ(movers[0]->label, "first");
    EXPECT_FLOAT_EQ(movers[0]->speed, 3.0f);
    EXPECT_FLOAT_EQ(movers[1]->speed, 1.0f);
}

TEST_F(ContentLoaderTest, BindingsCallTheirOperationsOnceLive) {
    StagedObjects out;
    ContentError error;
    ASSERT_TRUE(loader.StageSceneFile("scenes/Level.json", out, error)) << error.Format();
    rb::World world;
    // The world takes the objects over here, so the staged list must not be used afterwards.
    world.Adopt(std::move(out));
    auto* ball = world.Find("Ball")->GetComponent<Mover>();
    auto* spawner = world.Find("Spawner")->GetComponent<Mover>();
    EXPECT_EQ(ball->onHit.description(), "Spawner.Mover.Hit");
    EXPECT_TRUE(ball->onHit.Invoke());
    // Both bindings act on Spawner's component: Ball's brings the count to 2, then Spawner's own
    // adds one to make 3. Ball's count is untouched until its onDone binding sets it to -1.
    EXPECT_EQ(spawner->hits, 2);
    EXPECT_EQ(spawner->lastWord, "from ball");
    EXPECT_TRUE(spawner->onHit.Invoke());
    EXPECT_EQ(spawner->hits, 3);
    EXPECT_EQ(spawner->lastWord, "self");
    ASSERT_EQ(ball->onDone.size(), 1u);
    EXPECT_TRUE(ball->onDone[0].Invoke());
    EXPECT_EQ(ball->hits, -1);

    GameObject& spawnerObject = spawner->gameObject();
    spawnerObject.SetActive(false);
    EXPECT_FALSE(ball->onHit.Invoke()) << "an inactive target is not called";
    EXPECT_EQ(spawner->hits, 3);
    // Made active again so that the refusal below can only come from the destruction, not from the
    // inactive state.
    spawnerObject.SetActive(true);
    world.Destroy(&spawnerObject);
    world.Frame(1.0 / 60);
    // Only Ball's side is examined from here on, because the spawner pointers may no longer refer
    // to living objects.
    EXPECT_FALSE(ball->onHit.target);
    EXPECT_FALSE(ball->onHit.Invoke()) << "nor is a destroyed one";
}

TEST_F(ContentLoaderTest, ATemplateFieldPlacesFreshCopiesAtRunTime) {
    StagedObjects out;
    ContentError error;
    ASSERT_TRUE(loader.StageSceneFile("scenes/Level.json", out, error)) << error.Format();
    rb::World world;
    world.Adopt(std::move(out));
    const auto spawn = world.Find("Ball")->GetComponent<Mover>()->spawn;
    GameObject* a = world.Instantiate(*spawn, {1, 2, 3}, rb::Quaternion::Identity());
    GameObject* b = world.Instantiate(*spawn, {4, 5, 6}, rb::Quaternion::Euler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    ExpectNear(b->transform().position(), {4, 5, 6}, "placed at the position given");
    // A reference to the template's own root must be redirected for each copy; otherwise both
    // copies would point at one shared object.
    EXPECT_EQ(a->GetComponent<Mover>()->target.Get(), a) << "each copy refers to itself";
    EXPECT_EQ(b->GetComponent<Mover>()->target.Get(), b);
}

TEST_F(ContentLoaderTest, TheBuildListsScenesAndTheWorldLoadsThem) {
    ContentError error;
    // The build list has to be loaded before scenes can be counted, named or requested by index.
    ASSERT_TRUE(loader.LoadBuild(error)) << error.Format();
    EXPECT_EQ(loader.SceneCount(), 2);
    EXPECT_EQ(loader.SceneName(1), "Level");
    std::vector<ContentError> errors;
    EXPECT_TRUE(loader.ValidateAll(errors));
    EXPECT_TRUE(errors.empty());

    rb::World world;
    // The world is given only a pointer to the loader, which outlives it: the world is local to
    // this test, the loader belongs to the fixture.
    world.SetSceneSource(&loader);
    world.LoadScene(0);
    world.Frame(1.0 / 60);
    EXPECT_NE(world.Find("Boot"), nullptr);
    world.LoadScene(1);
    world.Frame(1.0 / 60);
    // Loading a scene replaces the current one, so Boot must be gone once the frame after the
    // request has run.
    EXPECT_EQ(world.Find("Boot"), nullptr);
    EXPECT_NE(world.Find("Ball"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Level");
}

}  // namespace
