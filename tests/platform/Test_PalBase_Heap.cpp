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

constexpr std::uintptr_t HugePageBytes = 2 << 20;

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

bool AdvisedForHugePages(std::uintptr_t address)
{
    return MappingOf(address).flags.find(" hg ") != std::string::npos;
}

// The heap past its start-up end is grown here by hand, as the C library grows it (the tests' sanitizer allocators
// never do), and is advised only once asked; the advice covers whole 2 MiB pages.
TEST(HeapAdvice, TheHeapGrownSinceStartUpIsAdvisedForHugePagesWhenAsked)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    PAL::KeepFreedHeapMemory();
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    ASSERT_NE(sbrk(static_cast<intptr_t>(3 * HugePageBytes)), reinterpret_cast<void*>(-1));
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t wholePage = (before + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    ASSERT_LE(wholePage + HugePageBytes, end);
    ASSERT_FALSE(MappingOf(wholePage).flags.empty());
    EXPECT_FALSE(AdvisedForHugePages(wholePage));

    PAL::AdviseHugeHeapPages();
    EXPECT_TRUE(AdvisedForHugePages(wholePage));
    EXPECT_TRUE(AdvisedForHugePages(wholePage + HugePageBytes - 1));
    // The part of a 2 MiB page the heap only begins is left as it was.
    if (end % HugePageBytes != 0)
        EXPECT_FALSE(AdvisedForHugePages(end - 1));
}

// Where malloc serves large blocks from the C library's heap (not under a sanitizer's allocator), a block of the
// size touched ahead is resident before it is written to: it was faulted in ahead, not left to the first write.
TEST(HeapAdvice, ABlockOfTheSizeTouchedAheadIsResidentBeforeItIsWritten)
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

}  // namespace
