// The enemies on the tests' code-built stage with the real collision and physics engines: 50 puddings woken
// beside a chocolate shot each (they chase it, eat it, and fall asleep three seconds later), 20 popping enemies
// (the few near the player aim and fire at it) and the boss chasing the player high above the stage, for 600
// frames of the whole game update. Each iteration is one frame, so
// the time per iteration is the time per frame. The yardstick is the same stage without the enemies.

#include "bench/BenchSupport.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/player/Sugarloom_playerClass.h"
#include "tests/game/EnemyStage.h"
#include "tests/game/PlayerStage.h"
#include "window/PAL_Messages.h"
#include "window/PAL_TestBackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int PuddingCount = 50;
constexpr int PoppingCount = 20;
constexpr int Frames = 600;
constexpr float PlayerX = 7600.0f;  // past the puddings
constexpr float FirstPuddingX = -1800.0f;
constexpr float PuddingSpacing = 180.0f;  // 40 units between two puddings
constexpr float BaitDistance = 90.0f;     // each pudding's shot, in that gap
constexpr float PoppingSpacing = 250.0f;
constexpr float PoppingY = 250.0f;
constexpr float BossX = -1900.0f;
constexpr float BossY = 600.0f;  // above the puddings and the popping enemies: it touches none of them

class EnemyStage {
public:
    explicit EnemyStage(bool enemies)
    {
        backend.Install();
        PlayerTest::StageSetup setup;
        setup.playerX = PlayerX;
        if (enemies)
            setup.extra = [this](Zantra::Level&, Zantra::Layer& layer) { Place(layer); };
        game = new MyGame(PlayerTest::MakeStageFactory(PlayerTest::FinalStage, setup), MyGame::GameSettings(),
                          PlayerTest::FinalStage);
        game->Frame();
        game->Update(PlayerTest::FrameSeconds);  // every object has started
        if (playerClass* player = FindGameObject<playerClass>("playerObject"))
            player->hitPoints = 1 << 30;  // the enemy shots it takes never end the stage
        const Zantra::Sprite* master = FindGameObject<Zantra::Sprite>("chocolate_bits");
        Zantra::Layer* layer = GetCurrentLayer(1);
        for (puddingEnemy* pudding : puddings) {
            pudding->awake = true;
            pudding->surprisePlayed = true;
            if (master == nullptr || layer == nullptr)
                continue;
            Zantra::GameObject* bait = master->Clone();
            bait->SetName(Core::String("_choco"));
            bait->SetPosition(pudding->GetPositionX() + BaitDistance, PlayerTest::PuddingOnFloorY);
            layer->AddGameObject(bait, false, nullptr);
        }
        if (boss != nullptr)
            boss->active = true;
    }
    ~EnemyStage()
    {
        game = nullptr;
        while (!PAL::PumpMessages()) {
        }
    }
    EnemyStage(const EnemyStage&) = delete;
    EnemyStage& operator=(const EnemyStage&) = delete;

    [[nodiscard]] static int Count(const char* name)
    {
        std::vector<Zantra::GameObject*> named;
        GetGameObjectsByName(name, named);
        return static_cast<int>(named.size());
    }

    PAL::TestBackend backend;
    Core::Ptr<MyGame> game;

private:
    void Place(Zantra::Layer& layer)
    {
        for (int i = 0; i < PuddingCount; ++i)
            puddings.push_back(PlayerTest::PlacePudding(layer, FirstPuddingX + PuddingSpacing * static_cast<float>(i)));
        for (int i = 0; i < PoppingCount; ++i) {
            const float x = PlayerX + 150.0f - PoppingSpacing * static_cast<float>(PoppingCount - 1 - i);
            PlayerTest::PlacePoppingEnemy(layer, "poppingEnemy", x, PoppingY);
        }
        boss = PlayerTest::PlaceBoss(layer, BossX, BossY);
    }

    std::vector<puddingEnemy*> puddings;
    gigaPudding* boss = nullptr;
};

void Run(benchmark::State& state, bool enemies)
{
    EnemyStage stage(enemies);
    for (auto _ : state)
        stage.game->Update(PlayerTest::FrameSeconds);
    state.counters["puddings"] = EnemyStage::Count("puddingEnemy");
    state.counters["popping"] = EnemyStage::Count("poppingEnemy");
    state.counters["enemyShots"] = EnemyStage::Count("_poppingProjectile");
    state.counters["shotsLeft"] = EnemyStage::Count("_choco");
}

void BM_EnemiesStage(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_EnemiesStage)->Iterations(Bench::Frames(Frames))->Unit(benchmark::kMillisecond);

void BM_StageWithoutEnemies(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_StageWithoutEnemies)->Iterations(Bench::Frames(Frames))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Bench::BoxScratchList boxes;
    return Bench::RunBenchmarks(argc, argv);
}
