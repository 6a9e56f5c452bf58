#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound files made at test time: RIFF WAVE files with every header field under the test's control, and Ogg
// Vorbis files encoded with libvorbisenc. Nothing binary is kept in the repository.
namespace SoundTest {

struct WavFormat {
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint32_t frames = 800;
    uint16_t tag = 1;              // 1 PCM, 0xFFFE extensible
    uint32_t channelMask = 0;      // extensible only
    bool lowerCaseHeader = false;  // "riff" / "wave"
    bool listBeforeFormat = false;
    bool oddChunkBeforeData = false;  // a 3-byte chunk and its pad byte
    bool formatAfterData = false;
    uint32_t extraFormatBytes = 0;  // zero bytes appended to the "fmt " chunk
    bool omitFormat = false;
    bool omitData = false;
    // Header fields as written; -1 takes the value that matches the samples.
    int64_t blockAlign = -1;
    int64_t bytesPerSecond = -1;
    int64_t dataSize = -1;
    size_t cutTo = SIZE_MAX;  // the file ends after this many bytes
};

// The sample of one channel at one frame: a tone per channel, so channels can be told apart.
int16_t TestSample(uint32_t frame, uint32_t channel);

std::vector<uint8_t> MakeWav(const WavFormat& wav);

constexpr int OggSerial = 20261214;  // fixed, so the same input always gives the same file

// amplitudes[c] is channel c's amplitude (0..1) of a 110 Hz tone; the channel count is their number.
std::vector<uint8_t> MakeOgg(const std::vector<float>& amplitudes, long rate, uint32_t frames, int serial = OggSerial);

// Codebooks added after an encoder's own, which nothing in the stream uses but the decoder builds all the same.
// Every entry is used, with codewords all one length (entries a power of two, so the code is complete); with a
// value map it is a lattice of one value (its entries × dimensions floats are unpacked from it all the same).
struct ExtraCodebooks {
    uint32_t copies;
    uint32_t entries;
    uint32_t dimensions;
    bool valueMap;
};

// An Ogg Vorbis file of one stream, as MakeOgg writes it, with codebooks added to its setup header (at most 256
// codebooks in all). Empty when the file is not of that shape.
std::vector<uint8_t> AddCodebooks(const std::vector<uint8_t>& ogg, const std::vector<ExtraCodebooks>& books);

// A file in the test's scratch folder; returns its full path.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

// A scratch folder of this process, made on first use.
const std::string& ScratchFolder();

// Root mean square of one channel of interleaved 16-bit samples.
double ChannelRms(const uint8_t* bytes, size_t byteCount, uint32_t channels, uint32_t channel);

}  // namespace SoundTest
