#include "core/Core_Base.h"
#include "core/Core_Memory.h"
#include "core/Core_Object.h"
#include "core/Core_OutOfMemory.h"
#include "core/Core_PoolAllocator.h"
#include "core/Core_SmallBlockAllocator.h"
#include "core/Core_Startup.h"
#include "core/Core_String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CORE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_TEST_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define CORE_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORE_TEST_TSAN 1
#endif
#endif

#ifdef CORE_TEST_TSAN
// As under AddressSanitizer below: impossible sizes must give null, not a report.
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

#ifdef CORE_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

// The sanitizer runtime's allocator queries (GCC ships no header for them).
extern "C" int __sanitizer_get_ownership(const volatile void* block);
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);

// Heap exhaustion is simulated with impossible sizes, which AddressSanitizer answers with null as the plain heap
// does (allocator_may_return_null, tests/support/SanitizerDefaults.cpp).
#endif

namespace {

using Core::SmallBlockAllocator;

SmallBlockAllocator& Pools()
{
    return SmallBlockAllocator::Instance();
}

// The pool's own tests run on the pools in every build (sanitizer builds otherwise send pool requests to
// malloc).
class PoolsOn : public ::testing::Test {
protected:
    void SetUp() override { Core::SetPoolsInSanitizerBuilds(true); }
    void TearDown() override { Core::SetPoolsInSanitizerBuilds(false); }
};
class CoreSmallBlockAllocator : public PoolsOn {};
class CoreMemoryPools : public PoolsOn {};
class CoreMemoryDeathTest : public PoolsOn {};

// A delete through a Core::Base pointer would pass the wrong size to the pool: it must not compile.
static_assert(!std::is_destructible_v<Core::Base>);

template <std::size_t Bytes>
struct Blob : Core::Base {
    unsigned char payload[Bytes];
};

TEST_F(CoreSmallBlockAllocator, PoolsServeUpTo4095BytesAndTheHeapAbove)
{
    void* pooled = Core::AllocateFromPool(4095);
    void* large = Core::AllocateFromPool(4096);
    EXPECT_TRUE(Pools().Owns(pooled, 4095));
    EXPECT_FALSE(Pools().Owns(large, 4095));
    EXPECT_EQ(Pools().GetChunkCount(4096), 0u);
    std::memset(large, 0x5a, 4096);
    // A pool block handed to the heap (or the reverse) is an invalid free under AddressSanitizer.
    Core::ReleaseToPool(large, 4096);
    Core::ReleaseToPool(pooled, 4095);
}

TEST_F(CoreSmallBlockAllocator, TinyRequestsGetPointerSizedBlocksFromTheirOwnPools)
{
    constexpr std::size_t Count = 300;  // more than one chunk
    for (std::size_t size = 0; size <= 4; ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(SmallBlockAllocator::GetBlockSize(size), sizeof(void*));
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < Count; ++i) {
            auto* block = static_cast<unsigned char*>(Core::AllocateFromPool(size));
            ASSERT_TRUE(Pools().Owns(block, size));
            for (std::size_t other = 0; other <= 4; ++other)
                EXPECT_EQ(Pools().Owns(block, other), other == size);
            // The whole pointer-sized block is usable: neighbours must not overlap.
            std::memset(block, static_cast<int>(i & 0xff), sizeof(void*));
            blocks.push_back(block);
        }
        for (std::size_t i = 0; i < Count; ++i)
            for (std::size_t b = 0; b < sizeof(void*); ++b)
                ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i & 0xff));
        for (unsigned char* block : blocks)
            Core::ReleaseToPool(block, size);
    }
}

// A full chunk grows a second one. Chunks of large blocks hold what fits in 16 KiB: 256 blocks of a size asked for
// once would hold up to 1 MiB for good.
TEST_F(CoreSmallBlockAllocator, AFullChunkGrowsASecondOneAndReleasedBlocksAreReusedFirst)
{
    // Sizes used by no other test, and fresh ones for each repetition of the test (chunks stay for good).
    static std::size_t repetition = 0;
    struct Case {
        std::size_t size;
        std::size_t blocksPerChunk;
    };
    const Case cases[] = {{3000 + repetition, 5}, {3500 + repetition, 4}};
    ++repetition;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(Pools().GetChunkCount(c.size), 0u);
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < c.blocksPerChunk; ++i)
            blocks.push_back(Core::AllocateFromPool(c.size));
        EXPECT_EQ(Pools().GetChunkCount(c.size), 1u);
        blocks.push_back(Core::AllocateFromPool(c.size));
        EXPECT_EQ(Pools().GetChunkCount(c.size), 2u);

        void* released = blocks[c.blocksPerChunk / 2];
        Core::ReleaseToPool(released, c.size);
        EXPECT_EQ(Core::AllocateFromPool(c.size), released);
        for (void* block : blocks)
            Core::ReleaseToPool(block, c.size);
        EXPECT_EQ(Pools().GetChunkCount(c.size), 2u);  // chunks stay for reuse
    }
}

