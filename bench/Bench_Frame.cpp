// One whole frame of the game (Zantra::Game::Frame) on a synthetic level: 500 animated sprites on 3 layers, 100
// of them falling balls with collision circles and rigid bodies inside a walled box, and 2 Ogg streams playing
// through the sound engine, in a 1024 x 768 window with the real OpenGL renderer (vsync off, no frame lock).
// Needs an X display (run under xvfb-run).
//
// The counters split each frame: update_ms runs from the start of the frame to the scene-graph update (input,
// the level's objects, physics, collision and the contact bridge, transforms); draw_ms from there to the end of
// the GL work (scene update, viewports, glFinish); update_median_ms and update_p99_ms are the update's median and
// 99th percentile, update_cpu_median_ms the median of the thread's CPU time in it. The game's clock advances 1/60 s per
// frame, so the physics always steps a whole frame. Warm-up frames let the balls settle first.

#include "bench/BenchStats.h"
#include "bench/BenchSupport.h"
#include "core/Core_Startup.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_SceneGraph.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Viewport.h"
#include "math/Math_BoundingBox.h"
#include "physics/Physics_Engine.h"
#include "platform/PAL_Clock.h"
#include "platform/PAL_Paths.h"
#include "sound/Sound_Engine.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"
#include "tests/framework/GameSceneSupport.h"
#include "tests/sound/SoundTestFiles.h"
#include "tools/media/Media_TestSheetLayout.h"
#include "window/PAL_SdlBackend.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int Layers = 3;
constexpr int Sprites = 500;  // on all layers together, the balls included
constexpr int Balls = 100;
constexpr float BallRadius = 8.0f;
constexpr int Streams = 2;
constexpr int WarmUpFrames = 180;  // the balls have landed and mostly rest
constexpr double FrameMilliseconds = 1000.0 / 60.0;
constexpr float PhysicsScale = 15.0f;
constexpr std::uint32_t PhysicsAccuracy = 150;
constexpr long StreamRate = 44100;
constexpr std::uint32_t StreamSeconds = 4;

const bool nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// The game's clock moves one frame per Frame call.
double gameClock = 0.0;
double ReadGameClock()
{
    return gameClock;
}

using WallClock = std::chrono::steady_clock;
WallClock::time_point drawStart;
double drawStartCpu = 0.0;

// This thread's CPU time in milliseconds: on a busy machine it leaves out the time other programs ran.
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// First child of the scene graph: its update is the first step of drawing.
class DrawMark : public Engine::Node {
public:
    void Update(float frameTime) override
    {
        drawStart = WallClock::now();
        drawStartCpu = ThreadCpuMilliseconds();
        Node::Update(frameTime);
    }
};

class BenchFactory : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return 1; }
    Zantra::Level* CreateLevel(std::uint32_t) override;
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }
};

// A deterministic spread of positions over the window.
float Spread(int i, int modulus, float extent)
{
    return (static_cast<float>((i * 7919) % modulus) / static_cast<float>(modulus) - 0.5f) * extent;
}

Zantra::Sprite* MakeSprite(const Core::Ptr<Zantra::SpriteAnimation>& sheet, int i)
{
    auto* sprite = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>{sheet});
    sprite->SetCurrentFrameIndex(i % Media::TestSheet::FrameCount, false);
    sprite->Play(true);
    sprite->SetLoop(true);
    return sprite;
}

