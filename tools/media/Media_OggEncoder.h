#pragma once

// The one Ogg Vorbis writer of the media tool and the sound tests: encodes samples given one at a time.

#include <cstdint>
#include <functional>
#include <vector>

namespace Media {

struct OggSettings {
    std::uint32_t channels;
    long rate;
    std::uint32_t frames;
    float quality;  // libvorbisenc's variable bit rate quality, -0.1 to 1
    int serial;     // the stream's serial number: a fixed value keeps the bytes the same from run to run
};

// The sample (-1 to 1) of one channel at one frame.
using OggSample = std::function<float(std::uint32_t frame, std::uint32_t channel)>;

// Appends the whole stream to out. False, with nothing appended, when the encoder refuses the settings.
[[nodiscard]] bool EncodeOgg(const OggSettings& settings, const OggSample& sample, std::vector<std::uint8_t>& out);

}  // namespace Media
