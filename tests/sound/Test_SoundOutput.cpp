// Plays sounds through OpenAL Soft's wave writer and reads the written file back: what the engine plays
// reaches the output, for as long as the sound lasts. Lengths are counted in written samples, never against
// the clock: the writer adds silence for as long as the device is open, however slowly the machine runs. The
// writer is chosen through a configuration file written before the library first starts, so this program runs
// apart from test_sound.

#include "sound/Sound_Engine.h"

#include "sound/Sound_DecodedStore.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include "SoundTestFiles.h"

#include "core/Core_ByteReader.h"
#include "core/Core_ReadFile.h"
#include "platform/PAL_Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t OutputRate = 44100;
constexpr uint32_t OutputChannels = 2;
constexpr double WindowSeconds = 0.01;
constexpr double SilenceRms = 500.0;              // the test tones are far louder
constexpr double ToleranceSeconds = 0.08;         // mixer periods at start and end
constexpr double TimeoutMilliseconds = 120000.0;  // only a bound on a hang: the sounds last about a second

std::string OutputPath()
{
    return SoundTest::ScratchFolder() + "/output.wav";
}

// Written during static initialisation, before the test main sets its default driver (it keeps a driver already
// chosen) and before the library first starts.
void ChooseWaveOutput()
{
    const std::string config = SoundTest::ScratchFolder() + "/alsoft.conf";
    // No dither and no limiter: the same samples played twice give the same output.
    const std::string text =
        "[general]\ndrivers=wave\nfrequency=" + std::to_string(OutputRate) +
        "\nchannels=stereo\nsample-type=int16\ndither=false\noutput-limiter=false\n[wave]\nfile=" + OutputPath() + "\n";
    SoundTest::WriteFile("alsoft.conf", std::vector<uint8_t>(text.begin(), text.end()));
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

const bool waveOutputChosen = (ChooseWaveOutput(), true);

bool WaitUntilFinished(SoundEngine& engine, SoundEngine::Source* source)
{
    const double end = Core::HighResolutionTime() + TimeoutMilliseconds;
    while (engine.GetPlayingFlag(source)) {
        if (Core::HighResolutionTime() > end)
            return false;
        PAL::SleepMilliseconds(1);
    }
    return true;
}

// The 16-bit samples of the written file's data chunk.
std::vector<int16_t> ReadOutput()
{
    std::vector<uint8_t> bytes;
    std::vector<int16_t> samples;
    if (!Core::ReadFile(OutputPath().c_str(), 1u << 30, bytes))
        return samples;
    Core::ByteReader reader(bytes.data(), bytes.size());
    reader.Skip(12);
    while (!reader.AtEnd()) {
        std::string id;
        uint32_t size = 0;
        if (!reader.ReadString(id, 4) || !reader.ReadU32(size))
            break;
        if (id != "data") {
            reader.Skip(size + size % 2);
            continue;
        }
        samples.resize(std::min<size_t>(size, reader.Remaining()) / 2);
        reader.ReadBytes(samples.data(), samples.size() * 2);
        break;
    }
    return samples;
}

// Seconds of output whose 10 ms windows are louder than silence.
double SoundingSeconds(const std::vector<int16_t>& samples)
{
    const size_t window = size_t(OutputRate * WindowSeconds) * OutputChannels;
    size_t loud = 0;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += double(samples[i]) * samples[i];
        if (std::sqrt(sum / double(window)) > SilenceRms)
            ++loud;
    }
    return double(loud) * WindowSeconds;
}

// Started at once, or with the device opened on a worker and awaited at the first load.
class SoundOutput : public ::testing::TestWithParam<bool> {};

