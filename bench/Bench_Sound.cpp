// Sound benchmarks on OpenAL Soft's null output.
//
// Ogg decoding: a whole load through the engine's reader against a plain ov_read loop over the same bytes;
// compare the two times (bytes_per_second) as a ratio. Streaming: with two streams and 17 static sources
// playing, how long each streaming pass holds the source lock (the wait of a main-thread Play at worst); the
// time column is the longest hold, in manual time.

#include "bench/BenchSupport.h"
#include "sound/Sound_Engine.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include "tests/sound/SoundTestFiles.h"

#include "platform/PAL_Clock.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr long DecodeRate = 44100;
constexpr uint32_t DecodeSeconds = 10;
constexpr uint32_t StaticSources = 17;
constexpr uint32_t Streams = 2;
constexpr uint32_t PlayMilliseconds = 2000;      // real time per iteration: four half-second blocks a stream
constexpr uint32_t SmokePlayMilliseconds = 100;  // the smoke run's: a few 30 ms streaming passes

// The benchmarks always mix into the null output, whatever device the machine has.
const bool nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

const std::vector<uint8_t>& StereoOgg()
{
    static const std::vector<uint8_t> file =
        SoundTest::MakeOgg({0.5f, 0.4f}, DecodeRate, DecodeSeconds * uint32_t(DecodeRate));
    return file;
}

struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t MemoryRead(void* target, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<Memory*>(source);
    const size_t items = std::min(count, (memory->bytes->size() - memory->position) / size);
    std::memcpy(target, memory->bytes->data() + memory->position, items * size);
    memory->position += items * size;
    return items;
}

void BM_OggDecodePlainLoop(benchmark::State& state)
{
    const std::vector<uint8_t>& file = StereoOgg();
    std::vector<char> buffer(DecodeRate * 4);
    size_t decoded = 0;
    for (auto _ : state) {
        Memory memory{&file, 0};
        OggVorbis_File stream;
        const ov_callbacks callbacks = {&MemoryRead, nullptr, nullptr, nullptr};
        if (ov_open_callbacks(&memory, &stream, nullptr, 0, callbacks) != 0) {
            state.SkipWithError("ov_open_callbacks failed");
            return;
        }
        int section = 0;
        long got = 0;
        decoded = 0;
        while ((got = ov_read(&stream, buffer.data(), int(buffer.size()), 0, 2, 1, &section)) > 0)
            decoded += size_t(got);
        benchmark::DoNotOptimize(buffer.data());
        ov_clear(&stream);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decoded));
}
BENCHMARK(BM_OggDecodePlainLoop)->Unit(benchmark::kMillisecond);

void BM_OggDecodeEngineLoad(benchmark::State& state)
{
    SoundEngine::BindOggDecoder();
    const Core::String name("bench.ogg");
    size_t decoded = 0;
    for (auto _ : state) {
        SoundEngine::SoundData data;
        if (data.LoadAllBytes(name, StereoOgg()) != SoundEngine::SoundData::Ok) {
            state.SkipWithError("load failed");
            break;
        }
        decoded = data.GetFormat().dataSize;
        benchmark::DoNotOptimize(data.GetPcm());
    }
    SoundEngine::ReleaseOggDecoder();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decoded));
}
BENCHMARK(BM_OggDecodeEngineLoad)->Unit(benchmark::kMillisecond);

void BM_StreamPassLockHold(benchmark::State& state)
{
    SoundEngine engine;
    if (!nullOutput || !engine.Initialize(-1, 30)) {
        state.SkipWithError("no audio output");
        return;
    }
    const Core::String music(SoundTest::WriteFile("bench_music.ogg", StereoOgg()));
    SoundTest::WavFormat wav;
    wav.frames = wav.rate / 4;
    const Core::String effect(SoundTest::WriteFile("bench_effect.wav", SoundTest::MakeWav(wav)));
    for (uint32_t i = 0; i < Streams; ++i) {
        SoundEngine::Source* source = engine.CreateSource(engine.LoadSound(music, 262144), true, true);
        if (source == nullptr || source->GetMode() != SoundEngine::Source::ModeStream || !engine.Play(source)) {
            state.SkipWithError("stream did not start");
            return;
        }
    }
    for (uint32_t i = 0; i < StaticSources; ++i) {
        SoundEngine::Source* source = engine.CreateSource(engine.LoadStatic(effect, 0.0f), true, true);
        if (source == nullptr || !engine.Play(source)) {
            state.SkipWithError("effect did not start");
            return;
        }
    }
    double maxHold = 0.0;
    double meanHold = 0.0;
    double maxDecode = 0.0;
    for (auto _ : state) {
        engine.ResetPassTimes();
        PAL::SleepMilliseconds(Bench::SmokeRun() ? SmokePlayMilliseconds : PlayMilliseconds);
        const SoundEngine::PassTimes times = engine.GetPassTimes();
        maxHold = std::max(maxHold, times.maxMilliseconds);
        maxDecode = std::max(maxDecode, times.maxDecodeMilliseconds);
        meanHold = times.passes > 0 ? times.totalMilliseconds / double(times.passes) : 0.0;
        state.SetIterationTime(times.maxMilliseconds / 1000.0);
    }
    state.counters["max_hold_ms"] = maxHold;
    state.counters["mean_hold_ms"] = meanHold;
    // Decoding ahead holds only the decode lock, which Stop, Rewind and releases wait for.
    state.counters["max_decode_ms"] = maxDecode;
}
BENCHMARK(BM_StreamPassLockHold)->UseManualTime()->Iterations(Bench::Frames(3))->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
