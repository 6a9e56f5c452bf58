// The state bracket the render queue puts around every item: save the technique's restore states, apply the
// pass, restore. Read against applying the pass alone (the bracket's own cost) and against building the
// effect. Needs an X display (run under xvfb-run); without one the benchmarks report an error.

#include "bench/BenchSupport.h"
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

Bench::RendererWindow* scene = nullptr;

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
    Bench::RendererWindow rendererScene(WindowSize, WindowSize);
    scene = &rendererScene;
    return Bench::RunBenchmarks(argc, argv);
}
