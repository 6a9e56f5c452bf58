#pragma once

#include <atomic>
#include <cstddef>

namespace PAL {
class FastMutex;
}

namespace Core {

// The one lock over the small-block pools, on every thread: every pool operation (Core::Base objects,
// strings, pool-backed containers) runs under it. Heap blocks (the replaced global operators and pool
// requests above 4095 bytes) go straight to malloc, which is thread-safe, outside it.
//
// The mutex is constant-initialised and never destroyed, and pool operations take it from static
// initialisation to the last exit handler: a thread started before core start-up (test programs start none)
// or still running after shutdown cannot corrupt the pools. It is not recursive: nothing done while it is
// held may allocate from the pools.
PAL::FastMutex& GetMemoryMutex() noexcept;

// Core start-up publishes the memory mutex here; the handle is null before start-up and again after core
// shutdown.
extern std::atomic<PAL::FastMutex*> MemoryMutex;

// Points MemoryMutex at the memory mutex (active) or clears it, waiting out a pool operation in progress.
// Called by core start-up and shutdown.
void SetMemoryMutexActive(bool active) noexcept;

// Pool blocks for callers that do not hold the memory mutex (Core::Base objects, strings, pool-backed
// containers): size is the byte count of the request and must be passed back unchanged on release. A null
// block releases nothing. Throws Core::OutOfMemory when the heap is exhausted.
void* AllocateFromPool(std::size_t size);
void ReleaseToPool(void* block, std::size_t size) noexcept;

// In sanitizer builds (AddressSanitizer, ThreadSanitizer) pool requests go to malloc, so the sanitizers see
// every object as its own allocation: a pool chunk stays reachable for good and would hide a leaked object
// from LeakSanitizer, and reuse of a block by another thread from ThreadSanitizer. The pool's own tests turn
// the pools back on with this switch. A block is always released to the family that allocated it, whatever
// the switch says by then. Other builds always use the pools and ignore the switch.
void SetPoolsInSanitizerBuilds(bool enabled) noexcept;
// True when pool-sized requests are served by the pools now.
[[nodiscard]] bool PoolsInUse() noexcept;

}  // namespace Core

// Tracked forms of the global heap operators. The source position is accepted and not used.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;
