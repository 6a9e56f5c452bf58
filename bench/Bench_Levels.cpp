// The game's level changes: tearing down each of the 13 levels and building it anew through the game's level
// factory, as a level change does (the old level's objects end, the engines and the collision actors are
// cleared, the factory rebuilds the 104 actors, the level, its layers, camera and viewport, runs the layer
// builders and reads the collision-layer files). One benchmark per level index; counters give what a build
// makes, so that a faster run that built less shows.

#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/content/tables/Sugarloom_LevelTable.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "window/PAL_TestBackend.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The game opens the sound device; the benchmark plays nothing.
const bool nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

void ChangeToLevel(benchmark::State& state)
{
    const auto index = static_cast<std::uint32_t>(state.range(0));
    PAL::TestBackend backend;
    backend.Install();
    Core::Ptr<MyGame> game(new MyGame(new MyLevelFactory(), MyGame::GameSettings(), index));
    game->Frame();  // the first level is built outside the timed loop
    for (auto _ : state) {
        game->GoToLevel(index);
        game->ChangeLevel();
        benchmark::DoNotOptimize(game->GetCurrentLevel());
    }
    const Zantra::Level* level = game->GetCurrentLevel();
    if (level == nullptr) {
        state.SkipWithError("the level was not built");
        return;
    }
    std::size_t objects = 0;
    std::vector<Zantra::GameObject*> held;
    for (std::uint32_t layer = 0; layer < level->GetLayersCount(); ++layer) {
        held.clear();
        level->GetLayer(layer)->GetHeldGameObjects(held);
        objects += held.size();
    }
    state.SetLabel(LevelTable::Levels[index].name);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["actors"] = static_cast<double>(game->GetCollisionAssets().size());
}
BENCHMARK(ChangeToLevel)->DenseRange(0, LevelTable::LevelCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
