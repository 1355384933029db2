// The character-movement kit's ground detector: a sphere (or, with castRadius 0, a ray) cast
// down the object's up axis from castOrigin, finding ground on groundMask. The feet are
// feetOffset below the origin; ground counts when it lies at most castDistance below them.
// Nothing detects by itself: one owner (the game's ground detection, or a CharacterMovement
// with detectGround set) calls DetectGround once a physics step. The result that a detection replaced stays
// readable as previousHit().
#pragma once

#include <cstdint>

#include "engine/content/CheckedValue.h"
#include "engine/core/Component.h"
#include "engine/motion/GroundHit.h"
#include "engine/physics/LayerMask.h"

namespace rb {

class GroundDetector : public Component {
  public:
    const char* TypeName() const override { return "GroundDetector"; }

    LayerMask groundMask = LayerMask::Everything();
    Vector3 castOrigin;                     // local offset of the cast's start
    CheckedFloat<0> castRadius{0.25f};      // 0 casts a ray
    CheckedFloat<0> feetOffset{0.5f};       // from the origin down to the feet
    CheckedFloat<0> castDistance{0.1f};     // how far below the feet ground still counts
    CheckedFloat<0, 90> slopeLimit{60.0f};  // steepest walkable ground, degrees
    CheckedFloat<0> stepOffset{0.3f};       // highest step the feet may rest on
    CheckedFloat<0> ledgeOffset{0.25f};     // how far from an edge counts as on a ledge

    // Runs one detection now; true when the result is grounded (on valid ground).
    virtual bool DetectGround();
    // Clears the current result (the previous one stays).
    void ResetGroundInfo();

    const GroundHit& groundHit() const { return m_hit; }
    const GroundHit& previousHit() const { return m_previous; }
    bool isGrounded() const { return m_hit.isOnGround && m_hit.isValidGround; }
    bool wasGrounded() const { return m_previous.isOnGround && m_previous.isValidGround; }
    // The physics tick of the latest detection (-1 before the first): results older than the
    // previous tick are stale.
    std::int64_t detectedTick() const { return m_detectedTick; }

  protected:
    // For detectors that find their ground another way: records `hit` as a detection.
    void Record(const GroundHit& hit);

  private:
    GroundHit m_hit;
    GroundHit m_previous;
    GroundHit m_lastDetection;
    std::int64_t m_detectedTick = -1;
};

}  // namespace rb
