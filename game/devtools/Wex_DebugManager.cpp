/*
 * Each Update pushes three numbers through Show, which rewrites a label only when its text
 * changes. The three button operations work out a build index from the active scene and hand it to
 * Load, which checks the range before asking the world for the scene.
 */
#include "game/devtools/Wex_DebugManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

int Wex_DebugManager::FrameRate(float realFrameTime) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(realFrameTime > 0)) return 0;
    // A frame time stored as a float is off by up to one part in 1e7: 1/60 s would read 59.99999.
    // The allowance below is far under one frame a second at any rate the loop can reach.
    const double fps = 1.0 / static_cast<double>(realFrameTime) * (1.0 + 1e-6);
    // Converting a double beyond int's range is undefined, so a tiny frame time is capped first:
    // 1e-10 s would give about 1e10.
    if (fps >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(fps));
}

// The text is built in m_scratch, whose capacity survives between calls, and compared with the
// label's current text; a null label is skipped.
void Wex_DebugManager::Show(rb::Text* label, const char* prefix, long long value) {
    if (!label) return;
    m_scratch.assign(prefix);
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", value);
    m_scratch.append(digits, static_cast<std::size_t>(n > 0 ? n : 0));
    if (label->text() != m_scratch) label->SetText(m_scratch);
}

void Wex_DebugManager::Update() {
    rb::World& w = world();
    Show(SceneNum.Get(), "index: ", w.activeSceneIndex());
    Show(FPS.Get(), "FPS: ", FrameRate(w.time().unscaledDeltaTime()));
    Show(KeepboxIndex.Get(), "Keepbox - Highest Index:  <size=200%>", w.settings().GetInt("HighestIndex", 1));
}

void Wex_DebugManager::Load(const char* button, int buildIndex) {
    rb::World& w = world();
    // Without a scene source the count is 0, so every index is refused.
    const int count = w.sceneSource() ? w.sceneSource()->SceneCount() : 0;
    // The operations do not wrap round: previousScene in scene 0 asks for -1, and nextScene in the
    // last scene asks for count; both are logged and the active scene stays.
    if (buildIndex < 0 || buildIndex >= count) {
        w.Log(std::string(button) + ": there is no scene " + std::to_string(buildIndex) +
              " (the build has scenes 0 to " + std::to_string(count - 1) + "); staying in scene " +
              std::to_string(w.activeSceneIndex()));
        return;
    }
    w.LoadScene(buildIndex);
}

void Wex_DebugManager::ReloadScene() {
    Load("ReloadScene", world().activeSceneIndex());
}

void Wex_DebugManager::nextScene() {
    Load("nextScene", world().activeSceneIndex() + 1);
}

void Wex_DebugManager::previousScene() {
    Load("previousScene", world().activeSceneIndex() - 1);
}

}  // namespace game
