// The `rebound` command line, parsed into one struct.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Command {
    Play,
    Validate,
    SettingsGet,
    SettingsSet,
    SettingsClear,
    CheckLevels,
    Map,
    Help,
    Version
};

struct Options {
    Command command = Command::Play;
    bool headless = false;
    bool autoplay = false;
    bool narrate = false;
    int scene = -1;                     // -1: the boot scene
    std::optional<int> msaa;            // --msaa: samples per pixel, stored (0 or 1: off)
    std::optional<double> seconds;      // how long to run; headless default 30
    std::optional<std::uint64_t> seed;  // none: a fresh seed, written to the trace
    // --frame-rate: frames of 1/N s (headless, check-levels) or paced at N a second (window);
    // none: 60 headless, the display's pace in a window.
    std::optional<int> frameRate;
    std::string inputFile;
    std::string traceFile;
    std::string dataDir;     // empty: the user's data folder
    std::string contentDir;  // empty: found next to the program
    std::string screenshotFile;
    double screenshotAt = 1.0;
    int windowWidth = 540;  // the window, or the headless screen
    int windowHeight = 960;
    std::vector<std::string> snapshots;  // objects whose state the trace samples
    double snapshotEvery = 0.1;
    std::string settingsKey;
    int settingsValue = 0;
    int checkSeeds = 3;                       // check-levels: seeds a level is played with
    int checkPlayers = 0;                     // check-levels: simulated players a level (0: no crowd)
    int checkWorkers = 0;                     // check-levels: crowd worker processes (0: one a core)
    std::string reportFile;                   // check-levels: the crowd's HTML page
    std::vector<std::string> analyticsFiles;  // check-levels: real players' analytics.jsonl files
    int mapScene = 1;                         // map: the scene drawn
    std::string mapOut;                       // map: the PNG written
};

// Parses argv; false with a message naming the bad argument.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();

// $XDG_DATA_HOME/rebound, else ~/.local/share/rebound.
std::string DefaultDataDir();
// --data-dir, else the default.
inline std::string DataDir(const Options& o) {
    return o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
}
// --content, else $REBOUND_CONTENT, else the content folder installed beside the program or the
// source tree it was built from.
std::string FindContentDir(const std::string& requested, const std::string& argv0);

}  // namespace app
