#include "core/Core_Memory.h"

#include "core/Core_MemoryLock.h"
#include "core/Core_OutOfMemory.h"
#include "core/Core_SmallBlockAllocator.h"
#include "platform/PAL_FastMutex.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__)
#define CORE_THREAD_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORE_THREAD_SANITIZER_BUILD 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(CORE_THREAD_SANITIZER_BUILD)
#define CORE_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_SANITIZER_BUILD 1
#endif
#endif

// The replaced global allocation operators: every allocation that is not of a Core::Base class (containers
// with the default allocator, raw buffers, thread records) takes its block straight from malloc, outside
// the memory mutex. The pools take their chunks from malloc directly too, never through these operators,
// so the non-recursive mutex is never taken twice.

namespace {

#ifdef CORE_SANITIZER_BUILD
constexpr bool SanitizerBuild = true;
#else
constexpr bool SanitizerBuild = false;
#endif

// Constant-initialised and never destroyed: usable from static initialisation to the last exit handler.
PAL::FastMutex memoryMutex;
std::atomic<bool> poolsInSanitizerBuilds{false};

void* HeapBlock(std::size_t size)
{
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        Core::ThrowOutOfMemory();
    return block;
}

// Sanitizer builds only: whether a pool-sized block came from the pools (the switch may have changed since).
bool OwnedByPool(const void* block, std::size_t size) noexcept
{
    Core::MemoryLock lock;
    return Core::SmallBlockAllocator::Instance().Owns(block, size);
}

}  // namespace

namespace Core {

std::atomic<PAL::FastMutex*> MemoryMutex{nullptr};

PAL::FastMutex& GetMemoryMutex() noexcept
{
    return memoryMutex;
}

void SetMemoryMutexActive(bool active) noexcept
{
    if (active) {
        MemoryMutex.store(&memoryMutex, std::memory_order_release);
        return;
    }
    // Taking the mutex waits out a pool operation in progress.
    memoryMutex.Lock();
    MemoryMutex.store(nullptr, std::memory_order_release);
    memoryMutex.Unlock();
}

void* AllocateFromPool(std::size_t size)
{
    if (size > SmallBlockAllocator::MaxPooledSize || !PoolsInUse())
        return HeapBlock(size);
    return SmallBlockAllocator::Instance().AllocateCached(size);
}

void ReleaseToPool(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > SmallBlockAllocator::MaxPooledSize || (SanitizerBuild && !OwnedByPool(block, size))) {
        std::free(block);
        return;
    }
    SmallBlockAllocator::Instance().FreeCached(block, size);
}

void SetPoolsInSanitizerBuilds(bool enabled) noexcept
{
    poolsInSanitizerBuilds.store(enabled, std::memory_order_relaxed);
}

bool PoolsInUse() noexcept
{
    return !SanitizerBuild || poolsInSanitizerBuilds.load(std::memory_order_relaxed);
}

}  // namespace Core

namespace {

void* HeapAllocate(std::size_t size)
{
    return HeapBlock(size);
}

void HeapRelease(void* block) noexcept
{
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size, const char*, int)
{
    return HeapAllocate(size);
}

void* operator new[](std::size_t size, const char*, int)
{
    return HeapAllocate(size);
}

void operator delete(void* block, const char*, int) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block, const char*, int) noexcept
{
    HeapRelease(block);
}

// ThreadSanitizer's runtime is linked statically and defines the standard forms itself (over malloc too), so
// its builds keep those.
#ifndef CORE_THREAD_SANITIZER_BUILD

namespace {

void* HeapAllocateOrNull(std::size_t size) noexcept
{
    return std::malloc(size != 0 ? size : 1);
}

void* HeapAllocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept
{
    std::size_t bytes = static_cast<std::size_t>(alignment);
    if (bytes < sizeof(void*))
        bytes = sizeof(void*);
    void* block = nullptr;
    if (posix_memalign(&block, bytes, size != 0 ? size : 1) != 0)
        return nullptr;
    return block;
}

void* HeapAllocateAligned(std::size_t size, std::align_val_t alignment)
{
    void* block = HeapAllocateAlignedOrNull(size, alignment);
    if (block == nullptr)
        Core::ThrowOutOfMemory();
    return block;
}

}  // namespace

void* operator new(std::size_t size)
{
    return HeapAllocate(size);
}

void* operator new[](std::size_t size)
{
    return HeapAllocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return HeapAllocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return HeapAllocateOrNull(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return HeapAllocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return HeapAllocateAligned(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return HeapAllocateAlignedOrNull(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return HeapAllocateAlignedOrNull(size, alignment);
}

void operator delete(void* block) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block) noexcept
{
    HeapRelease(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    HeapRelease(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    HeapRelease(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    HeapRelease(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    HeapRelease(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    HeapRelease(block);
}

#endif
