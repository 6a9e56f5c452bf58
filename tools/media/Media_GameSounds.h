#pragma once

// Every sound effect and music track the game names, each with its recipe, and their baking: render, level
// (loudness and peak), fade, encode (Ogg Vorbis or WAV, as the name says) and write.
//
// Levels: every sound is scaled to one loudness (the root mean square of its loudest LoudnessWindowSeconds), its
// peaks bent under PeakCeiling by a soft limiter; PeakCeiling leaves room for the ringing of lossy coding.
// Effects fade in and out over a few milliseconds so that neither end clicks; music is rendered as a loop
// (Media_Sequencer.h), so its last sample leads into its first.

#include "tools/media/Media_Sequencer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Media {

enum class SoundKind { Effect, Music };

struct GameSound {
    const char* file;  // below the resource folder, as the game names it (case matters)
    SoundKind kind;
    double seconds;                     // an effect's length; a song's comes from the song
    void (*effect)(SampleBuffer& out);  // the recipe of an effect ...
    Song (*song)();                     // ... or of a music track
};

constexpr std::uint32_t EffectRate = 22050;
constexpr std::uint32_t MusicRate = 22050;
constexpr std::uint32_t MusicChannels = 2;
constexpr double LoudnessWindowSeconds = 0.4;
constexpr float TargetLoudness = 0.17f;  // RMS, about -15 dB below full scale
constexpr float PeakCeiling = 0.8f;      // about -2 dB below full scale

// Every game sound, in a fixed order.
const std::vector<GameSound>& GameSounds();

// Renders one sound to levelled samples (interleaved; mono effects, stereo music) at its rate.
[[nodiscard]] bool RenderGameSound(const GameSound& sound, SampleBuffer& out, std::string& error);

// Renders and encodes one sound: the bytes of its file.
[[nodiscard]] bool BakeGameSound(const GameSound& sound, std::vector<std::uint8_t>& bytes, std::string& error);

// Bakes every game sound into folder (made as needed). False, with the reason, on the first failure.
[[nodiscard]] bool WriteGameSounds(const std::string& folder, std::string& error);

// Copies every game sound from a folder WriteGameSounds wrote into another.
[[nodiscard]] bool CopyGameSounds(const std::string& from, const std::string& to, std::string& error);

}  // namespace Media
