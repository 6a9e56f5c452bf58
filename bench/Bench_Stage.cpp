// A stage of the game as the program runs it: the game's level factory builds the stage with its own content and
// its generated collision files, in a 1024 x 768 window with the real OpenGL renderer (vsync off, no frame lock),
// and every timed iteration is one whole frame (Zantra::Game::Frame) with the player standing at its start, the
// enemies, switches and platforms running. Needs an X display (run under xvfb-run).
//
// Each frame is split as in bench_frame: update runs from the start of the frame to the scene-graph update (input,
// the level's objects, physics, collision, the contact bridge), draw from there to the end of the GL work. The
// counters give the median and the 99th percentile of each over the timed frames. The game's clock advances 1/60 s
// per frame, so the physics always steps a whole frame.
//
// The last stage is timed with its boss chasing: its opening runs in the warm-up until the boss is set chasing (the
// smoke run sets it chasing at once), and the player then stands on the far floor at x 5000 with hit points that
// never run out, so the timed frames hold the boss running and eating the doors in its way, the reinforcements
// entering above the player and their shots.
//
// FirstLevelChange times the first change from the splash screen to a level, its textures loaded afresh;
// RepeatedLevelChange the same change made again in one game.

#include "bench/BenchStats.h"
#include "bench/BenchSupport.h"
#include "core/Core_Startup.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_SceneGraph.h"
#include "framework/Zantra_Level.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/content/tables/Sugarloom_LevelTable.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/levels/Sugarloom_gameLevel5.h"
#include "game/player/Sugarloom_playerClass.h"
#include "math/Math_Vector2D.h"
#include "platform/PAL_Clock.h"
#include "window/PAL_SdlBackend.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int WarmUpFrames = 120;  // the opening fade is over and the dropped objects rest
constexpr double FrameMilliseconds = 1000.0 / 60.0;
constexpr std::uint32_t Stage3 = 6;
constexpr std::uint32_t Stage4 = 7;
constexpr std::uint32_t Stage5 = 8;
constexpr int OpeningFrameLimit = 1200;  // the last stage's opening ends after about 440 frames
const Math::Vector2D FarFloor(5000.0f, -94.0f);

// The game opens the sound device; the benchmark plays nothing.
const bool nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// The game's clock moves one frame per Frame call.
double gameClock = 0.0;
double ReadGameClock()
{
    return gameClock;
}

using WallClock = std::chrono::steady_clock;
WallClock::time_point drawStart;

// First child of the scene graph: its update is the first step of drawing.
class DrawMark : public Engine::Node {
public:
    void Update(float frameTime) override
    {
        drawStart = WallClock::now();
        Node::Update(frameTime);
    }
};

// The game's own factory; the mark goes into the scene graph before the level's nodes.
class MarkedFactory : public MyLevelFactory {
public:
    Zantra::Level* CreateLevel(std::uint32_t index) override
    {
        if (Zantra::Game* game = Zantra::Game::GetGame())
            game->GetSceneGraph()->AddChild(Core::Ptr<Engine::Node>(new DrawMark()));
        return MyLevelFactory::CreateLevel(index);
    }
};

// The last stage: the opening run to its end (or cut short by the smoke run), then the player out of the boss's
// reach with hit points that never run out. False when the boss is not chasing.
bool StartBossChase(MyGame& game)
{
    const auto* stage = dynamic_cast<const gameLevel5*>(game.GetCurrentLevel());
    for (int frame = 0; stage != nullptr && !stage->IsFightStarted() && !Bench::SmokeRun() && frame < OpeningFrameLimit;
         ++frame) {
        gameClock += FrameMilliseconds;
        game.Frame();
    }
    gigaPudding* boss = FindGameObject<gigaPudding>("gigaPudding");
    playerClass* player = FindGameObject<playerClass>("playerObject");
    if (boss == nullptr || player == nullptr)
        return false;
    boss->active = true;
    player->hitPoints = 1 << 30;
    player->SetOldPosition(FarFloor);
    return true;
}

constexpr std::uint32_t SplashLevel = 9;
constexpr int SplashFrames = 5;

