#pragma once

// Writes the sound files: tones as 16-bit PCM RIFF WAVE or as Ogg Vorbis.

#include <cstdint>
#include <string>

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

}  // namespace Media
