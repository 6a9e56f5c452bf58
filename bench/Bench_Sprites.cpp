// N animated 64 × 64 sprites from the generated test sheet (opaque cells), each with its own position, frame and flip,
// updated and drawn through the scene graph, the render queue and the OpenGL renderer in a 1024 × 768 window (vsync
// off), read against a baseline that draws the same N textured quads straight through the renderer: one effect applied
// once, then per quad only its matrices, colour and draw. BM_SoftSpritesDraw draws the player's walking sheet instead
// (116 × 124 cells, anti-aliased edges round transparent surroundings, so every sprite is drawn blended). Draw times
// include glFinish, so they hold the GL work. Needs an X display (run under xvfb-run); without one the benchmarks
// report an error.
//
// The ratio draw / baseline at the same N is the engine's overhead per sprite.
//
// Where `love` (LÖVE 11.4) is on the PATH, BM_SpritesBesideLove and BM_SoftSpritesBesideLove also run
// bench/love/sprites, which draws the same scene (sheet, cells, positions, flips, window size, vsync off) in LÖVE, in
// rounds that alternate with frames of ours: per round the median frame of each (wall and process CPU time, glFinish
// or LÖVE's read-back included), then the medians over the rounds as counters. Both run on the same cores with the
// same environment, so llvmpipe uses as many threads in both (LP_NUM_THREADS). Without `love` the comparison is left
// out.

#include "bench/BenchStats.h"
#include "bench/BenchSupport.h"
#include "core/Core_Startup.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Matrix4x4.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_PredefinedEffects.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureCache.h"
#include "tools/media/Media_TestSheetLayout.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_Window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 768;
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr float FieldOfViewDegrees = 45.0f;
constexpr double HalfFieldOfViewRadians = 22.5 * 3.14159265358979323846 / 180.0;
constexpr int32_t TextureUnit = 0;
constexpr int32_t EffectTextureSlot = 1;
constexpr int SpriteSide = Media::TestSheet::CellPixels;

// A sheet the scene animates through: its file under Resources/Animations, and its grid of cells from the top left.
struct Sheet {
    const char* file;
    int cellWidth, cellHeight, columns, rows;
    [[nodiscard]] int FrameCount() const { return columns * rows; }
};
const Sheet OpaqueSheet{Media::TestSheet::FileName, SpriteSide, SpriteSide, Media::TestSheet::Columns,
                        Media::TestSheet::Rows};
const Sheet SoftSheet{"playerWalk.png", 116, 124, 2, 2};

// Deterministic placement: a small linear congruential sequence.
class Sequence {
public:
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Unit() { return float(Next() % 10000u) / 10000.0f; }

private:
    uint32_t state = 12345u;
};

struct Placement {
    float x, y;
    int32_t frame;
    bool flipHorizontal, flipVertical;
};

std::vector<Placement> Placements(int64_t count, const Sheet& sheet = OpaqueSheet)
{
    Sequence random;
    std::vector<Placement> placements;
    for (int64_t i = 0; i < count; ++i) {
        Placement p;
        p.x = (random.Unit() - 0.5f) * float(WindowWidth - sheet.cellWidth);
        p.y = (random.Unit() - 0.5f) * float(WindowHeight - sheet.cellHeight);
        p.frame = int32_t(random.Next() % uint32_t(sheet.FrameCount()));
        p.flipHorizontal = random.Next() % 2 == 0;
        p.flipVertical = random.Next() % 4 == 0;
        placements.push_back(p);
    }
    return placements;
}

