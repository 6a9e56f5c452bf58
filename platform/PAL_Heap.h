#pragma once

#include <cstddef>

namespace PAL {

// Makes the C library keep freed memory for the process instead of handing it back to the system at once. Mesa's
// software rasterizer allocates and frees its per-frame scene storage in blocks of tens of kilobytes, more of them the
// more state changes between draws (each sprite drawn under a scissor box of its own adds some); with glibc's
// defaults each frame's frees trim the heap and the next frame faults every page back in. Every thread shares one
// heap, so the image workers reuse the memory any thread freed. What a level change frees beyond what the next one
// takes again goes back to the system afterwards (ReturnFreedHeapMemory). Called at start-up, before other threads
// run; changes no result, only where memory comes from.
//
// The heap is left in the system's small pages: asked for huge pages (madvise), a fault of a 2 MiB page may wait for
// the kernel to compact memory first, which made a level change's frame store its textures slower, while the free
// parts of huge pages stayed resident.
void KeepFreedHeapMemory();

// Takes a block of the bytes from the heap, and a little more just after it, writes to every page of them and gives
// them back: the heap's free memory then holds that much already faulted in where the next block of that size will
// come from (the free block that fits it best, or the heap's top), so that block (a texture's storage, made on the
// main thread) finds its pages there. The image workers call it ahead of the frame that stores the image's texture,
// so that frame does not fault the memory in. Does nothing where the blocks do not come from this heap (a
// sanitizer's allocator, a block mapped on its own). Any thread.
void TouchHeapAhead(std::size_t bytes);

// Hands the heap's free memory back to the system (the whole pages of its free blocks, and its free top) when it
// holds more than keptBytes free; gives whether it did. Called after a level change, when what the old level and
// the new one's loading freed may no longer be wanted: without it each change's high-water mark stays resident, and
// the next change's blocks, placed elsewhere, add to it. Memory handed back is faulted in again page by page by
// whatever takes it next, long after (a later level's textures, on the main thread), so a heap that holds no more
// free than a level change turns over keeps it for the next one.
bool ReturnFreedHeapMemory(std::size_t keptBytes = 0);

}  // namespace PAL
