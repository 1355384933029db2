// The live reload: level 1 plays in one session for the whole run while its files are rewritten
// with the input, each rewrite reloaded at a frame's end as a level maker's edit is, then played
// on. A refused reload names a file and leaves the level playing; once the files are put back the
// reload takes them again.
//
// The first byte picks what is rewritten: the level, a template it places, the build, or the level
// and then the template (the rest of the input cut in two). The reload runs on the calling thread,
// as the watcher's thread would read and parse it, so that a run is the same every time.
#include <map>
#include <string>

#include "app/HotReload.h"
#include "fuzz/FuzzKit.h"

namespace {

constexpr const char* kLevel = "scenes/level01.json";
constexpr const char* kTemplate = "templates/hoop.json";
constexpr const char* kBuild = "build.json";

struct Run {
    app::Session session;
    app::HotReload* reload = nullptr;
    std::map<std::string, std::string> shipped;  // the files as they were, by path
};

Run& TheRun() {
    static Run* run = [] {
        auto* r = new Run();
        for (const char* f : {kLevel, kTemplate, kBuild}) {
            std::ifstream in(fuzzkit::Content() / f, std::ios::binary);
            r->shipped[f].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        app::Options o;
        o.headless = true;
        o.scene = 1;
        o.seed = 1;
        o.narrate = true;  // no console echo of every refusal (and no narrator either)
        o.contentDir = fuzzkit::Content().string();
        o.dataDir = (fuzzkit::Scratch() / "data").string();
        std::string error;
        if (app::OpenSession(o, r->session, error) != 0) {
            std::fprintf(stderr, "the shipped content does not open: %s\n", error.c_str());
            std::abort();
        }
        r->reload = r->session.world->AddSystem(std::make_unique<app::HotReload>(
            r->session.content, r->session.registries, app::ContentWatcher::Mode::Off));
        r->session.world->Frame(1.0 / 60);
        return r;
    }();
    return *run;
}

void Play(rb::World& w, int frames) {
    for (int i = 0; i < frames; ++i) {
        w.input().state().pointerHeld = i % 3 != 0;
        w.Frame(1.0 / 60);
    }
}

// Rewrites `file`, reloads and plays on; true when the reload was taken.
bool Rewrite(Run& run, const char* file, const std::uint8_t* data, std::size_t size) {
    rb::World& w = *run.session.world;
    fuzzkit::WriteFile(fuzzkit::Content() / file, data, size);
    const int scene = w.activeSceneIndex();
    const bool taken = run.reload->Reload(w);
    if (!taken) {
        const std::string& shown = run.reload->shownError();
        if (shown.find(".json: ") == std::string::npos) {
            std::fprintf(stderr, "a refused reload names no file: %s\n", shown.c_str());
            std::abort();
        }
        if (w.activeSceneIndex() != scene || w.loadPending()) {
            std::fprintf(stderr, "a refused reload changed the level that plays\n");
            std::abort();
        }
    }
    Play(w, 4);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Run& run = TheRun();
    const int what = data[0] % 4;
    ++data;
    --size;
    bool taken = false;
    switch (what) {
        case 0:
            taken = Rewrite(run, kLevel, data, size);
            break;
        case 1:
            taken = Rewrite(run, kTemplate, data, size);
            break;
        case 2:
            taken = Rewrite(run, kBuild, data, size);
            break;
        default:
            taken = Rewrite(run, kLevel, data, size / 2);
            taken = Rewrite(run, kTemplate, data + size / 2, size - size / 2) || taken;
            break;
    }
    // The shipped files again. A refused rewrite left the shipped level playing; one taken is
    // replaced by the shipped files, which the reload takes whatever was refused before (that is
    // also checked after every 16th refusal).
    for (const auto& [file, text] : run.shipped)
        fuzzkit::WriteFile(fuzzkit::Content() / file, reinterpret_cast<const std::uint8_t*>(text.data()),
                           text.size());
    static unsigned refusals = 0;
    if (!taken && ++refusals % 16 != 0) return 0;
    rb::World& w = *run.session.world;
    if (w.activeSceneIndex() != 1) w.LoadScene(1);  // a good fuzzed build may have moved it
    Play(w, 1);
    if (!run.reload->Reload(w) || !run.reload->shownError().empty()) {
        std::fprintf(stderr, "the shipped files were not taken again: %s\n",
                     run.reload->shownError().c_str());
        std::abort();
    }
    Play(w, 1);
    return 0;
}
