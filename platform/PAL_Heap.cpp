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

}  // namespace

void PAL::KeepFreedHeapMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, MmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, TrimThresholdBytes);
#endif
}
