// A label that shows a fact of the game: the level number, the note that every level has been
// cleared (empty until then), or how far the ball got in the level (read when the label comes
// up, so a lost screen keeps the distance of the moment it opened), or the multiplier reached in
// the end run (the title of the furthest score block entered, followed as the ball runs on).
// `format` holds "{}" where the value goes.
#pragma once

#include <array>
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"

namespace game {

enum class GameInfo { LevelNumber, AllLevelsCleared, DistancePercent, Multiplier };

class GameInfoText : public rb::Component {
  public:
    GameInfo info = GameInfo::LevelNumber;
    std::string format = "{}";

    // The text for the current state of the game; Compose(out) writes it into out's storage.
    std::string Compose() const;
    void Compose(std::string& out) const;

    const char* TypeName() const override { return "GameInfoText"; }

  protected:
    void OnAdopted() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Refresh();
    int Block() const;
    std::string m_text;  // the composed text, its storage kept
    int m_level = -1;    // what the label shows now, so an unchanged one is not composed again
    bool m_finished = false;
    int m_block = -1;  // the score block the multiplier shows
};

}  // namespace game

template <>
struct rb::EnumNames<game::GameInfo> {
    static constexpr std::array names{"LevelNumber", "AllLevelsCleared", "DistancePercent", "Multiplier"};
};
