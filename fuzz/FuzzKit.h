// What every fuzz target shares: a scratch copy of the shipped content (so inputs are read from
// disk exactly as the program reads them), the program's type registries, and a run of a few
// frames of a world set up as a headless play run sets it up.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/install/EngineSetup.h"
#include "engine/install/Presentation.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenSystem.h"

namespace fuzzkit {

namespace fs = std::filesystem;

// A folder of our own for the whole fuzz run, removed at exit.
inline const fs::path& Scratch() {
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path base =
            ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "rebound-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("rebound fuzz: mkdtemp");
            std::abort();
        }
        static const std::string keep = pattern;
        std::atexit([] {
            std::error_code e;
            fs::remove_all(keep, e);
        });
        return fs::path(pattern);
    }();
    return dir;
}

// The shipped content, copied once into the scratch folder.
inline const fs::path& Content() {
    static const fs::path dir = [] {
        const fs::path to = Scratch() / "content";
        fs::copy(REBOUND_SOURCE_CONTENT, to, fs::copy_options::recursive);
        return to;
    }();
    return dir;
}

inline void WriteFile(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline const rb::Registries& Registries() {
    static const rb::Registries* r = [] {
        auto* regs = new rb::Registries();
        app::RegisterAllTypes(*regs);
        return regs;
    }();
    return *r;
}

// A refused load must name the file it refused.
inline void CheckError(const rb::ContentError& error, const std::string& file) {
    if (error.Format().find(file) == std::string::npos) {
        std::fprintf(stderr, "refusal names no file: %s\n", error.Format().c_str());
        std::abort();
    }
}

// Stages `file` the way a scene load does and, when it is accepted, plays a few frames of it in
// a headless world with physics, tweens and the null presentation. Nothing may stay alive after.
inline void StageAndPlay(rb::ContentLoader& loader, const std::string& file, bool nameInError = true) {
    const auto live = rb::Object::LiveCount();
    {
        rb::StagedObjects staged;
        rb::ContentError error;
        if (!loader.StageSceneFile(file, staged, error)) {
            if (nameInError) CheckError(error, file);
            if (!staged.empty() || rb::Object::LiveCount() != live) {
                std::fprintf(stderr, "a refused load left objects alive\n");
                std::abort();
            }
            return;
        }
        rb::World world;
        world.SetSceneSource(&loader);
        rb::InstallEngineSystems(world);  // physics, tweens and the pool, as the program does
        rb::PresentationOptions po;
        po.headless = true;
        (void)rb::InstallPresentation(world, po);
        world.Adopt(std::move(staged));
        for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    }
    if (rb::Object::LiveCount() != live) {
        std::fprintf(stderr, "objects outlived their world\n");
        std::abort();
    }
}

}  // namespace fuzzkit
