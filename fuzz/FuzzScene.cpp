// A scene file: loaded as the program loads a scene, then played for a few frames.
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::WriteFile(fuzzkit::Content() / "scenes" / "fuzz.json", data, size);
    rb::ContentLoader loader(fuzzkit::Content().string(), fuzzkit::Registries());
    fuzzkit::StageAndPlay(loader, "scenes/fuzz.json");
    return 0;
}
