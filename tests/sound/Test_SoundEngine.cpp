#include "sound/Sound_Engine.h"

#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include "SoundTestFiles.h"
#include "VorbisCraft.h"

#include "platform/PAL_Clock.h"
#include "tests/support/SpoiledFiles.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Data = SoundEngine::SoundData;
using Source = SoundEngine::Source;

constexpr double TimeoutMilliseconds = 10000.0;  // generous: the null output mixes in real time
constexpr int32_t FastPollMilliseconds = 5;
constexpr uint32_t Rate = 8000;  // the test WAVs: mono, 16-bit, 2 bytes a frame

bool WaitFor(const std::function<bool()>& condition, double timeout = TimeoutMilliseconds)
{
    const double end = Core::HighResolutionTime() + timeout;
    while (!condition()) {
        if (Core::HighResolutionTime() > end)
            return false;
        PAL::SleepMilliseconds(1);
    }
    return true;
}

ALint SourceInt(const Source* source, ALenum parameter)
{
    ALint value = 0;
    alGetSourcei(source->GetName(), parameter, &value);
    return value;
}

// A mono 16-bit WAV of the given length; returns its path.
Core::String WavOfSeconds(const std::string& name, double seconds)
{
    SoundTest::WavFormat wav;
    wav.frames = static_cast<uint32_t>(seconds * Rate);
    return Core::String(SoundTest::WriteFile(name, SoundTest::MakeWav(wav)));
}

// The samples of a WAV written by WavOfSeconds, from byte offset on.
std::vector<uint8_t> SamplesFrom(const Core::String& path, uint32_t offset, uint32_t count)
{
    Data data;
    EXPECT_EQ(data.LoadAll(path), Data::Ok);
    return std::vector<uint8_t>(data.GetPcm() + offset, data.GetPcm() + offset + count);
}

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.Initialize(-1, FastPollMilliseconds)); }

    SoundEngine engine;
};

TEST(SoundEngineLifetime, InitializesOnceAndFallsBackToTheDefaultDevice)
{
    SoundEngine engine;
    ASSERT_FALSE(engine.GetDeviceNames().empty());
    EXPECT_TRUE(engine.Initialize(5, 30));  // no device 5: the default one
    EXPECT_FALSE(engine.Initialize(-1, 30));
    EXPECT_FALSE(engine.GetVendor().empty());
    EXPECT_FALSE(engine.GetVersion().empty());
    EXPECT_GT(engine.GetSpeedOfSound(), 0.0f);
    EXPECT_EQ(engine.GetSourceCount(), 1u);  // the engine's own
    engine.Shutdown();
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.GetSourceCount(), 0u);
}

TEST_F(SoundEngineTest, LoadSoundStreamsFromTheThresholdOn)
{
    const Core::String path = WavOfSeconds("threshold.wav", 0.2);  // 3200 bytes
    Data* stream = engine.LoadSound(path, 3200);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetBuffers().size(), 2u);
    EXPECT_EQ(stream->GetBlockSize(), Rate);  // half a second of 16-bit mono
    EXPECT_EQ(engine.FindCached(path, 0.0f), nullptr);
    Data* whole = engine.LoadSound(path, 3201);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetBuffers().size(), 1u);
    EXPECT_EQ(engine.FindCached(path, 0.0f), whole);
    EXPECT_EQ(engine.LoadSound(Core::String("missing.wav"), 10), nullptr);
    EXPECT_EQ(engine.GetSoundDataCount(), 2u);
}

// A last granule position that understates a stream's length proposes a whole load; what decoding yields decides,
// and past the threshold the sound streams after all.
TEST_F(SoundEngineTest, ASoundLongerThanItsFileClaimsStreamsFromTheThresholdOn)
{
    // 400 packets of 1024 samples, 800 KB, claiming 2 KB
    const std::vector<uint8_t> file =
        VorbisCraft::WithLastGranule(VorbisCraft::SilentStream(VorbisCraft::Setup{}, 400, 4), 1024);
    const Core::String path(SoundTest::WriteFile("understated.ogg", file));
    Data* data = engine.LoadSound(path, 256 << 10);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetBuffers().size(), 2u);
    EXPECT_EQ(engine.FindCached(path, 0.0f), nullptr);
    Data* whole = engine.LoadSound(path, 1 << 20);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetBuffers().size(), 1u);
    EXPECT_GT(whole->GetFormat().dataSize, 256u << 10);
}

