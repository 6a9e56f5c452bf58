// The GUI root's frame with N skinned controls (50 forms of nine children each at N = 500): the root's update (draw
// order, hit test, every control's image refreshed and queued) alone, and with the queued screen objects drawn
// through the OpenGL renderer in a 1024 × 768 window (vsync off, glFinish included). Counters: queued screen
// objects per frame and image refills per frame (0 in steady frames: clean images are only queued). Also the hit
// test among N controls and raising an event to N subscribers.
// Needs an X display (run under xvfb-run); without one the benchmarks report an error.

#include "bench/BenchSupport.h"
#include "core/Core_Startup.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"
#include "tests/gui/SkinnedBox.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 768;
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int ChildrenPerForm = 9;
constexpr int WarmUpFrames = 3;

Bench::RendererWindow* window = nullptr;

// N skinned controls: forms on a grid across the window, each holding its children in a row.
class GuiScene {
public:
    explicit GuiScene(int controls) : hud(nullptr)
    {
        const Core::String skin = GUI::GetSkinPath(Core::String("DefaultButtonSkin"));
        const int forms = std::max(1, controls / (ChildrenPerForm + 1));
        for (int f = 0; f < forms; ++f) {
            const float x = float(f % 10) * 100.0f, y = float(f / 10) * 150.0f;
            const Core::Ptr<GuiTest::SkinnedBox> form(
                new GuiTest::SkinnedBox(skin, Math::Vector2D(x, y), Math::Vector2D(96, 140)));
            (void)hud.AddForm(form);
            boxes.push_back(form.Get());
            for (int c = 0; c < ChildrenPerForm; ++c) {
                const Core::Ptr<GuiTest::SkinnedBox> child(
                    new GuiTest::SkinnedBox(skin, Math::Vector2D(4, 4 + 14.0f * c), Math::Vector2D(88, 12)));
                (void)form->AddControl(child);
                boxes.push_back(child.Get());
            }
        }
        for (int i = 0; i < Bench::Frames(WarmUpFrames); ++i)
            Frame(true);
    }

    void Frame(bool draw)
    {
        hud.Update(FrameSeconds);
        queued = Engine::RenderQueue::GetCurrent()->GetScreenObjects().size();
        if (draw)
            hud.Render();
        else
            Engine::RenderQueue::GetCurrent()->ClearScreenObjects();
    }

    [[nodiscard]] uint64_t Refills() const
    {
        uint64_t total = 0;
        for (const GuiTest::SkinnedBox* box : boxes)
            total += box->GetImage().GetRefillCount();
        return total;
    }

    GUI::HUD hud;
    std::vector<GuiTest::SkinnedBox*> boxes;
    size_t queued = 0;
};

void RunGui(benchmark::State& state, bool draw)
{
    if (window == nullptr || window->renderer == nullptr) {
        state.SkipWithError("no renderer: run under an X display (xvfb-run)");
        return;
    }
    Engine::RenderQueue queue;
    queue.SetRenderer(window->renderer.Get());
    GuiScene scene(static_cast<int>(state.range(0)));
    const uint64_t refillsBefore = scene.Refills();
    for (auto _ : state) {
        scene.Frame(draw);
        if (draw)
            glFinish();
    }
    state.counters["controls"] = double(scene.boxes.size());
    state.counters["queued"] = double(scene.queued);
    state.counters["refills/frame"] =
        benchmark::Counter(double(scene.Refills() - refillsBefore), benchmark::Counter::kAvgIterations);
}

void BM_GuiUpdate(benchmark::State& state)
{
    RunGui(state, false);
}

void BM_GuiUpdateAndDraw(benchmark::State& state)
{
    RunGui(state, true);
}

// The root's hit test: the control under the mouse (at the origin, on the first form) among all registered ones.
void BM_GuiPick(benchmark::State& state)
{
    if (window == nullptr || window->renderer == nullptr) {
        state.SkipWithError("no renderer: run under an X display (xvfb-run)");
        return;
    }
    Engine::RenderQueue queue;
    queue.SetRenderer(window->renderer.Get());
    GuiScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.hud.PickControl());
    state.counters["controls"] = double(scene.boxes.size());
    state.SetComplexityN(state.range(0));
}

// Raising one event to N subscribers.
class ClickCounter {
public:
    void OnClick(GUI::Control*) { ++clicks; }
    uint64_t clicks = 0;
};

void BM_GuiEventDispatch(benchmark::State& state)
{
    const Core::Ptr<GUI::Control> control(new GUI::Control());
    std::vector<ClickCounter> counters(static_cast<size_t>(state.range(0)));
    for (ClickCounter& counter : counters)
        (void)control->GetEvent(GUI::Control::Click).AddHandler(&counter, &ClickCounter::OnClick);
    for (auto _ : state)
        control->OnClick();
    state.counters["handlers"] = double(counters.size());
    benchmark::DoNotOptimize(counters.front().clicks);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_GuiUpdate)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiPick)->Arg(50)->Arg(500)->Complexity();
BENCHMARK(BM_GuiEventDispatch)->Arg(1)->Arg(16)->Arg(256)->Complexity();
BENCHMARK(BM_GuiUpdateAndDraw)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Core::Startup startup;
    Bench::RendererWindow rendererWindow(WindowWidth, WindowHeight);
    window = &rendererWindow;
    const int result = Bench::RunBenchmarks(argc, argv);
    window = nullptr;
    return result;
}
