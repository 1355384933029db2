/*
 * Switches on one entry of a list of variants. EnableObstacle turns the whole list off, then takes
 * the index either as authored or after a random draw that may shift it to a neighbour.
 * ActiveIndex carries the choice from GetRandomIndex back to EnableObstacle, which ignores the
 * return value.
 */
#include "game/level/Obstacle_Multi.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/WorldText.h"

namespace game {

namespace {
void ShowOn(const rb::Ref<rb::GameObject>& label, int value) {
    if (!label) return;
    if (auto* text = label->GetComponent<rb::WorldText>()) text->SetText(std::to_string(value));
}
}  // namespace

int Obstacle_Multi::InitialIndex() {
    ShowOn(DisplayValue, m_InitialIndex);
    return m_InitialIndex;
}

void Obstacle_Multi::SetInitialIndex(int value) {
    ShowOn(DisplayValue, m_InitialIndex);
    m_InitialIndex = value;
}

void Obstacle_Multi::DisableAllObstacles() {
    for (const auto& o : ObstacleTypes)
        if (o) o->SetActive(false);
}

int Obstacle_Multi::GetRandomIndex() {
    // The authored index is the starting choice and stands unless a branch below replaces it.
    ActiveIndex = InitialIndex();
    const float r = world().random().Value();
    const int count = static_cast<int>(ObstacleTypes.size());
    if (r > 0.5f) {
        // With three entries and index 1, a draw of 0.8 gives 2; index 2 has no successor and
        // stays 2.
        if (m_InitialIndex + 1 < count) ActiveIndex = m_InitialIndex + 1;
    } else if (m_InitialIndex - 1 > 0) {
        ActiveIndex = m_InitialIndex - 1;
    }
    return ActiveIndex;
}

void Obstacle_Multi::EnableObstacle() {
    if (DisplayValue) DisplayValue->SetActive(false);
    DisableAllObstacles();
    const int count = static_cast<int>(ObstacleTypes.size());
    if (doRandom)
        GetRandomIndex();
    else
        ActiveIndex = InitialIndex();
    if (ActiveIndex >= 0 && ActiveIndex < count) {
        // An empty slot still counts as the choice: nothing is shown and no other entry is tried.
        if (ObstacleTypes[static_cast<std::size_t>(ActiveIndex)])
            ObstacleTypes[static_cast<std::size_t>(ActiveIndex)]->SetActive(true);
        return;
    }
    // An initial index outside the list would index past it: show nothing rather than crash.
    if (m_InitialIndex >= 0 && m_InitialIndex < count &&
        ObstacleTypes[static_cast<std::size_t>(m_InitialIndex)])
        ObstacleTypes[static_cast<std::size_t>(m_InitialIndex)]->SetActive(true);
}

}  // namespace game
