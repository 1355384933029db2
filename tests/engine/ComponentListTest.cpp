// A system's list of live components, kept up through the world's enable and disable calls as a
// headless renderer keeps its drawn list: one that is never read must not keep every component
// it ever held (a long headless session loads thousands of levels), and one that is read gives
// the live components alone, in the world's order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/World.h"

namespace rb {
namespace {

class Drawn final : public Component {};

class ListKeeper final : public WorldSystem {
  public:
    void ComponentEnabled(Component& c) override { list.Add(c); }
    void ComponentDisabled(Component& c) override { list.Remove(c); }
    ComponentList<Drawn> list;
};

TEST(ComponentList, AListNobodyReadsHoldsOnlyAboutWhatLives) {
    World world;
    auto* keeper = world.AddSystem(std::make_unique<ListKeeper>());
    constexpr int kPerLevel = 40;
    std::size_t most = 0;
    for (int level = 0; level < 300; ++level) {
        std::vector<GameObject*> objects;
        for (int i = 0; i < kPerLevel; ++i) {
            objects.push_back(world.CreateObject("O"));
            objects.back()->AddComponent<Drawn>();
        }
        world.Frame(1.0 / 60);
        for (GameObject* o : objects) world.Destroy(o);
        world.Frame(1.0 / 60);
        most = std::max(most, keeper->list.stored());
    }
    EXPECT_LE(most, 2u * kPerLevel + 1) << "the holes of gone levels are squeezed out";
    EXPECT_EQ(keeper->list.size(), 0u);
}

TEST(ComponentList, ReadsGiveTheLiveInWorldOrderThroughRemovals) {
    World world;
    auto* keeper = world.AddSystem(std::make_unique<ListKeeper>());
    std::vector<GameObject*> objects;
    for (int i = 0; i < 20; ++i) {
        objects.push_back(world.CreateObject("O"));
        objects.back()->AddComponent<Drawn>();
    }
    // Most leave (the squeeze comes on removal), one is taken out and back in, more join.
    for (int i = 0; i < 20; ++i)
        if (i % 5 != 0) objects[i]->SetActive(false);
    objects[0]->SetActive(false);
    objects[0]->SetActive(true);
    for (int i = 0; i < 3; ++i) {
        objects.push_back(world.CreateObject("O"));
        objects.back()->AddComponent<Drawn>();
    }
    std::vector<GameObject*> expected;
    for (int i = 0; i < 23; ++i)
        if (i >= 20 || i % 5 == 0) expected.push_back(objects[i]);
    ASSERT_EQ(keeper->list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(&keeper->list[i]->gameObject(), expected[i]) << "at " << i;
}

}  // namespace
}  // namespace rb
