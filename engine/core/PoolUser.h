// Something that spawns clones of templates from the object pool (a component, or a feedback list
// on behalf of its component) says, from its authored fields, how many clones of each template it
// may have out at the same time. Once a scene has loaded, the pool makes that many of each (summed
// over the world, the clones' own users included), so that play spawns from clones kept ready
// instead of building new ones.
#pragma once

#include <memory>
#include <vector>

namespace rb {

class Prefab;
class Transform;

class PoolUser {
  public:
    struct Need {
        std::shared_ptr<const Prefab> prefab;
        int count = 0;
        Transform* parent = nullptr;  // where the clones hang while out, if anywhere
    };
    virtual void PoolNeeds(std::vector<Need>& out) const = 0;

  protected:
    ~PoolUser() = default;
};

}  // namespace rb
