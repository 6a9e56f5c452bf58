// The state bracket the render queue puts around every item: save the technique's restore states, apply the
// pass, restore. Read against applying the pass alone (the bracket's own cost) and against building the
// effect. Needs an X display (run under xvfb-run); without one the benchmarks report an error.

#include "core/Core_Startup.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_PredefinedEffects.h"
#include "renderer/Renderer_Technique.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int WindowSize = 64;  // pixels; nothing is drawn

// A hidden window with the real renderer, made once in main for every benchmark.
class RendererScene {
public:
    RendererScene()
    {
        if (std::getenv("DISPLAY") == nullptr || !backend.Start())
            return;
        window = std::make_unique<PAL::Window>(WindowSize, WindowSize);
        Renderer::RendererSettings settings(WindowSize, WindowSize);
        settings.window = window.get();
        renderer = Renderer::CreateRenderer(settings);
    }
    ~RendererScene()
    {
        renderer.Reset();
        window.reset();
    }

    Core::Ptr<Renderer::IRenderer> renderer;

private:
    PAL::SdlBackend backend;
    std::unique_ptr<PAL::Window> window;
};

RendererScene* scene = nullptr;

void BM_SpritePassAlone(benchmark::State& state)
{
    if (!scene->renderer) {
        state.SkipWithError("no display");
        return;
    }
    const Core::Ptr<Renderer::Effect> effect = Renderer::CreateSpriteEffect();
    const Core::Ptr<Renderer::Pass> pass = effect->GetTechnique(0)->GetPass(0);
    for (auto _ : state)
        pass->Apply();
    state.counters["states"] = pass->GetStateCount();
}
BENCHMARK(BM_SpritePassAlone);

void BM_SpriteSaveApplyRestore(benchmark::State& state)
{
    if (!scene->renderer) {
        state.SkipWithError("no display");
        return;
    }
    const Core::Ptr<Renderer::Effect> effect = Renderer::CreateSpriteEffect();
    const Core::Ptr<Renderer::Technique> technique = effect->GetTechnique(0);
    const Core::Ptr<Renderer::Pass> pass = technique->GetPass(0);
    for (auto _ : state) {
        technique->SaveStates();
        pass->Apply();
        technique->RestoreStates();
    }
    state.counters["restoreStates"] = technique->GetRestoreStateCount();
}
BENCHMARK(BM_SpriteSaveApplyRestore);

void BM_BuildSpriteEffect(benchmark::State& state)
{
    for (auto _ : state) {
        Core::Ptr<Renderer::Effect> effect = Renderer::CreateSpriteEffect();
        benchmark::DoNotOptimize(effect.Get());
    }
}
BENCHMARK(BM_BuildSpriteEffect);

}  // namespace

int main(int argc, char** argv)
{
    Core::Startup startup;
    RendererScene rendererScene;
    scene = &rendererScene;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
