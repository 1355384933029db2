/*
 * Spreads a list of level runs over forked worker processes and gathers the results. CrowdPlan
 * lays out the runs, PlayCrowd fills in how they ended, and Tally sums them up for one scene and
 * band. A run's place in the vector identifies it: workers pick runs by it and send it back with
 * each result. Workers fill in only their own copy of memory, so results reach the parent as text
 * lines, made by Line and read by ReadLine.
 */
#include "app/Crowd.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/core/FileWrite.h"

namespace app {

std::vector<CrowdRun> CrowdPlan(const std::vector<int>& scenes, int players) {
    const int bands = static_cast<int>(game::SkillBands().size());
    std::vector<CrowdRun> plan;
    for (int scene : scenes)
        for (int b = 0; b < bands; ++b) {
            // The first `players % bands` bands take one player more: 10 players over 4 bands
            // would be 3, 3, 2 and 2. Seeds start at 1 in each band, so the bands and scenes meet
            // the same seeds.
            const int count = players / bands + (b < players % bands ? 1 : 0);
            for (int s = 1; s <= count; ++s) {
                CrowdRun r;
                r.scene = scene;
                r.band = b;
                r.seed = static_cast<std::uint64_t>(s);
                plan.push_back(r);
            }
        }
    return plan;
}

namespace {

// A run's result as a worker sends it: "index end seconds x z cause".
std::string Line(std::size_t index, const LevelRunResult& r) {
    // A missing cause goes as "-", because >> would find no word there and the line would be
    // refused; ReadLine turns it back into an empty one.
    char text[160];
    std::snprintf(text, sizeof text, "%zu %d %.4f %.3f %.3f %s\n", index, static_cast<int>(r.end), r.seconds,
                  r.ballAt.x, r.ballAt.z, r.cause.empty() ? "-" : r.cause.c_str());
    return text;
}

bool ReadLine(const std::string& line, std::vector<CrowdRun>& runs) {
    std::istringstream in(line);
    std::size_t index = 0;
    int end = 0;
    CrowdRun got;
    // Read into `got` and checked first, so a refused line changes nothing in `runs`, and `end` is
    // in range before it is cast to the enum.
    if (!(in >> index >> end >> got.seconds >> got.x >> got.z >> got.cause) || index >= runs.size() ||
        end < 0 || end > static_cast<int>(LevelRunResult::End::Failed))
        return false;
    CrowdRun& r = runs[index];
    r.end = static_cast<LevelRunResult::End>(end);
    r.seconds = got.seconds;
    r.x = got.x;
    r.z = got.z;
    r.cause = got.cause == "-" ? "" : got.cause;
    return true;
}

}  // namespace

bool PlayCrowd(const std::string& contentDir, int frameRate, int workers, std::vector<CrowdRun>& runs,
               std::string& error) {
    if (runs.empty()) return true;
    workers = std::max(1, std::min<int>(workers, static_cast<int>(runs.size())));
    // A fork copies unwritten stdio text; flushed first, the parent's text cannot be printed again
    // by a worker.
    std::fflush(stdout);
    std::fflush(stderr);
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    std::vector<Worker> crew(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            error = std::string("cannot make a pipe for the crowd: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            error = std::string("cannot start a crowd worker: ") + std::strerror(errno);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            break;
        }
        if (pid == 0) {
            // The worker: every `workers`-th run, its results down the pipe, then out without the
            // parent's clean-up (its scratch area is the parent's to remove).
            ::close(pipeFds[0]);
            // These are the read ends of earlier workers' pipes, inherited by the fork. Held open
            // here, they would keep an earlier worker from noticing that the parent had gone.
            for (const Worker& other : crew)
                if (other.fd >= 0) ::close(other.fd);
            // With 3 workers and 8 runs, worker 1 plays runs 1, 4 and 7, so no two workers share a
            // run and each gets a mix from along the plan.
            for (std::size_t i = static_cast<std::size_t>(w); i < runs.size();
                 i += static_cast<std::size_t>(workers)) {
                const CrowdRun& plan = runs[i];
                LevelRunRequest req{.contentDir = contentDir,
                                    .scene = plan.scene,
                                    .seed = plan.seed,
                                    .skill = game::SkillBands()[static_cast<std::size_t>(plan.band)],
                                    .frameRate = frameRate};
                const std::string line = Line(i, PlayLevel(req));
                if (!rb::WriteAll(pipeFds[1], line.data(), line.size())) ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        // The parent's write end is closed before the next fork, so no later worker inherits it
        // and the pipe reads as ended once its own worker exits.
        crew[static_cast<std::size_t>(w)] = {pid, pipeFds[0], {}};
    }
    // Gathered as they come, so that no worker waits on a full pipe.
    std::size_t got = 0;
    bool open = true;
    while (open) {
        std::vector<pollfd> fds;
        for (const Worker& c : crew)
            if (c.fd >= 0) fds.push_back({c.fd, POLLIN, 0});
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("waiting for the crowd: ") + std::strerror(errno);
            break;
        }
        for (const pollfd& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            for (Worker& c : crew) {
                if (c.fd != p.fd) continue;
                char buf[4096];
                const ssize_t n = ::read(c.fd, buf, sizeof buf);
                if (n <= 0) {
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                c.pending.append(buf, static_cast<std::size_t>(n));
                // A read may stop in the middle of a line; the rest waits in `pending` for the
                // next read. A last piece without a newline is never parsed and shows up as a
                // missing result below.
                for (std::size_t nl; (nl = c.pending.find('\n')) != std::string::npos;) {
                    if (ReadLine(c.pending.substr(0, nl), runs))
                        ++got;
                    else if (error.empty())
                        error = "a crowd worker sent a garbled result: " + c.pending.substr(0, nl);
                    c.pending.erase(0, nl + 1);
                }
            }
        }
        open = !fds.empty();
    }
    // Every started worker is waited for, also after an error. Closing the pipe first makes a
    // worker that is still writing fail instead of blocking on a full pipe, which would hang
    // waitpid.
    for (Worker& c : crew) {
        if (c.fd >= 0) ::close(c.fd);
        int status = 0;
        if (c.pid > 0 && ::waitpid(c.pid, &status, 0) == c.pid &&
            !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && error.empty())
            error = "a crowd worker died (" +
                    (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                         : "exit " + std::to_string(WEXITSTATUS(status))) +
                    ")";
    }
    if (error.empty() && got != runs.size())
        error = std::to_string(runs.size() - got) + " crowd run(s) sent no result";
    return error.empty();
}

BandFigures Tally(const std::vector<CrowdRun>& runs, int scene, int band) {
    BandFigures f;
    for (const CrowdRun& r : runs) {
        if (r.scene != scene || r.band != band) continue;
        ++f.players;
        if (r.end == LevelRunResult::End::Won) {
            ++f.wins;
            f.winSeconds += r.seconds;
        } else if (r.cause == "water") {
            ++f.water;
        } else if (r.cause == "obstacle") {
            ++f.obstacle;
        } else if (r.cause == "caught") {
            ++f.caught;
        } else {
            ++f.other;
        }
    }
    // winSeconds is a sum up to here and a mean afterwards: wins of 40 s and 50 s give 45.
    if (f.wins) f.winSeconds /= f.wins;
    return f;
}

}  // namespace app
