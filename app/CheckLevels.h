// `rebound check-levels`: plays every level headless with the built-in player over several seeds
// and once with a careless player (holds all the way, never steers), prints one row a level, and
// fails when a level cannot be completed or when the careless player wins a level past the first
// two. With --players N it then plays each level with a crowd of N players of graded skill and
// prints their figures (they inform, they never fail the check), and --report writes them as a page.
#pragma once

#include <string>

#include "app/Options.h"

namespace app {

// Where the level runs of a command keep their scratch data folders: one folder of the process's
// own in the temporary folder, made the temporary folder for the command's length. It is removed
// when the command ends, however it ends: on return, on an exception, and on SIGINT or SIGTERM,
// which then end the command with 130 or 143.
class ScratchArea {
  public:
    ScratchArea();
    ~ScratchArea();
    ScratchArea(const ScratchArea&) = delete;
    ScratchArea& operator=(const ScratchArea&) = delete;
    // Empty when the folder could not be made (the runs then fail with their own message).
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
    std::string m_oldTmpDir;
    bool m_hadTmpDir = false;
};

int RunCheckLevels(const Options& options);

}  // namespace app
