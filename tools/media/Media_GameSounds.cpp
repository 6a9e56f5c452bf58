/*
 * Turns a table of sound recipes into finished audio files. Each entry pairs a relative file name
 * with an effect function that fills a buffer, or with a song to be rendered. Rendering runs the
 * recipe and levels the result; baking then encodes it in the format its extension names. Writing
 * and copying walk the same table, so they agree on the set of files, and both stop at the first
 * failure, leaving the files already done in place.
 */
#include "tools/media/Media_GameSounds.h"

#include "tools/media/Media_Effects.h"
#include "tools/media/Media_OggEncoder.h"
#include "tools/media/Media_Songs.h"
#include "tools/media/Media_Sound.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Media {

namespace {

// Effects open with this much silence: the ringing of lossy coding before a sharp attack (pre-echo) falls into
// it rather than onto the first sample.
constexpr double LeadInSeconds = 0.005;
constexpr double FadeInSeconds = 0.005;
constexpr double FadeOutSeconds = 0.01;
constexpr double LoudnessHopSeconds = 0.01;
// Samples up to this size pass SoftLimit unchanged. It must stay below PeakCeiling, because
// SoftLimit divides by the difference.
constexpr float LimiterKnee = 0.5f;
// How far past the ceiling the limiter may be asked to bend a peak (1.5: 3.5 dB). Sparse sounds (two clicks) stay
// a little quieter rather than be flattened into distortion.
constexpr float MaxLimiterPush = 1.5f;
constexpr float EffectQuality = 0.6f;  // libvorbisenc quality: short effects are cheap at a higher setting
constexpr float MusicQuality = 0.3f;   // about 50 kbit/s for this music at 22050 Hz stereo

using Effect = void (*)(SampleBuffer&);

GameSound EffectSound(const char* file, double seconds, Effect effect)
{
    return GameSound{file, SoundKind::Effect, seconds, effect, nullptr};
}

// A song's length stays 0 here and is not read: RenderGameSound checks the seconds of effects
// only.
GameSound MusicSound(const char* file, Song (*song)())
{
    return GameSound{file, SoundKind::Music, 0.0, nullptr, song};
}

// The largest absolute sample, or 0 for an empty buffer, which Level takes as nothing to scale.
float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

// The root mean square of the loudest window (of the whole sound when it is shorter), over all channels.
float Loudness(const SampleBuffer& buffer)
{
    const std::size_t frames = buffer.Frames();
    if (frames == 0)
        return 0.0f;
    std::vector<double> energy(frames + 1, 0.0);  // energy[f]: the sum of squares before frame f
    for (std::size_t frame = 0; frame < frames; ++frame) {
        double sum = 0.0;
        for (std::uint32_t c = 0; c < buffer.channels; ++c) {
            const double sample = buffer.samples[frame * buffer.channels + c];
            sum += sample * sample;
        }
        energy[frame + 1] = energy[frame] + sum;
    }
    // At 22050 Hz the window is 8820 frames and the hop 220. A shorter sound becomes one window of
    // its full length. The hop is at least 1 so that the loop below advances at very low rates.
    const std::size_t window = std::min(frames, static_cast<std::size_t>(LoudnessWindowSeconds * buffer.rate));
    const std::size_t hop = std::max<std::size_t>(static_cast<std::size_t>(LoudnessHopSeconds * buffer.rate), 1);
    double loudest = 0.0;
    // The running sums make each window one subtraction, whatever its length. A tail shorter than
    // one hop can fall outside the last window.
    for (std::size_t start = 0; start + window <= frames; start += hop)
        loudest = std::max(loudest, energy[start + window] - energy[start]);
    // Dividing by the channels as well gives a stereo sound with two equal channels the same
    // loudness as its mono version.
    return static_cast<float>(std::sqrt(loudest / (double(window) * buffer.channels)));
}

// Linear ramps at both ends: at 22050 Hz, 110 frames in and 220 frames out. The first and last
// frames end up at exactly 0. Where the ramps overlap in a very short sound, the smaller gain
// wins.
void Fade(SampleBuffer& buffer)
{
    const std::size_t frames = buffer.Frames();
    const auto in = std::min(frames, static_cast<std::size_t>(FadeInSeconds * buffer.rate));
    const auto out = std::min(frames, static_cast<std::size_t>(FadeOutSeconds * buffer.rate));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float gain = 1.0f;
        if (frame < in)
            gain = static_cast<float>(frame) / in;
        if (frame + out >= frames)
            gain = std::min(gain, static_cast<float>(frames - 1 - frame) / std::max<std::size_t>(out, 1));
        if (gain < 1.0f)
            for (std::uint32_t c = 0; c < buffer.channels; ++c)
                buffer.samples[frame * buffer.channels + c] *= gain;
    }
}

