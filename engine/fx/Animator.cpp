/*
 * Moves child transforms procedurally while a trigger is set. Rest poses are captured on waking
 * and again at each trigger; every update then works out a bone's pose from that stored rest pose
 * and the time since the trigger, so errors never build up from frame to frame. Switching or
 * resetting the trigger first puts the bones back, then restarts the clock. The codec at the end
 * reads clips from JSON.
 */
#include "engine/fx/Animator.h"

#include <cmath>

#include "engine/camera/Focus.h"
#include "engine/core/World.h"

namespace rb {

Transform* Animator::Bone(const std::string& path) const {
    if (path.empty() || path == ".") return &transform();
    return transform().Find(path);
}

void Animator::Awake() {
    CaptureRest(true);
}

// Rest poses are taken before a bone first moves; clips added later get theirs on the next trigger.
void Animator::CaptureRest(bool report) {
    // Handles whose object is gone are dropped first, so the search below compares live bones
    // only.
    std::erase_if(m_rest, [](const Rest& r) { return !r.bone; });  // destroyed bones
    for (const AnimationClip& c : clips) {
        Transform* b = Bone(c.bone);
        if (!b) {
            if (report && hasWorld())
                world().Log("animator on '" + gameObject().name + "': no child '" + c.bone +
                            "' for trigger '" + c.trigger + "'");
            continue;
        }
        // One entry per bone, however many clips name it. A known bone keeps its first captured
        // pose, so a later call cannot take an animated pose for the rest pose.
        bool known = false;
        for (const Rest& r : m_rest) known = known || r.bone == &b->gameObject();
        if (!known) m_rest.push_back({&b->gameObject(), b->localPosition(), b->localRotation()});
    }
}

void Animator::RestoreRest() {
    for (const Rest& r : m_rest) {
        if (GameObject* bone = r.bone.Get()) {
            bone->transform().SetLocalPosition(r.position);
            bone->transform().SetLocalRotation(r.rotation);
        }
    }
}

void Animator::SetTrigger(const std::string& name) {
    if (hasWorld() && world().trace().enabled())
        world().trace().Event("animation", {{"object", gameObject().name}, {"trigger", name}});
    // Bones that only the old trigger's clips moved would otherwise stay frozen in their last
    // pose.
    RestoreRest();
    CaptureRest(false);
    m_trigger = name;
    m_time = 0;
    // Counterpart of the Rest call that Update makes while no trigger is set.
    if (hasWorld()) Focus::Of(world()).Wake(*this);
}

void Animator::ResetTrigger() {
    RestoreRest();
    m_trigger.clear();
    m_time = 0;
}

void Animator::Update() {
    if (m_trigger.empty()) {
        Focus::Of(world()).Rest(*this, transform().position(), -1);  // until a trigger
        return;
    }
    m_time += world().time().deltaTime() * speed;
    for (const AnimationClip& c : clips) {
        if (c.trigger != m_trigger) continue;
        const Rest* rest = nullptr;
        const Transform* found = Bone(c.bone);
        if (!found) continue;
        for (const Rest& r : m_rest)
            if (r.bone == &found->gameObject()) rest = &r;
        // A clip added since the last capture may name a bone with no stored pose; it is passed
        // over until the next SetTrigger.
        if (!rest) continue;
        Transform& bone = rest->bone->transform();
        // The floor keeps a zero or negative period from dividing by zero or running the cycle
        // backwards.
        const float period = c.period > 1e-4f ? c.period : 1e-4f;
        const float cycles = m_time / period;
        const bool over = !c.loop && cycles >= 1;
        // With amplitude 30 and period 1, a swing stands at 30 degrees after 0.25 s and at -30
        // after 0.75 s. A clip that does not loop gets 0 after one cycle, which is the rest pose.
        const float wave = over ? 0.0f : std::sin(cycles * 2 * Mathf::Pi);
        const Vector3 axis = c.axis.SqrMagnitude() > 1e-8f ? c.axis.Normalized() : Vector3::Right();
        switch (c.motion) {
            case AnimationMotion::Swing:
                bone.SetLocalRotation(rest->rotation * Quaternion::AngleAxis(c.amplitude * wave, axis));
                break;
            case AnimationMotion::Bob:
                bone.SetLocalPosition(rest->position + axis * (c.amplitude * wave));
                break;
            case AnimationMotion::Spin: {
                // Amplitude is degrees per cycle: at 30, a looping spin has turned 75 degrees
                // after 2.5 cycles, while a single one stops at 30.
                const float turns = c.loop ? cycles : std::min(cycles, 1.0f);
                bone.SetLocalRotation(rest->rotation * Quaternion::AngleAxis(c.amplitude * turns, axis));
                break;
            }
            case AnimationMotion::Lean:
                // Holds the full angle once reached, whatever `loop` says: amplitude 30 and period
                // 2 give 15 degrees after 1 s.
                bone.SetLocalRotation(rest->rotation *
                                      Quaternion::AngleAxis(c.amplitude * Mathf::Clamp01(cycles), axis));
                break;
        }
    }
}

void FieldCodec<AnimationClip>::Read(const nlohmann::json& j, AnimationClip& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    AnimationClip c;
    // The context may already hold errors from elsewhere, so success is judged by whether the
    // count grew.
    const std::size_t before = ctx.errors().size();
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.Push(it.key());
        const std::string& k = it.key();
        if (k == "trigger")
            FieldCodec<std::string>::Read(it.value(), c.trigger, ctx);
        else if (k == "bone")
            FieldCodec<std::string>::Read(it.value(), c.bone, ctx);
        else if (k == "motion")
            FieldCodec<AnimationMotion>::Read(it.value(), c.motion, ctx);
        else if (k == "axis")
            FieldCodec<Vector3>::Read(it.value(), c.axis, ctx);
        else if (k == "amplitude")
            FieldCodec<float>::Read(it.value(), c.amplitude, ctx);
        else if (k == "period")
            FieldCodec<float>::Read(it.value(), c.period, ctx);
        else if (k == "loop")
            FieldCodec<bool>::Read(it.value(), c.loop, ctx);
        else
            ctx.Error("unknown key \"" + k +
                      "\" in an animation clip (keys: trigger, bone, motion, axis, amplitude, period, loop)");
        ctx.Pop();
    }
    if (ctx.errors().size() == before && c.trigger.empty()) ctx.Error("an animation clip needs \"trigger\"");
    // All or nothing: after an error in any key, `out` keeps its former value.
    if (ctx.errors().size() == before) out = c;
}

}  // namespace rb
