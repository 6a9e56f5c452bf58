#include "platform/PAL_Heap.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What /proc/self/smaps says of the mapping that holds an address: its name ("[heap]", a file's path) and its flags
// ("rd wr mr mw me ac hg"); both empty when no mapping holds it.
struct Mapping {
    std::string name;
    std::string flags;
};

Mapping MappingOf(std::uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool holds = false;
    Mapping found;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, name;
        fields >> range >> permissions >> offset >> device >> inode >> name;
        unsigned long begin = 0;
        unsigned long end = 0;
        if (range.find(':') == std::string::npos && std::sscanf(range.c_str(), "%lx-%lx", &begin, &end) == 2) {
            holds = address >= begin && address < end;
            if (holds)
                found.name = name;
        } else if (holds && range == "VmFlags:") {
            found.flags = line.substr(range.size()) + " ";
            return found;
        }
    }
    return found;
}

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
    const bool fromHeap = MappingOf(reinterpret_cast<std::uintptr_t>(block)).name == "[heap]";
    std::free(block);
    if (!fromHeap)
        GTEST_SKIP() << "large blocks do not come from the C library's heap here (a sanitizer's allocator)";
    ASSERT_EQ(read, 0);
    std::size_t missing = 0;
    for (const unsigned char page : resident)
        missing += (page & 1) == 0 ? 1 : 0;
    EXPECT_EQ(missing, 0u);
}

// Freed memory stays resident for the next frames until a level change hands it back: a block freed in the middle
// of the heap (a block above it still held, so the top cannot shrink) keeps its pages until ReturnFreedHeapMemory.
TEST(Heap, FreedMemoryStaysResidentUntilHandedBack)
{
    constexpr std::size_t Bytes = 16 << 20;
    PAL::KeepFreedHeapMemory();
    auto* const block = static_cast<unsigned char*>(std::malloc(Bytes));
    void* const above = std::malloc(64 << 10);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(above, nullptr);
    const bool fromHeap = MappingOf(reinterpret_cast<std::uintptr_t>(block)).name == "[heap]";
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
    const std::size_t keptPages = residentPages();
    PAL::ReturnFreedHeapMemory();
    const std::size_t leftPages = residentPages();
    std::free(above);
    if (!fromHeap)
        GTEST_SKIP() << "large blocks do not come from the C library's heap here (a sanitizer's allocator)";
    EXPECT_EQ(keptPages, pages);
    EXPECT_EQ(leftPages, 0u);
}

}  // namespace
