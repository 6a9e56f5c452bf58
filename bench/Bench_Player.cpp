// The player's per-frame logic on the code-built stage of the tests, crowded with 200 live chocolate shots and 10
// dropped blocks: its update alone (the fades, forces and keys, the mouse, a dozen lookups by name, the contact
// questions, the state machine and the gun's aim), and, for scale, the whole game update of the same stage with
// its physics and collision passes. Time per frame is the benchmark's time per iteration.

#include "bench/BenchSupport.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/player/Sugarloom_chocoClass.h"
#include "game/player/Sugarloom_playerClass.h"
#include "tests/game/PlayerStage.h"
#include "window/PAL_Messages.h"
#include "window/PAL_TestBackend.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int ShotCount = 200;
constexpr int BlockCount = 10;
constexpr int WarmUpFrames = 90;  // past the opening fade: the player has control

// Shots hovering in two rows above the stage, far enough apart not to touch; blocks resting on the floor.
void Crowd(Zantra::Level&, Zantra::Layer& layer)
{
    for (int i = 0; i < ShotCount; ++i) {
        auto* shot = new chocoClass(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
        shot->SetName(Core::String("_choco"));
        shot->SetPosition(-1800.0f + 56.0f * static_cast<float>(i / 2), 300.0f + 60.0f * static_cast<float>(i % 2));
        PlayerTest::AddCollision(*shot, layer, 44, 1, 2, {0, 2, 3}, true);
        PlayerTest::AddBody(*shot, 0.5f, 0.0f);
        layer.AddGameObject(shot, false, nullptr);
    }
    for (int i = 0; i < BlockCount; ++i) {
        auto* block = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
        block->SetName(Core::String("_chocoBlock"));
        block->SetPosition(800.0f + 100.0f * static_cast<float>(i), PlayerTest::FloorY + 37.0f);
        PlayerTest::AddCollision(*block, layer, 50, 1, 3, {0, 1, 2, 3}, true);
        PlayerTest::AddBody(*block, 0.5f, 50.0f);
        layer.AddGameObject(block, false, nullptr);
    }
}

class CrowdedStage {
public:
    CrowdedStage()
    {
        backend.Install();
        PlayerTest::StageSetup setup;
        setup.extra = &Crowd;
        game = new MyGame(PlayerTest::MakeStageFactory(PlayerTest::Stage1, setup), MyGame::GameSettings(),
                          PlayerTest::Stage1);
        game->Frame();
        for (int frame = 0; frame < WarmUpFrames; ++frame)  // not shortened in a smoke run: control must start
            game->Update(PlayerTest::FrameSeconds);
    }
    ~CrowdedStage()
    {
        game = nullptr;
        while (!PAL::PumpMessages()) {
        }
    }
    CrowdedStage(const CrowdedStage&) = delete;
    CrowdedStage& operator=(const CrowdedStage&) = delete;

    [[nodiscard]] playerClass* Player() const { return FindGameObject<playerClass>("playerObject"); }
    [[nodiscard]] int Count(const char* name) const
    {
        std::vector<Zantra::GameObject*> named;
        GetGameObjectsByName(name, named);
        return static_cast<int>(named.size());
    }

    PAL::TestBackend backend;
    Core::Ptr<MyGame> game;
};

void Counters(benchmark::State& state, const CrowdedStage& stage)
{
    state.counters["shots"] = stage.Count("_choco");
    state.counters["blocks"] = stage.Count("_chocoBlock");
}

void BM_PlayerUpdate(benchmark::State& state)
{
    CrowdedStage stage;
    playerClass* player = stage.Player();
    if (player == nullptr || player->phases.IsOpening()) {
        state.SkipWithError("the player has no control");
        return;
    }
    for (auto _ : state) {
        player->Update(PlayerTest::FrameSeconds);
        benchmark::DoNotOptimize(player->moveForceX);
    }
    Counters(state, stage);
}
BENCHMARK(BM_PlayerUpdate)->Unit(benchmark::kMicrosecond);

// The yardstick: the whole update of the same stage, of which the player's is one part.
void BM_StageUpdate(benchmark::State& state)
{
    CrowdedStage stage;
    for (auto _ : state)
        stage.game->Update(PlayerTest::FrameSeconds);
    Counters(state, stage);
}
BENCHMARK(BM_StageUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    Bench::BoxScratchList boxes;
    return Bench::RunBenchmarks(argc, argv);
}
