/*
 * Plays scenes in simulated time and reduces what happens to a result. A LevelContent owns the
 * loader that a LevelRun's world is pointed at, so it has to outlive the run. The LevelRun
 * constructor builds a world over a scratch folder, sets the input source and requests the scene;
 * Frames, For and Until then step it by one fixed frame time. Trace events go to the kept list and
 * to one replaceable listener. PlayLevel works through that listener: events give it the load, the
 * counts and the result, while its own loop samples the ball and watches the time limit.
 */
#include "app/LevelRun.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "app/App.h"
#include "engine/core/InputScript.h"
#include "engine/core/World.h"
#include "engine/install/EngineSetup.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/devtools/Autoplay.h"
#include "game/devtools/CarelessInput.h"
#include "game/level/Obstacle_Damager.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// A data folder of the run's own; empty when none could be made.
std::string MakeScratchDataDir() {
    // mkdtemp fills in the six X's in place, so it needs a writable buffer, and on success that
    // buffer is the new folder's path.
    std::string pattern = (fs::temp_directory_path() / "rebound-run-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// What a trace event tells a level check.
void Count(const nlohmann::json& e, LevelRunResult& r, std::string& lastCause) {
    const std::string event = e.value("event", "");
    if (event == "feedback") {
        const std::string list = e.value("list", "");
        // The tests are independent: a name holding both "Escape" and "StackDie" raises two
        // counters, but one holding both "Hoop" and "Dunk" counts a single hoop.
        if (Contains(list, "Hoop") || Contains(list, "Dunk")) ++r.hoops;
        if (Contains(list, "Escape")) ++r.escapes;
        if (Contains(list, "StackPick") || Contains(list, "PickStack")) ++r.teammatesPicked;
        if (Contains(list, "StackDie") || Contains(list, "StackDeath")) ++r.teammatesLost;
        // Stays set for the rest of the run; PlayLevel uses it in preference to CauseNear's guess
        // from distances.
        if (Contains(list, "WaterDeath")) lastCause = "water";
    }
}

// What stopped a ball that did not fall: the defender holding it or next to it, else the
// obstacle next to it.
std::string CauseNear(const rb::World& w, rb::Vector3 ball) {
    constexpr float kNear = 3.0f;
    // Chasers get a full pass before obstacles, so one 2.9 away gives "caught" even with an
    // obstacle at 0.5. A chaser that has the ball counts at any distance.
    for (const auto& o : w.objects())
        if (const auto* chaser = o->GetComponent<game::AIChaser_Brain>())
            if (chaser->ballAcquiured || (o->transform().position() - ball).Magnitude() < kNear)
                return "caught";
    for (const auto& o : w.objects())
        if (o->GetComponent<game::Obstacle_Damager>() &&
            (o->transform().position() - ball).Magnitude() < kNear)
            return "obstacle";
    return "";
}

}  // namespace

// ---------------------------------------------------------------- content

LevelContent::LevelContent(const std::string& contentDir, int keepScene) {
    // The loader is built on these registries, so they are filled first. It exists even when
    // validation fails, because loader() dereferences it unchecked.
    RegisterAllTypes(m_registries);
    m_loader = std::make_unique<rb::ContentLoader>(contentDir, m_registries);
    std::vector<rb::ContentError> errors;
    if (m_loader->ValidateAll(errors, keepScene)) return;
    m_error = "bad content in " + m_loader->contentDir() + ":";
    for (const auto& e : errors) m_error += "\n  " + e.Format();
}

std::vector<int> LevelContent::Levels() const {
    std::vector<int> out;
    const auto& scenes = m_loader->scenes();
    // A case-sensitive prefix test on the name; the position in the scene list is the build index
    // that LevelRunSetup::scene takes.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name.rfind("level", 0) == 0) out.push_back(static_cast<int>(i));
    return out;
}

// ---------------------------------------------------------------- one run

LevelRun::LevelRun(LevelContent& content, const LevelRunSetup& setup)
    : m_dataDir(MakeScratchDataDir()),
      m_frame(1.0 / std::max(1, setup.frameRate)),
      m_keepEvents(setup.keepEvents),
      m_skill(setup.skill) {
    // The checks up to the scene range need no world, so m_world is still null when one of them
    // fails. A frame rate below 1 has already been raised to 1, which keeps m_frame at one second
    // or less.
    if (!content.ok()) {
        m_error = content.error();
        return;
    }
    if (m_dataDir.empty()) {
        m_error = "cannot make a scratch data folder in " + fs::temp_directory_path().string();
        return;
    }
    if (setup.scene < 0 || setup.scene >= content.loader().SceneCount()) {
        m_error = "no scene " + std::to_string(setup.scene) + " in the build";
        return;
    }
    rb::WorldConfig config;
    config.seed = setup.seed;
    config.echoLog = false;  // the game's log lines arrive as trace events
    m_world = std::make_unique<rb::World>(config);
    m_world->SetSceneSource(&content.loader());
    std::string report;
    if (!m_world->settings().Open(m_dataDir, report)) {
        m_error = report;
        return;
    }
    rb::InstallEngineSystems(*m_world);
    rb::PresentationOptions po = setup.presentation;
    po.dataDir.clear();  // no analytics file
    m_presentation = rb::InstallPresentation(*m_world, po);
    if (!m_presentation.ok) {
        m_error = m_presentation.error;
        return;
    }
    m_world->input().SetScreenSize({static_cast<float>(po.width), static_cast<float>(po.height)});
    // A chosen player wins over a script. A script that does not parse fills m_error, so ok() is
    // false although construction carries on.
    if (setup.player != Player::None)
        Play(setup.player);
    else if (!setup.script.empty())
        Script(setup.script, m_error);
    // Set before LoadScene so that no event of the load is missed. It reads m_listener at each
    // event, so Listen can swap the receiver at any time.
    m_world->trace().SetListener([this](const nlohmann::json& e) {
        if (m_keepEvents) m_events.push_back(e);
        if (m_listener) m_listener(e);
    });
    m_world->LoadScene(setup.scene);
}

LevelRun::~LevelRun() {
    // The world was opened over the scratch folder, so it goes before the folder does. The error
    // code keeps a failed removal from throwing out of the destructor.
    m_world.reset();
    std::error_code ec;
    if (!m_dataDir.empty()) fs::remove_all(m_dataDir, ec);
}

void LevelRun::Play(Player player) {
    if (player == Player::BuiltIn)
        m_world->input().SetSource(std::make_unique<game::AutoplayInput>(*m_world, m_skill));
    if (player == Player::Careless)
        m_world->input().SetSource(std::make_unique<game::CarelessInput>(*m_world));
}

bool LevelRun::Script(const std::string& text, std::string& error) {
    auto script = std::make_unique<rb::InputScript>();
    // A failed parse returns before SetSource, so the previous input source stays in place.
    if (!rb::InputScript::Parse(text, "script", *script, error)) return false;
    m_world->input().SetSource(std::move(script));
    return true;
}

void LevelRun::Frames(int n) {
    for (int i = 0; i < n; ++i) m_world->Frame(m_frame);
}

void LevelRun::For(double seconds) {
    // Rounds to the nearest frame: at 60 frames a second 0.99 s is 59.4 frames and plays 59. Plain
    // truncation would lose a frame whenever the quotient fell just under a whole number.
    Frames(static_cast<int>(seconds / m_frame + 0.5));
}

bool LevelRun::Until(const std::function<bool()>& done, double seconds) {
    const double end = Now() + seconds;
    // The condition is tested before each frame, so one that already holds costs no frame; the
    // test after the loop covers the last frame played.
    while (Now() < end) {
        if (done()) return true;
        m_world->Frame(m_frame);
    }
    return done();
}

double LevelRun::Now() const {
    return m_world->time().time();
}

int LevelRun::Count(const std::string& event, const std::string& key, const std::string& value) const {
    int n = 0;
    for (const auto& e : m_events)
        if (e["event"] == event && (key.empty() || (e.contains(key) && e[key] == value))) ++n;
    return n;
}

std::optional<LevelRun::Shown> LevelRun::FirstEndScreen(double after) const {
    // The event name is tested first, so the other fields are read from screen events alone.
    for (const auto& e : m_events)
        if (e["event"] == "screen" && e["shown"] == true && e["t"].get<double>() >= after &&
            (e["name"] == "GameCompleted" || e["name"] == "GameLost"))
            return Shown{e["name"], e["t"]};
    return std::nullopt;
}

// ---------------------------------------------------------------- a level to its result

const char* EndName(LevelRunResult::End end) {
    switch (end) {
        case LevelRunResult::End::Won:
            return "won";
        case LevelRunResult::End::Lost:
            return "lost";
        case LevelRunResult::End::TimedOut:
            return "no result";
        case LevelRunResult::End::Failed:
            return "failed";
    }
    return "?";
}

LevelRunResult PlayLevel(const LevelRunRequest& request) {
    LevelRunResult r;
    LevelContent content(request.contentDir, request.scene);
    // The run takes over a content error as its own, so the one ok() check below covers both.
    // Events are not kept, since the listener counts them as they arrive.
    LevelRun run(content, {.scene = request.scene,
                           .seed = request.seed,
                           .player = request.player,
                           .skill = request.skill,
                           .frameRate = request.frameRate,
                           .keepEvents = false});
    if (!run.ok()) {
        r.error = run.error();
        return r;
    }
    rb::World& w = run.world();

    double loadedAt = -1;
    bool justLoaded = false;
    std::string lastCause;
    run.Listen([&](const nlohmann::json& e) {
        const std::string event = e.value("event", "");
        // The first load of the requested scene starts the clock; a later one is passed on to
        // Count like other events.
        if (event == "scene_loaded" && e.value("index", -1) == request.scene && loadedAt < 0) {
            loadedAt = e.value("t", 0.0);
            justLoaded = true;
            return;
        }
        if (loadedAt < 0) return;
        Count(e, r, lastCause);  // also for the rest of the frame that ended the run: its cause
        // End::Failed doubles as "no result yet" here, so the first result screen stands and later
        // ones are ignored.
        if (r.end != LevelRunResult::End::Failed) return;
        if (event == "screen" && e.value("shown", false)) {
            const std::string name = e.value("name", "");
            if (name == "GameCompleted") r.end = LevelRunResult::End::Won;
            if (name == "GameLost") r.end = LevelRunResult::End::Lost;
        }
    });

    rb::Ref<game::BasketBallBrain> ball;
    // Bounds the loop even if the level never loads, when the limit below is not tested. 240 s at
    // 60 frames a second gives about 14460 frames, one second more than the limit.
    const auto frames = static_cast<long long>((request.limitSeconds + 1) / run.frame());
    for (long long f = 0; f < frames && r.end == LevelRunResult::End::Failed; ++f) {
        run.Frames(1);
        if (justLoaded) {
            justLoaded = false;
            if (request.onLoaded) request.onLoaded(w);
        }
        if (loadedAt < 0) continue;
        if (!ball) ball = w.FindObjectOfType<game::BasketBallBrain>();
        // Sampled after the frame, including the one that brought the result, so CauseNear gets
        // the position at that frame's end.
        if (ball) r.ballAt = ball->transform().position();
        if (request.recordPath && ball) r.path.push_back(r.ballAt);
        if (run.Now() - loadedAt > request.limitSeconds) r.end = LevelRunResult::End::TimedOut;
    }
    // The listener refers to locals declared after `run`, which are gone by the time `run` is
    // destroyed; an event during teardown must not reach them.
    run.Listen(nullptr);
    if (loadedAt < 0 && r.error.empty()) r.error = "the level never loaded";
    r.seconds = loadedAt < 0 ? 0 : run.Now() - loadedAt;
    if (r.end == LevelRunResult::End::Lost) r.cause = lastCause.empty() ? CauseNear(w, r.ballAt) : lastCause;
    return r;
}

}  // namespace app
