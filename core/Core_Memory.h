#pragma once

#include "platform/PAL_ThreadManager.h"

#include <cstddef>

namespace Core {

// The one lock over every pool and heap allocation of the process, on every thread. Core start-up creates
// it; it is null before that and again after core shutdown, when allocation runs unlocked (the process is
// single-threaded then). It is not recursive: nothing done while it is held may allocate through the
// replaced operators or the pools.
extern PAL::MutexHandle MemoryMutex;

// Pool blocks for callers that do not hold the memory mutex (strings, pool-backed containers): size is the
// byte count of the request and must be passed back unchanged on release. A null block releases nothing.
void* AllocateFromPool(std::size_t size);
void ReleaseToPool(void* block, std::size_t size) noexcept;

}  // namespace Core

// Tracked forms of the global heap operators. The source position is accepted and not used.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;
