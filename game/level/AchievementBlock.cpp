/*
 * Runs one scoring block of the level-end row. SetData colours and labels it and stores its key
 * and row; a player entering the trigger reports that key to the row and plays the score effect.
 * The celebration animates the title and takes confetti from the pool, which PoolNeeds asks for in
 * advance.
 */
#include "game/level/AchievementBlock.h"

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/FXManager.h"
#include "game/level/LevelEndMechanic.h"

namespace game {

void AchievementBlock::SetData(rb::Color Mat, const std::string& DisplayText, int Key,
                               LevelEndMechanic* Endbrain) {
    if (Mesh) Mesh->SetColor(Mat);
    if (TitleDisplay) TitleDisplay->SetText(DisplayText);
    if (rb::WorldText* title = TitleDisplay.Get(); title && title->transform().parent()) {
        rb::Transform& holder = *title->transform().parent();
        // A pooled block is given its data again: step from where its place puts it, not from the last.
        if (!m_holderRestKnown) m_holderRest = holder.localPosition(), m_holderRestKnown = true;
        // Key 3 puts the holder three steps from rest; reused with key 1 it sits one step from
        // rest, not four.
        holder.SetLocalPosition(m_holderRest + TitleStep * static_cast<float>(Key));
    }
    KeyIndex = Key;
    lem = Endbrain;
}

void AchievementBlock::OnTriggerEnter(rb::Collider& other) {
    if (other.gameObject().CompareTag("Player")) PlayerEntered();
}

void AchievementBlock::PlayerEntered() {
    // A block that was given no row looks for one among its parents and keeps it.
    if (!lem) lem = GetComponentInParent<LevelEndMechanic>();
    if (LevelEndMechanic* row = lem.Get()) row->LastEnteredBlock(KeyIndex);
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_ScoreBlock(transform().position());
    if (world().trace().enabled())
        world().trace().Event("block",
                              {{"object", gameObject().name}, {"phase", "entered"}, {"key", KeyIndex}});
}

void AchievementBlock::doBlockFX() {
    if (rb::WorldText* title = TitleDisplay.Get()) {
        rb::Transform& t = title->transform();
        rb::TweenSystem& tweens = rb::TweenSystem::Of(world());
        // The shake runs from 0.4 to 0.7 s and the growth from 0.9 to 1.3 s, so the two scale
        // tweens never overlap.
        tweens.LocalRotate(t, rb::Vector3::Zero(), 0.5f).SetEase(rb::Ease::OutQuad);
        // A celebration within the title's own step of the ladder: it never grows over its neighbours.
        tweens.ShakeScale(t, 0.3f, {0.2f, 0.2f, 0.2f}, 10, 10, true).SetDelay(0.4f);
        tweens.Scale(t, {1.3f, 1.3f, 1.3f}, 0.4f).SetDelay(0.9f).SetEase(rb::Ease::OutBack);
        // Moves the title inside its holder, so the key's offset set in SetData is kept.
        tweens.LocalMoveY(t, 0.3f, 0.5f, false).SetEase(rb::Ease::OutBack);
    }
    rb::ObjectPool& pool = rb::ObjectPool::Of(world());
    const rb::Vector3 p = transform().position();
    // Offsets are along world axes: a block at (0, 0, 40) bursts at (-3, 2, 40) and (3, 2, 40).
    for (const rb::Vector3 side : {rb::Vector3{-3, 2, 0}, rb::Vector3{3, 2, 0}})
        if (rb::GameObject* c = pool.Spawn(Confetti, p + side, rb::Quaternion::Identity(), &transform()))
            pool.Despawn(c, 3.0f);
    if (world().trace().enabled())
        world().trace().Event("block",
                              {{"object", gameObject().name}, {"phase", "celebrated"}, {"key", KeyIndex}});
}

void AchievementBlock::PoolNeeds(std::vector<Need>& out) const {
    // Count and parent mirror the Spawn calls in doBlockFX; change them together.
    out.push_back({Confetti, 2, &transform()});  // one burst each side per celebration
}

}  // namespace game
