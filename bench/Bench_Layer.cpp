// One layer update of a level's worth of sprites: pending work, every sprite's per-frame operation (lifetime,
// colour hand-over to its engine sprite), a tenth of them moved, and every transform rebuilt. Run without a
// game, so the sprites carry no collision objects: this measures the framework's own per-object cost.
// Reported per object, from 1,000 to 10,000 objects (growth should be linear).

#include "engine/Engine_SpriteAnimation.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int MovingShare = 10;  // one object in ten moves each frame

void LayerUpdate(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    Core::Ptr<Zantra::Layer> layer(new Zantra::Layer());
    std::vector<Core::Ptr<Zantra::Sprite>> sprites;
    sprites.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Core::Ptr<Zantra::Sprite> sprite(new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
        sprite->SetPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 10.0f);
        layer->AddGameObject(sprite.Get());
        sprites.push_back(sprite);
    }
    layer->Update(0.0f);
    float step = 0.0f;
    for (auto _ : state) {
        step += 1.0f;
        for (int i = 0; i < count; i += MovingShare)
            sprites[static_cast<std::size_t>(i)]->SetPosition(step, static_cast<float>(i));
        layer->Update(1.0f / 60.0f);
        for (const Core::Ptr<Zantra::Sprite>& sprite : sprites)
            sprite->UpdateTransform();
        benchmark::ClobberMemory();
    }
    state.counters["time_per_object"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(LayerUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
