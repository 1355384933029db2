// A small world with physics installed, and helpers that place boxes and balls in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace rb::testing {

// Writes down every contact hook it receives, in order.
class ContactRecorder : public Component {
  public:
    // Only "enter" entries carry contacts and a relative velocity; the other kinds leave both at
    // their defaults. Names and contacts are copied, so an entry can still be read after the other
    // object is gone.
    struct Entry {
        std::string what;   // "enter", "exit", "trigger enter", "trigger exit"
        std::string other;  // the other collider's object
        std::vector<ContactPoint> contacts;
        Vector3 relativeVelocity;
    };
    std::vector<Entry> entries;

    // Compares the whole string, so "enter" does not count "trigger enter".
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what;
        return n;
    }
    void OnCollisionEnter(const Collision& c) override {
        entries.push_back({"enter", c.gameObject->name, c.contacts, c.relativeVelocity});
    }
    void OnCollisionExit(const Collision& c) override { entries.push_back({"exit", c.gameObject->name, {}}); }
    void OnTriggerEnter(Collider& c) override {
        entries.push_back({"trigger enter", c.gameObject().name, {}});
    }
    void OnTriggerExit(Collider& c) override { entries.push_back({"trigger exit", c.gameObject().name, {}}); }
};

class PhysicsFixture : public ::testing::Test {
  protected:
    // Seconds per frame: Tick(50) plays one second.
    static constexpr float kStep = 0.02f;

    // Binds the reference to the physics installed in this fixture's own world, which must already
    // be built at this point; see the member order below.
    PhysicsFixture() : physics(*InstallPhysics(world)) {}

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }

    // Adds no Rigidbody; a test that wants the box to move adds one or parents it to another
    // object. The position is the box's centre, so a floor 1 thick at y = -0.5 has its top at 0.
    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0,
                    bool trigger = false) {
        GameObject* o = world.CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }

    // A dynamic sphere with a body (radius 0.5, mass 1 unless told).
    GameObject* Ball(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1.0f,
                     int layer = 0) {
        GameObject* o = world.CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(position);
        // The radius and mass are set after the components are attached but before the caller can
        // run a frame, so the first tick already sees them.
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = radius;
        auto* b = o->AddComponent<Rigidbody>();
        b->SetMass(mass);
        return o;
    }

    // Must stay above physics: members are built in this order, and InstallPhysics needs a
    // finished world.
    World world;
    PhysicsWorld& physics;
};

}  // namespace rb::testing