// A spoilt sound file gives no sound (its objects stay silent), or for an Ogg stream cut short the part it holds;
// either is reported once however it is loaded: read ahead on the read-ahead threads, whole, from two parts or
// streamed. The engine goes on loading and playing good files.
TEST_F(SoundEngineTest, ASpoiltSoundIsReportedOnceWhicheverWayItIsLoaded)
{
    SoundTest::WavFormat format;
    format.frames = 4000;
    const std::vector<uint8_t> wav = SoundTest::MakeWav(format);
    const std::vector<uint8_t> ogg = SoundTest::MakeOgg({0.5f}, 22050, 8 * 22050);  // half holds its headers
    struct Kind {
        const char* name;
        const std::vector<uint8_t>& good;
        const char* truncated;
        bool truncatedPlays;
        const char* garbage;
    };
    const Kind kinds[] = {
        {"effect.wav", wav, "damaged WAV file: its data chunk claims 8000 bytes, only", false, "not a RIFF WAVE file"},
        {"music.ogg", ogg, "damaged Ogg Vorbis file: its stream breaks off", true, "not an Ogg Vorbis file"},
    };
    for (const Kind& kind : kinds) {
        for (const SpoiledFiles::SpoilCase& spoil : SpoiledFiles::AllSpoils) {
            const Core::String path(SoundTest::WriteFile(std::string(spoil.name) + "-" + kind.name, kind.good));
            SCOPED_TRACE(path.c_str());
            SpoiledFiles::WriteSpoiled(path.c_str(), kind.good, spoil.spoil);
            const bool plays = spoil.spoil == SpoiledFiles::Spoil::Truncated && kind.truncatedPlays;
            SpoiledFiles::LogWatch watch;
            engine.ReadAheadWhole({path}, 1u << 20);
            EXPECT_EQ(engine.LoadSound(path, 1u << 20) != nullptr, plays);
            // Reported by now, even where the load took what the read-ahead decoded and opened nothing itself.
            EXPECT_TRUE(SpoiledFiles::RecordedReason(path.c_str()).has_value());
            EXPECT_EQ(engine.LoadStatic(path, 0.5f) != nullptr, plays);
            EXPECT_EQ(engine.LoadStream(path, 0.05f, 2) != nullptr, plays);
            const std::string printed = watch.Finish();

            const char* expected = spoil.spoil == SpoiledFiles::Spoil::Missing     ? "no such file"
                                   : spoil.spoil == SpoiledFiles::Spoil::Truncated ? kind.truncated
                                                                                   : kind.garbage;
            const std::optional<std::string> reason = SpoiledFiles::RecordedReason(path.c_str());
            ASSERT_TRUE(reason.has_value());
            EXPECT_EQ(reason->rfind(expected, 0), 0u) << *reason;
            const std::string outcome = plays ? "; playing what it holds" : "; the sound stays silent";
            EXPECT_EQ(SpoiledFiles::ReportLines(printed, path.c_str()), 1) << printed;
            EXPECT_EQ(SpoiledFiles::ReportLines(printed, *reason + outcome), 1) << printed;
        }
    }
    Core::LoadFailureLog::Clear();
    Source* source = engine.CreateSource(engine.LoadStatic(WavOfSeconds("after-spoilt.wav", 0.1), 0.0f), true, false);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(engine.Play(source));
}

// An Ogg file whose setup header asks more of the decoder than any real one is refused before the decoder sees it,
// however it is loaded (the streaming open included), and reported once in the resource line.
TEST_F(SoundEngineTest, AnOggFileAskingTooMuchOfTheDecoderIsRefusedAndReportedOnce)
{
    const std::vector<uint8_t> plain = SoundTest::MakeOgg({0.5f}, 22050, 4000);
    const std::vector<uint8_t> hostile = SoundTest::AddCodebooks(plain, {{1, 1u << 20, 1, false}});
    ASSERT_FALSE(hostile.empty());
    const Core::String path(SoundTest::WriteFile("codebook-of-2p20-entries.ogg", hostile));
    SpoiledFiles::LogWatch watch;
    engine.ReadAheadWhole({path}, 1u << 20);
    EXPECT_EQ(engine.LoadSound(path, 1u << 20), nullptr);
    EXPECT_EQ(engine.LoadSound(path, 0), nullptr);
    EXPECT_EQ(engine.LoadStatic(path, 0.5f), nullptr);
    EXPECT_EQ(engine.LoadStream(path, 0.05f, 2), nullptr);
    const std::string printed = watch.Finish();
    const std::optional<std::string> reason = SpoiledFiles::RecordedReason(path.c_str());
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(*reason,
              "Ogg Vorbis file asking more of the decoder than any real one: codebook 35 gives 1048576 entries, at "
              "most 65536");
    EXPECT_EQ(SpoiledFiles::ReportLines(printed, path.c_str()), 1) << printed;
    EXPECT_EQ(SpoiledFiles::ReportLines(printed, *reason + "; the sound stays silent"), 1) << printed;
    Core::LoadFailureLog::Clear();
}

