// Baking the game's media as the build does. The sounds, baked once for every change of the synthesiser: synthesis
// (render and level) of every sound alone, and synthesis with encoding; the share of encoding is their difference.
// The resource tree, baked for every change of the media tool or the content rows: every sheet drawn and written,
// the fonts, icon, particle texture, collision-layer files and test media, the sounds copied in. Counters: the
// seconds of audio made, the bytes of the files, the threads the tree's bake used (every processor this process may
// run on, so `taskset -c 2,3` reads the cost on two cores).

#include "tools/media/Media_GameSounds.h"
#include "tools/media/Media_ResourceTree.h"
#include "tools/media/Media_SheetBaker.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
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

// A scratch folder of this process, removed when the program ends.
class Scratch {
public:
    Scratch() : folder(std::filesystem::temp_directory_path() / ("bench_media_" + std::to_string(::getpid()))) {}
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::filesystem::path folder;
};

void BM_BakeResourceTree(benchmark::State& state)
{
    static Scratch scratch;
    const std::string sounds = (scratch.folder / "GameSounds").string();
    const std::string tree = (scratch.folder / "Resources").string();
    std::string error;
    if (!std::filesystem::exists(sounds) && !Media::WriteGameSounds(sounds, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int threads = Media::UsableProcessors();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove_all(tree, ignored);
        state.ResumeTiming();
        if (!Media::BakeResourceTree(tree, ZAN_TRUETYPE_FOLDER, sounds, threads, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["threads"] = threads;
    state.counters["tree_bytes"] = double(Media::FolderBytes(tree));
    state.counters["sheet_bytes"] = double(Media::FolderBytes(tree + "/Animations"));
}
BENCHMARK(BM_BakeResourceTree)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
