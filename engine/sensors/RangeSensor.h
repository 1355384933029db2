// A range sensor: the objects whose colliders lie within `sensorRange` of the sensor's position
// on `detectsOnLayers`. Objects are kept in detection order; each newly detected one raises
// onDetected, each lost one onLostDetection (bindings from content, plus code listeners). It
// re-tests every physics step, or only when pulsed. Each step's test sleeps while nothing is
// detected and the world's focus (the camera and what it follows) is beyond the sensor's reach
// and Focus::kMargin: things away from the player are found once the player comes near.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/CheckedValue.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace rb {

class Collider;
class Focus;

enum class SensorUpdateMode { EachPhysicsStep, Manual };
template <>
struct EnumNames<SensorUpdateMode> {
    static constexpr std::array names{"EachPhysicsStep", "Manual"};
};

class RangeSensor : public Component {
  public:
    const char* TypeName() const override { return "RangeSensor"; }

    CheckedFloat<0> sensorRange{5.0f};
    LayerMask detectsOnLayers = LayerMask::Everything();
    std::vector<std::string> tagFilter;  // empty: any tag
    bool detectsTriggers = false;
    SensorUpdateMode updateMode = SensorUpdateMode::EachPhysicsStep;
    Binding onDetected;
    Binding onLostDetection;

    // Code listeners, called after the bindings with the object concerned.
    std::function<void(GameObject&)> detectedListener;
    std::function<void(GameObject&)> lostDetectionListener;

    RangeSensor();

    // Re-tests now and raises the events of what changed.
    void Pulse();
    // The detected objects, in detection order.
    const std::vector<Ref<GameObject>>& detectedObjects() const { return m_detected; }
    // The detected objects with tag `tag`, in detection order, into `out` (cleared first).
    void GetDetectedByTag(std::string_view tag, std::vector<GameObject*>& out) const;
    std::vector<GameObject*> GetDetectedByTag(std::string_view tag) const;
    bool IsDetected(const GameObject& o) const;

  protected:
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    bool Accepts(const GameObject& o) const;
    float Reach() const;  // the range in world units

    std::vector<Ref<GameObject>> m_detected;
    std::vector<Ref<GameObject>> m_found;       // scratch of the current test
    std::vector<Collider*> m_overlaps;          // scratch
    std::vector<Ref<GameObject>> m_changed;     // scratch
    std::vector<Ref<GameObject>> m_firingList;  // the changes whose events are being raised
    bool m_firing = false;
    Focus* m_focus = nullptr;  // the world's, found on the first step
};

}  // namespace rb
