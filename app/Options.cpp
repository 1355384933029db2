/*
 * Turns the command line into an Options value and finds the data and content folders.
 * ParseOptions works in two passes: a loop takes the options in any order and sets the other words
 * aside, then the first of those words picks the command and the combinations are checked. The
 * small parsers above it report only what kind of failure they met, and its lambdas turn that into
 * a message naming the option. On false, `error` holds the message and `o` may be partly filled,
 * so it should not be used.
 */
#include "app/Options.h"

#include <cstdio>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Quoted.h"
#include "engine/core/SettingsStore.h"

namespace app {
namespace fs = std::filesystem;

// The raw string is printed exactly as laid out here. Its limits, such as 5 to 240 for
// --frame-rate and 1000000 seconds, are written by hand and have to change together with the
// checks in ParseOptions.
const char* UsageText() {
    return R"(usage: rebound [options]             play (in a window; --headless without one)
       rebound validate [DIR]            check every content file (DIR: the content folder)
       rebound settings get KEY          print the stored value of KEY
       rebound settings set KEY VALUE    store the integer VALUE under KEY
       rebound settings clear            remove every stored value
       rebound check-levels [--seeds N] [--frame-rate N] [--players N] [--workers N]
                            [--report FILE.html] [--analytics FILE...]
                                         play every level with the built-in and a careless player,
                                         and with N simulated players of graded skill (on N
                                         worker processes; default one a core)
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
// The highest build index taken; past it no build has the scene.
constexpr long long kMaxScene = 1000000;

std::string Q(const std::string& word) {
    return rb::Quoted(word);
}

// Keeps from strtod what it would otherwise accept: leading blanks, signs, "inf" and "nan".
bool StartsLikeANumber(const std::string& s) {
    return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '.');
}

// `out` is meaningful only with Ok: a number that was read but lies outside the bounds has already
// been written to it.
enum class Whole { Ok, NotOne, OutOfRange };
// Digits alone, with a minus sign in front where negative numbers are allowed: no blanks, no plus.
Whole ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    // The minus is skipped only if the lower bound is negative. With lo = 0, "-5" is therefore
    // NotOne rather than OutOfRange.
    const std::size_t first = lo < 0 && !s.empty() && s[0] == '-' ? 1 : 0;
    // The size test catches an empty string and a lone "-", neither of which has a digit.
    if (s.size() == first || s.find_first_not_of("0123456789", first) != std::string::npos)
        return Whole::NotOne;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Two ways to be out of range: twenty nines do not fit a long long, so from_chars reports it,
    // while 241 for --frame-rate reads well and fails against hi.
    if (ec == std::errc::result_out_of_range || out < lo || out > hi) return Whole::OutOfRange;
    return end == s.data() + s.size() && ec == std::errc() ? Whole::Ok : Whole::NotOne;
}
bool ParseSeconds(const std::string& s, double& out) {
    if (!StartsLikeANumber(s)) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole word must be used up: "5s" stops at the s, and "." converts nothing, leaving `end`
    // at the point. "1e999" overflows to infinity and is refused as not finite.
    if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::size_t i = 0;
    std::vector<std::string> positional;
    // Takes the word after the current option. It shares `i` with the loop below, so it must be
    // called at most once for an option that has one value.
    auto value = [&](const std::string& flag, std::string& out) {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        // A value that is another option means the value was left out.
        if (args[i + 1].rfind("--", 0) == 0 || args[i + 1] == "-h") {
            error = flag + " needs a value, got the option " + Q(args[i + 1]);
            return false;
        }
        // Moves onto the value, so the loop's own step goes past it. A single dash gets through:
        // in `--seed -5` the "-5" arrives here and is refused by the number check, with a message
        // that quotes it.
        out = args[++i];
        return true;
    };
    // A whole number from lo to hi for `flag`; the message tells a number out of range from none.
    auto whole = [&](const std::string& flag, const std::string& v, long long lo, long long hi,
                     const char* what, long long& out) {
        // The caller's `out` may change even on failure, so callers read into a local and copy it
        // to the options only after true.
        const Whole w = ParseInt(v, lo, hi, out);
        const std::string needs =
            flag + " needs " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi);
        if (w == Whole::OutOfRange) error = needs + "; " + Q(v) + " is out of range";
        if (w == Whole::NotOne) error = needs + ", got " + Q(v);
        return w == Whole::Ok;
    };
    auto seconds = [&](const std::string& flag, const std::string& v, double& out) {
        // The comma form, used throughout this function, stores the message and then returns the
        // false after it.
        if (!ParseSeconds(v, out)) return error = flag + " needs a number of seconds, got " + Q(v), false;
        // The bound itself is allowed: 1000000 passes, 1000001 does not.
        if (out > kMaxSeconds)
            return error = flag + " is at most " + std::to_string(static_cast<long long>(kMaxSeconds)) +
                           " seconds, got " + Q(v),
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
            // Compared as text, so "04" and "+4" are refused and the stoi below only sees one of
            // five known digits.
            if (v != "0" && v != "1" && v != "2" && v != "4" && v != "8")
                return error =
                           "--msaa needs 0, 1, 2, 4 or 8 (samples per pixel; 0 and 1 are off), got " + Q(v),
                       false;
            o.msaa = std::stoi(v);
        } else if (a == "--scene") {
            if (!value(a, v)) return false;
            // kMaxScene also keeps the value well within an int, so the cast cannot change it.
            // Whether the build has such a scene is not known here; LevelRun, for one, checks that
            // against the loader.
            if (!whole(a, v, 0, kMaxScene, "a build index", n)) return false;
            o.scene = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!value(a, v)) return false;
            double s = 0;
            if (!seconds(a, v, s)) return false;
            o.seconds = s;
        } else if (a == "--frame-rate") {
            if (!value(a, v)) return false;
            if (!whole(a, v, 5, 240, "frames a second", n)) return false;
            o.frameRate = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(a, v)) return false;
            // ParseInt works in signed 64 bits, so the largest seed that can be given is INT64_MAX
            // although the field is unsigned.
            if (!whole(a, v, 0, INT64_MAX, "a whole number", n)) return false;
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
            // Calls ParseSeconds directly because the rule differs from --seconds: zero is
            // refused, as an interval must move forward, and kMaxSeconds does not apply.
            if (!ParseSeconds(v, s) || s <= 0)
                return error = "--snapshot-every needs a positive number of seconds, got " + Q(v), false;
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
            if (!whole(a, v, 1, 1000, "a count of seeds", n)) return false;
            o.checkSeeds = static_cast<int>(n);
        } else if (a == "--players") {
            if (!value(a, v)) return false;
            // The lower bound of 1 lets the checks after the loop read a zero in checkPlayers as
            // "not given"; the same goes for --workers.
            if (!whole(a, v, 1, 10000, "a count of players", n)) return false;
            o.checkPlayers = static_cast<int>(n);
        } else if (a == "--workers") {
            if (!value(a, v)) return false;
            if (!whole(a, v, 1, 256, "a count of worker processes", n)) return false;
            o.checkWorkers = static_cast<int>(n);
        } else if (a == "--report") {
            if (!value(a, o.reportFile)) return false;
        } else if (a == "--analytics") {
            if (!value(a, v)) return false;
            // The first file is required and goes through value(); the loop then takes words until
            // one starts with a dash. A command word placed straight after the files would be
            // taken as a file too, so it belongs before --analytics or after another option.
            o.analyticsFiles.push_back(v);
            // Files up to the next option.
            while (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0)
                o.analyticsFiles.push_back(args[++i]);
        } else if (a == "--out") {
            if (!value(a, o.mapOut)) return false;
        } else if (a == "--screenshot") {
            if (!value(a, o.screenshotFile)) return false;
        } else if (a == "--window") {
            if (!value(a, v)) return false;
            // Splits at the first lowercase x: "540x960" gives 540 and 960, while "540x960x2"
            // leaves "960x2", which is no whole number.
            const std::size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || ParseInt(v.substr(0, x), 64, 8192, w) != Whole::Ok ||
                ParseInt(v.substr(x + 1), 64, 8192, h) != Whole::Ok)
                return error = "--window needs a size WIDTHxHEIGHT (64 to 8192 each), got " + Q(v), false;
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            // (A negative number is a value: `settings set KEY -5`.)
            error = "unknown option " + Q(a) + " (see rebound --help)";
            return false;
        } else {
            // Negative numbers, a lone "-" and plain words end up here in the order given, which
            // the commands below depend on.
            positional.push_back(a);
        }
    }
    // Help and version skip the checks on commands and combinations, but an option the loop
    // refused has already returned false, even with --help on the line.
    if (o.command == Command::Help || o.command == Command::Version) return true;
    // Checked after the loop because these options may stand before the command word.
    if ((o.checkPlayers || o.checkWorkers || !o.reportFile.empty() || !o.analyticsFiles.empty()) &&
        (positional.empty() || positional[0] != "check-levels"))
        return error = "--players, --workers, --report and --analytics go with check-levels", false;
    // With no command word, o.command keeps the value it came in with.
    if (positional.empty()) return true;
    if (positional[0] == "validate") {
        o.command = Command::Validate;
        if (positional.size() > 2) return error = "validate takes at most one folder", false;
        // Replaces a folder given with --content, wherever that option stood on the line.
        if (positional.size() == 2) o.contentDir = positional[1];
        return true;
    }
    if (positional[0] == "check-levels") {
        if (positional.size() != 1)
            return error =
                       "check-levels takes no arguments but --seeds N, --frame-rate N, --players N, "
                       "--workers N, --report FILE.html and --analytics FILE...",
                   false;
        // The crowd is asked for before the report, so --analytics alone is first told to add
        // --players, and only then --report.
        if ((o.checkWorkers || !o.reportFile.empty() || !o.analyticsFiles.empty()) && o.checkPlayers == 0)
            return error = "--workers, --report and --analytics need a crowd: add --players N", false;
        if (!o.analyticsFiles.empty() && o.reportFile.empty())
            return error =
                       "--analytics shows the real players beside the crowd in the report: add --report "
                       "FILE.html",
                   false;
        o.command = Command::CheckLevels;
        return true;
    }
    if (positional[0] == "map") {
        long long n = 0;
        if (positional.size() != 2)
            return error = "usage: rebound map N --out FILE.png (N: the scene's build index)", false;
        // The command name stands in for a flag, so the message reads "map needs a scene's build
        // index from 0 to 1000000".
        if (!whole("map", positional[1], 0, kMaxScene, "a scene's build index", n)) return false;
        if (o.mapOut.empty()) return error = "map needs --out FILE.png", false;
        o.command = Command::Map;
        o.mapScene = static_cast<int>(n);
        return true;
    }
    if (positional[0] == "settings") {
        if (positional.size() < 2) return error = "settings needs get, set or clear", false;
        const std::string& sub = positional[1];
        // Name and word count are tested together, so a known subcommand with a missing or extra
        // word falls through to the usage message.
        if (sub == "get" && positional.size() == 3) {
            o.command = Command::SettingsGet;
            o.settingsKey = positional[2];
        } else if (sub == "set" && positional.size() == 4) {
            o.command = Command::SettingsSet;
            o.settingsKey = positional[2];
            long long n = 0;
            const std::string& v = positional[3];
            // The negative lower bound is what lets ParseInt accept "-5" here. The 32-bit limits
            // make the cast to int below exact.
            if (const Whole w = ParseInt(v, INT32_MIN, INT32_MAX, n); w == Whole::OutOfRange)
                return error = "settings hold whole numbers from " + std::to_string(INT32_MIN) + " to " +
                               std::to_string(INT32_MAX) + "; " + Q(v) + " is out of range",
                       false;
            else if (w != Whole::Ok)
                return error = "settings hold whole numbers; " + Q(v) + " is not one", false;
            o.settingsValue = static_cast<int>(n);
        } else if (sub == "clear" && positional.size() == 2) {
            o.command = Command::SettingsClear;
        } else {
            return error = "usage: rebound settings get KEY | set KEY VALUE | clear", false;
        }
        // The answer is itself the message for the user; an empty one means there is nothing
        // against the key.
        if (const std::string why = rb::SettingsStore::KeyProblem(o.settingsKey); !why.empty())
            return error = why, false;
        return true;
    }
    // Reached only when the first word matched no command, as each branch above returns.
    error = "unknown command " + Q(positional[0]) + " (see rebound --help)";
    return false;
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME. With only HOME=/home/me
    // the result is /home/me/.local/share/rebound.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "rebound").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/rebound").string();
    // Relative, so without either variable the folder depends on where the program is started.
    return ".rebound-data";
}

