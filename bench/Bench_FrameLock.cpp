// The frame-rate lock on the real clock: 600 frames locked at 60 per second with a light and a heavy frame body.
// Reports the achieved rate and the spread of frame times (EndFrame to EndFrame); the window side is the
// in-process backend, so no display is needed and presenting costs nothing.

#include "app/Engine_RenderingApplication.h"
#include "bench/BenchSupport.h"
#include "platform/PAL_Clock.h"
#include "window/PAL_TestBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr int Frames = 600;
constexpr double FramesPerSecond = 60.0;
constexpr int LightBodyMicroseconds = 1000;
constexpr int HeavyBodyMicroseconds = 14000;  // most of the 16.7 ms budget

void Spin(double milliseconds)
{
    const double start = Core::GetTime();
    while (Core::GetTime() - start < milliseconds)
        benchmark::ClobberMemory();
}

void BM_FrameLock(benchmark::State& state)
{
    PAL::TestBackend backend;
    backend.Install();
    Core::SelectTimeSource();
    Engine::ApplicationSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.refreshRate = 60;
    Core::Ptr<Engine::RenderingApplication> app(new Engine::RenderingApplication(settings));
    app->SetDesiredFrameRate(FramesPerSecond);
    app->LockFrameRate(true);
    const double body = state.range(0) / 1000.0;
    const int frames = Bench::Frames(Frames);

    std::vector<double> frameTimes;
    frameTimes.reserve(frames);
    for (auto _ : state) {
        frameTimes.clear();
        double previous = Core::GetTime();
        for (int i = 0; i < frames; ++i) {
            app->BeginFrame();
            Spin(body);
            app->EndFrame();
            const double now = Core::GetTime();
            frameTimes.push_back(now - previous);
            previous = now;
        }
    }

    const double total = std::accumulate(frameTimes.begin(), frameTimes.end(), 0.0);
    const double mean = total / frames;
    double squares = 0.0;
    for (double t : frameTimes)
        squares += (t - mean) * (t - mean);
    state.counters["achieved_fps"] = frames / (total / 1000.0);
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = std::sqrt(squares / frames);
    state.counters["min_ms"] = *std::min_element(frameTimes.begin(), frameTimes.end());
    state.counters["max_ms"] = *std::max_element(frameTimes.begin(), frameTimes.end());
}

BENCHMARK(BM_FrameLock)
    ->ArgName("body_us")
    ->Arg(LightBodyMicroseconds)
    ->Arg(HeavyBodyMicroseconds)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
