/*
 * Prints a failed check and aborts if it is fatal; the caller's flag, kept between calls, silences
 * repeats of non-fatal ones.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace rb::detail {

void BrokenInvariant(const char* condition, const char* what, const char* file, int line, bool& reported,
                     bool fatal) {
    if (!reported || fatal)
        std::fprintf(stderr, "broken invariant: %s (%s) at %s:%d\n", what, condition, file, line);
    reported = true;
    if (fatal) std::abort();
}

}  // namespace rb::detail
