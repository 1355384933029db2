// The `rebound` program run as a user runs it: through the shell, or started in the background
// for signals.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace program {

struct Result {
    int code = -1;
    std::string output;
};

// Runs the program with arguments (already quoted for the shell); stdout and stderr together.
// `prefix` goes before it (environment, a wrapper). A run that does not end is killed (137).
inline Result Run(const std::string& args, const std::string& prefix = "") {
    const std::string cmd = prefix + " timeout -s KILL 120 " + REBOUND_BINARY + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until `done()` holds, up to `seconds`.
template <class Done>
bool Within(double seconds, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The program started in the background with its output in `log` and `env` (NAME, value)
// added to its environment; killed when dropped before it ended.
class Background {
  public:
    Background(std::vector<std::string> args, const std::string& log,
               const std::vector<std::pair<std::string, std::string>>& env = {}) {
        args.insert(args.begin(), REBOUND_BINARY);
        m_pid = ::fork();
        if (m_pid == 0) {
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            if (!std::freopen(log.c_str(), "w", stdout)) ::_exit(126);
            ::dup2(::fileno(stdout), 2);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Background() {
        if (m_pid > 0 && m_status < 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    pid_t pid() const { return m_pid; }
    // The exit code (128 + signal when killed), or -1 if it has not ended within `seconds`.
    int Wait(double seconds) {
        Within(seconds, [&] {
            int st = 0;
            if (m_status < 0 && ::waitpid(m_pid, &st, WNOHANG) == m_pid) {
                m_exited = WIFEXITED(st);
                m_status = m_exited ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            return m_status >= 0;
        });
        return m_status;
    }
    // Whether it ended by itself (an exit code of 128 + signal is its own), not killed by a signal.
    bool exited() const { return m_exited; }

  private:
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_exited = false;
};

}  // namespace program