std::string FindContentDir(const std::string& requested, const std::string& argv0) {
    // A folder named by option or by REBOUND_CONTENT is returned without looking for build.json,
    // so a mistyped one is not quietly replaced by a fallback.
    if (!requested.empty()) return requested;
    if (const char* e = std::getenv("REBOUND_CONTENT"); e && *e) return e;
    std::error_code ec;
    // On Linux this link names the running binary however it was started. If it cannot be read,
    // argv0 is resolved against the working directory instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    // The folder beside the binary wins over the shared one. For /opt/rebound/bin/rebound these
    // are /opt/rebound/bin/content and, once normalized, /opt/rebound/share/rebound/content. The
    // error code makes an unreadable candidate count as absent instead of throwing.
    for (const fs::path& candidate :
         {exe.parent_path() / "content", exe.parent_path() / "../share/rebound/content"})
        if (fs::is_regular_file(candidate / "build.json", ec)) return candidate.lexically_normal().string();
#ifdef REBOUND_SOURCE_CONTENT
    // Comes after the candidates near the binary, so content installed with the program is
    // preferred to the folder compiled in.
    if (fs::is_regular_file(fs::path(REBOUND_SOURCE_CONTENT) / "build.json", ec))
        return REBOUND_SOURCE_CONTENT;
#endif
    // Returned unchecked and relative to the working directory, so the caller still has to handle
    // a folder that does not exist.
    return "content";
}

}  // namespace app
