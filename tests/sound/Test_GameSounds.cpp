// The game's own sounds, as the media tool bakes them into Resources/ beside this program: every file the game
// names exists under its exact name and decodes whole through the engine's reader, in the expected format and
// length, below full scale, at one loudness; music loops without a jump and effects start and end in silence.

#include "sound/Sound_SoundData.h"

#include "SoundTestFiles.h"

#include "platform/PAL_Paths.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Data = SoundEngine::SoundData;

constexpr uint32_t EffectRate = 22050;
constexpr uint32_t MusicRate = 22050;
constexpr double FullScale = 32768.0;
constexpr double PeakLimit = 0.95;      // of full scale: room left for playback, never clipped in decoding
constexpr double LoopJumpLimit = 0.03;  // of full scale, last sample to first: no audible click
constexpr double EdgeLimit = 0.015;     // of full scale: an effect's first and last sample
constexpr double LoudnessWindowSeconds = 0.4;
constexpr double LoudnessSpreadDecibels = 3.0;  // every sound within this of the median loudness
constexpr double MinMusicSeconds = 20.0;

struct GameSoundCase {
    const char* literal;  // as the game writes it
    bool music;
    uint16_t channels;
    uint32_t rate;
    double minSeconds;
    double maxSeconds;
};

constexpr GameSoundCase Effect(const char* literal, double minSeconds = 0.03, double maxSeconds = 1.5)
{
    return GameSoundCase{literal, false, 1, EffectRate, minSeconds, maxSeconds};
}

constexpr GameSoundCase Music(const char* literal)
{
    return GameSoundCase{literal, true, 2, MusicRate, MinMusicSeconds, 40.0};
}

const GameSoundCase GameSoundCases[] = {
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_whoosh1.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_whoosh2.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_whoosh3.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_whoosh4.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_whoosh5.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_whoosh6.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_boing.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_playerdeathfast.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_chocodooropeningfast.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_switch.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_wallwithdraw3sec.ogg", 2.95, 3.05),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_walldrop.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_playerpickupkey.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_checkPointReach.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_switch2.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_puddingmunching.ogg"),
    Effect("\\Resources\\Sounds\\SoundEffects\\Sfx_shoot.ogg"),
    Effect("\\Resources\\Sounds\\boing.ogg"),
    Effect("\\Resources\\Sounds\\Sfx_click.wav"),
    Music("\\Resources\\Sounds\\Bgm_titleMusic.ogg"),
    Music("\\Resources\\Sounds\\Bgm_firstlevel.ogg"),
    Music("\\Resources\\Sounds\\Bgm_secondlevel.ogg"),
    Music("\\Resources\\Sounds\\Bgm_thirdlevel.ogg"),
    Music("\\Resources\\Sounds\\Bgm_fourthlevel.ogg"),
    Music("\\Resources\\Sounds\\Bgm_finallevel.ogg"),
    Music("\\Resources\\Sounds\\Bgm_winScreen.ogg"),
    Music("\\Resources\\Sounds\\Bgm_loseScreen.ogg"),
    Music("\\Resources\\Sounds\\Bgm_OverallwinScreen.ogg"),
};

