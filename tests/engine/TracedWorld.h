// A world whose trace events are collected, for tests that read what a system reported.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace testing_support {

struct Traced {
    rb::World world;
    std::vector<nlohmann::json> events;
    Traced() {
        world.trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
    }
    std::vector<nlohmann::json> Named(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }
};

}  // namespace testing_support
