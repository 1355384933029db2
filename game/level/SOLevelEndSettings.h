// The level-end settings asset: the spacing of the score blocks and, per block index, the
// block's material (a material colour) and title text.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/content/Asset.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace rb {
class Prefab;
}

namespace game {

struct LevelEndValue {
    rb::Color material = rb::Color::White();
    std::string title;
};

class SOLevelEndSettings : public rb::Asset {
  public:
    rb::Vector3 SpawnOffset{};
    std::shared_ptr<const rb::Prefab> AchievementBlockPrefab;  // kept for authors; the mechanic's own is used
    std::map<int, LevelEndValue> LevelEndValues;
};

}  // namespace game

// {"0": {"material": "#ff0000", "title": "x1"}, ...}: keys are block indices.
template <>
struct rb::FieldCodec<std::map<int, game::LevelEndValue>> {
    static constexpr const char* name =
        "a dictionary of blocks {\"0\": {\"material\": colour, \"title\": text}, ...}";
    static void Read(const nlohmann::json& j, std::map<int, game::LevelEndValue>& out, LoadContext& ctx);
};
