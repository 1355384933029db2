// The build file: read and every scene it names checked, as a play run does before its first
// frame, then the first scene loaded into a world.
#include "engine/install/EngineSetup.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::WriteFile(fuzzkit::Content() / "build.json", data, size);
    rb::ContentLoader loader(fuzzkit::Content().string(), fuzzkit::Registries());
    std::vector<rb::ContentError> errors;
    if (!loader.ValidateAll(errors)) {
        if (errors.empty()) std::abort();
        for (const auto& e : errors) (void)nlohmann::json(e.Format()).dump();
        return 0;
    }
    if (loader.SceneCount() > 0) {
        rb::World world;
        world.SetSceneSource(&loader);
        rb::InstallEngineSystems(world);  // physics, tweens and the pool, as the program does
        rb::PresentationOptions po;
        (void)rb::InstallPresentation(world, po);
        world.LoadScene(loader.SceneCount() - 1);
        for (int i = 0; i < 2; ++i) world.Frame(1.0 / 60);
    }
    return 0;
}
