#pragma once

namespace PAL {

// Makes the C library keep freed memory for the process instead of handing it back to the system at once. Mesa's
// software rasterizer allocates and frees its per-frame scene storage in blocks of tens of kilobytes, more of them the
// more state changes between draws; with glibc's defaults each frame's frees trim the heap and the next frame faults
// every page back in, about twenty faults for each sprite drawn under a scissor box of its own. Every thread shares
// one heap, so the image workers reuse the memory any thread freed. Called once at start-up, before other threads
// run; changes no result, only where memory comes from.
void KeepFreedHeapMemory();

}  // namespace PAL