TEST_F(CoreSmallBlockAllocator, OddSizedBlocksKeepTheirContentsAcrossReleaseAndReuse)
{
    constexpr std::size_t Size = 13;  // not pointer-aligned: the free-list link is unaligned
    constexpr std::size_t Count = 600;
    std::vector<unsigned char*> blocks(Count);
    for (std::size_t i = 0; i < Count; ++i) {
        blocks[i] = static_cast<unsigned char*>(Core::AllocateFromPool(Size));
        std::memset(blocks[i], static_cast<int>(i % 251), Size);
    }
    for (std::size_t i = 0; i < Count; i += 2)
        Core::ReleaseToPool(blocks[i], Size);
    for (std::size_t i = 0; i < Count; i += 2) {
        blocks[i] = static_cast<unsigned char*>(Core::AllocateFromPool(Size));
        std::memset(blocks[i], 0xee, Size);
    }
    for (std::size_t i = 1; i < Count; i += 2)
        for (std::size_t b = 0; b < Size; ++b)
            ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i % 251)) << "block " << i;
    for (unsigned char* block : blocks)
        Core::ReleaseToPool(block, Size);
}

TEST_F(CoreSmallBlockAllocator, BaseObjectsLiveInThePoolOfTheirClassSize)
{
    auto* object = new Blob<40>();
    EXPECT_TRUE(Pools().Owns(object, sizeof(Blob<40>)));
    const auto released = reinterpret_cast<std::uintptr_t>(object);
    delete object;
    auto* tracked = new (__FILE__, __LINE__) Blob<40>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tracked), released);  // last released, first reused
    delete tracked;
    auto* large = new Blob<5000>();
    EXPECT_FALSE(Pools().Owns(large, sizeof(Blob<5000>)));
    delete large;
}

TEST_F(CoreSmallBlockAllocator, PoolAllocatorAndLongStringsUseThePools)
{
    std::vector<std::int32_t, Core::PoolAllocator<std::int32_t>> values;
    values.reserve(10);
    EXPECT_TRUE(Pools().Owns(values.data(), 10 * sizeof(std::int32_t)));

    Core::String inlineText("fifteen chars!!");
    EXPECT_EQ(inlineText.size(), 15u);
    EXPECT_FALSE(Pools().Owns(inlineText.data(), inlineText.capacity() + 1));
    Core::String longText("sixteen chars!!!");
    EXPECT_TRUE(Pools().Owns(longText.data(), longText.capacity() + 1));

    std::map<int, int, std::less<int>, Core::PoolAllocator<std::pair<const int, int>>> table;
    for (int i = 0; i < 100; ++i)
        table[i] = i * i;
    EXPECT_EQ(table[9], 81);
}

void* volatile sink = nullptr;

TEST(CoreMemory, HeapExhaustionRaisesBadAllocation)
{
    constexpr std::size_t Impossible = std::numeric_limits<std::size_t>::max() / 2;
    std::vector<std::pair<const char*, void* (*)()>> paths = {
        {"tracked new", [] { return ::operator new(Impossible, __FILE__, __LINE__); }},
        {"tracked new[]", [] { return ::operator new[](Impossible, __FILE__, __LINE__); }},
        {"class new", [] { return Core::Base::operator new(Impossible); }},
        {"pool allocate", [] { return Core::AllocateFromPool(Impossible); }},
    };
#ifndef CORE_TEST_TSAN
    // ThreadSanitizer builds keep the runtime's own standard operators, which end the process instead.
    paths.push_back({"global new", [] { return ::operator new(Impossible); }});
    paths.push_back({"global new[]", [] { return ::operator new[](Impossible); }});
    paths.push_back({"aligned new", [] { return ::operator new (Impossible, std::align_val_t{64}); }});
#endif
    for (const auto& [name, allocate] : paths) {
        SCOPED_TRACE(name);
        try {
            sink = allocate();
            ADD_FAILURE() << "allocation of an impossible size succeeded";
        } catch (const std::bad_alloc& failure) {
            EXPECT_STREQ(failure.what(), "bad allocation");
            EXPECT_NE(dynamic_cast<const Core::OutOfMemory*>(&failure), nullptr);
        }
    }
    EXPECT_EQ(::operator new(Impossible, std::nothrow), nullptr);
}

