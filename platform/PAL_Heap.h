#pragma once

#include <cstddef>

namespace PAL {

// Makes the C library keep freed memory for the process instead of handing it back to the system at once. Mesa's
// software rasterizer allocates and frees its per-frame scene storage in blocks of tens of kilobytes, more of them the
// more state changes between draws; with glibc's defaults each frame's frees trim the heap and the next frame faults
// every page back in, about twenty faults for each sprite drawn under a scissor box of its own. Every thread shares
// one heap, so the image workers reuse the memory any thread freed. The heap grows in steps of a large reserve, and
// is advised for huge pages (AdviseHugeHeapPages). Called at start-up, before other threads run; changes no result,
// only where memory comes from.
void KeepFreedHeapMemory();

// Asks the system to back the heap, from where it ended at start-up to where it ends now, with 2 MiB pages: a new
// texture's storage or a decoded image then takes one page fault for every 2 MiB instead of 512 (a level change's
// 14 MB backdrop spent about 35 ms in faults on a virtual machine). The sanitizers' allocators do not use this heap.
// Called again after the heap may have grown past its reserve; cheap when nothing changed.
void AdviseHugeHeapPages();

// Takes a block of the bytes (and a little more) from the heap, writes to every page of it and gives it back: the
// heap's free memory then holds that much already faulted in, and the next large block taken from it (a texture's
// storage, made on the main thread) finds its pages there. An image worker calls it ahead of the frame that stores
// the image's texture, so that frame does not fault the memory in. Does nothing where the block does not come from
// this heap (a sanitizer's allocator, a block mapped on its own). Any thread.
void TouchHeapAhead(std::size_t bytes);

}  // namespace PAL
