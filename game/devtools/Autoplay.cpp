#include "game/devtools/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/flow/GameManager.h"
#include "game/movement/PlayerMovementController.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/MainMenuUI.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

const std::vector<Skill>& SkillBands() {
    static const std::vector<Skill> bands = {
        {"novice", 0.26f, 0.7f, 1.3f, false}, {"casual", 0.2f, 0.55f, 1.0f, true},
        {"middle", 0.15f, 0.4f, 0.7f, true},  {"skilled", 0.09f, 0.25f, 0.4f, true},
        {"expert", 0.04f, 0.1f, 0.15f, true},
    };
    return bands;
}

AutoplayInput::AutoplayInput(rb::World& world, const Skill& skill)
    : m_world(world),
      m_skill(skill),
      m_skillRng(world.random().seed() * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull),
      m_rng(world.random().seed() * 0x9E3779B97F4A7C15ull + 0x5851F42D4C957F2Dull) {
    m_seen.reserve(512);    // a reaction of 0.5 s at 240 frames a second, twice over
    m_chasers.reserve(64);  // a level's defenders, listed once a level without allocating
    // A frame asks about at most 2 + 3 × 17 landings and 15 lanes.
    m_floorAnswers.reserve(64);
    m_wayAnswers.reserve(32);
    m_swayPhase = m_rng.Range(0.0f, kTwoPi);
    m_swayRate = m_rng.Range(0.34f, 0.46f);
}

game::BasketBallBrain* AutoplayInput::Ball() {
    if (!m_ball) m_ball = m_world.FindObjectOfType<game::BasketBallBrain>();
    return m_ball.Get();
}

AutoplayInput::Look AutoplayInput::LookAt(game::BasketBallBrain* brain) const {
    Look look;
    look.physics = m_world.GetSystem<rb::PhysicsWorld>();
    look.body = brain ? brain->GetComponentInChildren<rb::Rigidbody>() : nullptr;
    look.drive = brain ? brain->pmc.Get() : nullptr;
    if (!look.physics || !look.body) return look;
    look.p = look.body->transform().position();
    look.v = look.body->velocity();
    rb::RaycastHit below;
    look.floorY = look.physics->Raycast(look.p, rb::Vector3::Down(), 50.0f, rb::LayerMask::Layer(0), below)
                      ? below.point.y
                      : look.p.y - 1.0f;
    return look;
}

bool AutoplayInput::FloorAt(const Look& look, float z) {
    for (const Answer& a : m_floorAnswers)
        if (a.key == z) return a.value != 0.0f;
    const rb::Vector3 probes[] = {{look.p.x, look.p.y + 2.0f, z - 0.6f},
                                  {look.p.x, look.p.y + 2.0f, z},
                                  {look.p.x, look.p.y + 2.0f, z + 0.6f}};
    const bool found =
        look.physics->EveryRayMeets(probes, rb::Vector3::Down(), 12.0f, rb::LayerMask::Layer(0));
    if (m_floorAnswers.size() < m_floorAnswers.capacity()) m_floorAnswers.push_back({z, found ? 1.0f : 0.0f});
    return found;
}

namespace {
constexpr float kLookAhead = 15.0f;
}

float AutoplayInput::FreeWay(const Look& look, float x) {
    for (const Answer& a : m_wayAnswers)
        if (a.key == x) return a.value;
    // A ball-wide sweep along the lane. It starts a little behind the ball, so that a block beside
    // a slow ball still counts: swaying into its side kills as surely as running into its face.
    float way = kLookAhead;
    rb::RaycastHit hit;
    const rb::Vector3 from{x, look.floorY + 1.1f, look.p.z - 1.6f};
    if (look.physics->SphereCast(from, 0.6f, rb::Vector3::Forward(), kLookAhead, rb::LayerMask::Everything(),
                                 hit, false, look.body) &&
        hit.collider && hit.collider->gameObject().CompareTag("Obstacle"))
        way = hit.distance;
    if (m_wayAnswers.size() < m_wayAnswers.capacity()) m_wayAnswers.push_back({x, way});
    return way;
}

