/*
 * Turns a recipe into a sine tone, encodes it as 16-bit PCM or Ogg Vorbis, and writes it to disk.
 * WriteSound picks the encoder from the file extension; both paths draw on the same Sample and
 * FrameCount, so a recipe keeps its pitch and length in either format. The bytes are built whole
 * in memory before the file is opened, so a failed encode leaves an existing file untouched.
 */
#include "tools/media/Media_Sound.h"

#include "tools/media/Media_OggEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Media {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr float Amplitude = 0.5f;   // half scale: no clipping after Vorbis' ringing
constexpr float OggQuality = 0.1f;  // small files; the tests check lengths and playback, not fidelity
constexpr int OggSerial = 7;        // any fixed value keeps the files the same from build to build

float Sample(const SoundRecipe& recipe, std::uint32_t frame)
{
    // The phase comes from the frame number rather than a running sum, so no rounding error builds
    // up over a long tone.
    return Amplitude * static_cast<float>(std::sin(2.0 * Pi * recipe.hertz * frame / recipe.rate));
}

std::uint32_t FrameCount(const SoundRecipe& recipe)
{
    // Rounds down to whole frames: 0.25 s at 22050 Hz is 5512.5 and gives 5512.
    return static_cast<std::uint32_t>(recipe.seconds * recipe.rate);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Low byte first, whatever the host's byte order: 44100 (0xAC44) goes out as 44 AC 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<std::uint8_t> MakeWav(const SoundRecipe& recipe)
{
    std::vector<float> samples;
    const std::uint32_t frames = FrameCount(recipe);
    samples.reserve(std::size_t(frames) * recipe.channels);
    for (std::uint32_t frame = 0; frame < frames; ++frame)
        samples.insert(samples.end(), recipe.channels, Sample(recipe, frame));
    return EncodeWav(recipe.rate, recipe.channels, samples);
}

bool MakeOgg(const SoundRecipe& recipe, std::vector<std::uint8_t>& out)
{
    const OggSettings settings{recipe.channels, static_cast<long>(recipe.rate), FrameCount(recipe), OggQuality,
                               OggSerial};
    return EncodeOgg(
        settings, [&recipe](std::uint32_t frame, std::uint32_t) { return Sample(recipe, frame); }, out);
}

}  // namespace

bool WriteSound(const SoundRecipe& recipe, const std::string& resourceFolder, std::string& error)
{
    const std::filesystem::path path = std::filesystem::path(resourceFolder) / recipe.file;
    std::vector<std::uint8_t> bytes;
    if (path.extension() == ".wav") {
        bytes = MakeWav(recipe);
    } else if (!MakeOgg(recipe, bytes)) {
        error = std::string("cannot encode ") + recipe.file;
        return false;
    }
    return WriteFileBytes(path, bytes, error);
}

std::vector<std::uint8_t> EncodeWav(std::uint32_t rate, std::uint32_t channels, const std::vector<float>& samples)
{
    const std::uint32_t blockAlign = channels * 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
    // One second of mono at 22050 Hz has 44100 data bytes and gives 44136.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // plain PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (const float sample : samples) {
        // Clamped before the cast, since a value past 16 bits would not survive it. 0.5 scales to
        // 16383.5 and rounds to 16384; -1 gives -32767, so both signs share one scale.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code ignored;
    // A failure here is dropped because the stream then fails to open, and the check after the
    // write reports it.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace Media