TEST_F(SoundEngineTest, StaticSoundsAreCachedByNameAndClampedLoopPoint)
{
    const Core::String path = WavOfSeconds("cached.wav", 0.1);
    Data* plain = engine.LoadStatic(path, 0.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPcm(), nullptr);  // the samples live in OpenAL
    Data* clamped = engine.LoadStatic(path, 1.5f);
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(clamped->GetLoopPoint(), 1.0f);
    EXPECT_EQ(clamped->GetBuffers().size(), 2u);
    EXPECT_EQ(engine.FindCached(path, 1.5f), nullptr);
    EXPECT_EQ(engine.FindCached(path, 1.0f), clamped);
    EXPECT_EQ(engine.FindCached(path, 0.0f), plain);
    EXPECT_EQ(engine.FindCached(Core::String("CACHED.wav"), 0.0f), nullptr);
    // The intro ends on a whole frame: 800 frames of 2 bytes split at a third.
    Data* third = engine.LoadStatic(path, 0.3333f);
    ASSERT_NE(third, nullptr);
    ALint introBytes = 0;
    ALint loopBytes = 0;
    alGetBufferi(third->GetBuffers()[0], AL_SIZE, &introBytes);
    alGetBufferi(third->GetBuffers()[1], AL_SIZE, &loopBytes);
    EXPECT_EQ(introBytes, 532);
    EXPECT_EQ(introBytes + loopBytes, 1600);
    Data* negative = engine.LoadStatic(path, -0.5f);
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->GetBuffers().size(), 1u);

    Data* twoBuffers = engine.LoadStream(path, 0.05f, 0);
    ASSERT_NE(twoBuffers, nullptr);
    EXPECT_EQ(twoBuffers->GetBuffers().size(), 2u);
    Data* five = engine.LoadStream(path, 0.05f, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->GetBuffers().size(), 5u);
    EXPECT_EQ(engine.LoadStream(path, 0.0f, 2), nullptr);  // not one frame a block
}

TEST_F(SoundEngineTest, PlayPauseResumeAndRelease)
{
    Data* data = engine.LoadStatic(WavOfSeconds("long.wav", 2.0), 0.0f);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(engine.CreateSource(nullptr, true, false), nullptr);
    Source* source = engine.CreateSource(data, true, false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetMode(), Source::ModeSingle);
    EXPECT_FALSE(engine.GetPlayingFlag(source));
    EXPECT_TRUE(engine.Play(source));
    EXPECT_TRUE(engine.IsPlaying(source));
    EXPECT_FALSE(engine.Play(source));  // already playing
    EXPECT_TRUE(engine.Pause(source));
    EXPECT_FALSE(engine.IsPlaying(source));
    EXPECT_TRUE(engine.GetPlayingFlag(source));  // paused counts as alive
    EXPECT_TRUE(engine.Play(source));
    EXPECT_TRUE(engine.IsPlaying(source));

    EXPECT_FALSE(source->SetGain(-1.0f));
    EXPECT_EQ(source->GetGain(), 1.0f);
    EXPECT_TRUE(source->SetPitch(1.5f));
    EXPECT_EQ(source->GetPitch(), 1.5f);

    EXPECT_TRUE(engine.ReleaseSource(source));
    EXPECT_FALSE(engine.ReleaseSource(source));
    Source stranger;
    EXPECT_FALSE(engine.ReleaseSource(&stranger));
    EXPECT_FALSE(engine.Play(&stranger));
    EXPECT_EQ(engine.GetSourceCount(), 1u);
}

TEST_F(SoundEngineTest, FinishedSoundsClearTheirPlayingFlag)
{
    Data* single = engine.LoadStatic(WavOfSeconds("short.wav", 0.1), 0.0f);
    // An intro and a loop part without looping play once each and then end too.
    Data* introLoop = engine.LoadStatic(WavOfSeconds("intro.wav", 0.1), 0.5f);
    // A loop point of 1 leaves an empty loop part: there is nothing to repeat, so it ends even when looping.
    Data* introOnly = engine.LoadStatic(WavOfSeconds("intro.wav", 0.1), 1.0f);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(introLoop, nullptr);
    ASSERT_NE(introOnly, nullptr);
    Source* first = engine.CreateSource(single, true, false);
    Source* second = engine.CreateSource(introLoop, true, false);
    Source* third = engine.CreateSource(introOnly, true, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->GetMode(), Source::ModeIntroLoop);
    ASSERT_TRUE(engine.Play(first));
    ASSERT_TRUE(engine.Play(second));
    ASSERT_TRUE(engine.Play(third));
    EXPECT_TRUE(WaitFor([&] {
        return !engine.GetPlayingFlag(first) && !engine.GetPlayingFlag(second) && !engine.GetPlayingFlag(third);
    }));
    // A finished sound plays again from its start.
    EXPECT_TRUE(engine.Play(first));
    EXPECT_TRUE(engine.GetPlayingFlag(first));
}

TEST_F(SoundEngineTest, EndedStreamStopsRefilledFromItsStart)
{
    const Core::String path = WavOfSeconds("stream.wav", 0.3);  // 4800 bytes: six 800-byte blocks
    Data* data = engine.LoadStream(path, 0.05f, 3);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetBlockSize(), 800u);
    Source* source = engine.CreateSource(data, true, false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetMode(), Source::ModeStream);
    EXPECT_EQ(engine.CreateSource(data, true, false), nullptr);  // one source per stream
    ASSERT_TRUE(engine.Play(source));
    ASSERT_TRUE(WaitFor([&] { return !engine.GetPlayingFlag(source); }));
    EXPECT_NE(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 3);
    // Blocks 0..2 are queued again, so the file reads on at block 3.
    uint32_t bytes = 0;
    ASSERT_EQ(data->ReadBlock(bytes), Data::Ok);
    ASSERT_EQ(bytes, 800u);
    EXPECT_EQ(std::vector<uint8_t>(data->GetPcm(), data->GetPcm() + 800), SamplesFrom(path, 2400, 800));
    ASSERT_EQ(data->Rewind(), Data::Ok);
}

