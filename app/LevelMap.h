// `rebound map N --out FILE.png`: the level drawn from above for level makers: the track, gaps
// and water as they are built, every element marked and labelled by kind, and the path the
// built-in player took through it. The level runs along the picture from left to right, wrapped
// into rows.
#pragma once

#include "app/Options.h"

namespace app {

int RunMap(const Options& options);

}  // namespace app