void StageFrame(benchmark::State& state)
{
    const auto stage = static_cast<std::uint32_t>(state.range(0));
    PAL::SdlBackend backend;
    if (!Bench::StartVideo(state, backend))
        return;
    const Core::TimeSource previousClock = Core::GetTimeSource();
    Core::SetTimeSource(&ReadGameClock);
    {
        Engine::ApplicationSettings settings = MyGame::GameSettings();
        settings.fullScreen = false;
        settings.verticalSync = false;
        Core::Ptr<MyGame> game(new MyGame(new MarkedFactory(), settings, stage));
        for (int frame = 0; frame < Bench::Frames(WarmUpFrames); ++frame) {
            gameClock += FrameMilliseconds;
            game->Frame();
        }
        if (stage == Stage5 && !StartBossChase(*game)) {
            state.SkipWithError("the last stage's boss did not start chasing");
            game->Shutdown();
            Core::SetTimeSource(previousClock);
            return;
        }
        glFinish();  // the warm-up's queued drawing would otherwise land in the first timed frame
        std::vector<double> update;
        std::vector<double> draw;
        for (auto _ : state) {
            gameClock += FrameMilliseconds;
            const WallClock::time_point start = WallClock::now();
            game->Frame();
            glFinish();
            const WallClock::time_point end = WallClock::now();
            update.push_back(std::chrono::duration<double, std::milli>(drawStart - start).count());
            draw.push_back(std::chrono::duration<double, std::milli>(end - drawStart).count());
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
        if (game->GetCurrentLevelIndex() != stage)
            state.SkipWithError("the stage was left during the run");
        state.SetLabel(LevelTable::Levels[stage].name);
        state.counters["update_median_ms"] = Bench::Percentile(update, 0.5);
        state.counters["update_p99_ms"] = Bench::Percentile(update, 0.99);
        state.counters["draw_median_ms"] = Bench::Percentile(draw, 0.5);
        state.counters["draw_p99_ms"] = Bench::Percentile(draw, 0.99);
        game->Shutdown();
    }
    Core::SetTimeSource(previousClock);
}

// Three seconds of timed frames; the smoke run keeps the command line's minimum time.
void Timing(benchmark::internal::Benchmark* benchmark)
{
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
    if (!Bench::SmokeRun())
        benchmark->MinTime(3.0);
}

}  // namespace

BENCHMARK(StageFrame)->Arg(Stage3)->Arg(Stage4)->Arg(Stage5)->Apply(Timing);

int main(int argc, char** argv)
{
    Core::Startup startup;
    Bench::BoxScratchList boxes;
    return nullOutput ? Bench::RunBenchmarks(argc, argv) : 1;
}
namespace {

// Pages the process has faulted in since it started, none of them read from disk.
double MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// The first change to a level, as the game makes it from the splash screen: the frame that builds the level and
// loads its textures, and the frame after it that first draws them (so levels stored at the first draw are
// counted), with the GL work finished. A new game for every iteration, so no texture is cached yet. The counters are
// the process CPU time of the two frames (run with LP_NUM_THREADS=0 to count llvmpipe's work in it), the main
// thread's share of it (the rest ran on the image workers and llvmpipe's threads), the quickest change and the
// pages faulted in meanwhile (on a virtual machine each first touch of a page costs microseconds).
void FirstLevelChange(benchmark::State& state)
{
    PAL::SdlBackend backend;
    if (std::getenv("DISPLAY") == nullptr || !backend.Start()) {
        state.SkipWithError("needs an X display");
        return;
    }
    const Core::TimeSource previousClock = Core::GetTimeSource();
    Core::SetTimeSource(&ReadGameClock);
    std::vector<double> cpu;
    std::vector<double> mainThread;
    std::vector<double> wall;
    std::vector<double> faults;
    for (auto _ : state) {
        Engine::ApplicationSettings settings = MyGame::GameSettings();
        settings.fullScreen = false;
        settings.verticalSync = false;
        Core::Ptr<MyGame> game(new MyGame(new MarkedFactory(), settings, SplashLevel));
        for (int frame = 0; frame < SplashFrames; ++frame) {
            gameClock += FrameMilliseconds;
            game->Frame();
        }
        glFinish();
        game->GoToLevel(static_cast<std::uint32_t>(state.range(0)));
        const WallClock::time_point start = WallClock::now();
        const std::clock_t startCpu = std::clock();
        const double startThread = ThreadCpuMilliseconds();
        const double startFaults = MinorFaults();
        for (int frame = 0; frame < 2; ++frame) {
            gameClock += FrameMilliseconds;
            game->Frame();
        }
        glFinish();
        const WallClock::time_point end = WallClock::now();
        cpu.push_back(double(std::clock() - startCpu) * 1000.0 / CLOCKS_PER_SEC);
        mainThread.push_back(ThreadCpuMilliseconds() - startThread);
        wall.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        faults.push_back(MinorFaults() - startFaults);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        game->Shutdown();
    }
    state.counters["cpu_median_ms"] = Bench::Percentile(cpu, 0.5);
    state.counters["main_cpu_median_ms"] = Bench::Percentile(mainThread, 0.5);
    state.counters["wall_min_ms"] = Bench::Percentile(wall, 0.0);
    state.counters["faults_median"] = Bench::Percentile(faults, 0.5);
    Core::SetTimeSource(previousClock);
}

}  // namespace

