// A template file, placed twice by a scene (once with an override), then played.
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        std::ofstream(fuzzkit::Content() / "scenes" / "placing.json", std::ios::trunc)
            << R"({"objects": [{"template": "templates/fuzz.json"},)"
            << R"( {"template": "templates/fuzz.json", "name": "Second", "position": [1, 0, 0]}]})";
        return true;
    }();
    (void)ready;
    fuzzkit::WriteFile(fuzzkit::Content() / "templates" / "fuzz.json", data, size);
    rb::ContentLoader loader(fuzzkit::Content().string(), fuzzkit::Registries());
    // The refusal names the template or the scene that placed it.
    fuzzkit::StageAndPlay(loader, "scenes/placing.json", false);
    return 0;
}
