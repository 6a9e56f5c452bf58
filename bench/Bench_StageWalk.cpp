// The first stage as a player meets it, in bench_stage beside the standing frames of Bench_Stage.cpp: the real game
// (MyGame with its level factory, the generated media, a 1024 x 768 window with the real OpenGL renderer, vsync and
// frame lock off) on stage 1, with the player walking right and jumping once a second, for Bench::Frames(600) timed
// frames. Needs an X display (run under xvfb-run).
//
// Each benchmark iteration is one frame. The counters split it: update_ms runs from the start of the frame to the
// scene-graph update (input, the stage's objects and classes, physics, collision, transforms); draw_ms from there
// to the end of the GL work (scene update, viewports, HUD, glFinish). Both are given as the median and the 99th
// percentile over the timed frames; the budget of a frame is 16.7 ms. The game's clock moves exactly 1/60 s per
// frame, as in a play, so the stage runs the same whatever the machine's speed. player_x shows how far the
// player came, so that a faster run that walked less shows.

#include "app/Engine_Application.h"
#include "bench/BenchStats.h"
#include "bench/BenchSupport.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_SceneGraph.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Level.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "tools/autoplay/Autoplay_ScriptedInput.h"
#include "tools/autoplay/Autoplay_SteppedClock.h"
#include "window/PAL_SdlBackend.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t Stage1 = 4;
constexpr int TimedFrames = 600;
constexpr int SettleFrames = 30;  // the level is built, the fade-in has begun, the player stands
constexpr int JumpEvery = 60;     // frames
constexpr int JumpHeld = 6;       // frames
constexpr int WalkRight = 'D';    // the default key bindings, as virtual keys
constexpr int Jump = 'W';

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

void StageWalk(benchmark::State& state)
{
    PAL::SdlBackend system;
    if (!Bench::StartVideo(state, system))
        return;
    Autoplay::ScriptedInput input;
    Autoplay::SteppedClock clock;
    Core::Ptr<MyGame> game(new MyGame(new MyLevelFactory(), MyGame::GameSettings(), Stage1));
    game->LockFrameRate(false);
    game->GetSceneGraph()->AddChild(Core::Ptr<Engine::Node>(new DrawMark()));
    int frame = 0;
    const auto step = [&] {
        if (frame > 0)
            clock.Step();
        const bool jumping = frame > SettleFrames && frame % JumpEvery < JumpHeld;
        input.SetKey(WalkRight, frame > SettleFrames / 2);
        input.SetKey(Jump, jumping);
        const bool running = Engine::RunLoopTurn(*game);
        ++frame;
        return running;
    };
    bool running = true;
    for (int i = 0; i < SettleFrames && running; ++i)
        running = step();
    glFinish();
    if (!running || game->GetCurrentLevel() == nullptr) {
        state.SkipWithError("the stage did not start");
    } else {
        std::vector<double> update, draw;
        update.reserve(TimedFrames);
        draw.reserve(TimedFrames);
        for (auto _ : state) {
            const WallClock::time_point start = WallClock::now();
            drawStart = start;
            running = step() && running;
            glFinish();
            const WallClock::time_point end = WallClock::now();
            update.push_back(std::chrono::duration<double, std::milli>(drawStart - start).count());
            draw.push_back(std::chrono::duration<double, std::milli>(end - drawStart).count());
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
        state.counters["update_median_ms"] = Bench::Percentile(update, 0.5);
        state.counters["update_p99_ms"] = Bench::Percentile(update, 0.99);
        state.counters["draw_median_ms"] = Bench::Percentile(draw, 0.5);
        state.counters["draw_p99_ms"] = Bench::Percentile(draw, 0.99);
        const Zantra::GameObject* player = FindGameObject<Zantra::GameObject>("playerObject");
        state.counters["player_x"] = player != nullptr ? player->GetPosition().x : 0.0;
        if (!running)
            state.SkipWithError("the game stopped during the walk");
    }
    game->Shutdown();
    game = nullptr;
}

}  // namespace

BENCHMARK(StageWalk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Bench::Frames(TimedFrames));