// Above the knee, peaks bend smoothly (slope 1 at the knee) towards the ceiling and never reach it.
float SoftLimit(float sample)
{
    const float size = std::fabs(sample);
    if (size <= LimiterKnee)
        return sample;
    // With a knee of 0.5 and a ceiling of 0.8 the room is 0.3. A sample of 0.8 becomes 0.5 + 0.3 *
    // tanh(1), about 0.73, and one of 1.2, the most Level asks for, about 0.794.
    const float room = PeakCeiling - LimiterKnee;
    return std::copysign(LimiterKnee + room * std::tanh((size - LimiterKnee) / room), sample);
}

void Level(SampleBuffer& buffer)
{
    const float loudness = Loudness(buffer);
    const float peak = Peak(buffer.samples);
    // Silence has no gain that would reach the target, and both values are divisors below.
    if (loudness <= 0.0f || peak <= 0.0f)
        return;
    // The smaller gain wins: one reaches the target loudness, the other puts the highest peak at
    // 1.5 * 0.8 = 1.2 before limiting. With loudness 0.05 and peak 0.9 these are 3.4 and 1.33, so
    // the sound is scaled by 1.33 and stays under the target.
    const float gain = std::min(TargetLoudness / loudness, MaxLimiterPush * PeakCeiling / peak);
    for (float& sample : buffer.samples)
        sample = SoftLimit(sample * gain);
}

// A serial from the name (FNV-1a): fixed, so the bytes stay the same from build to build.
int Serial(const char* file)
{
    std::uint32_t hash = 2166136261u;
    for (const char* c = file; *c != '\0'; ++c)
        hash = (hash ^ static_cast<std::uint8_t>(*c)) * 16777619u;
    // Clearing the top bit keeps the serial a non-negative int.
    return static_cast<int>(hash & 0x7FFFFFFF);
}

// The extension includes its dot, and case matters: ".WAV" does not match ".wav".
bool HasExtension(const char* file, const char* extension)
{
    return std::filesystem::path(file).extension() == extension;
}

}  // namespace

const std::vector<GameSound>& GameSounds()
{
    // Built on the first call and shared from then on. The lambdas capture nothing, which lets
    // them convert to the plain function pointer of the recipe while each fixes its own whoosh
    // variant.
    static const std::vector<GameSound> sounds = {
        EffectSound("Sounds/SoundEffects/Sfx_whoosh1.ogg", 0.45, [](SampleBuffer& b) { Effects::Whoosh(b, 1); }),
        EffectSound("Sounds/SoundEffects/Sfx_whoosh2.ogg", 0.5, [](SampleBuffer& b) { Effects::Whoosh(b, 2); }),
        EffectSound("Sounds/SoundEffects/Sfx_whoosh3.ogg", 0.38, [](SampleBuffer& b) { Effects::Whoosh(b, 3); }),
        EffectSound("Sounds/SoundEffects/Sfx_whoosh4.ogg", 0.6, [](SampleBuffer& b) { Effects::Whoosh(b, 4); }),
        EffectSound("Sounds/SoundEffects/Sfx_whoosh5.ogg", 0.55, [](SampleBuffer& b) { Effects::Whoosh(b, 5); }),
        EffectSound("Sounds/SoundEffects/Sfx_whoosh6.ogg", 0.42, [](SampleBuffer& b) { Effects::Whoosh(b, 6); }),
        EffectSound("Sounds/SoundEffects/Sfx_boing.ogg", 0.5, Effects::Boing),
        EffectSound("Sounds/SoundEffects/Sfx_playerdeathfast.ogg", 0.85, Effects::PlayerDeath),
        EffectSound("Sounds/SoundEffects/Sfx_chocodooropeningfast.ogg", 1.0, Effects::ChocoDoorOpening),
        EffectSound("Sounds/SoundEffects/Sfx_switch.ogg", 0.16, Effects::Switch),
        EffectSound("Sounds/SoundEffects/Sfx_wallwithdraw3sec.ogg", 3.0, Effects::WallWithdraw),
        EffectSound("Sounds/SoundEffects/Sfx_walldrop.ogg", 0.8, Effects::WallDrop),
        EffectSound("Sounds/SoundEffects/Sfx_playerpickupkey.ogg", 0.6, Effects::PickupKey),
        EffectSound("Sounds/SoundEffects/Sfx_checkPointReach.ogg", 0.9, Effects::CheckpointReach),
        EffectSound("Sounds/SoundEffects/Sfx_switch2.ogg", 0.22, Effects::Switch2),
        EffectSound("Sounds/SoundEffects/Sfx_puddingmunching.ogg", 0.7, Effects::PuddingMunching),
        EffectSound("Sounds/SoundEffects/Sfx_shoot.ogg", 0.28, Effects::Shoot),
        EffectSound("Sounds/boing.ogg", 0.6, Effects::PuddingBoing),
        EffectSound("Sounds/Sfx_click.wav", 0.05, Effects::Click),
        MusicSound("Sounds/Bgm_titleMusic.ogg", Songs::Title),
        MusicSound("Sounds/Bgm_firstlevel.ogg", Songs::FirstLevel),
        MusicSound("Sounds/Bgm_secondlevel.ogg", Songs::SecondLevel),
        MusicSound("Sounds/Bgm_thirdlevel.ogg", Songs::ThirdLevel),
        MusicSound("Sounds/Bgm_fourthlevel.ogg", Songs::FourthLevel),
        MusicSound("Sounds/Bgm_finallevel.ogg", Songs::FinalLevel),
        MusicSound("Sounds/Bgm_winScreen.ogg", Songs::WinScreen),
        MusicSound("Sounds/Bgm_loseScreen.ogg", Songs::LoseScreen),
        MusicSound("Sounds/Bgm_OverallwinScreen.ogg", Songs::OverallWin),
    };
    return sounds;
}