float AutoplayInput::SteerAroundObstacles(const Look& look, float wanted) {
    if (!look.physics || !look.body) return wanted;
    if (FreeWay(look, wanted) >= kLookAhead && FreeWay(look, look.p.x) >= kLookAhead) return wanted;
    float best = wanted, bestWay = -1.0f;
    for (float x = -2.4f; x <= 2.41f; x += 0.4f) {
        const float way = FreeWay(look, x);
        // The longest free way; among equally free lanes the one nearest the ball.
        if (way > bestWay + 0.01f ||
            (std::fabs(way - bestWay) <= 0.01f && std::fabs(x - look.p.x) < std::fabs(best - look.p.x))) {
            best = x;
            bestWay = way;
        }
    }
    return best;
}

bool AutoplayInput::ShouldHold(const Look& look) {
    if (!look.Valid()) return true;
    const rb::Vector3 p = look.p;
    const rb::Vector3 v = look.v;
    const float g = std::max(1.0f, -look.physics->gravity().y);
    // The time to come back down to the floor below on the current arc (a grounded ball is about
    // to bounce: a whole arc).
    const float h = std::max(0.0f, p.y - (look.floorY + 0.5f));
    float vy = v.y;
    if (h < 0.05f && vy <= 0.5f) vy = 10.0f;
    const float t = (vy + std::sqrt(vy * vy + 2.0f * g * h)) / g;
    const game::PlayerMovementController* drive = look.drive;
    const float v0 = std::max(0.0f, v.z), vmax = drive->speed,
                a = std::max(0.1f, static_cast<float>(drive->acceleration));
    float held;
    if (v0 >= vmax) {
        held = v0 * t;
    } else {
        const float t1 = (vmax - v0) / a;
        held = t1 >= t ? v0 * t + 0.5f * a * t * t : v0 * t1 + 0.5f * a * t1 * t1 + vmax * (t - t1);
    }
    if (FloorAt(look, p.z + held + m_landingError)) return true;
    const float d = std::max(0.1f, static_cast<float>(drive->deceleration));
    const float braked = v0 / d <= t ? v0 * v0 / (2.0f * d) : v0 * t - 0.5f * d * t * t;
    return !FloorAt(look, p.z + braked + m_landingError);
}

bool AutoplayInput::GameStarted() {
    const GameManager* gm = GameManager::GameManagerInstance.Get();
    return gm && gm->GameStarted;
}

bool AutoplayInput::PressScreenButtons(rb::InputFrame& frame, double realTime) {
    const UIManager* ui = UIManager::UIMInstance.Get();
    if (!ui) return false;
    const MainMenuUI* menu = ui->UI_MainMenuUI.Get();
    const EndGameUIs* end = ui->UI_EndGame.Get();
    const bool onMenu = menu && menu->isShown() && !GameStarted();
    const bool onEnd = end && (end->isLevelCompleteUI || end->isLevelLostUI);
    if (!onMenu && !onEnd) {
        m_nextTap = 0;
        return false;
    }
    frame.pointerHeld = false;
    // A look at the screen before the tap, a little longer or shorter each time.
    if (m_nextTap == 0) m_nextTap = realTime + (onEnd ? m_rng.Range(1.0f, 1.6f) : m_rng.Range(0.5f, 1.5f));
    if (realTime >= m_nextTap) {
        frame.taps.emplace_back(onEnd ? "ContinueButton" : "StartButton");
        m_nextTap = 0;
    }
    return true;
}

void AutoplayInput::LandingZ(const Look& look, float brakeFor, int count, float* out) const {
    const rb::Vector3 p = look.p;
    const float g = std::max(1.0f, -look.physics->gravity().y);
    const float h = std::max(0.0f, p.y - (look.floorY + 0.5f));
    float vy = look.v.y;
    if (h < 0.05f && vy <= 0.5f) vy = 10.0f;
    const float arc = 2.0f * 10.0f / g;  // a whole bounce
    const game::PlayerMovementController* drive = look.drive;
    const float vmax = drive->speed, a = std::max(0.1f, static_cast<float>(drive->acceleration)),
                d = std::max(0.1f, static_cast<float>(drive->deceleration));
    float z = p.z, v = std::max(0.0f, look.v.z), brake = std::max(0.0f, brakeFor);
    for (int k = 0; k < count; ++k) {
        const float t = k == 0 ? (vy + std::sqrt(vy * vy + 2.0f * g * h)) / g : arc;
        // Let go for the first `brake` seconds, then hold.
        const float b = std::min(brake, t);
        brake -= b;
        if (b > 0) {
            z += v / d <= b ? v * v / (2.0f * d) : v * b - 0.5f * d * b * b;
            v = std::max(0.0f, v - d * b);
        }
        const float held = t - b;
        if (held > 0) {
            const float t1 = std::max(0.0f, (vmax - v) / a);
            z += t1 >= held ? v * held + 0.5f * a * held * held
                            : v * t1 + 0.5f * a * t1 * t1 + vmax * (held - t1);
            v = std::min(vmax, v + a * held);
        }
        out[k] = z + m_landingError;
    }
}

