#pragma once

#include "core/Core_Memory.h"
#include "core/Core_OutOfMemory.h"

#include <cstddef>
#include <limits>

namespace Core {

// Standard allocator over the small-block pools, for the engine's strings and containers (through
// Core::AllocateFromPool and Core::ReleaseToPool). Blocks of a pool are spaced by the request size, which is a multiple
// of alignof(T), so every T is suitably aligned.
template <class T>
class PoolAllocator {
public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            ThrowOutOfMemory();
        return static_cast<T*>(AllocateFromPool(count * sizeof(T)));
    }

    void deallocate(T* block, std::size_t count) noexcept { ReleaseToPool(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const PoolAllocator<U>&) const noexcept
    {
        return false;
    }
};

}  // namespace Core
