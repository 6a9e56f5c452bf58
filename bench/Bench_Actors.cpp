// The game's collision actors, rebuilt before every level: building all 104 (258 frames, 194 segments and 60
// circles, each shape in four flip variants) into the game's list, and building them together with the clear
// that the next level change makes. Counters give the objects made per build.

#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_CollisionActors.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_Frame.h"
#include "framework/Zantra_LevelFactory.h"
#include "window/PAL_TestBackend.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace {

class NoLevels : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return MyGame::LevelCount; }
    Zantra::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }
};

void CountObjects(benchmark::State& state, const Zantra::Game& game)
{
    std::size_t frames = 0;
    std::size_t shapes = 0;
    for (const Collision2D::CollisionActor* actor : game.GetCollisionAssets()) {
        for (std::size_t a = 0; a < actor->GetAnimationCount(); ++a) {
            const Collision2D::CollisionAnimation& animation = *actor->GetAnimation(a);
            frames += animation.GetFrameCount();
            for (std::size_t f = 0; f < animation.GetFrameCount(); ++f)
                shapes += animation.GetFrame(f)->GetLineSegmentCount() + animation.GetFrame(f)->GetCircleCount();
        }
    }
    state.counters["actors"] = static_cast<double>(game.GetCollisionAssets().size());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["shapes"] = static_cast<double>(shapes);
}

void BuildAllActors(benchmark::State& state)
{
    PAL::TestBackend backend;
    backend.Install();
    Core::Ptr<MyGame> game(new MyGame(new NoLevels(), MyGame::GameSettings(), 0));
    for (auto _ : state) {
        BuildAllCollisionActors(*game);
        benchmark::DoNotOptimize(game->GetCollisionAssets().data());
        state.PauseTiming();
        game->ClearCollisionAssets();
        state.ResumeTiming();
    }
    BuildAllCollisionActors(*game);
    CountObjects(state, *game);
}
BENCHMARK(BuildAllActors)->Unit(benchmark::kMicrosecond);

// What a level change spends on the actors: the clear of the old set and the build of the new one.
void BuildAndClearAllActors(benchmark::State& state)
{
    PAL::TestBackend backend;
    backend.Install();
    Core::Ptr<MyGame> game(new MyGame(new NoLevels(), MyGame::GameSettings(), 0));
    for (auto _ : state) {
        BuildAllCollisionActors(*game);
        benchmark::DoNotOptimize(game->GetCollisionAssets().data());
        game->ClearCollisionAssets();
    }
    BuildAllCollisionActors(*game);
    CountObjects(state, *game);
}
BENCHMARK(BuildAndClearAllActors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