Zantra::Level* BenchFactory::CreateLevel(std::uint32_t)
{
    Zantra::Game* game = Zantra::Game::GetGame();
    game->GetSceneGraph()->AddChild(Core::Ptr<Engine::Node>(new DrawMark()));
    auto* level = new Zantra::Level();
    const Core::String sheetPath(
        (std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations\\" + Media::TestSheet::FileName)
            .c_str());
    const std::vector<float> delays(Media::TestSheet::FrameCount, 0.1f);
    Core::Ptr<Zantra::SpriteAnimation> sheet(
        new Zantra::SpriteAnimation(sheetPath, Media::TestSheet::Columns, Media::TestSheet::Rows, delays));
    Collision2D::CollisionActor* ball = FrameworkTest::MakeCircleActor(BallRadius);
    game->AddCollisionAssets(ball);

    const float halfWidth = Width / 2.0f, halfHeight = Height / 2.0f;
    int made = 0;
    for (int l = 0; l < Layers; ++l) {
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(static_cast<float>(l)));
        level->AddLayer(layer.Get());
        layer->SetCollisionProperties(Math::Vector2D(-halfWidth, -halfHeight), Width, Height, 100);
        const int onLayer = (Sprites - made) / (Layers - l);
        if (l == 1) {
            // A box open at the top: floor and walls face inwards.
            const float floor = -halfHeight + 20.0f, left = -300.0f, right = 300.0f, top = halfHeight;
            layer->AddStaticLineSegment(Math::Vector2D(left, floor), Math::Vector2D(right, floor), 0, 1);
            layer->AddStaticLineSegment(Math::Vector2D(left, top), Math::Vector2D(left, floor), 0, 2);
            layer->AddStaticLineSegment(Math::Vector2D(right, floor), Math::Vector2D(right, top), 0, 3);
            for (int b = 0; b < Balls; ++b) {
                Zantra::Sprite* sprite = MakeSprite(sheet, b);
                sprite->SetScale(BallRadius * 2.0f / Media::TestSheet::CellPixels,
                                 BallRadius * 2.0f / Media::TestSheet::CellPixels);
                sprite->SetPosition(-250.0f + 25.0f * static_cast<float>(b % 20),
                                    floor + 40.0f + 30.0f * static_cast<float>(b / 20));
                FrameworkTest::AddCollision(*sprite, *layer, ball);
                FrameworkTest::AddBody(*sprite, 1.0f, true);
                layer->AddGameObject(sprite);
            }
        }
        const int plain = l == 1 ? onLayer - Balls : onLayer;
        for (int i = 0; i < plain; ++i) {
            Zantra::Sprite* sprite = MakeSprite(sheet, i);
            sprite->SetPosition(Spread(i + 31 * l, 997, Width), Spread(i * 3 + l, 499, Height));
            layer->AddGameObject(sprite);
        }
        made += onLayer;
    }
    auto* camera = new Zantra::Camera();
    camera->SetPosition(0.0f, 0.0f);
    level->GetLayer(Layers - 1)->AddGameObject(camera);
    Core::Ptr<Zantra::Viewport> viewport(new Zantra::Viewport(0, 0, Width, Height));
    viewport->SetCamera(camera);
    level->AddViewport(viewport.Get());
    level->SetClearBackBuffer(true);
    return level;
}

bool StartStreams(SoundEngine& sound)
{
    const Core::String music(
        SoundTest::WriteFile("bench_frame_music.ogg",
                             SoundTest::MakeOgg({0.5f, 0.4f}, StreamRate, StreamSeconds * std::uint32_t(StreamRate)))
            .c_str());
    for (int i = 0; i < Streams; ++i) {
        SoundEngine::Source* source = sound.CreateSource(sound.LoadSound(music, 262144), true, true);
        if (source == nullptr || source->GetMode() != SoundEngine::Source::ModeStream || !sound.Play(source))
            return false;
    }
    return true;
}

void GameFrame(benchmark::State& state)
{
    PAL::SdlBackend backend;
    if (!Bench::StartVideo(state, backend))
        return;
    const Core::TimeSource previousClock = Core::GetTimeSource();
    Core::SetTimeSource(&ReadGameClock);
    {
        Engine::ApplicationSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.refreshRate = 60;
        Core::Ptr<Zantra::Game> game(new Zantra::Game(new BenchFactory(), settings, 0));
        Physics2D::PhysicsEngine::SetScale(PhysicsScale);
        game->GetPhysicsEngine()->SetAccuracy(PhysicsAccuracy);
        if (!nullOutput || !game->GetSoundEngine()->IsInitialized() || !StartStreams(*game->GetSoundEngine())) {
            state.SkipWithError("no audio output or the streams did not start");
        } else {
            for (int frame = 0; frame < Bench::Frames(WarmUpFrames); ++frame) {
                gameClock += FrameMilliseconds;
                game->Frame();
            }
            glFinish();  // the warm-up's queued drawing would otherwise land in the first timed frame
            double updateMilliseconds = 0.0, drawMilliseconds = 0.0;
            std::vector<double> updates, updateCpu;
            for (auto _ : state) {
                gameClock += FrameMilliseconds;
                const WallClock::time_point start = WallClock::now();
                const double startCpu = ThreadCpuMilliseconds();
                game->Frame();
                glFinish();
                const WallClock::time_point end = WallClock::now();
                updates.push_back(std::chrono::duration<double, std::milli>(drawStart - start).count());
                updateMilliseconds += updates.back();
                updateCpu.push_back(drawStartCpu - startCpu);
                drawMilliseconds += std::chrono::duration<double, std::milli>(end - drawStart).count();
                state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            }
            const auto perFrame = benchmark::Counter::kAvgIterations;
            state.counters["update_ms"] = benchmark::Counter(updateMilliseconds, perFrame);
            state.counters["update_median_ms"] = Bench::Percentile(updates, 0.5);
            state.counters["update_p99_ms"] = Bench::Percentile(updates, 0.99);
            state.counters["update_cpu_median_ms"] = Bench::Percentile(updateCpu, 0.5);
            state.counters["draw_ms"] = benchmark::Counter(drawMilliseconds, perFrame);
            state.counters["contacts"] = static_cast<double>(game->GetPhysicsEngine()->GetContacts().size());
        }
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

BENCHMARK(GameFrame)->Apply(Timing);

int main(int argc, char** argv)
{
    Core::Startup startup;
    Bench::BoxScratchList boxes;
    return Bench::RunBenchmarks(argc, argv);
}