namespace {

// The same change made again in one game, the level's images used before: from the level to the splash screen and
// back, the second change timed as FirstLevelChange times the first.
void RepeatedLevelChange(benchmark::State& state)
{
    PAL::SdlBackend backend;
    if (std::getenv("DISPLAY") == nullptr || !backend.Start()) {
        state.SkipWithError("needs an X display");
        return;
    }
    const Core::TimeSource previousClock = Core::GetTimeSource();
    Core::SetTimeSource(&ReadGameClock);
    std::vector<double> cpu;
    std::vector<double> mainThread;
    std::vector<double> wall;
    std::vector<double> faults;
    {
        Engine::ApplicationSettings settings = MyGame::GameSettings();
        settings.fullScreen = false;
        settings.verticalSync = false;
        Core::Ptr<MyGame> game(new MyGame(new MarkedFactory(), settings, SplashLevel));
        const auto run = [&game](int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                gameClock += FrameMilliseconds;
                game->Frame();
            }
            glFinish();
        };
        run(SplashFrames);
        for (auto _ : state) {
            game->GoToLevel(static_cast<std::uint32_t>(state.range(0)));
            run(SplashFrames);
            game->GoToLevel(SplashLevel);
            run(SplashFrames);
            game->GoToLevel(static_cast<std::uint32_t>(state.range(0)));
            const WallClock::time_point start = WallClock::now();
            const std::clock_t startCpu = std::clock();
            const double startThread = ThreadCpuMilliseconds();
            const double startFaults = MinorFaults();
            run(2);
            const WallClock::time_point end = WallClock::now();
            cpu.push_back(double(std::clock() - startCpu) * 1000.0 / CLOCKS_PER_SEC);
            mainThread.push_back(ThreadCpuMilliseconds() - startThread);
            wall.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            faults.push_back(MinorFaults() - startFaults);
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            game->GoToLevel(SplashLevel);
            run(SplashFrames);
        }
        game->Shutdown();
    }
    state.counters["cpu_median_ms"] = Bench::Percentile(cpu, 0.5);
    state.counters["main_cpu_median_ms"] = Bench::Percentile(mainThread, 0.5);
    state.counters["wall_min_ms"] = Bench::Percentile(wall, 0.0);
    state.counters["faults_median"] = Bench::Percentile(faults, 0.5);
    Core::SetTimeSource(previousClock);
}

}  // namespace

// The title and the first stage; a few games each (one in the smoke run).
BENCHMARK(FirstLevelChange)
    ->Arg(0)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Bench::SmokeRun() ? 1 : 5);
BENCHMARK(RepeatedLevelChange)
    ->Arg(0)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Bench::SmokeRun() ? 1 : 5);
