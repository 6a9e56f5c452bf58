// Baking the game's sounds, as the build does once for every build of the media tool: synthesis (render and level)
// of every sound alone, and synthesis with encoding; the share of encoding is their difference. Counters: the
// seconds of audio made and the bytes of the files. Run it on one core (taskset -c N) to read the build's cost.

#include "tools/media/Media_GameSounds.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

double AudioSeconds(const Media::SampleBuffer& buffer)
{
    return buffer.rate == 0 ? 0.0 : double(buffer.Frames()) / buffer.rate;
}

void BM_RenderGameSounds(benchmark::State& state)
{
    double seconds = 0.0;
    for (auto _ : state) {
        seconds = 0.0;
        for (const Media::GameSound& sound : Media::GameSounds()) {
            Media::SampleBuffer buffer(Media::EffectRate, 1, 0.0, false);
            std::string error;
            if (!Media::RenderGameSound(sound, buffer, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(buffer.samples.data());
            seconds += AudioSeconds(buffer);
        }
    }
    state.counters["sounds"] = double(Media::GameSounds().size());
    state.counters["audio_seconds"] = seconds;
}
BENCHMARK(BM_RenderGameSounds)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BakeGameSounds(benchmark::State& state)
{
    double bytes = 0.0;
    for (auto _ : state) {
        bytes = 0.0;
        for (const Media::GameSound& sound : Media::GameSounds()) {
            std::vector<std::uint8_t> file;
            std::string error;
            if (!Media::BakeGameSound(sound, file, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(file.data());
            bytes += double(file.size());
        }
    }
    state.counters["sounds"] = double(Media::GameSounds().size());
    state.counters["file_bytes"] = bytes;
}
BENCHMARK(BM_BakeGameSounds)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
