#include "platform/PAL_Heap.h"

#include "tests/support/HeapPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Where malloc serves large blocks from the C library's heap (not under a sanitizer's allocator), a block of the
// size touched ahead is resident before it is written to: it was faulted in ahead, not left to the first write.
TEST(Heap, ABlockOfTheSizeTouchedAheadIsResidentBeforeItIsWritten)
{
    constexpr std::size_t Bytes = 16 << 20;
    PAL::KeepFreedHeapMemory();
    PAL::TouchHeapAhead(Bytes);
    void* const block = std::malloc(Bytes);
    ASSERT_NE(block, nullptr);
    const auto pageBytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + pageBytes - 1) / pageBytes * pageBytes;
    const std::size_t pages = (Bytes - pageBytes) / pageBytes;
    std::vector<unsigned char> resident(pages);
    const int read = mincore(reinterpret_cast<void*>(begin), pages * pageBytes, resident.data());
    const bool fromHeap = TestSupport::MappingOf(reinterpret_cast<std::uintptr_t>(block)).name == "[heap]";
    std::free(block);
    if (!fromHeap)
        GTEST_SKIP() << "large blocks do not come from the C library's heap here (a sanitizer's allocator)";
    ASSERT_EQ(read, 0);
    std::size_t missing = 0;
    for (const unsigned char page : resident)
        missing += (page & 1) == 0 ? 1 : 0;
    EXPECT_EQ(missing, 0u);
}

// A free block in the middle of the heap whose pages were handed back, big enough for the large block but not for
// much more, is where the large block will come from (it fits better than the top): touching ahead faults in that
// block, not fresh memory at the top that nothing uses then.
TEST(Heap, TouchingAheadFaultsInTheFreeBlockTheLargeBlockWillTake)
{
    constexpr std::size_t Bytes = 12 << 20;
    constexpr std::size_t HoleBytes = Bytes + (256 << 10);
    PAL::KeepFreedHeapMemory();
    auto* const hole = static_cast<unsigned char*>(std::malloc(HoleBytes));
    void* const above = std::malloc(64 << 10);  // keeps the hole off the top
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(above, nullptr);
    const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < HoleBytes; at += pageBytes)
        hole[at] = 1;
    const auto holeAt = reinterpret_cast<std::uintptr_t>(hole);
    std::free(hole);
    PAL::ReturnFreedHeapMemory();
    PAL::TouchHeapAhead(Bytes);
    auto* const block = static_cast<unsigned char*>(std::malloc(Bytes));
    ASSERT_NE(block, nullptr);
    const bool fromHeap = TestSupport::IsFromHeap(block);
    const auto blockAt = reinterpret_cast<std::uintptr_t>(block);
    const bool inHole = blockAt >= holeAt && blockAt + Bytes <= holeAt + HoleBytes;
    const std::size_t missing = TestSupport::CountMissingPages(block, Bytes);
    std::free(block);
    std::free(above);
    if (!fromHeap || !inHole)
        GTEST_SKIP() << "large blocks are not placed by the C library's best fit here (a sanitizer's allocator)";
    EXPECT_EQ(missing, 0u);
}

// Freed memory stays resident for the next frames until a level change hands it back: a block freed in the middle
// of the heap (a block above it still held, so the top cannot shrink) keeps its pages while the heap holds no more
// free than the change keeps, and loses them once it holds more.
TEST(Heap, FreedMemoryStaysResidentUntilHandedBack)
{
    constexpr std::size_t Bytes = 16 << 20;
    PAL::KeepFreedHeapMemory();
    auto* const block = static_cast<unsigned char*>(std::malloc(Bytes));
    void* const above = std::malloc(64 << 10);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(above, nullptr);
    const bool fromHeap = TestSupport::MappingOf(reinterpret_cast<std::uintptr_t>(block)).name == "[heap]";
    const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < Bytes; at += pageBytes)
        block[at] = 1;
    // Whole pages well inside the block, clear of the heap's own bookkeeping at its edges.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + 2 * pageBytes) / pageBytes * pageBytes;
    const std::size_t pages = Bytes / pageBytes - 4;
    const auto residentPages = [&] {
        std::vector<unsigned char> resident(pages);
        if (mincore(reinterpret_cast<void*>(begin), pages * pageBytes, resident.data()) != 0)
            return std::size_t(0);
        std::size_t count = 0;
        for (const unsigned char page : resident)
            count += page & 1;
        return count;
    };
    std::free(block);
    const std::size_t freedPages = residentPages();
    // Far more than the test's heap holds free, then half the block.
    const bool returnedAboveFree = PAL::ReturnFreedHeapMemory(std::size_t(1) << 40);
    const std::size_t keptPages = residentPages();
    const bool returnedBelowFree = PAL::ReturnFreedHeapMemory(Bytes / 2);
    const std::size_t leftPages = residentPages();
    std::free(above);
    if (!fromHeap)
        GTEST_SKIP() << "large blocks do not come from the C library's heap here (a sanitizer's allocator)";
    EXPECT_EQ(freedPages, pages);
    EXPECT_FALSE(returnedAboveFree);
    EXPECT_EQ(keptPages, pages);
    EXPECT_TRUE(returnedBelowFree);
    EXPECT_EQ(leftPages, 0u);
}

}  // namespace
