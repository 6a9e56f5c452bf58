#pragma once

#include <cstddef>

namespace Core {

// The process-wide pool allocator behind every Core::Base object, Core::String and pool-backed container.
//
// One pool per exact request size 0..4095, made on first use of that size. A pool hands out blocks of
// max(size, pointer size) bytes, carved from chunks taken from the heap: 256 blocks of small sizes, and for
// sizes above 64 bytes as many as fit in 16 KiB (4 of the largest), since most large sizes are asked for a few times
// only; a free block holds the link to the next free block in its first pointer-sized bytes (written with memcpy,
// since blocks of odd sizes are not pointer-aligned). Released blocks are reused last in, first out. Requests above
// 4095 bytes go straight to the heap. Chunks are never returned: the pools stay reachable from the table until the
// process ends, so a release from a late exit-time destructor is always safe.
//
// Allocate and Free assume the caller holds Core::MemoryMutex (see Core::AllocateFromPool).
//
// AllocateCached and FreeCached put a small per-thread cache of free blocks in front of the pools for sizes up
// to MaxCachedSize: a thread takes and returns blocks of its own cache without a lock, and takes the memory
// mutex only to move a batch of blocks between its cache and the shared pool. The pools' own state (free
// lists, chunks) is touched only under the mutex; a cached block belongs to its thread alone, and a thread's
// cache goes back to the pools when the thread ends.
class SmallBlockAllocator {
public:
    static constexpr std::size_t MaxPooledSize = 4095;  // larger requests use the heap
    static constexpr std::size_t PoolCount = MaxPooledSize + 1;
    static constexpr std::size_t MaxBlocksPerChunk = 256;
    // Larger chunks cost every size used only a few times that much memory for good (a chunk of 256 blocks of
    // 4 KiB took 1 MiB for one string); smaller ones take the heap for more of the blocks of a busy size.
    static constexpr std::size_t ChunkBytes = std::size_t(16) << 10;
    // Sizes with a per-thread cache. Each cached size costs every thread 16 bytes of thread-local storage.
    static constexpr std::size_t MaxCachedSize = 512;
    // Blocks moved per batch between a cache and its pool; a cache holds at most twice this per size. Larger
    // batches take the mutex less often but park more free blocks in each thread.
    static constexpr std::size_t CacheBatch = 32;

    static SmallBlockAllocator& Instance();

    // A block of at least GetBlockSize(size) bytes. Throws Core::OutOfMemory when the heap is exhausted.
    void* Allocate(std::size_t size);
    // Returns a block; size must be the size it was allocated with. A null block releases nothing.
    void Free(void* block, std::size_t size) noexcept;

    // The same for callers that do not hold the memory mutex, through the calling thread's cache; size must
    // not exceed MaxPooledSize. Sizes above MaxCachedSize (and threads past their cache's end) take the mutex
    // for each call.
    void* AllocateCached(std::size_t size);
    void FreeCached(void* block, std::size_t size) noexcept;

    static constexpr std::size_t GetBlockSize(std::size_t size) { return size < sizeof(void*) ? sizeof(void*) : size; }
    static constexpr std::size_t GetBlocksPerChunk(std::size_t size)
    {
        const std::size_t fit = ChunkBytes / GetBlockSize(size);
        return fit > MaxBlocksPerChunk ? MaxBlocksPerChunk : fit;
    }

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

    // Caller holds the mutex. Takes count blocks of the pool as one chain linked like the free list.
    void* TakeChain(std::size_t size, std::size_t count);
    // Caller holds the mutex. Puts a chain of blocks of this size (head to tail) back on its free list.
    void GiveChain(std::size_t size, void* head, void* tail) noexcept;

    friend struct ThreadCacheAccess;

    // Constant-initialised, so it is usable during static initialisation; it has no destructor.
    static SmallBlockAllocator instance;

    Pool* pools[PoolCount];
};

}  // namespace Core
