// The whole game's memory: the real game (MyGame with its level factory, the generated media, a 1024 x 768 window
// with the real OpenGL renderer, vsync and frame lock off) played once by the script of the CI play
// tests/plays/whole_game.play, frame for frame, in a process of its own that runs nothing before it. Needs an X
// display (run under xvfb-run). Mesa's llvmpipe with two threads unless the environment says otherwise
// (GALLIUM_DRIVER, LP_NUM_THREADS), as the game's memory is measured:
//
//   LP_NUM_THREADS=2 xvfb-run -a -s "-noreset -screen 0 1024x768x24" build/release/bench/bench_memory
//
// After every frame the kernel's high-water mark of the process's resident memory is read and set back to what is
// resident then (/proc/self/clear_refs), so each frame's peak counts, the frame that builds a level counting for
// that level. The counters give the whole run's peak (peak_mib), each level's over all its visits
// (<level>_peak_mib), and the slowest frame of each change into a level, over all its visits (<level>_change_ms):
// the frame that builds it and the ChangeFrames after it, when its first drawn frames store what a first draw
// stores. Frames are timed from the start of the loop turn to the end of their GL work (glFinish); memory is read
// outside that time. Where the mark cannot be set back, each level's peak is the resident memory after its frames
// (per_frame_peaks 0). The smoke run plays the first SmokeFrames frames only.

#include "bench/BenchSupport.h"
#include "bench/WholeGamePlay.h"
#include "core/Core_Startup.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/tables/Sugarloom_LevelTable.h"
#include "window/PAL_SdlBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int SmokeFrames = 50;  // the splash, skipped at frame 30, and the title, built at frame 48
constexpr int ChangeFrames = 3;  // the frame without an update after a change, then the first two drawn
constexpr double KibPerMib = 1024.0;

// Set before anything opens the sound device or the GL driver.
const bool environment = [] {
    return setenv("ALSOFT_DRIVERS", "null", 0) == 0 && setenv("GALLIUM_DRIVER", "llvmpipe", 0) == 0 &&
           setenv("LP_NUM_THREADS", "2", 0) == 0;
}();

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when it cannot be read.
double StatusKib(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0.0;
    char line[256];
    double value = 0.0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtod(line + length + 1, nullptr);
            break;
        }
    }
    std::fclose(status);
    return value;
}

// Sets the high-water mark back to the resident memory now; false where the kernel does not allow it.
bool ResetPeak()
{
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (file == nullptr)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}

struct LevelRecord {
    double peakKib = 0.0;
    double changeMilliseconds = 0.0;
    bool met = false;
};

void WholeGameMemory(benchmark::State& state)
{
    std::vector<Autoplay::Action> actions;
    int frames = 0;
    if (!Bench::ReadWholeGamePlay(state, SmokeFrames, actions, frames))
        return;
    PAL::SdlBackend system;
    if (!Bench::StartVideo(state, system))
        return;
    std::array<LevelRecord, MyGame::LevelCount> levels{};
    bool perFramePeaks = ResetPeak();
    double wholePeakKib = 0.0;
    std::size_t changes = 0;
    bool running = true;
    for (auto _ : state) {
        std::uint32_t seenGeneration = 0;
        int changeFramesLeft = 0;
        const double total =
            Bench::PlayWholeGame(actions, frames, running, [&](const MyGame& game, double milliseconds) {
                const double peakKib = StatusKib(perFramePeaks ? "VmHWM" : "VmRSS");
                perFramePeaks = perFramePeaks && ResetPeak();
                wholePeakKib = std::max(wholePeakKib, peakKib);
                const std::uint32_t level = game.GetCurrentLevelIndex();
                if (game.GetCurrentLevel() == nullptr || level >= levels.size())
                    return;
                if (game.GetLevelGeneration() != seenGeneration) {
                    seenGeneration = game.GetLevelGeneration();
                    changeFramesLeft = ChangeFrames + 1;
                    ++changes;
                }
                LevelRecord& record = levels[level];
                record.met = true;
                record.peakKib = std::max(record.peakKib, peakKib);
                if (changeFramesLeft > 0) {
                    --changeFramesLeft;
                    record.changeMilliseconds = std::max(record.changeMilliseconds, milliseconds);
                }
            });
        state.SetIterationTime(total / 1000.0);
    }
    if (!running)
        state.SkipWithError("the game stopped during the run");
    for (std::uint32_t level = 0; level < levels.size(); ++level) {
        if (!levels[level].met)
            continue;
        const std::string name = LevelTable::Levels[level].name;
        state.counters[name + "_peak_mib"] = levels[level].peakKib / KibPerMib;
        state.counters[name + "_change_ms"] = levels[level].changeMilliseconds;
    }
    state.counters["peak_mib"] = wholePeakKib / KibPerMib;
    state.counters["levels"] = static_cast<double>(changes);
    state.counters["per_frame_peaks"] = perFramePeaks ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(WholeGameMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    Core::Startup startup;
    Bench::BoxScratchList boxes;
    return environment ? Bench::RunBenchmarks(argc, argv) : 1;
}
