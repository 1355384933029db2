// The settings file: opened as a run opens it (damaged files salvaged and written back), then
// opened again, which must find a sound file holding the same values.
#include <cstring>

#include "engine/core/SettingsStore.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzkit::fs::path dir = fuzzkit::Scratch() / "data";
    std::error_code ec;
    fuzzkit::fs::remove_all(dir, ec);
    fuzzkit::fs::create_directories(dir);
    fuzzkit::WriteFile(dir / "settings.json", data, size);
    std::map<std::string, int> values;
    {
        rb::SettingsStore store;
        std::string report, error;
        if (!store.Open(dir.string(), report)) std::abort();
        (void)nlohmann::json(report).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        store.SetInt("Fuzzed", 1);
        if (!store.Flush(error)) std::abort();
        values = store.values();
    }
    rb::SettingsStore again;
    std::string report;
    if (!again.Open(dir.string(), report) || !report.empty() || again.values() != values) {
        std::fprintf(stderr, "the rewritten settings file is not what was written: %s\n", report.c_str());
        std::abort();
    }
    // The scanner alone, on the raw bytes: every key it returns must be storable.
    for (const auto& [k, v] :
         rb::SettingsStore::Salvage(std::string_view(reinterpret_cast<const char*>(data), size)))
        if (!rb::SettingsStore::KeyProblem(k).empty()) std::abort();
    return 0;
}
