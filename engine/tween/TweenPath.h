// An object moving along a path set up in content: from where it stands on its first frame
// through the waypoints, straight or on a smooth curve, at constant speed along the way.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenPlayer.h"

namespace rb {

enum class PathType { Linear, CatmullRom };

template <>
struct EnumNames<PathType> {
    static constexpr std::array names{"Linear", "CatmullRom"};
};

class TweenPath : public TweenPlayer {
  public:
    const char* TypeName() const override { return "TweenPath"; }

    Ref<GameObject> target;  // null: this object
    std::vector<Vector3> waypoints;
    bool local = false;  // waypoints in the parent's space
    PathType pathType = PathType::Linear;
    bool closed = false;  // come back to the start
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::Linear;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool orientToPath = false;

    // The point at fraction f (0..1) of the way, by length.
    Vector3 PointAt(float f) const;

  protected:
    void Start() override;

  private:
    bool Ensure() override;
    void BuildTable();
    std::vector<Vector3> m_points;  // start, then the waypoints (and the start again if closed)
    std::vector<float> m_lengths;   // cumulative length at each sample
    std::vector<Vector3> m_samples;
    float m_progress = 0;
    bool m_built = false;
};

}  // namespace rb
