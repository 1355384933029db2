// `rebound check-levels`: plays every level headless with the built-in player over several seeds
// and once with a careless player (holds all the way, never steers), prints one row a level, and
// fails when a level cannot be completed or when the careless player wins a level past the first
// two.
#pragma once

#include <string>

#include "app/Options.h"

namespace app {

int RunCheckLevels(const Options& options);

}  // namespace app
