// Runs the program as a process for the whole-process benchmarks.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

namespace detail {
// Spawns ARGS straight (no shell), stderr to /dev/null and stdout to `stdoutFd` (-1: /dev/null).
inline pid_t Spawn(std::vector<std::string>& args, int stdoutFd) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

inline int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
}  // namespace detail

// Runs the program, its output to /dev/null; its exit code, or -1.
inline int RunQuiet(std::vector<std::string> args) {
    const pid_t pid = detail::Spawn(args, -1);
    return pid < 0 ? -1 : detail::Wait(pid);
}

// Runs the program and times it from the spawn to the moment a line of its output starts with
// `prefix` (the program must flush that line as it prints it); the exit afterwards is not timed.
// Returns the exit code, or -1; `seconds` is negative when no such line came.
inline int RunUntilLine(std::vector<std::string> args, const std::string& prefix, double& seconds) {
    seconds = -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = detail::Spawn(args, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    std::string line;
    char buffer[4096];
    ssize_t n = 0;
    bool atLineStart = true;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        if (seconds >= 0) continue;  // found: the rest is drained so the program never blocks
        for (ssize_t i = 0; i < n && seconds < 0; ++i) {
            if (buffer[i] == '\n') {
                line.clear();
                atLineStart = true;
                continue;
            }
            if (atLineStart) line.push_back(buffer[i]);
            if (atLineStart && line.size() == prefix.size()) {
                if (line == prefix)
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                atLineStart = false;
            }
        }
    }
    close(fds[0]);
    return detail::Wait(pid);
}

}  // namespace bench