TEST_F(SoundEngineTest, StopLeavesAStreamAtItsStart)
{
    const Core::String path = WavOfSeconds("stopped.wav", 2.0);
    Data* data = engine.LoadStream(path, 0.05f, 2);
    ASSERT_NE(data, nullptr);
    Source* source = engine.CreateSource(data, true, false);
    ASSERT_TRUE(engine.Play(source));
    // Let the pass refill a few times, so the read position is well past the start.
    ASSERT_TRUE(WaitFor([&] { return engine.GetPassTimes().passes > 40; }));
    ASSERT_TRUE(engine.Stop(source));
    EXPECT_FALSE(engine.GetPlayingFlag(source));
    EXPECT_NE(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
    uint32_t bytes = 0;
    ASSERT_EQ(data->ReadBlock(bytes), Data::Ok);
    EXPECT_EQ(std::vector<uint8_t>(data->GetPcm(), data->GetPcm() + bytes), SamplesFrom(path, 1600, 800));
    ASSERT_EQ(data->Rewind(), Data::Ok);
    // Rewind of a playing stream plays on.
    ASSERT_TRUE(engine.Play(source));
    EXPECT_TRUE(engine.Rewind(source));
    EXPECT_TRUE(engine.IsPlaying(source));
    EXPECT_TRUE(engine.GetPlayingFlag(source));
}

TEST_F(SoundEngineTest, LoopingStreamWrapsAndPlaysOn)
{
    constexpr double Seconds = 0.2;
    Data* data = engine.LoadStream(WavOfSeconds("loop.wav", Seconds), 0.05f, 2);
    ASSERT_NE(data, nullptr);
    Source* source = engine.CreateSource(data, true, true);
    ASSERT_TRUE(engine.Play(source));
    const double until = Core::HighResolutionTime() + 4 * Seconds * 1000.0;
    // On a loaded machine a pass may come late and the source run dry for a moment; the stream restarts it, so
    // the engine's playing flag, not the device's state at one instant, tells that the stream goes on.
    WaitFor([&] { return !engine.GetPlayingFlag(source) || Core::HighResolutionTime() > until; });
    EXPECT_TRUE(engine.GetPlayingFlag(source));
    EXPECT_TRUE(WaitFor([&] { return engine.IsPlaying(source); }));
    // Looping off: the stream now ends.
    EXPECT_TRUE(source->SetLooping(false));
    EXPECT_TRUE(WaitFor([&] { return !engine.GetPlayingFlag(source); }));
}

TEST_F(SoundEngineTest, IntroPlaysOnceThenOnlyTheLoopPartRepeats)
{
    Data* introLoop = engine.LoadStatic(WavOfSeconds("music.wav", 0.2), 0.5f);
    Data* effect = engine.LoadStatic(WavOfSeconds("effect.wav", 0.05), 0.0f);
    ASSERT_NE(introLoop, nullptr);
    ASSERT_NE(effect, nullptr);
    // Several intro-and-loop sounds among other sources: every one is visited by each pass.
    std::vector<Source*> loops;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(engine.CreateSource(effect, true, false), nullptr);
        loops.push_back(engine.CreateSource(introLoop, true, true));
        ASSERT_NE(loops.back(), nullptr);
        ASSERT_TRUE(engine.Play(loops.back()));
    }
    for (Source* source : loops) {
        EXPECT_TRUE(WaitFor(
            [&] { return SourceInt(source, AL_BUFFERS_QUEUED) == 1 && SourceInt(source, AL_LOOPING) == AL_TRUE; }));
        EXPECT_TRUE(engine.IsPlaying(source));
    }
    // Stopped, the sound starts again with its intro.
    ASSERT_TRUE(engine.Stop(loops[0]));
    EXPECT_EQ(SourceInt(loops[0], AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(SourceInt(loops[0], AL_LOOPING), AL_FALSE);
    ASSERT_TRUE(engine.Play(loops[0]));
    EXPECT_TRUE(WaitFor([&] { return SourceInt(loops[0], AL_BUFFERS_QUEUED) == 1; }));
}

TEST_F(SoundEngineTest, ReleaseAllDropsEverySourceAndSound)
{
    const Core::String path = WavOfSeconds("all.wav", 1.0);
    Data* whole = engine.LoadStatic(path, 0.0f);
    Data* stream = engine.LoadStream(path, 0.05f, 2);
    ASSERT_NE(engine.CreateSource(whole, true, false), nullptr);
    Source* playing = engine.CreateSource(stream, false, true);
    ASSERT_TRUE(engine.Play(playing));
    engine.ReleaseAll();
    EXPECT_EQ(engine.GetSourceCount(), 0u);
    EXPECT_EQ(engine.GetSoundDataCount(), 0u);
    EXPECT_EQ(engine.FindCached(path, 0.0f), nullptr);
    ASSERT_NE(engine.LoadStatic(path, 0.0f), nullptr);
}

// A source that was released, on its own or with all others, is refused by every operation that takes one;
// none of them reads the freed record.
TEST_F(SoundEngineTest, ReleasedSourcesAreRefusedEverywhere)
{
    Data* data = engine.LoadStatic(WavOfSeconds("released.wav", 2.0), 0.0f);
    ASSERT_NE(data, nullptr);
    Source* released = engine.CreateSource(data, true, false);
    Source* dropped = engine.CreateSource(data, true, true);
    ASSERT_TRUE(engine.Play(released));
    ASSERT_TRUE(engine.Play(dropped));
    const auto expectRefused = [&](Source* source) {
        EXPECT_FALSE(engine.IsPlaying(source));
        EXPECT_FALSE(engine.GetPlayingFlag(source));
        EXPECT_FALSE(engine.Pause(source));
        EXPECT_FALSE(engine.Rewind(source));
        EXPECT_FALSE(engine.Stop(source));
        EXPECT_FALSE(engine.Play(source));
        EXPECT_FALSE(engine.ReleaseSource(source));
    };
    ASSERT_TRUE(engine.ReleaseSource(released));
    {
        SCOPED_TRACE("released");
        expectRefused(released);
    }
    EXPECT_TRUE(engine.IsPlaying(dropped));
    engine.ReleaseAll();
    {
        SCOPED_TRACE("after ReleaseAll");
        expectRefused(dropped);
    }
    SCOPED_TRACE("null");
    expectRefused(nullptr);
}

TEST_F(SoundEngineTest, HandlesResolveOnlyWhileTheirRecordIsHeld)
{
    const Core::String path = WavOfSeconds("handles.wav", 0.5);
    Data* data = engine.LoadStatic(path, 0.0f);
    ASSERT_NE(data, nullptr);
    Source* source = engine.CreateSource(data, true, false);
    ASSERT_NE(source, nullptr);
    const SoundEngine::SourceHandle sourceHandle = engine.HandleOf(source);
    const SoundEngine::DataHandle dataHandle = engine.HandleOf(data);
    EXPECT_EQ(engine.Resolve(sourceHandle), source);
    EXPECT_EQ(engine.Resolve(dataHandle), data);
    Source stranger;
    EXPECT_TRUE(engine.HandleOf(&stranger).IsEmpty());
    EXPECT_TRUE(engine.HandleOf(static_cast<Data*>(nullptr)).IsEmpty());
    EXPECT_EQ(engine.Resolve(SoundEngine::SourceHandle()), nullptr);

    ASSERT_TRUE(engine.ReleaseSource(source));
    EXPECT_EQ(engine.Resolve(sourceHandle), nullptr);
    // Later records may take the freed address (the allocator decides); the old handle stays unresolved.
    for (int i = 0; i < 16; ++i) {
        Source* later = engine.CreateSource(data, true, false);
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(engine.Resolve(sourceHandle), nullptr);
        EXPECT_EQ(engine.Resolve(engine.HandleOf(later)), later);
        ASSERT_TRUE(engine.ReleaseSource(later));
    }
    engine.ReleaseAll();
    EXPECT_EQ(engine.Resolve(dataHandle), nullptr);
    for (int i = 0; i < 16; ++i) {
        Data* reloaded = engine.LoadStream(path, 0.05f, 2);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(engine.Resolve(dataHandle), nullptr);
        EXPECT_EQ(engine.Resolve(engine.HandleOf(reloaded)), reloaded);
        engine.ReleaseAll();
    }
}

// The main thread's calls interleave with the streaming thread's passes and decoding without a deadlock, and
// every source ends in a state its calls explain.
TEST_F(SoundEngineTest, CallsFromTheMainThreadInterleaveWithTheStreamingThread)
{
    constexpr int Rounds = 600;
    const Core::String music(SoundTest::WriteFile("busy.ogg", SoundTest::MakeOgg({0.5f, 0.5f}, 22050, 22050)));
    Data* effect = engine.LoadStatic(WavOfSeconds("busy.wav", 0.05), 0.0f);
    ASSERT_NE(effect, nullptr);
    std::vector<Source*> streams;
    for (int i = 0; i < 2; ++i) {
        streams.push_back(engine.CreateSource(engine.LoadStream(music, 0.02f, 3), true, i == 0));
        ASSERT_NE(streams.back(), nullptr);
    }
    for (int round = 0; round < Rounds; ++round) {
        Source* stream = streams[size_t(round % 2)];
        switch (round % 5) {
        case 0:
            engine.Play(stream);
            break;
        case 1:
            engine.Rewind(stream);
            break;
        case 2:
            engine.Play(engine.CreateSource(effect, true, false));
            break;
        case 3:
            engine.Stop(stream);
            break;
        default:
            engine.Play(stream);
            break;
        }
        if (round % 50 == 49) {
            EXPECT_TRUE(engine.ReleaseSource(stream));
            streams[size_t(round % 2)] = engine.CreateSource(engine.LoadStream(music, 0.02f, 3), true, true);
            ASSERT_NE(streams[size_t(round % 2)], nullptr);
        }
        PAL::SleepMilliseconds(1);
    }
    for (Source* stream : streams) {
        EXPECT_TRUE(engine.Stop(stream));
        EXPECT_FALSE(engine.GetPlayingFlag(stream));
        EXPECT_FALSE(engine.IsPlaying(stream));
    }
    engine.ReleaseAll();
    EXPECT_EQ(engine.GetSourceCount(), 0u);
}

// The main thread sets values and reads states while the streaming thread refills streams and watches sources
// and the read-ahead threads decode. OpenAL has one error state for all of them: no call may take another
// thread's error for its own, nor lose its own error to another thread. So a value OpenAL refuses is refused
// and the stored one kept, a paused stream is never taken for an ended one (and restarted), and a playing sound
// is never stopped. The main thread also raises errors of its own outside the engine, as any other OpenAL user
// would.
TEST(SoundEngineThreads, NoThreadTakesAnothersOpenALError)
{
    constexpr int Rounds = 8000;
    constexpr int ReadAheadEvery = 500;  // rounds between two read-ahead requests
    constexpr int PausedCount = 4;
    constexpr int PlayingCount = 4;
    constexpr int ReadAheadFiles = 6;
    const float nan = std::nanf("");
    const float infinity = HUGE_VALF;
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, 1));
    const Core::String music(SoundTest::WriteFile("errors.ogg", SoundTest::MakeOgg({0.5f, 0.5f}, 22050, 44100)));
    Data* effect = engine.LoadStatic(WavOfSeconds("errors.wav", 0.5), 0.0f);
    ASSERT_NE(effect, nullptr);
    std::vector<Source*> paused;
    std::vector<Source*> playing;
    for (int i = 0; i < PausedCount; ++i) {
        paused.push_back(engine.CreateSource(engine.LoadStream(music, 0.02f, 3), true, true));
        ASSERT_NE(paused.back(), nullptr);
        ASSERT_TRUE(engine.Play(paused.back()));
        ASSERT_TRUE(engine.Pause(paused.back()));
    }
    for (int i = 0; i < PlayingCount; ++i) {
        // Looping streams and looping single sounds: neither ends by itself.
        Data* data = i % 2 == 0 ? engine.LoadStream(music, 0.02f, 3) : effect;
        playing.push_back(engine.CreateSource(data, true, true));
        ASSERT_NE(playing.back(), nullptr);
        ASSERT_TRUE(engine.Play(playing.back()));
    }
    std::vector<Core::String> readAhead[2];
    for (int i = 0; i < ReadAheadFiles; ++i)
        for (int list = 0; list < 2; ++list)
            readAhead[list].emplace_back(SoundTest::WriteFile(
                "ahead" + std::to_string(list) + std::to_string(i) + ".ogg", SoundTest::MakeOgg({0.5f}, 22050, 22050)));

    Source* target = playing[1];
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        if (round % ReadAheadEvery == 0)
            engine.ReadAheadWhole(readAhead[(round / ReadAheadEvery) % 2], 1u << 20);
        const float gain = round % 2 == 0 ? 0.5f : 0.25f;
        const float pitch = round % 2 == 0 ? 1.5f : 0.75f;
        ASSERT_TRUE(target->SetGain(gain));
        ASSERT_TRUE(target->SetPitch(pitch));
        for (float refused : {-1.0f, nan, infinity}) {
            ASSERT_FALSE(target->SetGain(refused));
            ASSERT_FALSE(target->SetReferenceDistance(refused));
        }
        for (float refused : {0.0f, -1.0f, nan, infinity})
            ASSERT_FALSE(target->SetPitch(refused));
        ASSERT_FALSE(target->SetPosition(Math::Vector3D(0.0f, nan, 0.0f)));
        ASSERT_FALSE(engine.SetMasterVolume(-1.0f));
        ASSERT_EQ(target->GetGain(), gain);
        ASSERT_EQ(target->GetPitch(), pitch);
        // Another OpenAL user's errors, raised without the engine's knowledge.
        for (const Source* source : paused)
            alSourcef(source->GetName(), AL_GAIN, -1.0f);
        for (const Source* source : playing)
            alSourcef(source->GetName(), AL_PITCH, -1.0f);

        Source* still = paused[size_t(round % PausedCount)];
        ASSERT_FALSE(engine.IsPlaying(still));
        ASSERT_TRUE(engine.GetPlayingFlag(still));
        ASSERT_EQ(SourceInt(still, AL_SOURCE_STATE), AL_PAUSED);
        Source* busy = playing[size_t(round % PlayingCount)];
        ASSERT_TRUE(engine.GetPlayingFlag(busy));
    }
    // Everything still plays as it did: nothing was restarted or stopped behind the engine's back.
    for (Source* source : paused)
        EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    for (Source* source : playing)
        EXPECT_TRUE(engine.GetPlayingFlag(source));
    EXPECT_EQ(engine.GetMasterVolume(), 1.0f);
}

