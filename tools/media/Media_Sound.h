#pragma once

// Writes the sound files: tones as 16-bit PCM RIFF WAVE or as Ogg Vorbis.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Media {

struct SoundRecipe {
    const char* file;  // below the resource folder; the extension ".wav" or ".ogg" picks the format
    std::uint32_t rate;
    std::uint32_t channels;
    double seconds;
    double hertz;  // the tone; each track of the music has its own so that they can be told apart
};

// Writes resourceFolder/recipe.file, making its folders. False, with the reason, on failure.
[[nodiscard]] bool WriteSound(const SoundRecipe& recipe, const std::string& resourceFolder, std::string& error);

// A 16-bit PCM RIFF WAVE file of interleaved samples (-1 to 1, rounded to the nearest step, clamped).
std::vector<std::uint8_t> EncodeWav(std::uint32_t rate, std::uint32_t channels, const std::vector<float>& samples);

// Writes the bytes to path, making its folders. False, with the reason, on failure.
[[nodiscard]] bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                                  std::string& error);

}  // namespace Media
