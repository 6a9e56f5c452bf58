#pragma once

#include <cstdint>

namespace Core {

// Starts the core services for its lifetime: the memory mutex, the clock source and the C library's keeping of freed
// memory (PAL::KeepFreedHeapMemory, which stays). Start-up is counted: only the first live instance starts the core
// and only the last one to go shuts it down. Instances are made and destroyed on the main thread while no other
// thread runs.
class Startup {
public:
    Startup();
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // True when this instance started the core and chose the high-resolution clock.
    [[nodiscard]] bool UsesHighResolutionClock() const { return highResolutionClock; }

    // The number of live instances.
    [[nodiscard]] static int32_t GetCount();

private:
    bool highResolutionClock = false;  // set only by the instance that performed the start-up
};

}  // namespace Core
