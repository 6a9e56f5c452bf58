#pragma once

namespace PAL {

// The processors the calling thread may run on: its affinity mask, which taskset or a container's CPU set narrows
// below the machine's count. At least 1; the machine's count where the mask cannot be read.
[[nodiscard]] int CountUsableProcessors();

// How many threads to start beside the main thread for work that would take every processor: one fewer than the
// processors usable (the main thread keeps one), no more than maxThreads, and at least one, so that such work goes
// on beside the main thread even on a single processor.
[[nodiscard]] int CountHelperThreads(int maxThreads);

}  // namespace PAL
