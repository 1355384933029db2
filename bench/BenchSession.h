// The headless session the game benchmarks play: the shipped content (or another folder), a seed
// of 1, a scratch data folder; a session that cannot open skips the benchmark with the reason.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "app/App.h"

namespace bench {

inline app::Options SessionOptions(int scene, const std::string& dataDir, bool autoplay,
                                   std::string contentDir = std::string(REBOUND_SOURCE_DIR) + "/content") {
    app::Options o;
    o.headless = true;
    o.autoplay = autoplay;
    o.scene = scene;
    o.seed = 1;
    o.dataDir = dataDir;
    o.contentDir = std::move(contentDir);
    return o;
}

inline bool OpenSession(benchmark::State& state, const app::Options& o, app::Session& s) {
    std::string error;
    if (app::OpenSession(o, s, error) == 0) return true;
    state.SkipWithError(error.c_str());
    return false;
}

}  // namespace bench
