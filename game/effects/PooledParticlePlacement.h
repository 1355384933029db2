// Where the pooled particle feedbacks put the effect they spawn: by their position mode, with
// their offset, optionally parented. Both feedbacks carry the same placement fields.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game::detail {

// Where ParentSpawned hangs the effect, if anywhere (the pool makes room there at the load).
template <class F>
rb::Transform* SpawnParent(const F& f) {
    if (!f.SetParent) return nullptr;
    using Mode = typename F::PositionModes;
    rb::GameObject* at = f.PositionMode == Mode::FeedbackPosition ? f.gameObject()
                         : f.PositionMode == Mode::Transform      ? f.InstantiatedPosition.Get()
                                                                  : nullptr;
    return at ? &at->transform() : nullptr;
}

template <class F>
void ParentSpawned(F& f, rb::GameObject& system) {
    if (!f.SetParent) return;
    using Mode = typename F::PositionModes;
    if (f.PositionMode == Mode::FeedbackPosition) {
        if (rb::GameObject* own = f.gameObject()) system.transform().SetParent(&own->transform(), true);
    } else if (f.PositionMode == Mode::Transform) {
        if (rb::GameObject* anchor = f.InstantiatedPosition.Get())
            system.transform().SetParent(&anchor->transform(), true);
        else if (rb::World* w = f.world())
            w->Log("Set Parent Transform in Inspector");
    }
}

template <class F>
rb::Vector3 SpawnPosition(F& f, rb::Vector3 position, bool& reportedNoAnchor) {
    using Mode = typename F::PositionModes;
    rb::GameObject* own = f.gameObject();
    const rb::Vector3 ownPosition = own ? own->transform().position() : rb::Vector3{};
    switch (f.PositionMode) {
        case Mode::FeedbackPosition:
            return ownPosition + f.Offset;
        case Mode::Transform:
            if (rb::GameObject* anchor = f.InstantiatedPosition.Get())
                return anchor->transform().position() + f.Offset;
            // No anchor: the effect shows at the feedback's own object rather than nowhere.
            if (!reportedNoAnchor)
                if (rb::World* w = f.world()) {
                    reportedNoAnchor = true;
                    w->Log(std::string(f.TypeName()) +
                           ": Transform mode without InstantiatedPosition; spawning at the feedback's own "
                           "position");
                }
            return ownPosition + f.Offset;
        case Mode::WorldPosition:
            return f.TargetWorldPosition + f.Offset;
        case Mode::Script:
        default:
            return position + f.Offset;
    }
}

}  // namespace game::detail
