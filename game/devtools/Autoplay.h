// The built-in player for --autoplay. It holds the pointer to drive, lets go when the next
// landing would miss the floor, sways gently from side to side with small drags, and presses
// continue on the end-of-level screens, so a run plays through levels without a person. The run's
// seed varies it as one person's tries vary: how long it looks at a screen before tapping, and
// where in its sway it is when the ball starts.
#pragma once

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace rb {
class PhysicsWorld;
class Rigidbody;
class World;
}  // namespace rb
namespace game {

class BasketBallBrain;
class AIChaser_Brain;
class PlayerMovementController;

// How well the built-in player plays. The default is the perfect player: no delay, no error, and
// it knows the flick past a defender. The errors are drawn from a random source of their own, so
// the perfect player's choices (and the game's draws) are those of a player without a skill.
struct Skill {
    const char* name = "perfect";
    float reaction = 0;    // seconds: it acts on what it saw that long ago
    float steerNoise = 0;  // units: the largest random error on its sideways target
    float letGoError = 0;  // units: the largest random misjudgement of where its next landing is
    bool flicks = true;    // knows to flick past a defender (else it sways on into him)
};
// The crowd's skill bands, from the weakest to the strongest.
const std::vector<Skill>& SkillBands();

class AutoplayInput final : public rb::InputSource {
  public:
    explicit AutoplayInput(rb::World& world, const Skill& skill = {});
    void Poll(rb::InputFrame& frame, double realTime) override;
    // Whether the level has been started from the menu.
    static bool GameStarted();

  private:
    static constexpr int kLandingsAhead = 3;
    // What one look at the ball sees: its body and drive, where it is and how fast it goes, and
    // the floor below it. Taken once a frame; the answers of the ray casts made from it are kept
    // for the frame (the world does not move while the player looks), so a question asked twice
    // costs one cast.
    struct Look {
        rb::PhysicsWorld* physics = nullptr;
        rb::Rigidbody* body = nullptr;
        game::PlayerMovementController* drive = nullptr;
        rb::Vector3 p, v;
        float floorY = 0;
        bool Valid() const { return physics && body && drive; }
    };
    Look LookAt(game::BasketBallBrain* brain) const;
    // Whether landings at z (and 0.6 before and after it), straight below the ball, find floor.
    bool FloorAt(const Look& look, float z);
    // Where a sweep along the lane at x meets something tagged "Obstacle" (the look-ahead when
    // nothing).
    float FreeWay(const Look& look, float x);

    // Whether to hold: holding when the next landing, driven on, finds floor; letting go when only
    // braking does; holding on when neither does (committing to the jump).
    bool ShouldHold(const Look& look);
    // Where the next `count` landings are (at most 3), letting go for the first `brakeFor` seconds
    // and holding after.
    void LandingZ(const Look& look, float brakeFor, int count, float* z) const;
    // Gaps a few bounces ahead: how many of the next `count` landings find floor, letting go for
    // the first `brakeFor` seconds and holding after; and whether to let go now so that a later
    // landing is not lost. `lastZ`: where the last landing looked at is.
    int LandingsOnFloor(const Look& look, float brakeFor, int count, float* lastZ = nullptr);
    bool BrakesForAGapAhead(const Look& look);
    // The player's ball, looked up again only when the one held is gone (a new level).
    game::BasketBallBrain* Ball();
    // On a menu or an end screen: lets go and taps its button after a short look; true while
    // such a screen is up.
    bool PressScreenButtons(rb::InputFrame& frame, double realTime);
    // A lane across the track whose way ahead is free of obstacles, as near to `wanted` as can be;
    // `wanted` itself when its way is free.
    float SteerAroundObstacles(const Look& look, float wanted);

    // Escaping chasers: the nearest active one ahead of the ball, and the sideways place to be.
    // A chaser follows the ball sideways with a lag, so the player lines up and jukes late, once
    // the chaser is about to dive, on the side the ball is on unless the track is too narrow there.
    // A ball `covered` by a teammate lets him take a lone defender.
    game::AIChaser_Brain* ChaserAhead(rb::Vector3 ball);
    bool EscapeTarget(rb::Vector3 ball, bool covered, float& targetX);
    void RefreshChasers(game::BasketBallBrain* brain);
    bool NeedsRegrip(float targetX, float ballX, rb::Vector2 screen) const;

    // The decision of one frame, kept while the player is slow to act on it.
    struct Decision {
        double at;
        bool hold, escaping;
        float targetX;
    };
    Decision Delayed(const Decision& now);
    void DrawErrors(double realTime);

    rb::World& m_world;
    Skill m_skill;
    rb::Random m_skillRng;
    std::vector<Decision> m_seen;  // oldest first
    float m_steerError = 0, m_landingError = 0;
    double m_nextSteerError = 0, m_nextLandingError = 0;
    // Its own random source, seeded from the world's, so that its choices leave the game's
    // random draws (the variant obstacles, the re-entry) as they are.
    rb::Random m_rng;
    float m_swayPhase = 0;    // radians
    float m_swayRate = 0.4f;  // radians a second
    std::vector<rb::Ref<game::AIChaser_Brain>> m_chasers;
    rb::Ref<game::BasketBallBrain> m_chasersOf;
    rb::Ref<game::AIChaser_Brain> m_dodging;
    float m_dodgeSide = 1;
    rb::Ref<game::BasketBallBrain> m_ball;
    double m_nextTap = 0;
    float m_pointerX = -1;
    // This frame's answers: (z, floor found) and (lane x, free way).
    struct Answer {
        float key, value;
    };
    std::vector<Answer> m_floorAnswers, m_wayAnswers;
};

}  // namespace game
