/*
 * Counts heap allocations through hooks that the sanitizer runtime calls on each allocation and
 * release. The totals and switches are shared by the whole process, so counters must not overlap:
 * constructing one resets them, and Stop turns counting off for all. The totals stay readable
 * afterwards.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZAN_TEST_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAN_TEST_HAS_ASAN 1
#endif
#endif

#if defined(ZAN_TEST_HAS_ASAN)
// The sanitizer runtime's allocation hooks (GCC installs the runtime but not its interface header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onRelease)(const volatile void*));
// The size of a block still allocated: the release hook runs before the block is freed.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif

namespace ZanTest {

namespace {

std::atomic<bool> counting{false};
std::atomic<bool> everyThread{true};
// Set only on the thread that constructs the counter, so Stop should run on that same thread to
// clear it.
thread_local bool countedThread = false;
std::atomic<int> allocations{0};
std::atomic<std::size_t> allocatedBytes{0};
std::atomic<long long> heldBytes{0};
std::atomic<long long> peakBytes{0};

bool Counts()
{
    return counting.load(std::memory_order_relaxed) && (countedThread || everyThread.load(std::memory_order_relaxed));
}

[[maybe_unused]] void OnAllocation(const volatile void*, std::size_t size)
{
    if (!Counts())
        return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    const long long held =
        heldBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) + static_cast<long long>(size);
    long long peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // one.
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
}

[[maybe_unused]] void OnRelease(const volatile void* block)
{
#if defined(ZAN_TEST_HAS_ASAN)
    // A block from before counting is subtracted too, so the sum is signed: freeing 100 such bytes
    // and then allocating 60 leaves -40 and a peak of 0.
    if (block != nullptr && Counts())
        heldBytes.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
#else
    (void)block;
#endif
}

bool InstallHooks()
{
#if defined(ZAN_TEST_HAS_ASAN)
    // The static installs the hooks once per process; they stay in place, and Counts() decides
    // whether a call matters.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnRelease) != 0;
    return installed;
#else
    return false;
#endif
}

}  // namespace

bool AllocationCounter::Available()
{
    return InstallHooks();
}

AllocationCounter::AllocationCounter(Threads threads)
{
    InstallHooks();
    allocations = 0;
    allocatedBytes = 0;
    heldBytes = 0;
    peakBytes = 0;
    everyThread = threads == EveryThread;
    countedThread = true;
    // Switched on last, after the totals are zeroed and the threads chosen.
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    if (running)
        Stop();
}

long long AllocationCounter::PeakBytes() const
{
    return peakBytes.load();
}

int AllocationCounter::Stop()
{
    counting = false;
    countedThread = false;
    running = false;
    return allocations.load();
}

std::size_t AllocationCounter::Bytes() const
{
    return allocatedBytes.load();
}

}  // namespace ZanTest
