// The debug overlay: three labels show the active scene's build index, the frame rate from the
// real frame time, and the stored highest level index; three operations for its buttons load a
// scene directly (the same one, the next, the previous) and refuse one the build does not have.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {
class Text;
}

namespace game {

class Wex_DebugManager : public rb::Component {
  public:
    rb::Ref<rb::Text> SceneNum;
    rb::Ref<rb::Text> FPS;
    rb::Ref<rb::Text> KeepboxIndex;

    void ReloadScene();
    void nextScene();
    void previousScene();

    // 1 / the real frame time, cut toward zero (0 before any time has passed).
    static int FrameRate(float realFrameTime);

    const char* TypeName() const override { return "Wex_DebugManager"; }

  protected:
    void Update() override;

  private:
    void Load(const char* button, int buildIndex);
    void Show(rb::Text* label, const char* prefix, long long value);

    std::string m_scratch;  // reused so that an unchanged label costs no allocation
};

}  // namespace game
