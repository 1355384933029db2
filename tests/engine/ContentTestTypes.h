// Component and asset types that exist only for the content tests, declared the way the game
// declares its own: fields and operations in one place.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/content/TypeRegistry.h"

namespace rbtest {

// Declares a component whose fields cover scalars, math types, an enum, containers, weak
// references, shared assets and bindings, together with an empty component and a small asset type.
// RegisterContentTestTypes ties each registered member to a string name in the registries it is
// given, and FixtureDir builds the path of a test's content folder. The component's two operations
// leave a trace in plain members, so a test can tell what was called and with which arguments.
enum class Mode { Walk, Run, Fly };

}  // namespace rbtest

template <>
struct rb::EnumNames<rbtest::Mode> {
    // The order follows the enumerators: Run is 1 and names[1] is "Run". A new mode needs its name
    // at the same position.
    static constexpr std::array names{"Walk", "Run", "Fly"};
};

namespace rbtest {

struct Palette final : rb::Asset {
    std::map<std::string, rb::Color> colors;
    float gain = 1;
};

class Mover final : public rb::Component {
  public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    rb::Vector3 offset;
    rb::Quaternion turn;
    rb::Color tint;
    Mode mode = Mode::Walk;
    std::vector<int> steps;
    std::map<std::string, float> table;
    rb::Ref<rb::GameObject> target;
    rb::Ref<Mover> partner;
    std::vector<rb::Ref<rb::GameObject>> waypoints;
    std::shared_ptr<const Palette> palette;
    std::shared_ptr<const rb::Prefab> spawn;
    rb::Binding onHit;
    std::vector<rb::Binding> onDone;

    // These two are not registered as fields; they only record what the operations did.
    int hits = 0;
    std::string lastWord;
    void Hit(int n, std::string word) {
        // Calls add up: Hit(2, "a") then Hit(3, "b") leaves 5 and "b".
        hits += n;
        lastWord = std::move(word);
    }
    // The value -1 differs from the initial 0, so a Reset can be told from no call at all.
    void Reset() { hits = -1; }
    const char* TypeName() const override { return "Mover"; }
};

class Marker final : public rb::Component {
  public:
    const char* TypeName() const override { return "Marker"; }
};

inline void RegisterContentTestTypes(rb::Registries& r) {
    r.components.Register<Mover>("Mover")
        .Field("speed", &Mover::speed)
        .Field("count", &Mover::count)
        .Field("flag", &Mover::flag)
        .Field("label", &Mover::label)
        .Field("offset", &Mover::offset)
        .Field("turn", &Mover::turn)
        .Field("tint", &Mover::tint)
        .Field("mode", &Mover::mode)
        .Field("steps", &Mover::steps)
        .Field("table", &Mover::table)
        .Field("target", &Mover::target)
        .Field("partner", &Mover::partner)
        .Field("waypoints", &Mover::waypoints)
        .Field("palette", &Mover::palette)
        .Field("spawn", &Mover::spawn)
        .Field("onHit", &Mover::onHit)
        .Field("onDone", &Mover::onDone)
        .Operation("Hit", &Mover::Hit)
        .Operation("Reset", &Mover::Reset);
    r.components.Register<Marker>("Marker");
    r.assets.Register<Palette>("Palette").Field("colors", &Palette::colors).Field("gain", &Palette::gain);
}

inline std::filesystem::path FixtureDir(const std::string& name) {
    return std::filesystem::path(REBOUND_SOURCE_DIR) / "tests" / "fixtures" / "content" / name;
}

}  // namespace rbtest
