#include "app/Options.h"

#include <cstdio>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/SettingsStore.h"

namespace app {
namespace fs = std::filesystem;

const char* UsageText() {
    return R"(usage: rebound [options]             play (in a window; --headless without one)
       rebound validate [DIR]            check every content file (DIR: the content folder)
       rebound settings get KEY          print the stored value of KEY
       rebound settings set KEY VALUE    store the integer VALUE under KEY
       rebound settings clear            remove every stored value
       rebound check-levels [--seeds N] [--frame-rate N]
                                         play every level with the built-in and a careless player
       rebound map N --out FILE.png      draw level N from above, with the built-in player's path

options:
  --headless         run without a window or sound, at a fixed frame time (1/60 s)
  --frame-rate N     frames of 1/N s, N from 5 to 240 (headless and check-levels: the fixed
                     frame time; in a window: at most N frames a second, each of 1/N s)
  --autoplay         let the built-in player press start, steer and continue
  --narrate          print what happens (scene loads, log lines, results) as it goes
  --scene N          start at build index N instead of the boot scene
                     (1-12: the levels; 13: the presentation demo; 14: the playground of
                     movement modules; 15: the chase; F1 in any scene: debug overlay)
  --msaa N           multisampling: 0 or 1 (off), 2, 4 or 8; stored for later runs (default:
                     off on a software renderer, 4 on a graphics card)
  --seconds S        stop after S seconds of game time (headless default: 30; at most 1000000)
  --seed N           seed the random source (default: a fresh seed, written to the trace)
  --input FILE       replay an input script (see docs/input.md)
  --trace FILE       write the run's events as JSON lines (see docs/trace.md)
  --data-dir DIR     where progress and settings are kept (default: $XDG_DATA_HOME/rebound)
  --content DIR      the content folder (default: the one shipped with the program)
  --snapshot NAME    sample the named object's position into the trace (repeatable)
  --snapshot-every S how often, in game seconds (default 0.1)
  --screenshot FILE  write a PNG of the frame at --at SECONDS (default 1) and exit
  --at SECONDS       the game time of the screenshot
  --window WxH       the window (or headless screen) size in pixels (default 540x960)
  --help, --version

exit codes: 0 done, 2 bad arguments or bad content, 1 anything else (progress not saved
included), 130 or 143 stopped by SIGINT or SIGTERM (progress saved)
)";
}