TEST_P(SoundOutput, PlayedSoundsReachTheOutputForTheirLength)
{
    constexpr double StaticSeconds = 0.5;
    constexpr double StreamSeconds = 0.6;
    SoundTest::WavFormat format;
    format.frames = uint32_t(StaticSeconds * format.rate);
    const Core::String wav(SoundTest::WriteFile("tone.wav", SoundTest::MakeWav(format)));
    const Core::String ogg(SoundTest::WriteFile(
        "tone.ogg", SoundTest::MakeOgg({0.5f, 0.5f}, OutputRate, uint32_t(StreamSeconds * OutputRate))));
    {
        SoundEngine engine;
        ASSERT_TRUE(GetParam() ? engine.BeginInitialize(-1, 30) : engine.Initialize(-1, 30));
        SoundEngine::Source* effect = engine.CreateSource(engine.LoadStatic(wav, 0.0f), true, false);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(engine.Play(effect));
        ASSERT_TRUE(WaitUntilFinished(engine, effect));
        SoundEngine::Source* music = engine.CreateSource(engine.LoadStream(ogg, 0.1f, 3), true, false);
        ASSERT_NE(music, nullptr);
        ASSERT_EQ(music->GetMode(), SoundEngine::Source::ModeStream);
        ASSERT_TRUE(engine.Play(music));
        ASSERT_TRUE(WaitUntilFinished(engine, music));
        engine.Shutdown();  // the writer completes its file when the device closes
    }
    const std::vector<int16_t> samples = ReadOutput();
    ASSERT_FALSE(samples.empty());
    const double written = double(samples.size()) / (OutputRate * OutputChannels);
    EXPECT_GE(written, StaticSeconds + StreamSeconds);
    // Each sound sounds once and whole: a stream that ran dry for a moment plays on where it stopped.
    EXPECT_NEAR(SoundingSeconds(samples), StaticSeconds + StreamSeconds, 2 * ToleranceSeconds);
}

// The output frames of each of count plays of one sound of soundFrames frames, from its first sounding frame
// on, for soundFrames less a margin (a play's first frames may be silent, so its window can reach past its end).
std::vector<std::vector<int16_t>> PlayedSegments(const std::vector<int16_t>& samples, size_t count, size_t soundFrames)
{
    constexpr size_t MarginFrames = 256;
    const size_t length = (soundFrames - MarginFrames) * OutputChannels;
    std::vector<std::vector<int16_t>> segments;
    size_t next = 0;
    while (segments.size() < count) {
        while (next < samples.size() && samples[next] == 0)
            ++next;
        next -= next % OutputChannels;
        if (next + length > samples.size())
            break;
        segments.emplace_back(samples.begin() + long(next), samples.begin() + long(next + length));
        next += soundFrames * OutputChannels;
    }
    return segments;
}

// A sound loaded again after ReleaseAll (a level change) takes its decoded samples from the engine's store:
// it plays exactly as the first load did. A file rewritten meanwhile is decoded anew and heard as written.
TEST(SoundOutputStore, AReloadedSoundPlaysTheSameSamplesAndARewrittenFileIsHeardAsWritten)
{
    constexpr uint32_t Frames = OutputRate / 4;
    const std::vector<uint8_t> first = SoundTest::MakeOgg({0.5f, 0.3f}, OutputRate, Frames);
    const Core::String path(SoundTest::WriteFile("reloaded.ogg", first));
    {
        SoundEngine engine;
        ASSERT_TRUE(engine.Initialize(-1, 30));
        const auto play = [&engine, &path] {
            SoundEngine::Source* source = engine.CreateSource(engine.LoadStatic(path, 0.0f), true, false);
            ASSERT_NE(source, nullptr);
            ASSERT_TRUE(engine.Play(source));
            ASSERT_TRUE(WaitUntilFinished(engine, source));
            engine.ReleaseAll();
        };
        play();
        play();
        EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 1u);
        SoundTest::WriteFile("reloaded.ogg", SoundTest::MakeOgg({0.3f, 0.5f}, OutputRate, Frames));
        play();
        EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 1u);
        engine.Shutdown();
    }
    const std::vector<std::vector<int16_t>> plays = PlayedSegments(ReadOutput(), 3, Frames);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_GT(SoundingSeconds(plays[0]), 0.2);
    EXPECT_TRUE(plays[0] == plays[1]);
    EXPECT_FALSE(plays[2] == plays[0]);
    // The rewritten file swapped the channels' loudness.
    const auto rms = [](const std::vector<int16_t>& frames, uint32_t channel) {
        return SoundTest::ChannelRms(reinterpret_cast<const uint8_t*>(frames.data()), frames.size() * 2, OutputChannels,
                                     channel);
    };
    EXPECT_GT(rms(plays[0], 0), rms(plays[0], 1));
    EXPECT_LT(rms(plays[2], 0), rms(plays[2], 1));
}

INSTANTIATE_TEST_SUITE_P(StartForms, SoundOutput, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OpenedOnAWorker" : "OpenedAtOnce";
                         });

}  // namespace
