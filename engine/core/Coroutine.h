// The coroutine support routines are built on. Some standard libraries we build with (the
// browser build's) still ship it only under its experimental name; `rb::coro` names whichever
// the library has.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace rb {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace rb {
namespace coro = std::experimental;
}
#endif
