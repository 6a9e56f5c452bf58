// Feeds arbitrary bytes to the replay-data reader: a refused file adds no frame; an accepted one takes at most four
// times its size in memory and writes back out to bytes that read again to the same frames and write the same bytes.

#include "framework/Zantra_ReplayData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Zantra::ReplayData frames;
    if (!Zantra::ReadReplayData(data, size, frames)) {
        Check(frames.GetFrameCount() == 0);
        return 0;
    }
    Check(frames.GetMemoryBytes() <= 4 * size);
    std::vector<std::uint8_t> written;
    Zantra::WriteReplayData(frames, written);
    Zantra::ReplayData again;
    Check(Zantra::ReadReplayData(written.data(), written.size(), again));
    Check(again.GetFrameCount() == frames.GetFrameCount());
    std::vector<std::uint8_t> rewritten;
    Zantra::WriteReplayData(again, rewritten);
    Check(rewritten == written);
    return 0;
}
