// Feeds arbitrary bytes to the replay-data reader: a refused file adds no frame; an accepted one writes back out
// to bytes that read again to the same frames and write the same bytes.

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
    std::vector<Zantra::ReplayFrame> frames;
    if (!Zantra::ReadReplayData(data, size, frames)) {
        Check(frames.empty());
        return 0;
    }
    std::vector<std::uint8_t> written;
    Zantra::WriteReplayData(frames, written);
    std::vector<Zantra::ReplayFrame> again;
    Check(Zantra::ReadReplayData(written.data(), written.size(), again));
    Check(again.size() == frames.size());
    std::vector<std::uint8_t> rewritten;
    Zantra::WriteReplayData(again, rewritten);
    Check(rewritten == written);
    return 0;
}
