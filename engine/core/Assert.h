// Checks of a programmer's invariant, never of input. A debug build stops at the broken one
// (the message, then abort); a release build logs one line naming it (once per place) and the
// check returns early, leaving things as they were.
//
//   RB_CHECK(owner, "a feedback list played without an owner");             // void function
//   RB_CHECK_OR(index < size, nullptr, "an index past the end of the table");  // returns nullptr
//   RB_ASSERT(list.size() == n, "the list changed while it was walked");      // reports, goes on
#pragma once

namespace rb::detail {

// Writes "broken invariant: <what> (<condition>) at <file>:<line>" to stderr the first time a
// place reports, and aborts when `fatal`.
void BrokenInvariant(const char* condition, const char* what, const char* file, int line, bool& reported,
                     bool fatal);

}  // namespace rb::detail

#ifdef NDEBUG
#define RB_DETAIL_FATAL false
#else
#define RB_DETAIL_FATAL true
#endif

#define RB_DETAIL_REPORT(cond, what)                                                                 \
    do {                                                                                             \
        static bool rbReported = false;                                                              \
        ::rb::detail::BrokenInvariant(#cond, what, __FILE__, __LINE__, rbReported, RB_DETAIL_FATAL); \
    } while (false)

#define RB_ASSERT(cond, what)                      \
    do {                                           \
        if (!(cond)) RB_DETAIL_REPORT(cond, what); \
    } while (false)

#define RB_CHECK(cond, what)              \
    do {                                  \
        if (!(cond)) {                    \
            RB_DETAIL_REPORT(cond, what); \
            return;                       \
        }                                 \
    } while (false)

#define RB_CHECK_OR(cond, value, what)    \
    do {                                  \
        if (!(cond)) {                    \
            RB_DETAIL_REPORT(cond, what); \
            return value;                 \
        }                                 \
    } while (false)
