// The `rebound` program: the commands, the set-up of a run (types, content, world, systems) and the
// headless and windowed frame loops.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Notice.h"
#include "app/Options.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/install/Presentation.h"

namespace app {

// Declares every engine and game type to the content loader.
void RegisterAllTypes(rb::Registries& registries);

// A game ready to run: its types, its checked content and its world.
struct Session {
    rb::Registries registries;
    std::unique_ptr<rb::ContentLoader> content;
    std::unique_ptr<rb::World> world;
    rb::Presentation presentation;
    Notice notice;  // a line over the game about the player's progress
    // The content's fingerprint and the checking program, for the record of a passed check; and
    // whether a record said this content passed before (then only the first scene was checked).
    std::string contentFingerprint;
    std::string checkingProgram;
    bool contentCheckedBefore = false;
};

// Keeps the record of a whole content check that passed in the data folder (unless one said so
// already at the start): the next launch of the same content skips the check of the other scenes.
void RecordPassedCheck(Session& session, const std::string& dataDir);

// Builds a session for a play run. Returns 0, or the exit code with the message in `error`.
// The content check is whole before it returns unless `checkBesidePlay`: then only the first
// scene is, and the rest is checked on other threads while it plays (see ContentLoader::BeginCheck).
int OpenSession(const Options& options, Session& session, std::string& error, bool checkBesidePlay = false);

// Runs the whole program; returns the exit code.
int Run(const std::vector<std::string>& args, const std::string& argv0);

}  // namespace app
