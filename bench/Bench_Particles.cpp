// Particle systems as a level shows them: S systems of 500 live particles each (disk emitters spread over the
// screen, gravity, colour and scale changing over each particle's life), simulated by the framework and drawn
// through the scene graph, the render queue and the OpenGL renderer in a 1024 x 768 window (vsync off).
// Times are per frame; draw times include glFinish, so they hold the GL work. Needs an X display (run under
// xvfb-run); without one the benchmarks report an error.
//
// Read "Frame" at 20 systems as the cost of a busy effect scene; the 5-system runs show how it grows.

#include "bench/BenchSupport.h"
#include "core/Core_Startup.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "framework/Zantra_DiskEmitter.h"
#include "framework/Zantra_ParticleSystem.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Matrix4x4.h"
#include "platform/PAL_Paths.h"
#include "platform/PAL_Random.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_TextureCache.h"
#include "tools/media/Media_TestSheetLayout.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_Window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 768;
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr float FieldOfViewDegrees = 45.0f;
constexpr double HalfFieldOfViewRadians = 22.5 * 3.14159265358979323846 / 180.0;
constexpr std::int32_t ParticlesPerSystem = 500;
constexpr float ParticlePixels = 12.0f;    // drawn size of a particle's quad
constexpr float LongLifeSeconds = 1.0e6f;  // every particle stays alive through the run
constexpr float FillSeconds = 1.0f;        // warm-up time: emits all 500 at the rate below
constexpr float BoundingSize = 2048.0f;    // never culled: every quad is drawn

Bench::RendererWindow* display = nullptr;

// The camera distance at which one world unit at z = 0 is one pixel.
float PixelCameraDistance()
{
    return float(WindowHeight / (2.0 * std::tan(HalfFieldOfViewRadians)));
}

// S particle systems on a grid over the screen under one scene graph, with a pixel camera.
class ParticleScene {
public:
    explicit ParticleScene(int64_t count) : scene(new Engine::SceneGraph(display->renderer.Get()))
    {
        PAL::SeedRandom(1);
        const std::string texturePath =
            std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations\\" + Media::TestSheet::FileName;
        const int columns = 5;
        for (int64_t i = 0; i < count; ++i) {
            Core::Ptr<Zantra::ParticleSystem> system(new Zantra::ParticleSystem(
                Core::String(texturePath.c_str()), ParticlesPerSystem, BoundingSize, Math::Vector2D(0.0f, -30.0f)));
            const float x = (float(i % columns) + 0.5f) / float(columns) * WindowWidth - WindowWidth * 0.5f;
            const float y = (float(i / columns) + 0.5f) / 4.0f * WindowHeight - WindowHeight * 0.5f;
            system->SetPosition(x, y);
            system->UpdateTransform();
            system->AssignEmitter(new Zantra::DiskEmitter(Math::Vector2D(0.0f, 0.0f), 40.0f));
            system->SetSpeedRange(5.0f, 25.0f);
            system->SetLifeTimeRange(LongLifeSeconds, LongLifeSeconds);
            system->SetEmissionRate(ParticlesPerSystem / FillSeconds, ParticlesPerSystem / FillSeconds);
            const float sheetScale = ParticlePixels / float(Media::TestSheet::CellPixels * Media::TestSheet::Columns);
            system->SetScaleRange(Math::Vector2D(sheetScale, sheetScale), Math::Vector2D(sheetScale, sheetScale));
            system->SetEndScaleRange(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(sheetScale, sheetScale));
            system->SetColorRange(Math::Color(1.0f, 0.5f, 0.0f, 1.0f), Math::Color(1.0f, 1.0f, 0.0f, 1.0f));
            system->SetEndColorRange(Math::Color(0.2f, 0.2f, 1.0f, 0.0f), Math::Color(0.5f, 0.0f, 1.0f, 0.5f));
            system->WarmUp(FillSeconds);
            scene->AddChild(Core::Ptr<Engine::Node>(system->GetNode()));
            systems.push_back(system);
        }
        Core::Ptr<Engine::TransformationGroup> eye(new Engine::TransformationGroup());
        eye->SetTransformation(Math::TranslationMatrix(0.0f, 0.0f, PixelCameraDistance()));
        camera = new Engine::Camera(FieldOfViewDegrees, 1.0f, 10000.0f);
        eye->AddChild(camera);
        scene->AddChild(eye);
        viewport = new Engine::Viewport(0, 0, WindowWidth, WindowHeight, 0);
        scene->SetViewportCount(1);
        scene->SetViewportIndex(0);
    }

    void Simulate()
    {
        for (const Core::Ptr<Zantra::ParticleSystem>& system : systems)
            system->PreUpdate(FrameSeconds);
    }
    void Draw()
    {
        scene->UpdateScene(FrameSeconds);
        scene->Render(camera, viewport);
        glFinish();
    }
    [[nodiscard]] int64_t LiveParticles() const
    {
        int64_t live = 0;
        for (const Core::Ptr<Zantra::ParticleSystem>& system : systems)
            for (const Zantra::Particle& particle : system->GetParticles())
                live += particle.alive ? 1 : 0;
        return live;
    }

private:
    Core::Ptr<Engine::SceneGraph> scene;
    std::vector<Core::Ptr<Zantra::ParticleSystem>> systems;
    Core::Ptr<Engine::Camera> camera;
    Core::Ptr<Engine::Viewport> viewport;
};

bool HasDisplay(benchmark::State& state)
{
    if (display->renderer)
        return true;
    state.SkipWithError("no display");
    return false;
}

void Report(benchmark::State& state, const ParticleScene& scene)
{
    state.counters["live_particles"] = double(scene.LiveParticles());
    state.SetItemsProcessed(state.iterations() * state.range(0) * ParticlesPerSystem);
}

void BM_ParticlesSimulate(benchmark::State& state)
{
    if (!HasDisplay(state))
        return;
    ParticleScene scene(state.range(0));
    for (auto _ : state)
        scene.Simulate();
    Report(state, scene);
}

void BM_ParticlesDraw(benchmark::State& state)
{
    if (!HasDisplay(state))
        return;
    ParticleScene scene(state.range(0));
    // One frame before timing: the queue's lists reach their steady capacity.
    scene.Draw();
    for (auto _ : state)
        scene.Draw();
    Report(state, scene);
}

void BM_ParticlesFrame(benchmark::State& state)
{
    if (!HasDisplay(state))
        return;
    ParticleScene scene(state.range(0));
    scene.Draw();
    for (auto _ : state) {
        scene.Simulate();
        scene.Draw();
    }
    Report(state, scene);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (int64_t systems : {5, 20})
        benchmark->Arg(systems);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ParticlesSimulate)->Apply(Sizes);
BENCHMARK(BM_ParticlesDraw)->Apply(Sizes);
BENCHMARK(BM_ParticlesFrame)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv)
{
    Core::Startup startup;
    Bench::BoxScratchList boxes;
    Bench::RendererWindow shared(WindowWidth, WindowHeight);
    display = &shared;
    return Bench::RunBenchmarks(argc, argv);
}
