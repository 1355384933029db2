// Samples named objects into the trace at a fixed game-time interval (--snapshot), so that a
// headless run can be read back as a path.
#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace app {

class Snapshots final : public rb::WorldSystem {
  public:
    Snapshots(std::vector<std::string> names, double every) : m_names(std::move(names)), m_every(every) {}
    void Render(rb::World& world) override;

  private:
    std::vector<std::string> m_names;
    double m_every;
    double m_next = 0;
};

}  // namespace app
