// Counts every allocation of the engine test program: the global allocation functions are
// replaced once, here, for all tests (they count, then allocate as usual).
#pragma once

namespace testalloc {

long long Allocations();  // calls of the global operator new so far

}  // namespace testalloc
