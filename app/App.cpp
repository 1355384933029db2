#include "app/App.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "app/CheckLevels.h"
#include "app/HotReload.h"
#include "app/LevelMap.h"
#include "app/Narrator.h"
#include "app/Snapshots.h"
#include "engine/content/CheckRecord.h"
#include "engine/core/InputScript.h"
#include "engine/install/EngineSetup.h"
#include "engine/install/Presentation.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/devtools/Autoplay.h"
#include "game/effects/EffectsTypes.h"
#include "game/ui/UiEffectTypes.h"

namespace app {

void RegisterAllTypes(rb::Registries& registries) {
    rb::RegisterEngineTypes(registries);
    game::RegisterGameTypes(registries);
}

namespace {

constexpr double kHeadlessDefaultSeconds = 30.0;

constexpr double kNoticeSeconds = 6.0;

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "rebound: %s\n", message.c_str());
    return code;
}

// Set by SIGINT or SIGTERM; every frame loop checks it and ends the run, saving what it can.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// Installed before the window opens, so that the window's own library leaves them in place.
void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool Running(rb::World& w) {
    return g_stopSignal == 0 && !w.input().quitRequested();
}

int RunValidate(const Options& o, const std::string& argv0) {
    rb::Registries registries;
    RegisterAllTypes(registries);
    const std::string dir = FindContentDir(o.contentDir, argv0);
    rb::ContentLoader loader(dir, registries);
    std::vector<rb::ContentError> errors;
    if (!loader.ValidateAll(errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s/%s\n", dir.c_str(), e.Format().c_str());
        std::fprintf(stderr, "rebound: %zu problem(s) in the content at %s\n", errors.size(), dir.c_str());
        return 2;
    }
    std::printf("content OK: %zu scene(s) in %s\n", loader.scenes().size(), dir.c_str());
    return 0;
}

int RunSettings(const Options& o) {
    rb::SettingsStore store;
    std::string report;
    const std::string dir = DataDir(o);
    // Reading may go on beside a running game; changing may not, the game would overwrite it.
    const auto access = o.command == Command::SettingsGet ? rb::SettingsStore::Access::ReadIfBusy
                                                          : rb::SettingsStore::Access::Exclusive;
    if (!store.Open(dir, report, access)) return Fail(1, report);
    if (!report.empty()) std::fprintf(stderr, "rebound: %s\n", report.c_str());
    switch (o.command) {
        case Command::SettingsGet: {
            const auto v = store.Find(o.settingsKey);
            if (!v) return Fail(1, "no value is stored under '" + o.settingsKey + "'");
            std::printf("%d\n", *v);
            break;
        }
        case Command::SettingsSet:
            if (!store.SetInt(o.settingsKey, o.settingsValue))
                return Fail(2, rb::SettingsStore::KeyProblem(o.settingsKey));
            break;
        case Command::SettingsClear:
            store.DeleteAll();
            break;
        default:
            break;
    }
    if (o.command != Command::SettingsGet && !store.unsaved().empty())
        return Fail(1, "nothing was changed: " + store.unsaved());
    std::string error;
    if (!store.Flush(error)) return Fail(1, error);
    return 0;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

constexpr const char* kMsaaKey = "Msaa";

namespace {
std::string BadContent(const rb::ContentLoader& content, const std::vector<rb::ContentError>& errors) {
    std::string error = "bad content in " + content.contentDir() + ":";
    for (const auto& e : errors) error += "\n  " + e.Format();
    return error;
}
}  // namespace

// The program that checks content: its version and, natively, its build (the executable's size
// and time), so that a rebuilt program, whose rules may differ, checks again. Empty: unknown.
std::string CheckingProgram() {
    std::string id = REBOUND_VERSION;
#ifdef __EMSCRIPTEN__
    id += std::string(" ") + __DATE__ + " " + __TIME__;
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = fs::file_size(exe, ec);
    if (ec) return {};
    const auto time = fs::last_write_time(exe, ec);
    if (ec) return {};
    id += " " + std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
#endif
    return id;
}

void RecordPassedCheck(Session& s, const std::string& dataDir) {
    if (s.contentCheckedBefore || s.contentFingerprint.empty()) return;
    std::string error;
    if (!rb::CheckRecord::Write(dataDir, s.checkingProgram, s.contentFingerprint, error))
        std::fprintf(stderr,
                     "rebound: the content check is not recorded (the next launch checks again): %s\n",
                     error.c_str());
}

int OpenSession(const Options& o, Session& s, std::string& error, bool checkBesidePlay) {
    RegisterAllTypes(s.registries);
    s.content = std::make_unique<rb::ContentLoader>(o.contentDir, s.registries);
    const std::string dataDir = DataDir(o);
    // Every file is checked before the run goes past its first scene, so it never meets bad
    // content midway. The first scene's staged objects are kept from the check for its load.
    // Content that passed a whole check before, byte for byte, has only its first scene built.
    s.contentFingerprint = rb::CheckRecord::Fingerprint(o.contentDir);
    s.checkingProgram = CheckingProgram();
    s.contentCheckedBefore = rb::CheckRecord::Matches(dataDir, s.checkingProgram, s.contentFingerprint);
    if (s.contentCheckedBefore) s.content->TrustCheckedBefore();
    std::vector<rb::ContentError> errors;
    if (!s.content->BeginCheck(errors, o.scene >= 0 ? o.scene : 0, checkBesidePlay)) {
        error = BadContent(*s.content, errors);
        return 2;
    }
    if (!checkBesidePlay) RecordPassedCheck(s, dataDir);  // the check was whole
    if (o.scene >= s.content->SceneCount()) {
        error = "no scene " + std::to_string(o.scene) + " in the build (it has 0 to " +
                std::to_string(s.content->SceneCount() - 1) + ")";
        return 2;
    }
    rb::WorldConfig config;
    config.seed = o.seed ? *o.seed : std::random_device{}();
    config.echoLog = !o.narrate;  // the narrator prints log lines itself
    // A signal ends a long load too.
    config.stopRequested = [] { return g_stopSignal != 0; };
    s.world = std::make_unique<rb::World>(config);
    rb::World& w = *s.world;
    w.SetSceneSource(s.content.get());

    if (!o.traceFile.empty() && !w.trace().Open(o.traceFile, error)) return 1;
    std::string report;
    if (!w.settings().Open(dataDir, report)) {
        error = report;
        return 1;
    }
    // Said at once: the salvaged keys are on the disk already, whatever fails next.
    if (!report.empty()) std::fprintf(stderr, "rebound: %s\n", report.c_str());
    rb::InstallEngineSystems(w);
    // An input script or the built-in player drives the game instead of the window; the window
    // still reads its own events (resizing, closing).
    if (!o.inputFile.empty()) {
        auto script = std::make_unique<rb::InputScript>();
        if (!rb::InputScript::Load(o.inputFile, *script, error)) return 2;
        w.input().SetSource(std::move(script));
    } else if (o.autoplay) {
        w.input().SetSource(std::make_unique<game::AutoplayInput>(w));
    }
    rb::PresentationOptions po;
    po.headless = o.headless && o.screenshotFile.empty();
    po.offscreen = o.headless && !o.screenshotFile.empty();  // a headless screenshot renders offscreen
    po.dataDir = dataDir;
    po.width = o.windowWidth;
    po.height = o.windowHeight;
    // Multisampling: --msaa, else the stored value, else the backend picks.
    if (o.msaa)
        po.samples = std::max(1, *o.msaa);
    else
        po.samples = w.settings().HasKey(kMsaaKey) ? std::max(1, w.settings().GetInt(kMsaaKey, 1)) : 0;
#ifdef __EMSCRIPTEN__
    if (!w.settings().HasKey(kMsaaKey)) po.samples = 1;  // software WebGL draws four times the pixels
#endif
    s.presentation = rb::InstallPresentation(w, po);
    if (!s.presentation.ok) {
        error = s.presentation.error;
        return 1;
    }
    // Kept for later runs only once the renderer took it, and no more than the driver gave: a
    // stored count it refuses would greet every later run.
    if (o.msaa) {
        int kept = *o.msaa;
        if (s.presentation.samples > 0 && kept > s.presentation.samples) {
            kept = s.presentation.samples;
            const std::string gives =
                kept > 1 ? "at most " + std::to_string(kept) + " samples" : std::string("no multisampling");
            std::fprintf(stderr, "rebound: --msaa %d: the graphics driver gives %s here; %d is stored\n",
                         *o.msaa, gives.c_str(), kept);
        }
        w.settings().SetInt(kMsaaKey, kept);
    }
    if (!o.snapshots.empty()) w.AddSystem(std::make_unique<Snapshots>(o.snapshots, o.snapshotEvery));
    if (s.presentation.window) w.input().SetScreenSize(s.presentation.window->drawableSize());
    w.trace().Event("run_started", {{"seed", w.random().seed()}, {"headless", o.headless}});
    if (s.contentCheckedBefore)
        w.trace().Event("content_check", {{"skipped", true}, {"content", s.contentFingerprint}});
    if (s.presentation.samples > 0) w.trace().Event("renderer", {{"samples", s.presentation.samples}});
    if (w.settings().recovered())
        w.trace().Event("settings_recovered",
                        {{"keys", w.settings().values().size()}, {"saved", w.settings().unsaved().empty()}});
    if (!w.settings().unsaved().empty())
        w.trace().Event("settings_unsaved", {{"reason", w.settings().unsaved()}});
    if (s.presentation.renderer && !report.empty())
        s.notice.Show(w, Notice::Kind::Progress,
                      w.settings().unsaved().empty()
                          ? "The settings file was damaged.\nYour progress was recovered."
                          : "Your progress cannot be saved this time.\nSee the console for why.");
    w.LoadScene(o.scene >= 0 ? o.scene : 0);
    return 0;
}

int Run(const std::vector<std::string>& args, const std::string& argv0) {
    Options o;
    std::string error;
    if (!ParseOptions(args, o, error)) return Fail(2, error);
    switch (o.command) {
        case Command::Help:
            std::fputs(UsageText(), stdout);
            return 0;
        case Command::Version:
            std::printf("rebound %s\n", REBOUND_VERSION);
            return 0;
        case Command::Validate:
            return RunValidate(o, argv0);
        case Command::SettingsGet:
        case Command::SettingsSet:
        case Command::SettingsClear:
            return RunSettings(o);
        case Command::CheckLevels:
            o.contentDir = FindContentDir(o.contentDir, argv0);
            return RunCheckLevels(o);
        case Command::Map:
            o.contentDir = FindContentDir(o.contentDir, argv0);
            return RunMap(o);
        case Command::Play:
            break;
    }
    o.contentDir = FindContentDir(o.contentDir, argv0);
    CatchStopSignals();
    if (!o.headless && !HasDisplay())
        return Fail(
            1, "no display found; to play without a window run: rebound --headless --autoplay --narrate");

    Session s;
    // The rest of the build is checked while the first scene plays; the run stops at the first
    // load that the check refuses, or at its end, with the errors.
    if (const int code = OpenSession(o, s, error, true); code != 0) return Fail(code, error);
    rb::World& w = *s.world;
    const auto going = [&] { return Running(w) && !s.content->checkFailed(); };
    Narrator narrator(o.narrate);
    if (o.narrate) narrator.Attach(w);

    rb::Window* window = s.presentation.window;  // reads its own events inside the frame
    const double fixedFrame = 1.0 / o.frameRate.value_or(60);
    if (window) w.AddSystem(std::make_unique<HotReload>(s.content, s.registries));
    if (!o.screenshotFile.empty()) {
        // Runs to the screenshot's game time at the fixed frame time, then writes it; at 0 that is
        // the first frame, so at least one frame is drawn.
        while ((w.time().frameCount() == 0 || w.time().time() + 1e-9 < o.screenshotAt) && going()) {
            w.Frame(fixedFrame);
        }
        if (g_stopSignal != 0 || s.content->checkFailed()) {
            // Stopped before its time: no screenshot, but the progress is kept.
        } else if (!s.presentation.renderer ||
                   !rb::SaveScreenshot(s.presentation.renderer->backend(), o.screenshotFile, error))
            return Fail(1, "cannot write the screenshot: " + error);
        else {
            std::printf("screenshot at %.2f s written to %s\n", w.time().time(), o.screenshotFile.c_str());
            std::fflush(stdout);  // said when it happens: the exit may wait for the rest of the check
        }
    } else if (!window) {
        // The options bound the seconds, so the frame count fits.
        const double seconds = o.seconds.value_or(kHeadlessDefaultSeconds);
        const auto frames = static_cast<long long>(std::ceil(seconds / fixedFrame - 1e-9));
        for (long long f = 0; f < frames && going(); ++f) w.Frame(fixedFrame);
    } else {
        auto last = std::chrono::steady_clock::now();
        while (!window->closeRequested() && going()) {
            if (o.frameRate) {
                // Paced: each frame is 1/N s, and waits for its time when the display is faster.
                std::this_thread::sleep_until(last + std::chrono::duration<double>(fixedFrame));
            }
            const auto now = std::chrono::steady_clock::now();
            const double dt = o.frameRate ? fixedFrame : std::chrono::duration<double>(now - last).count();
            last = now;
            w.input().SetScreenSize(window->drawableSize());
            w.Frame(dt);
            if (s.notice.object() && w.time().unscaledTime() > kNoticeSeconds) s.notice.Remove(w);
            if (o.seconds && w.time().time() >= *o.seconds) break;
        }
    }
    if (g_stopSignal != 0) w.trace().Event("run_stopped", {{"signal", static_cast<int>(g_stopSignal)}});
    w.trace().Event("run_ended", {{"frames", w.time().frameCount()}});
    w.FlushSettings();
    narrator.Summary(w);
    int code = 0;
    if (!w.trace().Close(error)) code = Fail(1, error);
    if (!w.settings().unsaved().empty())
        code = Fail(1, "the progress of this run was not saved: " + w.settings().unsaved());
    else if (w.settings().dirty() && !w.settings().Flush(error))
        code = Fail(1, "the progress of this run was not saved: " + error);
    if (g_stopSignal != 0) {
        std::fprintf(stderr, "rebound: stopped by %s\n", g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
        if (code == 0) code = 128 + g_stopSignal;
    }
    if (std::vector<rb::ContentError> errors; !s.content->FinishCheck(errors))
        code = Fail(2, BadContent(*s.content, errors));
    else
        RecordPassedCheck(s, DataDir(o));
    return code;
}

}  // namespace app
