// Linked into every program of a sanitizer build (the programs that draw, and those they spawn). Keeps Mesa's software
// driver loaded for the life of the program. The driver is unloaded when the last display connection closes, before the
// leak checker runs at exit; its own small leaks (allocations of its rasterizer) then show up with an unknown module
// and cannot be matched by the driver's suppression. Pinned, they are attributed to it and suppressed like every other
// system library's.

#include <dlfcn.h>

namespace {

const bool driverPinned = [] {
    const char* const drivers[] = {"swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"};
    bool pinned = false;
    for (const char* name : drivers)
        pinned = dlopen(name, RTLD_LAZY | RTLD_NODELETE) != nullptr || pinned;
    return pinned;
}();

}  // namespace