bool RenderGameSound(const GameSound& sound, SampleBuffer& out, std::string& error)
{
    if (sound.kind == SoundKind::Music) {
        if (sound.song == nullptr || !RenderSong(sound.song(), MusicRate, MusicChannels, out, error)) {
            // A reason already in error is kept behind the file name; an empty one becomes "no
            // song".
            error = std::string(sound.file) + ": " + (error.empty() ? "no song" : error);
            return false;
        }
    } else {
        // An effect must last longer than 0.01 s, so that more than half of it is left once the
        // lead-in is taken off.
        if (sound.effect == nullptr || sound.seconds <= 2.0 * LeadInSeconds) {
            error = std::string(sound.file) + ": no effect";
            return false;
        }
        // The recipe gets a buffer shortened by the lead-in, so its own time zero is where the
        // sound starts, and the finished length is still sound.seconds.
        SampleBuffer effect(EffectRate, 1, sound.seconds - LeadInSeconds, false);
        sound.effect(effect);
        // Fading comes before the lead-in is added; otherwise the fade in would be spent on the
        // silence and the effect would start abruptly.
        Fade(effect);
        out = SampleBuffer(EffectRate, 1, sound.seconds, false);
        // Copied against the end of the longer buffer, so the difference, about 110 frames at
        // 22050 Hz, stays in front as the lead-in.
        std::copy(effect.samples.begin(), effect.samples.end(), out.samples.end() - effect.samples.size());
    }
    // Levelling treats each sample alike and maps 0 to 0, so faded ends stay at zero and both
    // sides of a music loop's seam get the same gain.
    Level(out);
    return true;
}

bool BakeGameSound(const GameSound& sound, std::vector<std::uint8_t>& bytes, std::string& error)
{
    SampleBuffer buffer(EffectRate, 1, 0.0, false);
    if (!RenderGameSound(sound, buffer, error))
        return false;
    // The name alone picks the format; Sfx_click.wav is the one entry that takes this branch.
    if (HasExtension(sound.file, ".wav")) {
        bytes = EncodeWav(buffer.rate, buffer.channels, buffer.samples);
        return true;
    }
    const OggSettings settings{buffer.channels, static_cast<long>(buffer.rate),
                               static_cast<std::uint32_t>(buffer.Frames()),
                               sound.kind == SoundKind::Music ? MusicQuality : EffectQuality, Serial(sound.file)};
    const std::vector<float>& samples = buffer.samples;
    const std::uint32_t channels = buffer.channels;
    // EncodeOgg appends, so whatever the caller left in bytes has to go first.
    bytes.clear();
    if (!EncodeOgg(
            settings, [&](std::uint32_t frame, std::uint32_t c) { return samples[std::size_t(frame) * channels + c]; },
            bytes)) {
        error = std::string("cannot encode ") + sound.file;
        return false;
    }
    return true;
}

bool WriteGameSounds(const std::string& folder, std::string& error)
{
    for (const GameSound& sound : GameSounds()) {
        std::vector<std::uint8_t> bytes;
        if (!BakeGameSound(sound, bytes, error) ||
            !WriteFileBytes(std::filesystem::path(folder) / sound.file, bytes, error))
            return false;
    }
    return true;
}

bool CopyGameSounds(const std::string& from, const std::string& to, std::string& error)
{
    for (const GameSound& sound : GameSounds()) {
        const std::filesystem::path target = std::filesystem::path(to) / sound.file;
        std::error_code code;
        std::filesystem::create_directories(target.parent_path(), code);
        // The same code is passed to both calls: copy_file resets it, so a folder that could not
        // be made is reported through the copy that then fails.
        std::filesystem::copy_file(std::filesystem::path(from) / sound.file, target,
                                   std::filesystem::copy_options::overwrite_existing, code);
        if (code) {
            error = "cannot copy " + std::string(sound.file) + " into " + to + ": " + code.message();
            return false;
        }
    }
    return true;
}

}  // namespace Media