TEST_F(SoundEngineTest, ListenerAndDistanceModel)
{
    EXPECT_TRUE(engine.SetDistanceModel(9));  // stored, OpenAL untouched
    EXPECT_EQ(engine.GetDistanceModel(), 9);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    EXPECT_TRUE(engine.SetDistanceModel(3));
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
    EXPECT_TRUE(engine.SetMasterVolume(0.5f));
    EXPECT_FALSE(engine.SetMasterVolume(-1.0f));
    EXPECT_EQ(engine.GetMasterVolume(), 0.5f);
    EXPECT_TRUE(engine.SetListenerPosition(Math::Vector3D(1.0f, 2.0f, 3.0f)));
    ALfloat position[3] = {};
    alGetListenerfv(AL_POSITION, position);
    EXPECT_EQ(position[2], 3.0f);
}

// A pass that comes after both the intro and the loop part have ended starts the loop part again alone.
TEST(SoundEngineLatePass, RestartsTheLoopPartOfAnEndedIntroLoopSound)
{
    constexpr int32_t SlowPollMilliseconds = 400;
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, SlowPollMilliseconds));
    Data* data = engine.LoadStatic(WavOfSeconds("late.wav", 0.06), 0.5f);
    ASSERT_NE(data, nullptr);
    Source* source = engine.CreateSource(data, true, true);
    // Start right after a pass, so the sound ends long before the next one.
    const uint64_t passes = engine.GetPassTimes().passes;
    ASSERT_TRUE(WaitFor([&] { return engine.GetPassTimes().passes > passes; }));
    ASSERT_TRUE(engine.Play(source));
    ASSERT_TRUE(WaitFor([&] { return SourceInt(source, AL_SOURCE_STATE) == AL_STOPPED; }));
    EXPECT_TRUE(WaitFor([&] {
        return engine.IsPlaying(source) && SourceInt(source, AL_BUFFERS_QUEUED) == 1 &&
               SourceInt(source, AL_LOOPING) == AL_TRUE;
    }));
    EXPECT_TRUE(engine.GetPlayingFlag(source));
}