// The literal below this program's folder with no case folding: the file must exist under exactly this name.
std::string ExactPath(const char* literal)
{
    std::string path = std::string(PAL::GetExecutableDirectory()) + literal;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The literal's path below the resource folder: "\\Resources\\Sounds\\a.ogg" gives "Sounds/a.ogg".
std::string ResourceName(const char* literal)
{
    std::string name = literal + std::strlen("\\Resources\\");
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the media tool with the arguments; its exit status, or -1 when it could not run.
int RunMediaTool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ZAN_MEDIA_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, ZAN_MEDIA_PATH, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Decoded 16-bit samples, interleaved.
struct Decoded {
    uint16_t channels = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;

    [[nodiscard]] size_t Frames() const { return channels == 0 ? 0 : samples.size() / channels; }
    [[nodiscard]] double At(size_t frame, uint16_t channel) const
    {
        return samples[frame * channels + channel] / FullScale;
    }
};

double Peak(const Decoded& sound)
{
    int peak = 0;
    for (const int16_t sample : sound.samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak / FullScale;
}

// The root mean square of the loudest window (of the whole sound when it is shorter), over all channels.
double Loudness(const Decoded& sound)
{
    const size_t frames = sound.Frames();
    std::vector<double> energy(frames + 1, 0.0);  // energy[f]: the sum of squares before frame f
    for (size_t frame = 0; frame < frames; ++frame) {
        double sum = 0.0;
        for (uint16_t channel = 0; channel < sound.channels; ++channel)
            sum += sound.At(frame, channel) * sound.At(frame, channel);
        energy[frame + 1] = energy[frame] + sum;
    }
    const size_t window = std::min(frames, size_t(LoudnessWindowSeconds * sound.rate));
    const size_t hop = std::max<size_t>(sound.rate / 100, 1);
    double loudest = 0.0;
    for (size_t start = 0; start + window <= frames && window > 0; start += hop)
        loudest = std::max(loudest, energy[start + window] - energy[start]);
    return window == 0 ? 0.0 : std::sqrt(loudest / double(window * sound.channels));
}

double Decibels(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9));
}

class GameSounds : public ::testing::Test {
protected:
    void SetUp() override { SoundEngine::BindOggDecoder(); }
    void TearDown() override { SoundEngine::ReleaseOggDecoder(); }

    // Opens the file for its claimed length, then loads it whole; false (with a failure) on any difference.
    static bool DecodeWhole(const std::string& path, Decoded& out)
    {
        Data data;
        EXPECT_EQ(data.Open(Core::String(path.c_str())), Data::Ok);
        const uint32_t claimed = data.GetFormat().dataSize;
        Data whole;
        EXPECT_EQ(whole.LoadAll(Core::String(path.c_str())), Data::Ok);
        const Data::Format& format = whole.GetFormat();
        EXPECT_EQ(format.dataSize, claimed) << "decodes short of its stated length";
        EXPECT_EQ(format.bitsPerSample, 16);
        if (format.dataSize == 0 || format.dataSize != claimed || format.bitsPerSample != 16 || format.channels == 0 ||
            whole.GetPcm() == nullptr)
            return false;
        out.channels = format.channels;
        out.rate = format.sampleRate;
        out.samples.resize(format.dataSize / 2);
        for (size_t i = 0; i < out.samples.size(); ++i) {
            const uint8_t* at = whole.GetPcm() + 2 * i;
            out.samples[i] = static_cast<int16_t>(at[0] | at[1] << 8);
        }
        return true;
    }
};

TEST_F(GameSounds, EveryNamedFileDecodesWholeInFormatBelowFullScaleWithoutClicks)
{
    std::vector<double> loudness;
    for (const GameSoundCase& c : GameSoundCases) {
        SCOPED_TRACE(c.literal);
        const std::string path = ExactPath(c.literal);
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "missing under its exact name: " << path;
        Decoded sound;
        ASSERT_TRUE(DecodeWhole(path, sound));
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.rate, c.rate);
        const double seconds = double(sound.Frames()) / std::max<uint32_t>(sound.rate, 1);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        EXPECT_LT(Peak(sound), PeakLimit);
        loudness.push_back(Loudness(sound));
        const size_t last = sound.Frames() - 1;
        for (uint16_t channel = 0; channel < sound.channels; ++channel) {
            if (c.music) {
                EXPECT_LE(std::fabs(sound.At(last, channel) - sound.At(0, channel)), LoopJumpLimit)
                    << "the loop jumps at channel " << channel;
            } else {
                EXPECT_LE(std::fabs(sound.At(0, channel)), EdgeLimit) << "starts with a click";
                EXPECT_LE(std::fabs(sound.At(last, channel)), EdgeLimit) << "ends with a click";
            }
        }
    }
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    const double median = Decibels(sorted[sorted.size() / 2]);
    for (size_t i = 0; i < loudness.size(); ++i) {
        SCOPED_TRACE(GameSoundCases[i].literal);
        EXPECT_NEAR(Decibels(loudness[i]), median, LoudnessSpreadDecibels) << "out of level with the others";
    }
}

// The tool renders with fixed seeds and encodes with fixed serials: a second bake, given this test's list of the
// names (which the tool checks against its own table), writes the same bytes.
TEST_F(GameSounds, BakingAgainWritesTheSameBytesForExactlyTheNamedFiles)
{
    const std::string folder = SoundTest::ScratchFolder() + "/baked";
    std::vector<std::string> arguments = {"--game-sounds", folder};
    for (const GameSoundCase& c : GameSoundCases)
        arguments.push_back(ResourceName(c.literal));
    ASSERT_EQ(RunMediaTool(arguments), 0);
    for (const GameSoundCase& c : GameSoundCases) {
        SCOPED_TRACE(c.literal);
        const std::vector<uint8_t> again = ReadBytes(folder + "/" + ResourceName(c.literal));
        EXPECT_FALSE(again.empty());
        EXPECT_TRUE(again == ReadBytes(ExactPath(c.literal))) << "the bytes differ from the first bake";
    }
    arguments.pop_back();
    EXPECT_EQ(RunMediaTool(arguments), 1) << "a name missing from the build's list is refused";
    arguments.push_back("Sounds/Bgm_extra.ogg");
    arguments.push_back("Sounds/Bgm_OverallwinScreen.ogg");
    EXPECT_EQ(RunMediaTool(arguments), 1) << "a name the table does not have is refused";
}

}  // namespace