TEST_F(CoreMemoryPools, AllocationWorksBeforeStartupUnderTheMutexAndAfterShutdown)
{
    ASSERT_EQ(Core::MemoryMutex.load(), nullptr);
    delete new Blob<24>();
    {
        Core::Startup startup;
        ASSERT_NE(Core::MemoryMutex.load(), nullptr);
        // Four threads allocate and release pool objects, strings and heap containers at once; the pools
        // are shared, so without the mutex their free lists would be corrupted.
        constexpr int Threads = 4;
        constexpr int Rounds = 4000;
        std::vector<std::thread> workers;
        std::vector<int> failures(Threads, 0);
        for (int t = 0; t < Threads; ++t) {
            workers.emplace_back([t, &failures] {
                std::vector<Blob<24>*> objects;
                for (int i = 0; i < Rounds; ++i) {
                    auto* object = new Blob<24>();
                    std::memset(object->payload, t, sizeof object->payload);
                    objects.push_back(object);
                    Core::String text(static_cast<std::size_t>(20 + i % 50), static_cast<char>('a' + t));
                    if (text.find_first_not_of(static_cast<char>('a' + t)) != Core::String::npos)
                        ++failures[t];
                    if (i % 3 == 0) {
                        for (unsigned char byte : objects.back()->payload)
                            failures[t] += byte != t;
                        delete objects.back();
                        objects.pop_back();
                    }
                }
                for (Blob<24>* object : objects) {
                    for (unsigned char byte : object->payload)
                        failures[t] += byte != t;
                    delete object;
                }
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        for (int t = 0; t < Threads; ++t)
            EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
    EXPECT_EQ(Core::MemoryMutex.load(), nullptr);
    delete new Blob<24>();
}

TEST_F(CoreMemoryDeathTest, UseOfAReleasedPoolObjectIsReported)
{
#ifdef CORE_TEST_ASAN
    EXPECT_DEATH(
        {
            auto* object = new Blob<64>();
            // Read through a byte pointer: a member access would meet UBSan's object-type check before the
            // poisoned memory is touched.
            const volatile unsigned char* volatile bytes = object->payload;
            delete object;
            sink = reinterpret_cast<void*>(static_cast<std::uintptr_t>(bytes[32]));
        },
        "use-after-poison");
#else
    GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

TEST_F(CoreMemoryDeathTest, ReleasingABlockWithTheWrongSizeIsCaught)
{
#if defined(CORE_TEST_TSAN)
    GTEST_SKIP() << "ThreadSanitizer builds hand an unknown block to free, which they do not check";
#elif !defined(NDEBUG)
    void* block = Core::AllocateFromPool(24);
    void* other = Core::AllocateFromPool(40);  // the 40-byte pool exists but does not own block
    // Sanitizer builds find the block in no pool of that size and hand it to free, which AddressSanitizer
    // rejects; other debug builds stop at the ownership assertion.
    EXPECT_DEATH(Core::ReleaseToPool(block, 40), "Owns|not malloc\\(\\)-ed");
    Core::ReleaseToPool(other, 40);
    Core::ReleaseToPool(block, 24);
#else
    GTEST_SKIP() << "the ownership check is a debug assertion";
#endif
}

#ifdef CORE_TEST_ASAN
// Leaks objects with no reference left anywhere, then overwrites the stack they were made on, so no stale
// copy of an address keeps one reachable.
__attribute__((noinline)) void LeakObjects()
{
    constexpr int Count = 64;
    for (int i = 0; i < Count; ++i) {
        Core::Object* volatile object = new Core::Object();
        (void)object;
    }
}

__attribute__((noinline)) void ScrubStack()
{
    volatile unsigned char scratch[16384];
    for (unsigned char& byte : const_cast<unsigned char(&)[16384]>(scratch))
        byte = 0;
}

// Runs in a child process: leaks objects and exits with 1 when LeakSanitizer reports a leak, 0 when not.
[[noreturn]] void LeakAndCheck(bool pools)
{
    Core::SetPoolsInSanitizerBuilds(pools);
    LeakObjects();
    ScrubStack();
    _exit(__lsan_do_recoverable_leak_check() != 0 ? 1 : 0);
}
#endif

TEST(CoreMemoryLeakCheck, SanitizerBuildsGiveEachObjectItsOwnMallocBlock)
{
#ifdef CORE_TEST_ASAN
    ASSERT_FALSE(Core::PoolsInUse());
    auto* object = new Core::Object();
    EXPECT_TRUE(__sanitizer_get_ownership(object));
    EXPECT_EQ(__sanitizer_get_allocated_size(object), sizeof(Core::Object));
    Core::String text("long enough to leave the inline buffer");
    EXPECT_TRUE(__sanitizer_get_ownership(text.data()));
    delete object;

    // On the pools an object is a block inside a chunk, which the sanitizer cannot tell apart.
    Core::SetPoolsInSanitizerBuilds(true);
    auto* pooled = new Core::Object();
    EXPECT_FALSE(__sanitizer_get_ownership(pooled));
    Core::SetPoolsInSanitizerBuilds(false);
    // Released to the pool it came from, though the switch has changed since.
    delete pooled;
#else
    GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

TEST(CoreMemoryLeakCheckDeathTest, ALeakedObjectIsReportedOnlyOffThePools)
{
#ifdef CORE_TEST_ASAN
    // A pool chunk stays reachable from the pool table, so objects leaked on the pools go unseen.
    EXPECT_EXIT(LeakAndCheck(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(LeakAndCheck(false), ::testing::ExitedWithCode(1), "detected memory leaks");
#else
    GTEST_SKIP() << "needs LeakSanitizer";
#endif
}

}  // namespace