// A stream whose queue ran dry before the pass refilled it plays on from the refilled buffers.
TEST(SoundEngineLatePass, RestartsAStarvedStream)
{
    constexpr int32_t SlowPollMilliseconds = 300;
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, SlowPollMilliseconds));
    Data* data = engine.LoadStream(WavOfSeconds("starved.wav", 3.0), 0.02f, 2);
    ASSERT_NE(data, nullptr);
    Source* source = engine.CreateSource(data, true, false);
    ASSERT_TRUE(engine.Play(source));
    ASSERT_TRUE(WaitFor([&] { return SourceInt(source, AL_SOURCE_STATE) == AL_STOPPED; }));
    EXPECT_TRUE(engine.GetPlayingFlag(source));
    EXPECT_TRUE(WaitFor([&] { return engine.IsPlaying(source); }));
}

// The streaming thread is joined every time, also while streams play.
TEST(SoundEngineLifetime, StartsAndStopsAThousandTimes)
{
    constexpr int Cycles = 1000;
    constexpr int PlayEvery = 25;
    const Core::String path = WavOfSeconds("cycle.wav", 0.5);
    for (int i = 0; i < Cycles; ++i) {
        SoundEngine engine;
        ASSERT_TRUE(engine.Initialize(-1, 1));
        if (i % PlayEvery == 0) {
            Source* source = engine.CreateSource(engine.LoadStream(path, 0.01f, 2), true, true);
            ASSERT_TRUE(engine.Play(source));
            ASSERT_TRUE(WaitFor([&] { return engine.GetPassTimes().passes > 2; }));
        }
    }
}

