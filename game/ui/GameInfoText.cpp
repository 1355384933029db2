/*
 * Refresh takes a snapshot of the level, the finished flag and the score block, then composes the
 * text and hands it to the label. Update compares the live values with that snapshot and refreshes
 * only on a difference. The composed string is a member whose storage is reserved in OnAdopted and
 * reused by later refreshes.
 */
#include "game/ui/GameInfoText.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/feedback/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelEndMechanic.h"
#include "game/level/SOLevelEndSettings.h"

namespace game {

std::string GameInfoText::Compose() const {
    std::string out;
    Compose(out);
    return out;
}

// Clears the output first, so the early returns below leave an empty label and not the format with
// a hole in it.
void GameInfoText::Compose(std::string& out) const {
    out.clear();
    std::string value;  // a number: short enough to need no storage of its own
    const GameManager* gm = GameManager::GameManagerInstance.Get();
    switch (info) {
        case GameInfo::LevelNumber:
            value = std::to_string(gm ? gm->CurrentLevel : 0);
            break;
        case GameInfo::AllLevelsCleared:
            if (!gm || !gm->finishedLastLevel) return;
            value = std::to_string(gm->LastLevelIndex - 1);
            break;
        case GameInfo::DistancePercent: {
            const LevelManager* lm = LevelManager::lm.Get();
            const rb::ProgressBar* bar = lm ? lm->DistanceProgressBarWidget.Get() : nullptr;
            const float f = bar ? bar->targetValue() : 0.0f;
            // Rounded down, so 0.756 shows 75 and 100 appears only when the bar's target is full;
            // without a bar it shows 0.
            value = std::to_string(static_cast<int>(std::floor(f * 100.0f)));
            break;
        }
        case GameInfo::Multiplier: {
            // The world is checked because this method is public and may be called on a component
            // that is not in one.
            const LevelEndMechanic* row = hasWorld() ? world().FindObjectOfType<LevelEndMechanic>() : nullptr;
            const SOLevelEndSettings* settings = row ? row->LevelEndSettings.get() : nullptr;
            if (!settings) return;
            // A block with no entry in the settings, such as -1 before any was entered if the
            // table lacks it, gives an empty label.
            const auto v = settings->LevelEndValues.find(row->lastEnteredBlockInt);
            if (v == settings->LevelEndValues.end()) return;
            value = v->second.title;
            break;
        }
    }
    out.assign(format);
    // Only the first "{}" is filled: "Level {}" with 7 becomes "Level 7". A format without one is
    // shown as it stands.
    if (const auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
}

void GameInfoText::Refresh() {
    const GameManager* gm = GameManager::GameManagerInstance.Get();
    // These three must be computed just as Update compares them; otherwise an unchanged label
    // would be composed again every frame.
    m_level = gm ? gm->CurrentLevel : 0;
    m_finished = gm && gm->finishedLastLevel;
    m_block = Block();
    if (auto* t = GetComponent<rb::Text>()) {
        Compose(m_text);
        t->SetText(m_text);
    }
}

void GameInfoText::OnAdopted() {
    // Room for the format with a number in it, here and in the label.
    const std::size_t room = format.size() + 16;
    m_text.reserve(room);
    if (auto* t = GetComponent<rb::Text>()) t->Reserve(room);
}

void GameInfoText::OnEnable() {
    Refresh();
}

// Returning -1 for the other kinds spares them the object search and keeps their block comparison
// in Update equal.
int GameInfoText::Block() const {
    if (info != GameInfo::Multiplier) return -1;
    const LevelEndMechanic* row = world().FindObjectOfType<LevelEndMechanic>();
    return row ? row->lastEnteredBlockInt : -1;
}

void GameInfoText::Update() {
    if (info == GameInfo::DistancePercent) return;  // the moment the label came up
    const GameManager* gm = GameManager::GameManagerInstance.Get();
    if ((gm ? gm->CurrentLevel : 0) != m_level || (gm && gm->finishedLastLevel) != m_finished ||
        Block() != m_block)
        Refresh();
}

}  // namespace game
