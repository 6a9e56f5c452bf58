#pragma once
// Where a block of memory lies and whether its pages are resident, for the tests of what the heap keeps faulted in.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// What /proc/self/smaps says of the mapping that holds an address: its name ("[heap]", a file's path) and its flags
// ("rd wr mr mw me ac hg"); both empty when no mapping holds it.
struct Mapping {
    std::string name;
    std::string flags;
};

inline Mapping MappingOf(std::uintptr_t address)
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

inline bool IsFromHeap(const void* block)
{
    return MappingOf(reinterpret_cast<std::uintptr_t>(block)).name == "[heap]";
}

// How many of the block's whole pages, leaving two at each edge (the heap's own bookkeeping), are not resident; all
// of them when residency cannot be read.
inline std::size_t CountMissingPages(const void* block, std::size_t bytes)
{
    const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + 2 * pageBytes) / pageBytes * pageBytes;
    const std::size_t pages = bytes / pageBytes - 4;
    std::vector<unsigned char> resident(pages);
    if (mincore(reinterpret_cast<void*>(begin), pages * pageBytes, resident.data()) != 0)
        return pages;
    std::size_t missing = 0;
    for (const unsigned char page : resident)
        missing += (page & 1) == 0 ? 1 : 0;
    return missing;
}

}  // namespace TestSupport