// Opened on a worker: the engine waits for the device at its first use and is then what Initialize makes.
TEST(SoundEngineDeferredOpening, BecomesUsableAndPlaysAtItsFirstUse)
{
    SoundEngine engine;
    ASSERT_TRUE(engine.BeginInitialize(-1, FastPollMilliseconds));
    EXPECT_TRUE(engine.IsOpening());
    EXPECT_FALSE(engine.BeginInitialize(-1, FastPollMilliseconds));  // waits, then finds it initialised
    EXPECT_FALSE(engine.IsOpening());
    EXPECT_TRUE(engine.IsInitialized());
    EXPECT_FALSE(engine.Initialize(-1, FastPollMilliseconds));
    EXPECT_FALSE(engine.GetVendor().empty());
    EXPECT_GT(engine.GetSpeedOfSound(), 0.0f);
    EXPECT_EQ(engine.GetSourceCount(), 1u);  // the engine's own
    engine.Shutdown();

    // The first use is a load: the sound plays to its end, cleared by the streaming thread.
    ASSERT_TRUE(engine.BeginInitialize(-1, FastPollMilliseconds));
    Source* source = engine.CreateSource(engine.LoadStatic(WavOfSeconds("deferred.wav", 0.05), 0.0f), true, false);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(engine.IsOpening());
    EXPECT_EQ(engine.GetSourceCount(), 2u);
    ASSERT_TRUE(engine.Play(source));
    EXPECT_TRUE(WaitFor([&] { return !engine.GetPlayingFlag(source); }));
}

