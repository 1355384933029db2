// Animation triggers with simple procedural motions. Each clip belongs to a trigger and moves one
// child transform (swing, bob, spin or lean). SetTrigger switches to that trigger's clips, after
// putting the children back in their rest pose, and traces an `animation` event.
#pragma once

#include <string>

#include <vector>
#include "engine/content/FieldCodec.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

enum class AnimationMotion { Swing, Bob, Spin, Lean };

template <>
struct EnumNames<AnimationMotion> {
    static constexpr std::array names{"Swing", "Bob", "Spin", "Lean"};
};

struct AnimationClip {
    std::string trigger;
    std::string bone;  // child path from the animator's object; empty: the object itself
    AnimationMotion motion = AnimationMotion::Swing;
    Vector3 axis{1, 0, 0};
    float amplitude = 30;  // degrees (Swing, Lean, Spin speed per period) or units (Bob)
    float period = 1;      // seconds per cycle; Lean: time to reach the angle
    bool loop = true;
};

class Animator : public Component {
  public:
    const char* TypeName() const override { return "Animator"; }

    std::vector<AnimationClip> clips;
    float speed = 1;

    void SetTrigger(const std::string& name);  // bindable
    void ResetTrigger();                       // back to rest, no clip
    const std::string& currentTrigger() const { return m_trigger; }
    float stateTime() const { return m_time; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    // A handle, not a pointer: a bone may be destroyed while the animator plays on.
    struct Rest {
        Ref<GameObject> bone;
        Vector3 position;
        Quaternion rotation;
    };
    Transform* Bone(const std::string& path) const;
    void RestoreRest();
    void CaptureRest(bool report);
    std::vector<Rest> m_rest;
    std::string m_trigger;
    float m_time = 0;
};

template <>
struct FieldCodec<AnimationClip> {
    static constexpr const char* name =
        "an animation clip {trigger, bone, motion, axis, amplitude, period, loop}";
    static void Read(const nlohmann::json& j, AnimationClip& out, LoadContext& ctx);
};

}  // namespace rb
