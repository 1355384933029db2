// Objects: weak handles, transforms (local and world values, re-parenting, paths) and the
// component lookups on self, parents and children.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/CoreTestKit.h"

namespace {

using rb::GameObject;
using rb::Quaternion;
using rb::Ref;
using rb::Vector3;
using rb::World;

// Checks weak handles, transform arithmetic, re-parenting, child paths and component lookups on
// small hand-built hierarchies. This helper compares vectors one axis at a time within 1e-4,
// because rotating and scaling floats rarely gives exact values; the other checks use exact
// equality. Apart from the handle test, which makes its objects with new, each test builds its
// hierarchy in a World. No test runs a frame, so destroyed objects are still waiting to be freed
// when the lookups are checked.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(CoreObject, HandlesResolveOnlyWhileTheirTargetLives) {
    EXPECT_EQ(rb::Object::Resolve(rb::Handle{}), nullptr) << "zero is the null handle";
    Ref<GameObject> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Get(), nullptr);
    // Created outside any world, so the test owns it and has to delete it.
    auto* probe = new GameObject("probe");
    const rb::Handle h = probe->handle();
    EXPECT_EQ(rb::Object::Resolve(h), probe);
    // The slot is in use, but a handle counts only if its generation matches as well.
    EXPECT_EQ(rb::Object::Resolve({h.index, h.generation + 1}), nullptr) << "another generation";
    delete probe;
    EXPECT_EQ(rb::Object::Resolve(h), nullptr);
    // Even if the new object takes over the freed slot, the old handle must not resolve to it.
    auto* next = new GameObject("next");  // likely the same slot, a new generation
    EXPECT_EQ(rb::Object::Resolve(h), nullptr);
    delete next;
}

TEST(CoreObject, WorldValuesFollowTheParentChain) {
    World world;
    GameObject* parent = world.CreateObject("Parent");
    parent->transform().SetLocalPosition({1, 2, 3});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = world.CreateObject("Child", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});

    // The local (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about Y to (0, 0, -2), then
    // moved by (1, 2, 3) to (1, 2, 1). Another order of these steps would give a different point.
    ExpectNear(child->transform().position(), {1, 2, 1}, "scaled, turned, moved");
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    // The parent's quarter turn takes the default forward (0, 0, 1) to (1, 0, 0).
    ExpectNear(child->transform().forward(), {1, 0, 0});
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    for (const Vector3& p : points) {
        ExpectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint(p)), p,
                   "round trip");
        // Each pass also moves the child, so the next round trip is tried from a different pose.
        child->transform().SetPosition(p);
        ExpectNear(child->transform().position(), p, "SetPosition is in world space");
    }
    child->transform().SetRotation(Quaternion::Euler(0, 0, 0));
    ExpectNear(child->transform().forward(), {0, 0, 1}, "SetRotation is in world space");

    // The earlier setters may have left the flag set, so it is cleared to make sure that the
    // parent's move is what sets it.
    child->transform().hasChanged = false;
    parent->transform().SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(child->transform().hasChanged) << "a parent's move marks its children";
}

