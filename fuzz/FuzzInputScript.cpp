// An input script: parsed as --input parses it, then replayed into a world for a few frames and
// polled at each of its step times.
#include <algorithm>

#include "engine/core/InputScript.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzkit::fs::path file = fuzzkit::Scratch() / "input.txt";
    fuzzkit::WriteFile(file, data, size);
    auto script = std::make_unique<rb::InputScript>();
    std::string error;
    if (!rb::InputScript::Load(file.string(), *script, error)) {
        if (error.find(file.string()) == std::string::npos) std::abort();
        return 0;
    }
    // A script is taken only when no line holds a NUL before its comment: one would end a number
    // or a name early and hide the rest.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.substr(0, line.find('#')).find('\0') != std::string::npos) std::abort();
        start = end + 1;
    }
    rb::InputScript probe;
    if (!rb::InputScript::Load(file.string(), probe, error)) std::abort();
    std::size_t polls = 0;
    for (const auto& step : probe.steps()) {
        if (++polls > 10000) break;
        rb::InputFrame frame;
        probe.Poll(frame, step.time);
        probe.Poll(frame, step.time + step.duration);
    }
    rb::World world;
    world.input().SetSource(std::move(script));
    for (int i = 0; i < 5; ++i) world.Frame(1.0 / 60);
    return 0;
}
