// A small world for game tests: objects are built whole, then taken in together, so that every
// component finds its partners when it wakes, as it does in a loaded scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace gametest {

class Builder {
  public:
    // A new object, optionally under an earlier one.
    rb::GameObject* Object(const char* name, rb::GameObject* parent = nullptr) {
        m_staged.push_back(std::make_unique<rb::GameObject>(name));
        rb::GameObject* o = m_staged.back().get();
        if (parent) o->transform().SetParent(&parent->transform(), false);
        return o;
    }
    // Takes everything built so far into the world (Awake, OnEnable).
    void Commit(rb::World& world) {
        std::vector<rb::GameObject*> roots;
        for (auto& o : m_staged) {
            if (!o->transform().parent()) roots.push_back(o.get());
        }
        // Adopt a root at a time, each with its subtree in build order.
        std::vector<std::unique_ptr<rb::GameObject>> all = std::move(m_staged);
        m_staged.clear();
        for (rb::GameObject* root : roots) {
            rb::StagedObjects tree;
            for (auto& o : all)
                if (o && o->transform().IsChildOf(root->transform())) tree.push_back(std::move(o));
            world.Adopt(std::move(tree));
        }
    }

  private:
    rb::StagedObjects m_staged;
};

inline void Frames(rb::World& w, int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) w.Frame(dt);
}

}  // namespace gametest
