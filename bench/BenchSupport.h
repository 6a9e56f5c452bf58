#pragma once
// What the benchmark programs share: the box scratch list, a hidden window with the real renderer, the run of the
// benchmarks named on the command line, and the smoke run.
//
// ZAN_BENCH_SMOKE=1 in the environment makes a smoke run (CI runs each program so, with
// --benchmark_min_time=0.001): fixed frame, iteration and warm-up counts drop to at most two, fixed waits and
// minimum times shorten and the largest scenes are left out, so every benchmark runs briefly and only shows that
// it still works. Its numbers mean nothing; without the variable (or with it empty or 0) every benchmark
// measures in full.

#include "core/Core_Ptr.h"
#include "math/Math_BoundingBox.h"
#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Bench {

// True when ZAN_BENCH_SMOKE is set to anything but empty or 0; read once.
[[nodiscard]] inline bool SmokeRun()
{
    static const bool smoke = [] {
        const char* value = std::getenv("ZAN_BENCH_SMOKE");
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return smoke;
}

// Starts SDL's video on the X display for a benchmark that draws; false, with the benchmark skipped and the reason
// given, when there is no display or SDL cannot start.
[[nodiscard]] inline bool StartVideo(benchmark::State& state, PAL::SdlBackend& backend)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display");
        return false;
    }
    if (!backend.Start()) {
        state.SkipWithError("no SDL video");
        return false;
    }
    return true;
}

// A fixed count of frames, iterations or warm-up steps: count itself, or at most two under the smoke run.
[[nodiscard]] inline int Frames(int count)
{
    constexpr int SmokeFrames = 2;
    return SmokeRun() ? std::min(count, SmokeFrames) : count;
}

// The bounding-box scratch list the scene graph needs, for the life of main.
class BoxScratchList {
public:
    BoxScratchList() { Math::CreateBoxScratchList(); }
    ~BoxScratchList() { Math::DestroyBoxScratchList(); }
    BoxScratchList(const BoxScratchList&) = delete;
    BoxScratchList& operator=(const BoxScratchList&) = delete;
};

// A hidden window of the given size with the real renderer (vsync off), made once in main for every
// benchmark. Without an X display renderer stays null and the benchmarks report an error.
class RendererWindow {
public:
    RendererWindow(int width, int height)
    {
        if (std::getenv("DISPLAY") == nullptr || !backend.Start())
            return;
        started = true;
        window = std::make_unique<PAL::Window>(width, height);
        Renderer::RendererSettings settings(width, height);
        settings.window = window.get();
        settings.vsync = false;
        renderer = Renderer::CreateRenderer(settings);
    }
    ~RendererWindow()
    {
        renderer.Reset();
        window.reset();
    }
    RendererWindow(const RendererWindow&) = delete;
    RendererWindow& operator=(const RendererWindow&) = delete;

    // True once the display backend started (the renderer may still have failed).
    [[nodiscard]] bool IsStarted() const { return started; }

    Core::Ptr<Renderer::IRenderer> renderer;

private:
    PAL::SdlBackend backend;
    std::unique_ptr<PAL::Window> window;
    bool started = false;
};

// Runs the benchmarks the command line names; 1 on an argument it does not know.
inline int RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    int result = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        result = 1;
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return result;
}

}  // namespace Bench