// A hidden window with the real renderer and the texture cache, made once in main for every benchmark.
class Display : public Bench::RendererWindow {
public:
    Display() : RendererWindow(WindowWidth, WindowHeight)
    {
        if (!IsStarted())
            return;
        sheet = Renderer::TextureCache::GetTexture(SheetPath(OpaqueSheet).c_str(), true);
        softSheet = Renderer::TextureCache::GetTexture(SheetPath(SoftSheet).c_str(), true);
    }
    // The engine's form of the sheet's path, which its file functions turn into the system's.
    static std::string SheetPath(const Sheet& sheet)
    {
        return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations\\" + sheet.file;
    }
    ~Display()
    {
        sheet.Reset();
        softSheet.Reset();
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    [[nodiscard]] const Core::Ptr<Renderer::ITexture>& TextureOf(const Sheet& s) const
    {
        return &s == &SoftSheet ? softSheet : sheet;
    }

    Core::Ptr<Renderer::ITexture> sheet;
    Core::Ptr<Renderer::ITexture> softSheet;
};

Display* display = nullptr;

// The camera distance at which one world unit at z = 0 is one pixel.
float PixelCameraDistance()
{
    return float(WindowHeight / (2.0 * std::tan(HalfFieldOfViewRadians)));
}

// A level's shape: the scene graph, one layer, per sprite a transformation group placing it, and a pixel camera.
class SpriteScene {
public:
    explicit SpriteScene(int64_t count, const Sheet& sheet = OpaqueSheet)
        : scene(new Engine::SceneGraph(display->renderer.Get()))
    {
        Engine::SpriteAnimation::FrameList frames;
        for (int i = 0; i < sheet.FrameCount(); ++i)
            frames.push_back(Engine::SpriteFrame{i % sheet.columns, i / sheet.columns, 0.05f + 0.01f * float(i % 5)});
        Engine::Sprite::AnimationList animations;
        animations.push_back(Core::Ptr<Engine::SpriteAnimation>(
            new Engine::SpriteAnimation(display->TextureOf(sheet), sheet.cellWidth, sheet.cellHeight, frames)));

        Core::Ptr<Engine::TransformationGroup> layer(new Engine::TransformationGroup());
        scene->AddChild(layer);
        for (const Placement& p : Placements(count, sheet)) {
            Core::Ptr<Engine::TransformationGroup> place(new Engine::TransformationGroup());
            place->SetTransformation(Math::TranslationMatrix(p.x, p.y, 0.0f));
            Core::Ptr<Engine::Sprite> sprite(new Engine::Sprite(animations));
            sprite->SetCurrentFrameIndex(p.frame, true);
            sprite->SetFlipHorizontal(p.flipHorizontal);
            sprite->SetFlipVertical(p.flipVertical);
            sprite->Play(true);
            place->AddChild(sprite);
            layer->AddChild(place);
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

    void Update() { scene->UpdateScene(FrameSeconds); }
    void Draw() { scene->Render(camera, viewport); }

private:
    Core::Ptr<Engine::SceneGraph> scene;
    Core::Ptr<Engine::Camera> camera;
    Core::Ptr<Engine::Viewport> viewport;
};

bool HasDisplay(benchmark::State& state)
{
    if (display->renderer && display->sheet && display->softSheet)
        return true;
    state.SkipWithError("no display");
    return false;
}

void BM_SpritesUpdate(benchmark::State& state)
{
    if (!HasDisplay(state))
        return;
    SpriteScene scene(state.range(0));
    for (auto _ : state)
        scene.Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Minor page faults of the process so far.
long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void DrawSprites(benchmark::State& state, const Sheet& sheet)
{
    if (!HasDisplay(state))
        return;
    SpriteScene scene(state.range(0), sheet);
    scene.Update();
    // One frame before timing: the queue's lists and sort scratch reach their steady capacity.
    scene.Draw();
    glFinish();
    const long faultsBefore = MinorPageFaults();
    for (auto _ : state) {
        scene.Draw();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Pages the process (the GL driver above all) faulted in per frame: memory handed back and taken again.
    state.counters["page_faults_per_frame"] =
        benchmark::Counter(double(MinorPageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}

void BM_SpritesDraw(benchmark::State& state)
{
    DrawSprites(state, OpaqueSheet);
}

void BM_SoftSpritesDraw(benchmark::State& state)
{
    DrawSprites(state, SoftSheet);
}

// The same quads with nothing between the caller and the renderer: the sprite effect applied once, the unit quad's
// arrays set once, then per quad its world and texture matrices, colour and draw.
void BM_QuadsBaseline(benchmark::State& state)
{
    if (!HasDisplay(state))
        return;
    namespace Grid = Media::TestSheet;
    Renderer::IRenderer& r = *display->renderer;
    const std::vector<Placement> placements = Placements(state.range(0));
    std::vector<Math::Matrix4x4> worlds;
    std::vector<Math::Matrix4x4> textures;
    const float u = 1.0f / float(Grid::Columns);
    const float v = 1.0f / float(Grid::Rows);
    for (const Placement& p : placements) {
        worlds.push_back(Math::TranslationMatrix(p.x, p.y, 0.0f) *
                         Math::ScaleMatrix(p.flipHorizontal ? -SpriteSide : SpriteSide,
                                           p.flipVertical ? -SpriteSide : SpriteSide, 1.0f));
        const float column = float(p.frame % Grid::Columns);
        const float row = float(p.frame / Grid::Columns);
        textures.push_back(Math::TranslationMatrix(column * u, 1.0f - (row + 1.0f) * v, 0.0f) *
                           Math::ScaleMatrix(u, v, 1.0f));
    }
    const Core::Ptr<Renderer::Effect> effect = Renderer::CreateSpriteEffect();
    effect->SetTexture(EffectTextureSlot, display->sheet.Get());
    const Core::Ptr<Renderer::Technique> technique = effect->GetTechnique(0);
    const Core::Ptr<Renderer::Pass> pass = technique->GetPass(0);
    Engine::RenderQueue quadSource;  // only for its unit quad mesh
    const Core::Ptr<Engine::Mesh>& quad = quadSource.GetQuadMesh();
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);

    r.SetViewport(0, 0, WindowWidth, WindowHeight, 0.0f, 1.0f);
    r.SetProjectionMatrix(
        Math::PerspectiveMatrix(FieldOfViewDegrees, float(WindowWidth) / float(WindowHeight), 1.0f, 10000.0f));
    r.SetViewMatrix(Math::TranslationMatrix(0.0f, 0.0f, -PixelCameraDistance()));
    for (auto _ : state) {
        r.ClearBuffers(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        r.SetTexture(TextureUnit, display->sheet.Get());
        technique->SaveStates(r);
        pass->Apply(r);
        quad->Apply(display->renderer);
        for (std::size_t i = 0; i < worlds.size(); ++i) {
            r.SetColor(white);
            r.SetWorldMatrix(worlds[i]);
            r.SetTextureMatrix(TextureUnit, textures[i]);
            quad->DrawPart(display->renderer, 0);
        }
        quad->Reset(display->renderer);
        technique->RestoreStates(r);
        r.SetTexture(TextureUnit, nullptr);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- Beside LÖVE ---------------------------------------------------------------------------------------------

constexpr const char* LoveProgram = ZAN_SOURCE_DIR "/bench/love/sprites";

// The path of the `love` executable on the PATH; empty when there is none.
std::string FindLove()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/love";
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// The process's CPU time (every thread, llvmpipe's included) in milliseconds.
double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

struct FrameTimes {
    double wallMs = 0.0;
    double cpuMs = 0.0;
    bool valid = false;
};

// Runs the LÖVE program for the given frames and reads its medians; invalid when it could not run or said nothing.
FrameTimes RunLove(const std::string& love, const Sheet& sheet, int64_t count, int frames)
{
    FrameTimes times;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The sheet beside this program, in the system's form.
    std::string sheetPath = Display::SheetPath(sheet);
    for (char& c : sheetPath)
        if (c == '\\')
            c = '/';
    std::string texts[] = {std::to_string(count),           std::to_string(frames),
                           std::to_string(sheet.cellWidth), std::to_string(sheet.cellHeight),
                           std::to_string(sheet.columns),   std::to_string(sheet.rows)};
    std::string program = love;
    std::string folder = LoveProgram;
    char* arguments[] = {program.data(),  folder.data(),   sheetPath.data(), texts[0].data(), texts[1].data(),
                         texts[2].data(), texts[3].data(), texts[4].data(),  texts[5].data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, love.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, std::size_t(got));
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return times;
    int status = 0;
    waitpid(child, &status, 0);
    const std::size_t at = output.find("love_ms_per_frame");
    if (at != std::string::npos &&
        std::sscanf(output.c_str() + at, "love_ms_per_frame %lf cpu %lf", &times.wallMs, &times.cpuMs) == 2)
        times.valid = true;
    return times;
}

std::string loveExecutable;

void DrawBesideLove(benchmark::State& state, const Sheet& sheet)
{
    if (!HasDisplay(state))
        return;
    const int64_t count = state.range(0);
    const int frames = Bench::Frames(count >= 3000 ? 15 : 30);
    SpriteScene scene(count, sheet);
    scene.Update();
    scene.Draw();
    glFinish();
    std::vector<double> oursWall, oursCpu, loveWall, loveCpu;
    for (auto _ : state) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < frames; ++i) {
            const double start = Bench::NowMicroseconds();
            const double startCpu = ProcessCpuMilliseconds();
            scene.Draw();
            glFinish();
            cpu.push_back(ProcessCpuMilliseconds() - startCpu);
            wall.push_back((Bench::NowMicroseconds() - start) * 1e-3);
        }
        oursWall.push_back(Bench::Percentile(wall, 0.5));
        oursCpu.push_back(Bench::Percentile(cpu, 0.5));
        const FrameTimes love = RunLove(loveExecutable, sheet, count, frames);
        if (!love.valid) {
            state.SkipWithError("the LÖVE program did not report its frame times");
            return;
        }
        loveWall.push_back(love.wallMs);
        loveCpu.push_back(love.cpuMs);
        state.SetIterationTime(oursWall.back() * 1e-3);
    }
    const double ours = Bench::Percentile(oursWall, 0.5);
    const double theirs = Bench::Percentile(loveWall, 0.5);
    state.counters["ours_ms"] = ours;
    state.counters["love_ms"] = theirs;
    state.counters["ours_cpu_ms"] = Bench::Percentile(oursCpu, 0.5);
    state.counters["love_cpu_ms"] = Bench::Percentile(loveCpu, 0.5);
    state.counters["love_over_ours"] = ours > 0.0 ? theirs / ours : 0.0;
}

void BM_SpritesBesideLove(benchmark::State& state)
{
    DrawBesideLove(state, OpaqueSheet);
}

void BM_SoftSpritesBesideLove(benchmark::State& state)
{
    DrawBesideLove(state, SoftSheet);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    // The smoke run draws the smallest scene only.
    for (int64_t n : {300, 1000, 3000, 10000})
        if (n == 300 || !Bench::SmokeRun())
            benchmark->Arg(n);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SpritesUpdate)->Apply(Sizes);
BENCHMARK(BM_SpritesDraw)->Apply(Sizes);
BENCHMARK(BM_SoftSpritesDraw)->Apply(Sizes);
BENCHMARK(BM_QuadsBaseline)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv)
{
    Core::Startup startup;
    Bench::BoxScratchList boxes;
    Display shared;
    display = &shared;
    loveExecutable = FindLove();
    if (!loveExecutable.empty()) {
        // Rounds alternate with LÖVE's runs; five give a median that one slow round does not move.
        const int rounds = Bench::SmokeRun() ? 1 : 5;
        struct Comparison {
            const char* name;
            void (*function)(benchmark::State&);
        };
        const Comparison comparisons[] = {{"BM_SpritesBesideLove", BM_SpritesBesideLove},
                                          {"BM_SoftSpritesBesideLove", BM_SoftSpritesBesideLove}};
        for (const Comparison& comparison : comparisons)
            for (int64_t n : {1000, 3000})
                if (n == 1000 || !Bench::SmokeRun())
                    benchmark::RegisterBenchmark(comparison.name, comparison.function)
                        ->Arg(n)
                        ->Iterations(rounds)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
    } else {
        std::printf("love is not on the PATH: BM_SpritesBesideLove is left out\n");
    }
    return Bench::RunBenchmarks(argc, argv);
}
