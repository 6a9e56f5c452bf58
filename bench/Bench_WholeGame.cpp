// The whole game in bench_stage, beside the standing frames of Bench_Stage.cpp: the real game (MyGame with its level
// factory, the generated media, a 1024 x 768 window with the real OpenGL renderer, vsync and frame lock off) played
// by the script of the CI play tests/plays/whole_game.play, frame for frame with the same keys, buttons and pointer
// moves, for the frame budget in its header: the splash, the title, the story, the five stages each left through
// the presentation shortcut, the stage-clear map after each, the ending and back to the title. Needs an X display
// (run under xvfb-run).
//
// One benchmark iteration is the whole run. Every frame is timed from the start of the loop turn to the end of its
// GL work (glFinish) and counted for the level current after it: a level change happens at the start of an
// update, which then runs the new level, so a level's slowest frame is usually the one that built it. The counters
// give, per level met, its slowest frame (<level>_max_ms) and the 99th percentile of its frames (<level>_p99_ms),
// over every visit (the stage-clear map's five). The game's clock moves exactly 1/60 s per frame, as in the play,
// so the run is the same whatever the machine's speed; `frames` and `levels` show when a run did less. peak_rss_mib
// is the process's peak resident memory after the run. The smoke run plays the first SmokeFrames frames only.

#include "bench/BenchStats.h"
#include "bench/BenchSupport.h"
#include "bench/WholeGamePlay.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/tables/Sugarloom_LevelTable.h"
#include "window/PAL_SdlBackend.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int SmokeFrames = 50;  // the splash, skipped at frame 30, and the title, built at frame 48
constexpr std::uint32_t EndingLevel = 11;

void WholeGame(benchmark::State& state)
{
    std::vector<Autoplay::Action> actions;
    int frames = 0;
    if (!Bench::ReadWholeGamePlay(state, SmokeFrames, actions, frames))
        return;
    PAL::SdlBackend system;
    if (!Bench::StartVideo(state, system))
        return;
    std::array<std::vector<double>, MyGame::LevelCount> perLevel;
    std::vector<std::uint32_t> trace;
    bool running = true;
    for (auto _ : state) {
        for (std::vector<double>& samples : perLevel)
            samples.clear();
        trace.clear();
        std::uint32_t seenGeneration = 0;
        const double total =
            Bench::PlayWholeGame(actions, frames, running, [&](const MyGame& game, double milliseconds) {
                const std::uint32_t level = game.GetCurrentLevelIndex();
                if (game.GetCurrentLevel() == nullptr || level >= perLevel.size())
                    return;
                perLevel[level].push_back(milliseconds);
                if (game.GetLevelGeneration() != seenGeneration) {
                    seenGeneration = game.GetLevelGeneration();
                    trace.push_back(level);
                }
            });
        state.SetIterationTime(total / 1000.0);
    }
    if (!running)
        state.SkipWithError("the game stopped during the run");
    else if (!Bench::SmokeRun() && std::find(trace.begin(), trace.end(), EndingLevel) == trace.end())
        state.SkipWithError("the run did not reach the ending");
    std::size_t played = 0;
    for (std::uint32_t level = 0; level < perLevel.size(); ++level) {
        if (perLevel[level].empty())
            continue;
        played += perLevel[level].size();
        const std::string name = LevelTable::Levels[level].name;
        state.counters[name + "_max_ms"] = *std::max_element(perLevel[level].begin(), perLevel[level].end());
        state.counters[name + "_p99_ms"] = Bench::Percentile(perLevel[level], 0.99);
    }
    state.counters["frames"] = static_cast<double>(played);
    state.counters["levels"] = static_cast<double>(trace.size());
    rusage usage{};
    state.counters["peak_rss_mib"] = getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss / 1024.0 : 0.0;
}

}  // namespace

BENCHMARK(WholeGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