namespace {
// The longest run or screenshot time asked for: past it a run would not end in practice.
constexpr double kMaxSeconds = 1e6;

bool StartsLikeANumber(const std::string& s, bool sign) {
    const std::size_t first = sign && !s.empty() && s[0] == '-' ? 1 : 0;
    return s.size() > first && ((s[first] >= '0' && s[first] <= '9') || s[first] == '.');
}
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (!StartsLikeANumber(s, lo < 0) || s.find('.') != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}
bool ParseSeconds(const std::string& s, double& out) {
    if (!StartsLikeANumber(s, false)) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::size_t i = 0;
    std::vector<std::string> positional;
    auto value = [&](const std::string& flag, std::string& out) {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        // A value that is another option means the value was left out.
        if (args[i + 1].rfind("--", 0) == 0 || args[i + 1] == "-h") {
            error = flag + " needs a value, got the option '" + args[i + 1] + "'";
            return false;
        }
        out = args[++i];
        return true;
    };
    auto seconds = [&](const std::string& flag, const std::string& v, double& out) {
        if (!ParseSeconds(v, out)) return error = flag + " needs a number of seconds, got '" + v + "'", false;
        if (out > kMaxSeconds)
            return error = flag + " is at most " + std::to_string(static_cast<long long>(kMaxSeconds)) +
                           " seconds, got '" + v + "'",
                   false;
        return true;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h")
            o.command = Command::Help;
        else if (a == "--version")
            o.command = Command::Version;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--narrate")
            o.narrate = true;
        else if (a == "--msaa") {
            if (!value(a, v)) return false;
            if (v != "0" && v != "1" && v != "2" && v != "4" && v != "8")
                return error = "--msaa needs 0, 1, 2, 4 or 8 (samples per pixel; 0 and 1 are off), got '" +
                               v + "'",
                       false;
            o.msaa = std::stoi(v);
        } else if (a == "--scene") {
            if (!value(a, v)) return false;
            if (!ParseInt(v, 0, 1000000, n))
                return error = "--scene needs a build index (0 or more), got '" + v + "'", false;
            o.scene = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!value(a, v)) return false;
            double s = 0;
            if (!seconds(a, v, s)) return false;
            o.seconds = s;
        } else if (a == "--frame-rate") {
            if (!value(a, v)) return false;
            if (!ParseInt(v, 5, 240, n))
                return error = "--frame-rate needs frames a second from 5 to 240, got '" + v + "'", false;
            o.frameRate = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(a, v)) return false;
            if (!ParseInt(v, 0, INT64_MAX, n))
                return error = "--seed needs a whole number, got '" + v + "'", false;
            o.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--at") {
            if (!value(a, v)) return false;
            if (!seconds(a, v, o.screenshotAt)) return false;
        } else if (a == "--snapshot") {
            if (!value(a, v)) return false;
            o.snapshots.push_back(v);
        } else if (a == "--snapshot-every") {
            if (!value(a, v)) return false;
            double s = 0;
            if (!ParseSeconds(v, s) || s <= 0)
                return error = "--snapshot-every needs a positive number of seconds, got '" + v + "'", false;
            o.snapshotEvery = s;
        } else if (a == "--input") {
            if (!value(a, o.inputFile)) return false;
        } else if (a == "--trace") {
            if (!value(a, o.traceFile)) return false;
        } else if (a == "--data-dir") {
            if (!value(a, o.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(a, o.contentDir)) return false;
        } else if (a == "--seeds") {
            if (!value(a, v)) return false;
            if (!ParseInt(v, 1, 1000, n))
                return error = "--seeds needs a count from 1 to 1000, got '" + v + "'", false;
            o.checkSeeds = static_cast<int>(n);
        } else if (a == "--out") {
            if (!value(a, o.mapOut)) return false;
        } else if (a == "--screenshot") {
            if (!value(a, o.screenshotFile)) return false;
        } else if (a == "--window") {
            if (!value(a, v)) return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 64 || h < 64 ||
                w > 8192 || h > 8192)
                return error = "--window needs a size WIDTHxHEIGHT (64 to 8192 each), got '" + v + "'", false;
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option '" + a + "' (see rebound --help)";
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (o.command == Command::Help || o.command == Command::Version) return true;
    if (positional.empty()) return true;
    if (positional[0] == "validate") {
        o.command = Command::Validate;
        if (positional.size() > 2) return error = "validate takes at most one folder", false;
        if (positional.size() == 2) o.contentDir = positional[1];
        return true;
    }
    if (positional[0] == "check-levels") {
        if (positional.size() != 1)
            return error = "check-levels takes no arguments but --seeds N and --frame-rate N", false;
        o.command = Command::CheckLevels;
        return true;
    }
    if (positional[0] == "map") {
        long long n = 0;
        if (positional.size() != 2 || !ParseInt(positional[1], 0, 1000000, n))
            return error = "usage: rebound map N --out FILE.png (N: the scene's build index)", false;
        if (o.mapOut.empty()) return error = "map needs --out FILE.png", false;
        o.command = Command::Map;
        o.mapScene = static_cast<int>(n);
        return true;
    }
    if (positional[0] == "settings") {
        if (positional.size() < 2) return error = "settings needs get, set or clear", false;
        const std::string& sub = positional[1];
        if (sub == "get" && positional.size() == 3) {
            o.command = Command::SettingsGet;
            o.settingsKey = positional[2];
        } else if (sub == "set" && positional.size() == 4) {
            o.command = Command::SettingsSet;
            o.settingsKey = positional[2];
            long long n = 0;
            if (!ParseInt(positional[3], INT32_MIN, INT32_MAX, n))
                return error = "settings hold whole numbers; '" + positional[3] + "' is not one", false;
            o.settingsValue = static_cast<int>(n);
        } else if (sub == "clear" && positional.size() == 2) {
            o.command = Command::SettingsClear;
        } else {
            return error = "usage: rebound settings get KEY | set KEY VALUE | clear", false;
        }
        if (const std::string why = rb::SettingsStore::KeyProblem(o.settingsKey); !why.empty())
            return error = why, false;
        return true;
    }
    error = "unknown command '" + positional[0] + "' (see rebound --help)";
    return false;
}

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "rebound").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/rebound").string();
    return ".rebound-data";
}

std::string FindContentDir(const std::string& requested, const std::string& argv0) {
    if (!requested.empty()) return requested;
    if (const char* e = std::getenv("REBOUND_CONTENT"); e && *e) return e;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    for (const fs::path& candidate :
         {exe.parent_path() / "content", exe.parent_path() / "../share/rebound/content"})
        if (fs::is_regular_file(candidate / "build.json", ec)) return candidate.lexically_normal().string();
#ifdef REBOUND_SOURCE_CONTENT
    if (fs::is_regular_file(fs::path(REBOUND_SOURCE_CONTENT) / "build.json", ec))
        return REBOUND_SOURCE_CONTENT;
#endif
    return "content";
}

}  // namespace app
