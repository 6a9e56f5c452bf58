#pragma once

#include <cstddef>

namespace Core {

// The process-wide pool allocator behind every Core::Base object, Core::String and pool-backed container.
//
// One pool per exact request size 0..4095, made on first use of that size. A pool hands out blocks of
// max(size, pointer size) bytes, carved from chunks of 256 blocks taken from the heap; a free block holds the
// link to the next free block in its first pointer-sized bytes (written with memcpy, since blocks of odd
// sizes are not pointer-aligned). Released blocks are reused last in, first out. Requests above 4095 bytes
// go straight to the heap. Chunks are never returned: the pools stay reachable from the table until the
// process ends, so a release from a late exit-time destructor is always safe.
//
// Allocate and Free assume the caller holds Core::MemoryMutex (see Core::AllocateFromPool).
class SmallBlockAllocator {
public:
    static constexpr std::size_t MaxPooledSize = 4095;  // larger requests use the heap
    static constexpr std::size_t PoolCount = MaxPooledSize + 1;
    static constexpr std::size_t BlocksPerChunk = 256;

    static SmallBlockAllocator& Instance();

    // A block of at least GetBlockSize(size) bytes. Throws Core::OutOfMemory when the heap is exhausted.
    void* Allocate(std::size_t size);
    // Returns a block; size must be the size it was allocated with. A null block releases nothing.
    void Free(void* block, std::size_t size) noexcept;

    static constexpr std::size_t GetBlockSize(std::size_t size) { return size < sizeof(void*) ? sizeof(void*) : size; }

    // True when block is a block of the pool for this exact size (false for sizes above MaxPooledSize).
    // Walks that pool's chunk list.
    bool Owns(const void* block, std::size_t size) const;
    std::size_t GetChunkCount(std::size_t size) const;

    SmallBlockAllocator(const SmallBlockAllocator&) = delete;
    SmallBlockAllocator& operator=(const SmallBlockAllocator&) = delete;

private:
    struct Pool;

    constexpr SmallBlockAllocator() : pools{} {}

    Pool* CreatePool(std::size_t size);
    static void Grow(Pool& pool);

    // Constant-initialised, so it is usable during static initialisation; it has no destructor.
    static SmallBlockAllocator instance;

    Pool* pools[PoolCount];
};

}  // namespace Core
