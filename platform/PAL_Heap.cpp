#include "platform/PAL_Heap.h"

#include <climits>  // defines __GLIBC__ with the C library's features
#include <cstddef>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

extern "C" char end;  // the end of the program's data, where the heap may start
#endif

namespace {

// Freed memory kept at the top of the heap before it is trimmed: above the scene storage llvmpipe takes for a frame
// of a thousand sprites under scissor boxes of their own, which a lower bound would have each frame fault in again.
// Setting it ends glibc's sliding mmap threshold, so that is fixed where it would slide to at most; blocks below it
// (every texture's storage and decoded picture) come from the heap and are reused from frame to frame.
constexpr int TrimThresholdBytes = 256 << 20;
constexpr int MmapThresholdBytes = 32 << 20;
// One heap for every thread. With a heap per thread, a large image decoded on one image worker lands in that
// worker's heap, and the next level's, decoded on another, grows another heap page by page; a first touch of a page
// costs microseconds on a virtual machine, so a level change spent more time faulting memory in than decoding. In
// one heap every thread reuses what any thread freed.
constexpr int HeapCount = 1;
// Touched beyond what is asked: small blocks taken from the heap's free top before the large one shift where it
// starts.
constexpr std::size_t TouchSlackBytes = std::size_t(1) << 20;
constexpr std::size_t PageBytes = 4096;

bool keepingFreedMemory = false;

#if defined(__GLIBC__)
// Writes to every page of a block from the heap; nothing for a null block or one mapped on its own.
void TouchPages(void* block, std::size_t bytes)
{
    // The heap lies between the program's data (its end is the linker's `end`) and the break.
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    if (block == nullptr || begin < reinterpret_cast<std::uintptr_t>(&end) ||
        begin >= reinterpret_cast<std::uintptr_t>(sbrk(0)))
        return;
    // Volatile: a store to a block that is freed next is otherwise dropped, and the block with it.
    volatile unsigned char* const bytesOf = static_cast<unsigned char*>(block);
    for (std::size_t at = 0; at < bytes; at += PageBytes)
        bytesOf[at] = 0;
}
#endif

}  // namespace

void PAL::KeepFreedHeapMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, MmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, TrimThresholdBytes);
    mallopt(M_ARENA_MAX, HeapCount);
    keepingFreedMemory = true;
#endif
}

void PAL::TouchHeapAhead(std::size_t bytes)
{
#if defined(__GLIBC__)
    if (!keepingFreedMemory || bytes == 0)
        return;
    // Asked for at the size the large block will be, the first block comes from where that one will: the free block
    // that fits it best, or the heap's top. Asked for with more, it could pass over a free block that fits the large
    // one but not it (a block freed and handed back earlier, its pages gone) and fault in memory nothing then uses.
    // The second, taken next, covers the top beyond it, where small blocks taken first shift the large one.
    void* const block = std::malloc(bytes);
    void* const slack = std::malloc(TouchSlackBytes);
    TouchPages(block, bytes);
    TouchPages(slack, TouchSlackBytes);
    std::free(slack);
    std::free(block);
#else
    (void)bytes;
#endif
}

bool PAL::ReturnFreedHeapMemory(std::size_t keptBytes)
{
#if defined(__GLIBC__)
    if (mallinfo2().fordblks <= keptBytes)
        return false;
    (void)malloc_trim(0);
    return true;
#else
    (void)keptBytes;
    return false;
#endif
}
