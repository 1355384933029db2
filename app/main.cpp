#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    try {
        return app::Run(std::vector<std::string>(argv + 1, argv + argc), argc > 0 ? argv[0] : "rebound");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rebound: %s\n", e.what());
        return 1;
    }
}
