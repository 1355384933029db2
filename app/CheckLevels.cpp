/*
 * Plays each level scene in this process, prints a row for it and turns the outcome into an exit
 * code. RunCheckLevels holds a ScratchArea for its whole length, takes the scenes from Levels,
 * plays the built-in and careless runs, then hands the optional crowd to PlayCrowd and its results
 * to PrintCrowd and the report. On Linux the area shares its path and the signal actions it
 * replaced with a signal handler through file-level globals, so only one ScratchArea may exist at
 * a time.
 */
#include "app/CheckLevels.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include <thread>

#include "app/App.h"
#include "app/Crowd.h"
#include "app/LevelReport.h"
#include "app/LevelRun.h"
#include "engine/core/FileWrite.h"

namespace app {
namespace fs = std::filesystem;

namespace {

#if defined(__linux__)
// The scratch area as the signal handler removes it: a handler may only make system calls (no
// allocation, no directory streams), so the path is kept ready and the folders are read raw.
char g_area[4096];
struct sigaction g_oldInt, g_oldTerm;

// Removes `name` (under the folder `at`) and all it holds; false if something is left.
bool RemoveTree(int at, const char* name, int depth) {
    // Files and links go at once; a folder refuses this call and is opened below. A name already
    // gone counts as removed, since crowd workers inherit the handler by fork and may clear the
    // same tree at the same time.
    if (::unlinkat(at, name, 0) == 0 || errno == ENOENT) return true;
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buf[4096];
        long n = 0;
        while ((n = ::syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0)
            for (long off = 0; off < n;) {
                // A record: inode (8 bytes), offset (8), its length (2), type (1), the name.
                unsigned short length = 0;
                std::memcpy(&length, buf + off + 16, sizeof length);
                // The name starts after 8 + 8 + 2 + 1 = 19 bytes and ends in a zero byte. The
                // record may be padded after it, so only the length read from byte 16 leads to the
                // next one.
                const char* entry = buf + off + 19;
                off += length;
                // Skipping "." and ".." keeps the walk from circling or climbing out. The depth
                // limit bounds the stack, as each level holds its own 4096-byte buffer: the area
                // is depth 0, and what a folder at depth 8 holds is left.
                if (std::strcmp(entry, ".") != 0 && std::strcmp(entry, "..") != 0 && depth < 8)
                    RemoveTree(fd, entry, depth + 1);
            }
        ::close(fd);
    }
    // Works only on an empty folder, so anything left inside makes this false, and the handler
    // starts another attempt.
    return ::unlinkat(at, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Both signals are masked while this runs, so a second one cannot break into the removal. It
// leaves by _exit, which runs no destructors and flushes no stdio, with 128 + 2 = 130 for SIGINT
// or 128 + 15 = 143 for SIGTERM.
extern "C" void RemoveAreaAndStop(int signal) {
    // Another thread may still be adding a file as the folder goes: take it again until it is gone.
    for (int attempt = 0; attempt < 100 && !RemoveTree(AT_FDCWD, g_area, 0); ++attempt) {
    }
    const char* said = signal == SIGINT ? "rebound: stopped by SIGINT\n" : "rebound: stopped by SIGTERM\n";
    [[maybe_unused]] const ssize_t n = ::write(2, said, std::strlen(said));
    ::_exit(128 + signal);
}
#endif

// The level scenes of the build: those named "levelNN".
std::vector<std::pair<int, std::string>> Levels(const Options& o, std::string& error) {
    // The whole content is checked before a level is played. On failure the list is empty and
    // `error` is set, so the caller must look at `error` before it takes an empty list to mean no
    // levels.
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
        // The index is the scene's place among all scenes, by which the runs load it; its place
        // among the levels may differ.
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

// The crowd's table: a level a row, each band's win share and mean time to win, and the losses by
// cause over all bands.
void PrintCrowd(const std::vector<std::pair<int, std::string>>& levels, const std::vector<CrowdRun>& runs,
                int players) {
    // `levels` must not be empty: the header counts each band's players on the first level, which
    // holds for the others because CrowdPlan splits every scene alike.
    const auto& bands = game::SkillBands();
    std::printf("\ncrowd: %d simulated players a level (", players);
    for (std::size_t b = 0; b < bands.size(); ++b)
        std::printf("%s%s %d", b ? ", " : "", bands[b].name,
                    Tally(runs, levels[0].first, static_cast<int>(b)).players);
    std::printf("; seeds 1.. in each band): win share, mean time to win\n%-5s %-9s", "level", "scene");
    for (const game::Skill& b : bands) std::printf(" %12s", b.name);
    std::printf("   lost: water obstacle caught other\n");
    for (const auto& [index, name] : levels) {
        std::printf("%-5d %-9s", index, name.c_str());
        BandFigures all;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const BandFigures f = Tally(runs, index, static_cast<int>(b));
            char cell[32];
            if (f.wins)
                std::snprintf(cell, sizeof cell, "%3.0f%% %5.1fs", 100 * f.WinShare(), f.winSeconds);
            else
                std::snprintf(cell, sizeof cell, "%3.0f%%      -", 100 * f.WinShare());
            std::printf(" %12s", cell);
            all.water += f.water, all.obstacle += f.obstacle, all.caught += f.caught, all.other += f.other;
        }
        std::printf("   %11d %8d %6d %5d\n", all.water, all.obstacle, all.caught, all.other);
    }
    std::fflush(stdout);
}

}  // namespace

// Must run before other threads start, as setenv may clash with threads that read the environment,
// and before anything asks for the temporary folder.
ScratchArea::ScratchArea() {
    std::string pattern = (fs::temp_directory_path() / "rebound-check-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, hence the writable buffer. On failure
    // m_path stays empty, which tells the destructor that nothing was changed.
    if (!::mkdtemp(pattern.data())) return;
    m_path = pattern;
    if (const char* old = std::getenv("TMPDIR")) {
        m_hadTmpDir = true;
        m_oldTmpDir = old;
    }
    ::setenv("TMPDIR", m_path.c_str(), 1);
#if defined(__linux__)
    // The path and its zero byte must fit the handler's buffer; if they do not, no handler is
    // installed and the destructor alone removes the folder. The copy comes before sigaction, so
    // the handler never meets a half-written path.
    if (m_path.size() >= sizeof g_area) return;
    std::memcpy(g_area, m_path.c_str(), m_path.size() + 1);
    struct sigaction sa {};
    sa.sa_handler = RemoveAreaAndStop;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaction(SIGINT, &sa, &g_oldInt);
    sigaction(SIGTERM, &sa, &g_oldTerm);
#endif
}

ScratchArea::~ScratchArea() {
    if (m_path.empty()) return;
    if (m_hadTmpDir)
        ::setenv("TMPDIR", m_oldTmpDir.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // Removed before the handlers go back: a signal meanwhile still takes what is left.
    std::error_code ec;
    fs::remove_all(m_path, ec);
#if defined(__linux__)
    // The constructor's size test again: where it installed no handlers, g_oldInt and g_oldTerm
    // hold nothing to put back.
    if (m_path.size() < sizeof g_area) {
        sigaction(SIGINT, &g_oldInt, nullptr);
        sigaction(SIGTERM, &g_oldTerm, nullptr);
    }
#endif
}

int RunCheckLevels(const Options& o) {
    const ScratchArea scratch;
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
    // Read before the first level, so an unreadable analytics file ends the command before time
    // goes into play.
    Funnel funnel;
    for (const std::string& file : o.analyticsFiles)
        if (!ReadAnalytics(file, funnel, error)) {
            std::fprintf(stderr, "rebound: %s\n", error.c_str());
            return 2;
        }
    std::vector<ReportLevel> report;
    const int seeds = o.checkSeeds;
    std::printf("%-5s %-9s %-9s %8s %6s %8s %10s  %s\n", "level", "scene", "built-in", "time s", "hoops",
                "escapes", "teammates", "careless player");
    int problems = 0;
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const auto& [index, name] = levels[n];
        int wins = 0;
        double time = 0;
        // The first winning run; its hoops, escapes and teammates fill the row.
        LevelRunResult shown;
        std::string failure;
        for (int seed = 1; seed <= seeds; ++seed) {
            LevelRunRequest req{.contentDir = o.contentDir,
                                .scene = index,
                                .seed = static_cast<std::uint64_t>(seed),
                                .frameRate = o.frameRate.value_or(60)};
            // The geometry is taken once a level, on seed 1. In the callback report.back() is this
            // level's entry, because the next one is pushed only after this level's runs are over.
            if (seed == 1 && !o.reportFile.empty()) {
                report.push_back({index, name, {}});
                req.onLoaded = [&report](rb::World& w) { report.back().geometry = ReadGeometry(w); };
            }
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
        // A careless win counts against a level only from the third on. `n` counts levels from 0,
        // not scenes: a win at n = 1 passes, at n = 2 it is a problem. The built-in player gets no
        // such grace: 4 wins on 5 seeds are a problem at any n.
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
        // The time is the mean over the won runs only, so 30 s and 34 s give 32.0; without a win
        // it prints 0.0 rather than divide by zero.
        std::printf("%-5d %-9s %-9s %8.1f %6d %8d %10s  %s%s\n", index, name.c_str(), builtIn,
                    wins ? time / wins : 0.0, shown.hoops, shown.escapes, teammates, Careless(c).c_str(),
                    bad ? "   <-- problem" : "");
        if (!failure.empty()) std::printf("      built-in player lost on %s\n", failure.c_str());
        // Flushed row by row, so the finished rows are out even if a signal ends the process by
        // _exit.
        std::fflush(stdout);
    }
    // The crowd informs; it does not fail the check (a run that could not be played does).
    if (o.checkPlayers > 0) {
        std::vector<int> scenes;
        for (const auto& level : levels) scenes.push_back(level.first);
        std::vector<CrowdRun> runs = CrowdPlan(scenes, o.checkPlayers);
        // hardware_concurrency returns 0 when the count is unknown; one worker is then used.
        const int workers = o.checkWorkers > 0
                                ? o.checkWorkers
                                : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        if (!PlayCrowd(o.contentDir, o.frameRate.value_or(60), workers, runs, error)) {
            std::fprintf(stderr, "rebound: the crowd: %s\n", error.c_str());
            return 1;
        }
        PrintCrowd(levels, runs, o.checkPlayers);
        if (!o.reportFile.empty()) {
            if (!rb::WriteFileWhole(o.reportFile,
                                    ReportHtml(report, runs, o.analyticsFiles.empty() ? nullptr : &funnel),
                                    error)) {
                std::fprintf(stderr, "rebound: cannot write the report: %s\n", error.c_str());
                return 1;
            }
            std::printf("report written to %s\n", o.reportFile.c_str());
        }
    }
    // Decided after the crowd and the report, so a problem level does not keep them from being
    // made.
    if (problems) {
        std::printf("%d level(s) with a problem: a level lost on a seed, or a careless win past level 2\n",
                    problems);
        return 1;
    }
    std::printf("every level completed on every seed; the careless player won none past level 2\n");
    return 0;
}

}  // namespace app