// Listener settings made while the device opens end as the same calls would have with the device open from the
// start: the last accepted volume and kind hold. (Without a device: SoundEngineWithoutDevice.)
TEST(SoundEngineDeferredOpening, ListenerSettingsMadeMeanwhileTakeEffectWhenOpen)
{
    struct Case {
        const char* name;
        std::vector<float> volumes;
        std::vector<int32_t> models;
        float volume;
        int32_t model;
        ALint alModel;
    };
    const Case cases[] = {
        {"refused volumes ignored", {0.5f, -1.0f, std::nanf("")}, {9, 3}, 0.5f, 3, AL_LINEAR_DISTANCE},
        {"unlisted kind last", {2.0f}, {3, 9}, 2.0f, 9, AL_LINEAR_DISTANCE},
        {"none", {}, {}, 1.0f, 2, AL_INVERSE_DISTANCE_CLAMPED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEngine engine;
        ASSERT_TRUE(engine.BeginInitialize(-1, FastPollMilliseconds));
        for (float volume : c.volumes)
            EXPECT_TRUE(engine.SetMasterVolume(volume));
        for (int32_t model : c.models)
            EXPECT_TRUE(engine.SetDistanceModel(model));
        EXPECT_TRUE(engine.IsOpening());
        EXPECT_TRUE(engine.FinishInitialize());
        EXPECT_EQ(engine.GetMasterVolume(), c.volume);
        EXPECT_EQ(engine.GetDistanceModel(), c.model);
        ALfloat gain = 0.0f;
        alGetListenerf(AL_GAIN, &gain);
        EXPECT_EQ(gain, c.volume);
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), c.alModel);
    }
}

// An engine that ends while its device is still opening waits for the worker and closes what it opened.
TEST(SoundEngineDeferredOpening, EndsCleanlyWhileOpening)
{
    for (int i = 0; i < 20; ++i) {
        SoundEngine engine;
        ASSERT_TRUE(engine.BeginInitialize(-1, 1));
    }
}

// With no audio device the engine reports failure and every operation stays harmless.
TEST(SoundEngineWithoutDevice, ReportsFailureAndStaysSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Core::String path = WavOfSeconds("silent.wav", 0.1);
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            bool ok = true;
            {
                SoundEngine engine;
                ok = ok && !engine.Initialize(-1, 30) && !engine.IsInitialized();
                // Opened on a worker: the same failure, seen at the first use.
                // Opened on a worker: the same failure, seen at the first use. Of the settings made meanwhile only
                // a kind that needs no OpenAL call is kept, as without a device from the start.
                ok = ok && engine.BeginInitialize(-1, 30) && engine.SetMasterVolume(0.5f) &&
                     engine.SetDistanceModel(9) && engine.SetDistanceModel(3);
                ok = ok && !engine.FinishInitialize() && !engine.IsInitialized() && !engine.IsOpening();
                ok = ok && engine.GetMasterVolume() == 1.0f && engine.GetDistanceModel() == 9;
                ok = ok && engine.BeginInitialize(-1, 30) && engine.SetDistanceModel(4) && !engine.IsInitialized();
                ok = ok && engine.GetDistanceModel() == 9;
                Data* data = engine.LoadSound(path, 1000000);
                ok = ok && data == nullptr && engine.LoadStream(path, 0.05f, 2) == nullptr;
                Source* source = engine.CreateSource(data, true, false);
                ok = ok && source == nullptr && !engine.Play(source) && !engine.Stop(source);
                engine.ReleaseAll();
                engine.Shutdown();
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Without a device the libraries below OpenAL print nothing of their own: the engine says it in one line, naming
// what alsa-lib found. An ALSA output that names no existing device fails alike on every machine.
TEST(SoundEngineWithoutDevice, SaysSoInOneLineOfItsOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = "[alsa]\ndevice=zan-no-such-pcm\n";
    const std::string config = SoundTest::WriteFile("no-device.conf", std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EXIT(
        {
            setenv("ALSOFT_CONF", config.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "alsa", 1);
            unsetenv("ALSOFT_LOGLEVEL");
            bool failed = false;
            {
                SoundEngine engine;
                failed = !engine.Initialize(-1, 30);
            }
            std::exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^sound: no audio device \\([^\n]*: Unknown PCM zan-no-such-pcm\\); the game plays silent\n$");
}

}  // namespace
