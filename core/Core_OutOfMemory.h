#pragma once

#include <new>

namespace Core {

// The one exception of the engine: heap exhaustion in any allocation path. Nothing catches it; the process
// ends. Derives from std::bad_alloc so standard containers and handlers treat it as theirs.
class OutOfMemory : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

[[noreturn]] void ThrowOutOfMemory();

}  // namespace Core
