// Floating texts: a small one at a world position ("+10", "+1") and a big one at a fixed place on
// the screen, shown when chasers escape in quick succession. Reached through im.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/feedback/FloatingTextFeedback.h"

namespace game {

class InteractivityManager : public rb::Component {
  public:
    static rb::Ref<InteractivityManager> im;  // the last one created

    rb::FeedbackList FB_SmallTextSpawn;
    rb::Ref<rb::FloatingTextFeedback> SmallText;  // the item of FB_SmallTextSpawn whose text is set
    rb::Vector3 spawnOffset{};
    rb::FeedbackList FB_BigTextSpawn;
    rb::Ref<rb::FloatingTextFeedback> BigText;  // the item of FB_BigTextSpawn whose text is set
    std::vector<std::string> RandomTexts;
    rb::Ref<rb::GameObject> BigTextPos;
    float TimeSinceLastPoint = 0.0f;

    void SpawnSmallText(const std::string& Text, rb::Vector3 SpawnPos);
    void SpawnBigText(bool useRandom, const std::string& Text);
    rb::Vector3 SetSpawPos();

    const char* TypeName() const override { return "InteractivityManager"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Interactivity_AIEscape();
    int m_escapeToken = 0;
};

}  // namespace game
