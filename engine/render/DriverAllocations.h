// Mesa's EGL, GLX and shader compiler keep a few hundred small allocations for the life of the
// process and are unloaded before the sanitizers' leak check can name them: they are not ours to
// report. Only the driver's own set-up (context creation, shader and buffer set-up) runs inside
// this scope; our code around it is still checked.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rb {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#else
    DriverAllocations() {}  // user-provided: a scope object, never "unused"
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace rb