TEST(CoreObject, ReParentingKeepsTheWorldOrTheLocalPose) {
    World world;
    GameObject* a = world.CreateObject("A");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    GameObject* b = world.CreateObject("B");
    b->transform().SetLocalPosition({1, 2, 3});

    // With true, the local pose is recomputed so that the object stays where it is in the world.
    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().position(), {1, 2, 3}, "world pose kept");
    // Detached and given a known local pose again, because keeping the world pose under A had
    // changed its local values.
    b->transform().SetParent(nullptr, true);
    b->transform().SetLocalPosition({1, 2, 3});
    // With false, the same local numbers are read under A, so the object moves in the world: (1,
    // 2, 3) turns to (3, 2, -1) and lands at (13, 2, -1).
    b->transform().SetParent(&a->transform(), false);
    ExpectNear(b->transform().localPosition(), {1, 2, 3}, "local pose kept");

    // B already hangs below A, so this would close a loop. The call leaves A a root.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr) << "a transform cannot hang below its own child";
    // Making a transform its own parent is refused too, and the link to A is kept.
    b->transform().SetParent(&b->transform());
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST(CoreObject, PathsNameChildrenInOrder) {
    World world;
    GameObject* root = world.CreateObject("Root");
    GameObject* body = world.CreateObject("Body", &root->transform());
    GameObject* twin1 = world.CreateObject("Twin", &root->transform());
    world.CreateObject("Twin", &root->transform());
    GameObject* trail = world.CreateObject("Trail", &body->transform());
    struct Case {
        const char* path;
        GameObject* expected;
    };
    // A path starts at the children of the transform asked, so "Trail" alone is not found from the
    // root although "Body/Trail" is. An empty path and "." both give the root itself, and of two
    // children with the same name the first wins.
    const Case cases[] = {
        {"Body", body}, {"Body/Trail", trail}, {"./Body/Trail", trail}, {"Twin", twin1},   {"", root},
        {".", root},    {"Nope", nullptr},     {"Body/Nope", nullptr},  {"Trail", nullptr}};
    for (const Case& c : cases) {
        rb::Transform* t = root->transform().Find(c.path);
        EXPECT_EQ(t ? &t->gameObject() : nullptr, c.expected) << "\"" << c.path << "\"";
    }
    // Body is child 0, so the first twin is 1.
    EXPECT_EQ(twin1->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(&trail->transform().root(), &root->transform());
}

class Tagged final : public rb::Component {
  public:
    explicit Tagged(int i = 0) : id(i) {}
    int id;
};

TEST(CoreObject, LookupsSearchSelfParentsAndChildrenInOrder) {
    World world;
    GameObject* top = world.CreateObject("Top");
    top->AddComponent<Tagged>(1);
    GameObject* mid = world.CreateObject("Mid", &top->transform());
    GameObject* leafA = world.CreateObject("LeafA", &mid->transform());
    leafA->AddComponent<Tagged>(3);
    GameObject* leafB = world.CreateObject("LeafB", &mid->transform());
    leafB->AddComponent<Tagged>(4);
    // Added after both leaves, so the order 1, 2, 3, 4 below can come only from the tree and not
    // from the order of creation.
    mid->AddComponent<Tagged>(2);

    EXPECT_EQ(mid->GetComponent<Tagged>()->id, 2);
    EXPECT_EQ(leafA->GetComponentInParent<Tagged>()->id, 3) << "self first";
    EXPECT_EQ(top->GetComponentInChildren<Tagged>()->id, 1) << "self first";
    std::vector<int> order;
    for (Tagged* t : top->GetComponentsInChildren<Tagged>()) order.push_back(t->id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4})) << "depth first, in child order";

    mid->SetActive(false);
    // LeafA is inactive through its parent, so its own 3 and the middle 2 are both passed over and
    // the search ends at the top.
    EXPECT_EQ(leafA->GetComponentInParent<Tagged>()->id, 1) << "inactive objects are skipped";
    EXPECT_EQ(leafA->GetComponentInParent<Tagged>(true)->id, 3);
    // Only the top is still active. Passing true brings the other three back into the result.
    EXPECT_EQ(top->GetComponentsInChildren<Tagged>().size(), 1u);
    EXPECT_EQ(top->GetComponentsInChildren<Tagged>(true).size(), 4u);
    mid->SetActive(true);

    world.Destroy(mid->GetComponent<Tagged>());
    // No frame has run, so the component still exists here; lookups skip it from the moment it is
    // marked.
    EXPECT_EQ(mid->GetComponent<Tagged>(), nullptr) << "a component being destroyed is not found";
    EXPECT_EQ(world.FindObjectOfType<Tagged>()->id, 1);
    world.Destroy(top);
    EXPECT_EQ(world.Find("Top"), nullptr) << "nor is an object being destroyed";
    // Leaves 3 and 4 were never destroyed by name; they drop out because they hang below the top
    // object.
    EXPECT_EQ(world.FindObjectOfType<Tagged>(), nullptr);
}

}  // namespace
