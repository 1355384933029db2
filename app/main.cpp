#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/App.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The start-up check builds scenes on worker threads. glibc grows a thread's heap a page at a
    // time, each step a call that takes the address-space lock, so the workers queued on it and so
    // did the playing thread's page faults; a new heap now starts with this much room.
    mallopt(M_TOP_PAD, 16 << 20);
#endif
    // With no session message bus to be found, the window library would try to launch one: it
    // forks a helper while the start-up check's threads run, and a child forked from a busy
    // threaded process can stall before it starts (seen under the sanitizers: the window never
    // opened). A game starts no bus of its own; set here, before any thread exists.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat st {};
        const bool userBus = runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0;
        if (!userBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }
    try {
        return app::Run(std::vector<std::string>(argv + 1, argv + argc), argc > 0 ? argv[0] : "rebound");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rebound: %s\n", e.what());
        return 1;
    }
}
