#include "app/CheckLevels.h"

#include <cstdio>
#include <vector>

#include "app/App.h"
#include "app/LevelRun.h"

namespace app {

namespace {

// The level scenes of the build: those named "levelNN".
std::vector<std::pair<int, std::string>> Levels(const Options& o, std::string& error) {
    rb::Registries registries;
    RegisterAllTypes(registries);
    rb::ContentLoader loader(o.contentDir, registries);
    std::vector<rb::ContentError> errors;
    if (!loader.ValidateAll(errors)) {
        error = "bad content in " + o.contentDir + ":";
        for (const auto& e : errors) error += "\n  " + e.Format();
        return {};
    }
    std::vector<std::pair<int, std::string>> levels;
    for (int i = 0; i < loader.SceneCount(); ++i) {
        const std::string name = loader.SceneName(i);
        if (name.rfind("level", 0) == 0) levels.emplace_back(i, name);
    }
    return levels;
}

std::string Careless(const LevelRunResult& r) {
    char text[96];
    if (r.end == LevelRunResult::End::Lost)
        std::snprintf(text, sizeof text, "lost at z %.0f%s%s", r.ballAt.z, r.cause.empty() ? "" : ", ",
                      r.cause.c_str());
    else if (r.end == LevelRunResult::End::Failed)
        std::snprintf(text, sizeof text, "failed: %s", r.error.c_str());
    else
        std::snprintf(text, sizeof text, "%s at z %.0f", EndName(r.end), r.ballAt.z);
    return text;
}

}  // namespace

int RunCheckLevels(const Options& o) {
    std::string error;
    const auto levels = Levels(o, error);
    if (!error.empty()) {
        std::fprintf(stderr, "rebound: %s\n", error.c_str());
        return 2;
    }
    if (levels.empty()) {
        std::fprintf(stderr, "rebound: no level scenes (named levelNN) in %s\n", o.contentDir.c_str());
        return 2;
    }
    const int seeds = o.checkSeeds;
    std::printf("%-5s %-9s %-9s %8s %6s %8s %10s  %s\n", "level", "scene", "built-in", "time s", "hoops",
                "escapes", "teammates", "careless player");
    int problems = 0;
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const auto& [index, name] = levels[n];
        int wins = 0;
        double time = 0;
        LevelRunResult shown;
        std::string failure;
        for (int seed = 1; seed <= seeds; ++seed) {
            LevelRunRequest req{.contentDir = o.contentDir,
                                .scene = index,
                                .seed = static_cast<std::uint64_t>(seed),
                                .frameRate = o.frameRate.value_or(60)};
            const LevelRunResult r = PlayLevel(req);
            if (r.end == LevelRunResult::End::Failed) {
                std::fprintf(stderr, "rebound: %s: %s\n", name.c_str(), r.error.c_str());
                return 1;
            }
            if (r.end == LevelRunResult::End::Won) {
                if (wins == 0) shown = r;
                ++wins;
                time += r.seconds;
            } else {
                failure += (failure.empty() ? "" : "; ") + std::string("seed ") + std::to_string(seed) +
                           ": " + Careless(r);
            }
        }
        LevelRunRequest careless{.contentDir = o.contentDir,
                                 .scene = index,
                                 .player = Player::Careless,
                                 .frameRate = o.frameRate.value_or(60)};
        const LevelRunResult c = PlayLevel(careless);
        const bool carelessWon = c.end == LevelRunResult::End::Won;
        // A level lost on any seed hangs on luck (where the variant obstacles stand, when the
        // player taps, where its sway is) rather than on skill.
        const bool bad = wins < seeds || (carelessWon && n >= 2);
        problems += bad ? 1 : 0;
        char teammates[32];
        std::snprintf(teammates, sizeof teammates, "%d/%d", shown.teammatesPicked - shown.teammatesLost,
                      shown.teammatesPicked);
        char builtIn[16];
        std::snprintf(builtIn, sizeof builtIn, "%d/%d", wins, seeds);
        std::printf("%-5d %-9s %-9s %8.1f %6d %8d %10s  %s%s\n", index, name.c_str(), builtIn,
                    wins ? time / wins : 0.0, shown.hoops, shown.escapes, teammates, Careless(c).c_str(),
                    bad ? "   <-- problem" : "");
        if (!failure.empty()) std::printf("      built-in player lost on %s\n", failure.c_str());
        std::fflush(stdout);
    }
    if (problems) {
        std::printf("%d level(s) with a problem: a level lost on a seed, or a careless win past level 2\n",
                    problems);
        return 1;
    }
    std::printf("every level completed on every seed; the careless player won none past level 2\n");
    return 0;
}

}  // namespace app
