/*
 * Lays out the row of score blocks and keeps the highest index the player has reached. SetValues
 * spawns one block per index under this object and passes itself to SetData, which tells the block
 * where to report; its PlayerEntered then calls LastEnteredBlock. ClearAll takes the blocks out
 * again and leaves other children alone.
 */
#include "game/level/LevelEndMechanic.h"

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"
#include "game/level/AchievementBlock.h"
#include "game/level/SOLevelEndSettings.h"

namespace game {

void LevelEndMechanic::SetValues() {
    rb::ObjectPool& pool = rb::ObjectPool::Of(world());
    const rb::Vector3 offset = LevelEndSettings ? LevelEndSettings->SpawnOffset : rb::Vector3::Zero();
    for (int k = 0; k < SpawnNumber; ++k) {
        // Without settings this iterator is a placeholder that must not be compared; the test
        // below checks LevelEndSettings first, so the comparison is skipped.
        const auto value = LevelEndSettings ? LevelEndSettings->LevelEndValues.find(k)
                                            : std::map<int, LevelEndValue>::const_iterator{};
        if (!LevelEndSettings || value == LevelEndSettings->LevelEndValues.end()) {
            // An authoring error: the row stops here and the blocks laid so far stay.
            world().Log("LevelEndMechanic: no level-end value for block " + std::to_string(k) +
                        "; the row stops there");
            return;
        }
        rb::GameObject* o =
            pool.Spawn(AchievementBlockPrefab, transform().position(), transform().rotation(), &transform());
        if (!o) return;
        if (auto* block = o->GetComponent<AchievementBlock>())
            block->SetData(value->second.material, value->second.title, k, this);
        // With an offset of (0, 0, 4), block 3 sits 12 units in z past InitialStartDistance, in
        // local space.
        o->transform().SetLocalPosition(InitialStartDistance + offset * static_cast<float>(k));
    }
}

void LevelEndMechanic::ClearAll() {
    // A copy of the list, because SetParent below takes children out while the loop runs.
    const std::vector<rb::Transform*> children = transform().children();
    for (rb::Transform* child : children) {
        rb::GameObject& o = child->gameObject();
        if (!o.GetComponent<AchievementBlock>()) continue;
        // Out of the row at once, then gone at the end of the frame.
        child->SetParent(nullptr, true);
        o.SetActive(false);
        world().Destroy(&o);
    }
}

void LevelEndMechanic::LastEnteredBlock(int EnterendBlockInt) {
    // Keeps the maximum: entering 2, 5 and then 3 leaves 5.
    if (lastEnteredBlockInt < EnterendBlockInt) lastEnteredBlockInt = EnterendBlockInt;
}

void LevelEndMechanic::PoolNeeds(std::vector<Need>& out) const {
    out.push_back({AchievementBlockPrefab, SpawnNumber, &transform()});  // the whole row
}

}  // namespace game
