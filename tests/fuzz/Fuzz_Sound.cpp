// Feeds arbitrary bytes to the sound-file readers as a whole file: the first byte picks WAV or Ogg Vorbis, the
// rest is the file. An open either fails with a result code and a reason and leaves nothing open, or gives a
// playable format whose blocks stay inside the block buffer; a whole load gives a whole number of frames, or stays
// open for streaming when the samples pass what it takes whole.

#include "sound/Sound_Engine.h"
#include "sound/Sound_SoundData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Data = SoundEngine::SoundData;

constexpr uint32_t BlockFrames = 512;
constexpr int MaxBlocks = 64;                     // enough to reach the end of every seed
constexpr uint32_t MaxWholeLoadBytes = 4u << 20;  // longer sounds are read in blocks only

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void ReadBlocks(Data& data)
{
    Check(data.AllocateBlockBuffers(BlockFrames * data.GetFormat().blockAlign));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < MaxBlocks; ++i) {
            uint32_t bytes = 0;
            Check(data.ReadBlock(bytes) == Data::Ok);
            Check(bytes <= data.GetBlockSize() && bytes % data.GetFormat().blockAlign == 0);
            if (bytes == 0)
                break;
        }
        Check(data.Rewind() == Data::Ok);
        Check(data.Prefetch(true) == Data::Ok);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static const bool bound = [] {
        SoundEngine::BindOggDecoder();
        return true;
    }();
    (void)bound;
    if (size == 0)
        return 0;
    const Core::String name(bytes[0] % 2 == 0 ? "fuzz.wav" : "fuzz.ogg");
    const std::vector<uint8_t> file(bytes + 1, bytes + size);

    Data data;
    const int32_t code = data.OpenBytes(name, file);
    if (code != Data::Ok) {
        Check(code == Data::Malformed && data.GetFailureReason().IsSet());
        Check(!data.IsOpen() && data.GetFileName().empty() && data.GetALFormat() == 0);
        return 0;
    }
    const Data::Format& format = data.GetFormat();
    Check(data.IsOpen() && data.GetALFormat() != 0);
    Check(format.channels > 0 && format.sampleRate > 0 && format.blockAlign > 0);
    ReadBlocks(data);

    Data whole;
    int32_t wholeCode = whole.OpenBytes(name, file);
    Check(wholeCode == Data::Ok);
    wholeCode = whole.LoadOpened(MaxWholeLoadBytes);
    Check((wholeCode == Data::Ok || wholeCode == Data::LongerThanAsked) != whole.GetFailureReason().IsSet());
    Check(whole.IsOpen() == (wholeCode == Data::LongerThanAsked));
    if (wholeCode == Data::Ok) {
        Check(!whole.IsOpen());
        Check(whole.GetFormat().dataSize % whole.GetFormat().blockAlign == 0);
        Check(whole.GetFormat().dataSize == 0 || whole.GetPcm() != nullptr);
    }
    return 0;
}
