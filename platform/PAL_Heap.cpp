#include "platform/PAL_Heap.h"

#include <climits>  // defines __GLIBC__ with the C library's features

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Freed memory kept at the top of the heap before it is trimmed: above a frame's scene storage with a thousand
// sprites under scissor boxes of their own (about 80 MiB); below it, each frame faults its storage in again. Setting
// it ends glibc's sliding mmap threshold, so that is fixed where it would slide to at most; blocks below it come from
// the heap and are reused from frame to frame.
constexpr int TrimThresholdBytes = 256 << 20;
constexpr int MmapThresholdBytes = 32 << 20;
// One heap for every thread. With a heap per thread, a large image decoded on one image worker lands in that
// worker's heap, and the next level's, decoded on another, grows another heap page by page; a first touch of a page
// costs microseconds on a virtual machine (a 2048 x 1280 picture about 27 ms), so a level change spent more time
// faulting memory in than decoding. In one heap every thread reuses what any thread freed.
constexpr int HeapCount = 1;

}  // namespace

void PAL::KeepFreedHeapMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, MmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, TrimThresholdBytes);
    mallopt(M_ARENA_MAX, HeapCount);
#endif
}
