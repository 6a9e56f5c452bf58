#include "core/Core_Memory.h"

#include "core/Core_MemoryLock.h"
#include "core/Core_OutOfMemory.h"
#include "core/Core_SmallBlockAllocator.h"

#include <cstdlib>
#include <new>

// The replaced global allocation operators: every allocation that is not of a Core::Base class (containers
// with the default allocator, raw buffers, thread records) takes its block from the heap under the memory
// mutex. The heap is called directly, never through these operators, so the non-recursive mutex is never
// taken twice.

namespace Core {

PAL::MutexHandle MemoryMutex = nullptr;

void* AllocateFromPool(std::size_t size)
{
    MemoryLock lock;
    return SmallBlockAllocator::Instance().Allocate(size);
}

void ReleaseToPool(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    MemoryLock lock;
    SmallBlockAllocator::Instance().Free(block, size);
}

}  // namespace Core

namespace {

void* HeapAllocateOrNull(std::size_t size) noexcept
{
    Core::MemoryLock lock;
    return std::malloc(size != 0 ? size : 1);
}

void* HeapAllocate(std::size_t size)
{
    void* block = HeapAllocateOrNull(size);
    if (block == nullptr)
        Core::ThrowOutOfMemory();
    return block;
}

void* HeapAllocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept
{
    std::size_t bytes = static_cast<std::size_t>(alignment);
    if (bytes < sizeof(void*))
        bytes = sizeof(void*);
    void* block = nullptr;
    Core::MemoryLock lock;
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

void HeapRelease(void* block) noexcept
{
    if (block == nullptr)
        return;
    Core::MemoryLock lock;
    std::free(block);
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

void* operator new(std::size_t size, const char*, int)
{
    return HeapAllocate(size);
}

void* operator new[](std::size_t size, const char*, int)
{
    return HeapAllocate(size);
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

void operator delete(void* block, const char*, int) noexcept
{
    HeapRelease(block);
}

void operator delete[](void* block, const char*, int) noexcept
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