int AutoplayInput::LandingsOnFloor(const Look& look, float brakeFor, int count, float* lastZ) {
    if (!look.Valid()) return count;
    float z[kLandingsAhead];
    count = std::min(count, kLandingsAhead);
    LandingZ(look, brakeFor, count, z);
    for (int k = 0; k < count; ++k) {
        if (lastZ) *lastZ = z[k];
        if (!FloorAt(look, z[k])) return k;
    }
    return count;
}

bool AutoplayInput::BrakesForAGapAhead(const Look& look) {
    // Three landings ahead: when holding on leads into a gap that letting go for a while now
    // avoids (up to two bounces, as a person slows down to time a jump), let go now, while there
    // is still floor to lose speed over. Only a way over the gap counts, so the ball never waits
    // before a gap for good (waiting on the floor before it is no way over): a brake whose last
    // landing falls short of the one lost is not cast for.
    constexpr int ahead = kLandingsAhead;
    float lost = 0;
    const int held = LandingsOnFloor(look, 0.0f, ahead, &lost);
    if (held == ahead || held == 0) return false;
    for (float brake = 0.1f; brake <= 1.61f; brake += 0.1f) {
        float z[ahead];
        LandingZ(look, brake, ahead, z);
        if (z[ahead - 1] > lost && LandingsOnFloor(look, brake, ahead) == ahead) return true;
    }
    return false;
}

void AutoplayInput::RefreshChasers(game::BasketBallBrain* brain) {
    if (m_chasersOf.Get() == brain) return;  // one search a level (a new level has a new ball)
    m_chasersOf = brain;
    m_chasers.clear();
    m_dodging = nullptr;
    for (const auto& o : m_world.objects())
        if (auto* c = o->GetComponent<game::AIChaser_Brain>()) m_chasers.emplace_back(c);
}

game::AIChaser_Brain* AutoplayInput::ChaserAhead(rb::Vector3 ball) {
    game::AIChaser_Brain* best = nullptr;
    float bestDz = 14.0f;  // about where a chaser starts to run
    for (const auto& ref : m_chasers) {
        game::AIChaser_Brain* c = ref.Get();
        if (!c || c->InactiveAI || !c->gameObject().activeInHierarchy()) continue;
        const float dz = c->transform().position().z - ball.z;
        if (dz > -0.5f && dz < bestDz) {
            best = c;
            bestDz = dz;
        }
    }
    return best;
}

bool AutoplayInput::EscapeTarget(rb::Vector3 ball, bool covered, float& targetX) {
    game::AIChaser_Brain* c = ChaserAhead(ball);
    if (!c) return false;
    const rb::Vector3 p = c->transform().position();
    const float dz = p.z - ball.z;
    // Chasers abreast of it close in together: get past the whole row.
    float left = p.x, right = p.x;
    int row = 0;
    for (const auto& ref : m_chasers) {
        const game::AIChaser_Brain* o = ref.Get();
        if (!o || o->InactiveAI || std::fabs(o->transform().position().z - p.z) > 1.5f) continue;
        left = std::min(left, o->transform().position().x);
        right = std::max(right, o->transform().position().x);
        ++row;
    }
    // A teammate takes a lone defender in the ball's place, so there is nothing to juke; a ball
    // that kept its teammate would run on by itself, unable to wait for the next gap.
    if (covered && row <= 1) return false;
    if (dz > 5.5f) {
        // Line up with it: a chaser far off follows every swerve anyway.
        targetX = std::clamp(p.x, -1.2f, 1.2f);
        return true;
    }
    if (m_dodging.Get() != c) {
        m_dodging = c;
        // The side the ball is on, unless the row leaves no room there.
        m_dodgeSide = ball.x >= 0.5f * (left + right) ? 1.0f : -1.0f;
        if (m_dodgeSide > 0 && right > 0.8f) m_dodgeSide = -1.0f;
        if (m_dodgeSide < 0 && left < -0.8f) m_dodgeSide = 1.0f;
    }
    targetX = std::clamp(m_dodgeSide > 0 ? right + 2.4f : left - 2.4f, -2.4f, 2.4f);
    return true;
}

