// The game's per-contact and per-object logic. FilterContact runs for every contact point of every body each
// frame and decides by the two sprites' names, so its cost is two name lookups and a few rules; it is measured
// on a table of 10,000 name pairs over all thirteen levels, once as the pure rule function and once through
// the game's filter with real sprites (the overhead of the virtual call and reading the level). The state
// machines: 1,000 toy machines (the test owner) updated once per iteration, their owners flipping conditions
// so that transitions fire.

#include "game/Sugarloom_MyGame.h"

#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "platform/PAL_Random.h"
#include "tests/game/StateMachineSupport.h"
#include "window/PAL_TestBackend.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int PairCount = 10000;
constexpr int MachineCount = 1000;
constexpr float FrameSeconds = 1.0f / 60.0f;

// Names as the stages use them, rule names and others, for random pairs.
const char* const PairNames[] = {
    "playerObject",
    "levelObject",
    "levelObject",
    "levelObject",
    "_choco",
    "_chocoBlock",
    "gigaPudding",
    "chocoDoor",
    "chocoDoorLevel1_1",
    "movingPlatformLevel1_2",
    "movingPlatformLevel3_1",
    "extendVerTrapLevel1_1",
    "platformLevel4_1",
    "chocoPlatform1",
    "puzzleGame",
    "switchLevel4_1",
    "puddingEnemy",
    "lollipopEnemy",
    "checkpointFlag",
    "_chocoKey",
};

struct Pair {
    std::uint32_t level;
    int a;
    int b;  // -1: static geometry
};

std::vector<Pair> MakePairs()
{
    PAL::SeedRandom(23);
    std::vector<Pair> pairs;
    pairs.reserve(PairCount);
    const int names = static_cast<int>(std::size(PairNames));
    for (int i = 0; i < PairCount; ++i) {
        const int b = PAL::Random() % (names + 1) - 1;
        pairs.push_back({static_cast<std::uint32_t>(PAL::Random() % MyGame::LevelCount), PAL::Random() % names, b});
    }
    return pairs;
}

void CountPerCall(benchmark::State& state)
{
    state.counters["time_per_call"] = benchmark::Counter(static_cast<double>(PairCount) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The pure rule function over pairs of all thirteen levels.
void DecideContact(benchmark::State& state)
{
    const std::vector<Pair> pairs = MakePairs();
    // Views made once, as a sprite's name knows its length.
    std::vector<std::string_view> names(std::begin(PairNames), std::end(PairNames));
    std::int64_t accepted = 0;
    for (auto _ : state) {
        for (const Pair& pair : pairs) {
            const std::optional<std::string_view> b =
                pair.b >= 0 ? std::optional<std::string_view>(names[static_cast<std::size_t>(pair.b)]) : std::nullopt;
            const ContactDecision decision =
                MyGame::DecideContact(pair.level, names[static_cast<std::size_t>(pair.a)], b, 0.3f, 0.5f);
            accepted += decision.accept ? 1 : 0;
            benchmark::DoNotOptimize(decision);
        }
    }
    benchmark::DoNotOptimize(accepted);
    CountPerCall(state);
}

class ThirteenLevels : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return MyGame::LevelCount; }
    Zantra::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }
};

// The game's filter as the contact bridge calls it, on sprites with names, in the level given as the argument
// (0: a screen, common rules only; 4: stage 1; 8: stage 5).
void FilterContact(benchmark::State& state)
{
    PAL::TestBackend backend;
    backend.Install();
    std::vector<Core::Ptr<Zantra::Sprite>> sprites;
    for (const char* name : PairNames) {
        sprites.emplace_back(new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
        sprites.back()->SetName(Core::String(name));
    }
    const std::vector<Pair> pairs = MakePairs();
    Core::Ptr<MyGame> game(
        new MyGame(new ThirteenLevels(), MyGame::GameSettings(), static_cast<std::uint32_t>(state.range(0))));
    Zantra::Game* filter = game.Get();
    std::int64_t accepted = 0;
    for (auto _ : state) {
        for (const Pair& pair : pairs) {
            float restitution = Zantra::ContactBridge::DefaultRestitution;
            float friction = Zantra::ContactBridge::DefaultFriction;
            Zantra::Sprite* a = sprites[static_cast<std::size_t>(pair.a)].Get();
            Zantra::Sprite* b = pair.b >= 0 ? sprites[static_cast<std::size_t>(pair.b)].Get() : nullptr;
            accepted += filter->FilterContact(a, b, &restitution, &friction) ? 1 : 0;
            benchmark::DoNotOptimize(restitution);
            benchmark::DoNotOptimize(friction);
        }
    }
    benchmark::DoNotOptimize(accepted);
    CountPerCall(state);
    Zantra::ContactBridge::SetOneWayCollision(false);
    sprites.clear();
    game = nullptr;
}

// 1,000 machines, one update each per iteration; every fourth frame a tenth of the owners change what they
// hold, so walks, stops (with their delay), jumps and dives keep firing.
void StateMachineUpdate(benchmark::State& state)
{
    std::vector<std::unique_ptr<GameTest::Toy>> toys;
    std::vector<Core::Ptr<GameTest::Toy::Machine>> machines;
    toys.reserve(MachineCount);
    machines.reserve(MachineCount);
    for (int i = 0; i < MachineCount; ++i) {
        toys.push_back(std::make_unique<GameTest::Toy>());
        toys.back()->logging = false;
        machines.push_back(toys.back()->Build());
    }
    std::uint32_t frame = 0;
    for (auto _ : state) {
        if (frame % 4 == 0) {
            for (std::size_t i = frame % 10; i < toys.size(); i += 10) {
                GameTest::Toy& toy = *toys[i];
                const std::uint32_t phase = (frame / 4 + static_cast<std::uint32_t>(i)) % 4;
                toy.walking = phase == 0;
                toy.jumping = phase == 1;
                toy.landed = phase != 1;
                toy.diving = toy.deep = phase == 2;
                toy.surfacing = phase == 3;
            }
        }
        for (const Core::Ptr<GameTest::Toy::Machine>& machine : machines)
            machine->Tick(FrameSeconds);
        ++frame;
    }
    std::uint64_t actions = 0;
    for (const auto& toy : toys)
        actions += toy->updates;
    state.counters["actions_per_machine_update"] =
        static_cast<double>(actions) / (static_cast<double>(MachineCount) * static_cast<double>(state.iterations()));
    state.counters["time_per_machine"] = benchmark::Counter(static_cast<double>(MachineCount) * state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(DecideContact)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilterContact)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(StateMachineUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
