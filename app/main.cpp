#include <cstdio>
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
    try {
        return app::Run(std::vector<std::string>(argv + 1, argv + argc), argc > 0 ? argv[0] : "rebound");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rebound: %s\n", e.what());
        return 1;
    }
}
