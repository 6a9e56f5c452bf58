#include "core/Core_SmallBlockAllocator.h"

#include "core/Core_MemoryLock.h"
#include "core/Core_OutOfMemory.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define CORE_POISON_FREE_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_POISON_FREE_BLOCKS 1
#endif
#endif

#ifdef CORE_POISON_FREE_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace Core {

namespace {

// Under AddressSanitizer a free block is poisoned, so a use of a released pool object is reported. The link
// is unpoisoned only for the moment it is read or written.
void Poison(const void* block, std::size_t bytes)
{
#ifdef CORE_POISON_FREE_BLOCKS
    ASAN_POISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

void Unpoison(const void* block, std::size_t bytes)
{
#ifdef CORE_POISON_FREE_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

void* LoadLink(const void* block)
{
    void* next = nullptr;
    Unpoison(block, sizeof next);
    std::memcpy(&next, block, sizeof next);
    Poison(block, sizeof next);
    return next;
}

void StoreLink(void* block, void* next)
{
    Unpoison(block, sizeof next);
    std::memcpy(block, &next, sizeof next);
    Poison(block, sizeof next);
}

// Header of a chunk; the chunk's blocks follow it in the same heap allocation.
struct alignas(std::max_align_t) Chunk {
    Chunk* next;
};

unsigned char* FirstBlock(Chunk* chunk)
{
    return reinterpret_cast<unsigned char*>(chunk) + sizeof(Chunk);
}

const unsigned char* FirstBlock(const Chunk* chunk)
{
    return reinterpret_cast<const unsigned char*>(chunk) + sizeof(Chunk);
}

// Free blocks of one size held by one thread, linked like a pool's free list.
struct CacheBin {
    void* head;
    std::size_t count;
};

// Plain data, constant-initialised, so reaching it costs no guard on the fast path.
struct ThreadCache {
    CacheBin bins[SmallBlockAllocator::MaxCachedSize + 1];
    bool armed;   // the flusher of this thread is registered
    bool closed;  // the thread is ending: its cache was returned, blocks go to the pools directly
};

thread_local ThreadCache threadCache{};

}  // namespace

// Returns the thread's cached blocks to the pools when the thread ends. Registered on a thread's first
// batch, so threads that never use the pools register nothing.
struct ThreadCacheAccess {
    ~ThreadCacheAccess();
    void Arm() {}
};

namespace {

thread_local ThreadCacheAccess cacheFlusher;

void* ChainTail(void* head)
{
    void* tail = head;
    for (void* next = LoadLink(tail); next != nullptr; next = LoadLink(tail))
        tail = next;
    return tail;
}

}  // namespace

ThreadCacheAccess::~ThreadCacheAccess()
{
    ThreadCache& cache = threadCache;
    cache.closed = true;
    SmallBlockAllocator& allocator = SmallBlockAllocator::Instance();
    for (std::size_t size = 0; size <= SmallBlockAllocator::MaxCachedSize; ++size) {
        CacheBin& bin = cache.bins[size];
        if (bin.head == nullptr)
            continue;
        void* tail = ChainTail(bin.head);
        MemoryLock lock;
        allocator.GiveChain(size, bin.head, tail);
        bin = CacheBin{nullptr, 0};
    }
}

struct SmallBlockAllocator::Pool {
    void* freeHead;
    std::size_t blockSize;
    std::size_t blocksPerChunk;
    Chunk* chunks;
    std::size_t chunkCount;
};

SmallBlockAllocator SmallBlockAllocator::instance;

SmallBlockAllocator& SmallBlockAllocator::Instance()
{
    return instance;
}

void* SmallBlockAllocator::Allocate(std::size_t size)
{
    if (size > MaxPooledSize) {
        void* block = std::malloc(size);
        if (block == nullptr)
            ThrowOutOfMemory();
        return block;
    }
    Pool* pool = pools[size] != nullptr ? pools[size] : CreatePool(size);
    if (pool->freeHead == nullptr)
        Grow(*pool);
    void* block = pool->freeHead;
    pool->freeHead = LoadLink(block);
    Unpoison(block, pool->blockSize);
    return block;
}

void SmallBlockAllocator::Free(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > MaxPooledSize) {
        std::free(block);
        return;
    }
    Pool* pool = pools[size];
    // A block released with a size other than its allocation size would corrupt that pool.
    assert(pool != nullptr && Owns(block, size));
    if (pool == nullptr)
        return;
    Poison(block, pool->blockSize);
    StoreLink(block, pool->freeHead);
    pool->freeHead = block;
}

void* SmallBlockAllocator::AllocateCached(std::size_t size)
{
    ThreadCache& cache = threadCache;
    if (size > MaxCachedSize || cache.closed) {
        MemoryLock lock;
        return Allocate(size);
    }
    CacheBin& bin = cache.bins[size];
    if (bin.head == nullptr) {
        if (!cache.armed) {
            cacheFlusher.Arm();
            cache.armed = true;
        }
        MemoryLock lock;
        bin.head = TakeChain(size, CacheBatch);
        bin.count = CacheBatch;
    }
    void* block = bin.head;
    bin.head = LoadLink(block);
    --bin.count;
    Unpoison(block, GetBlockSize(size));
    return block;
}

void SmallBlockAllocator::FreeCached(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    ThreadCache& cache = threadCache;
    if (size > MaxCachedSize || cache.closed) {
        MemoryLock lock;
        Free(block, size);
        return;
    }
#ifndef NDEBUG
    {
        // A block released with a size other than its allocation size would corrupt that size's blocks.
        MemoryLock lock;
        assert(Owns(block, size));
    }
#endif
    CacheBin& bin = cache.bins[size];
    Poison(block, GetBlockSize(size));
    StoreLink(block, bin.head);
    bin.head = block;
    if (++bin.count <= 2 * CacheBatch)
        return;
    // Keep the most recently released blocks (likely still in the processor's cache); return the oldest.
    void* keptTail = bin.head;
    for (std::size_t i = 1; i < bin.count - CacheBatch; ++i)
        keptTail = LoadLink(keptTail);
    void* returned = LoadLink(keptTail);
    StoreLink(keptTail, nullptr);
    bin.count -= CacheBatch;
    void* tail = ChainTail(returned);
    MemoryLock lock;
    GiveChain(size, returned, tail);
}

void* SmallBlockAllocator::TakeChain(std::size_t size, std::size_t count)
{
    Pool* pool = pools[size] != nullptr ? pools[size] : CreatePool(size);
    void* head = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (pool->freeHead == nullptr)
            Grow(*pool);
        void* block = pool->freeHead;
        pool->freeHead = LoadLink(block);
        StoreLink(block, head);
        head = block;
    }
    return head;
}