bool AutoplayInput::NeedsRegrip(float targetX, float ballX, rb::Vector2 screen) const {
    // A finger that has run out of screen on the side it must swerve to lifts for a frame and
    // comes down again in the middle, as a person does.
    const float room = 40.0f * screen.x / rb::Input::kReferenceWidth;
    return (targetX > ballX + 0.2f && m_pointerX > screen.x - room) ||
           (targetX < ballX - 0.2f && m_pointerX < room);
}

void AutoplayInput::DrawErrors(double realTime) {
    // An error holds for a while, as a person misjudges one bounce or one swerve, not each frame.
    if (m_skill.steerNoise > 0 && realTime >= m_nextSteerError) {
        m_steerError = m_skillRng.Range(-m_skill.steerNoise, m_skill.steerNoise);
        m_nextSteerError = realTime + m_skillRng.Range(0.3f, 0.7f);
    }
    if (m_skill.letGoError > 0 && realTime >= m_nextLandingError) {
        m_landingError = m_skillRng.Range(-m_skill.letGoError, m_skill.letGoError);
        m_nextLandingError = realTime + m_skillRng.Range(0.5f, 0.9f);
    }
}

AutoplayInput::Decision AutoplayInput::Delayed(const Decision& now) {
    if (m_skill.reaction <= 0) return now;
    if (m_seen.size() == m_seen.capacity()) m_seen.erase(m_seen.begin());
    m_seen.push_back(now);
    // The newest decision at least `reaction` old; until there is one, the oldest seen.
    std::size_t use = 0;
    while (use + 1 < m_seen.size() && m_seen[use + 1].at <= now.at - m_skill.reaction) ++use;
    m_seen.erase(m_seen.begin(), m_seen.begin() + static_cast<std::ptrdiff_t>(use));
    return m_seen.front();
}

void AutoplayInput::Poll(rb::InputFrame& frame, double realTime) {
    const rb::Vector2 screen = m_world.input().screenSize();
    if (m_pointerX < 0) m_pointerX = screen.x * 0.5f;

    if (PressScreenButtons(frame, realTime)) {
        m_seen.clear();
        return;
    }
    DrawErrors(realTime);

    game::BasketBallBrain* brain = Ball();
    // A gentle sway across the track, a few pixels of drag a frame; a quick juke past a chaser.
    const rb::Vector3 ball = brain ? brain->transform().position() : rb::Vector3{};
    RefreshChasers(brain);
    float targetX = 1.2f * std::sin(static_cast<float>(realTime) * m_swayRate + m_swayPhase);
    const bool escaping = brain && m_skill.flicks && EscapeTarget(ball, brain->HasStack, targetX);
    m_floorAnswers.clear();
    m_wayAnswers.clear();
    const Look look = LookAt(brain);
    targetX = SteerAroundObstacles(look, targetX) + m_steerError;  // an obstacle ahead comes before a chaser
    // A regrip also when steering around an obstacle: a finger stuck at the edge cannot swerve.
    // (The regrip, which casts nothing, is asked first.)
    const Decision acted = Delayed({realTime,
                                    GameStarted() && !NeedsRegrip(targetX, ball.x, screen) &&
                                        ShouldHold(look) && !BrakesForAGapAhead(look),
                                    escaping, targetX});
    targetX = acted.targetX;
    if (!acted.hold) {
        // Let go, and come back to the middle of the screen for the next touch.
        frame.pointerHeld = false;
        m_pointerX = screen.x * 0.5f;
        frame.pointerPosition = {m_pointerX, screen.y * 0.3f};
        return;
    }
    // Pixels of a 540-wide screen a 1/60 s frame, as the swerve reads them: the same moves on any
    // screen and at any frame rate.
    const float frame60 = m_world.time().deltaTime() / (1.0f / 60.0f);
    const float scale = screen.x / rb::Input::kReferenceWidth * (frame60 > 0 ? frame60 : 1.0f);
    const float gain = (acted.escaping ? 10.0f : 3.0f) * scale,
                maxDrag = (acted.escaping ? 14.0f : 6.0f) * scale;
    // The finger stays on the screen: a pointer past its edge would read as a fresh touch.
    m_pointerX = std::clamp(m_pointerX + std::clamp((targetX - ball.x) * gain, -maxDrag, maxDrag), 1.0f,
                            screen.x - 1.0f);
    frame.pointerHeld = true;
    frame.pointerPosition = {m_pointerX, screen.y * 0.3f};
}

}  // namespace game