void SmallBlockAllocator::GiveChain(std::size_t size, void* head, void* tail) noexcept
{
    Pool* pool = pools[size];
    StoreLink(tail, pool->freeHead);
    pool->freeHead = head;
}

SmallBlockAllocator::Pool* SmallBlockAllocator::CreatePool(std::size_t size)
{
    Pool* pool = static_cast<Pool*>(std::malloc(sizeof(Pool)));
    if (pool == nullptr)
        ThrowOutOfMemory();
    *pool = Pool{nullptr, GetBlockSize(size), GetBlocksPerChunk(size), nullptr, 0};
    pools[size] = pool;
    return pool;
}

void SmallBlockAllocator::Grow(Pool& pool)
{
    const std::size_t blockBytes = pool.blockSize * pool.blocksPerChunk;
    Chunk* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + blockBytes));
    if (chunk == nullptr)
        ThrowOutOfMemory();
    chunk->next = pool.chunks;
    pool.chunks = chunk;
    ++pool.chunkCount;

    // Link the blocks in address order; the last one ends the list.
    unsigned char* blocks = FirstBlock(chunk);
    Poison(blocks, blockBytes);
    for (std::size_t i = 0; i < pool.blocksPerChunk; ++i) {
        unsigned char* block = blocks + i * pool.blockSize;
        StoreLink(block, i + 1 < pool.blocksPerChunk ? block + pool.blockSize : nullptr);
    }
    pool.freeHead = blocks;
}

bool SmallBlockAllocator::Owns(const void* block, std::size_t size) const
{
    if (size > MaxPooledSize || pools[size] == nullptr)
        return false;
    const Pool& pool = *pools[size];
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
    for (const Chunk* chunk = pool.chunks; chunk != nullptr; chunk = chunk->next) {
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(FirstBlock(chunk));
        if (address >= first && address < first + pool.blockSize * pool.blocksPerChunk)
            return (address - first) % pool.blockSize == 0;
    }
    return false;
}

std::size_t SmallBlockAllocator::GetChunkCount(std::size_t size) const
{
    if (size > MaxPooledSize || pools[size] == nullptr)
        return 0;
    return pools[size]->chunkCount;
}

}  // namespace Core
