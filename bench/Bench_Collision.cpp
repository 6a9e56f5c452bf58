// The collision pass and its broad phase.
//
// BM_CollisionUpdate: one layer with 600 dynamic objects from a mix of actors (boxes of four segments with and
// without a centre circle, several frames, lone circles) over 300 or 2,000 static segments, cells of 100,
// every object moving at the given speed (units a frame) on a scripted path. Time per iteration is the time of
// one CollisionEngine::Update; the run covers 600 frames.
//
// BM_BroadPhaseGrid and BM_BroadPhaseBox2D: like for like, the same scripted bounding boxes each frame into the
// collision grid (sorting, pairing in cells, each pair once) and into Box2D's dynamic tree (moving the
// proxies, querying each box), counting the overlapping pairs. Box2D is a yardstick only, linked into this
// program and nowhere else; compare the two times as a ratio, and the pair counts, which must agree.

#include "bench/BenchSupport.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_Utilities.h"
#include "tests/collision/Collision_TestScenes.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int ObjectCount = 600;
constexpr int FrameCount = 600;
constexpr int CellSize = 100;
constexpr float WorldWidth = 4000.0f;
constexpr float WorldHeight = 3000.0f;
constexpr unsigned Seed = 20261214u;

// Scripted motion: every object runs along its own direction at the given speed and wraps at the edges.
struct Paths {
    Paths(int count, float speed) : engine(Seed)
    {
        for (int i = 0; i < count; ++i) {
            starts.emplace_back(Uniform(0, WorldWidth), Uniform(0, WorldHeight));
            const float angle = Uniform(0.0f, 6.2831853f);
            steps.emplace_back(std::cos(angle) * speed, std::sin(angle) * speed);
        }
    }

    [[nodiscard]] Math::Vector2D At(int i, int frame) const
    {
        const Math::Vector2D p =
            starts[static_cast<std::size_t>(i)] + steps[static_cast<std::size_t>(i)] * static_cast<float>(frame);
        return Math::Vector2D(std::fmod(std::fmod(p.x, WorldWidth) + WorldWidth, WorldWidth),
                              std::fmod(std::fmod(p.y, WorldHeight) + WorldHeight, WorldHeight));
    }

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }

    std::mt19937 engine;
    std::vector<Math::Vector2D> starts;
    std::vector<Math::Vector2D> steps;
};

void BM_CollisionUpdate(benchmark::State& state)
{
    const int statics = static_cast<int>(state.range(0));
    Paths paths(ObjectCount, static_cast<float>(state.range(1)));
    std::vector<CollisionTest::ActorPtr> actors;
    actors.push_back(CollisionTest::MakeBoxActor(16, 24, 3, false));
    actors.push_back(CollisionTest::MakeBoxActor(20, 20, 2, true));
    actors.push_back(CollisionTest::MakeBoxActor(40, 10, 1, true));
    actors.push_back(CollisionTest::MakeCircleActor(12));

    Collision2D::CollisionEngine engine;
    engine.AddLayer();
    engine.SetLayerGrid(0, Math::Vector2D(), static_cast<int>(WorldWidth), static_cast<int>(WorldHeight), CellSize);
    for (int i = 0; i < statics; ++i) {
        auto* segment = new Collision2D::StaticCollisionLineSegment();
        const Math::Vector2D a(paths.Uniform(0, WorldWidth), paths.Uniform(0, WorldHeight));
        segment->SetShape(
            new Math::LineSegment2D(a, a + Math::Vector2D(paths.Uniform(-150, 150), paths.Uniform(-150, 150))));
        engine.AddObject(segment, 0, Math::Vector2D());
    }
    std::vector<Collision2D::CollisionObjectId> ids;
    for (int i = 0; i < ObjectCount; ++i) {
        auto object =
            CollisionTest::MakeObject(actors[static_cast<std::size_t>(i) % actors.size()].get(), paths.At(i, 0));
        object->SetCurrentCollisionFrame(0, i % 2, i % 3 == 0, false);
        ids.push_back(engine.AddObject(object.release(), 0, paths.At(i, 0)));
    }
    int frame = 0;
    std::int64_t contacts = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < ObjectCount; ++i) {
            const Math::Vector2D next = paths.At(i, frame);
            // An object wrapping to the other edge jumps there instead of sweeping across the world.
            if ((next - paths.At(i, frame - 1)).Length() > 100.0f)
                engine.SetObjectOldPosition(ids[static_cast<std::size_t>(i)], next);
            engine.SetObjectPosition(ids[static_cast<std::size_t>(i)], next);
        }
        engine.Update(1.0f / 60.0f);
        for (Collision2D::CollisionObjectId id : ids)
            contacts += engine.ObjectInCollision(id) ? 1 : 0;
    }
    state.counters["objects_in_contact_per_frame"] = static_cast<double>(contacts) / static_cast<double>(frame);
}
BENCHMARK(BM_CollisionUpdate)
    ->ArgNames({"statics", "speed"})
    ->ArgsProduct({{300, 2000}, {0, 2, 10, 30}})
    ->Iterations(Bench::Frames(FrameCount))
    ->Unit(benchmark::kMillisecond);

// The bounding boxes of the scripted objects at a frame.
struct Boxes {
    explicit Boxes(float speed) : paths(ObjectCount, speed)
    {
        for (int i = 0; i < ObjectCount; ++i)
            halves.emplace_back(paths.Uniform(10, 40), paths.Uniform(10, 40));
    }

    [[nodiscard]] Collision2D::ZanRect At(int i, int frame) const
    {
        const Math::Vector2D p = paths.At(i, frame);
        const Math::Vector2D& h = halves[static_cast<std::size_t>(i)];
        return Collision2D::ZanRect(p.y + h.y, p.x - h.x, p.x + h.x, p.y - h.y);
    }

    Paths paths;
    std::vector<Math::Vector2D> halves;
};

void BM_BroadPhaseGrid(benchmark::State& state)
{
    const Boxes boxes(static_cast<float>(state.range(0)));
    Collision2D::CollisionGrid grid;
    grid.Init(Math::Vector2D(), static_cast<int>(WorldWidth), static_cast<int>(WorldHeight),
              static_cast<int>(WorldHeight) / CellSize + 1, static_cast<int>(WorldWidth) / CellSize + 1, CellSize);
    std::vector<Collision2D::ZanRect> rects(ObjectCount);
    // Each object's partners this frame (entries above its own), so a pair sharing cells counts once.
    std::vector<std::vector<std::int32_t>> partners(ObjectCount);
    int frame = 0;
    std::int64_t pairs = 0;
    for (auto _ : state) {
        ++frame;
        pairs = 0;
        for (int c = 0; c < grid.GetColumns(); ++c)
            for (int r = 0; r < grid.GetRows(); ++r)
                grid.ClearCellDynamicObjects(c, r);
        for (int i = 0; i < ObjectCount; ++i) {
            rects[static_cast<std::size_t>(i)] = boxes.At(i, frame);
            partners[static_cast<std::size_t>(i)].clear();
            const Collision2D::ZanRect& rect = rects[static_cast<std::size_t>(i)];
            std::int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
            grid.CellOfPoint(rect.left, rect.bottom, c0, r0);
            grid.CellOfPoint(rect.right, rect.top, c1, r1);
            for (std::int32_t c = c0; c <= c1; ++c)
                for (std::int32_t r = r0; r <= r1; ++r)
                    grid.AddDynamicObjectToCell(c, r, i);
        }
        for (int c = 0; c < grid.GetColumns(); ++c) {
            for (int r = 0; r < grid.GetRows(); ++r) {
                const Collision2D::GridIndexList& list = grid.Cell(c, r).dynamicObjects;
                for (std::int32_t a = 0; a + 1 < list.count; ++a) {
                    const std::int32_t first = list.entries[static_cast<std::size_t>(a)];
                    for (std::int32_t b = a + 1; b < list.count; ++b) {
                        const std::int32_t second = list.entries[static_cast<std::size_t>(b)];
                        if (!Collision2D::RectanglesOverlap(rects[static_cast<std::size_t>(first)],
                                                            rects[static_cast<std::size_t>(second)]))
                            continue;
                        std::vector<std::int32_t>& known = partners[static_cast<std::size_t>(first)];
                        if (std::find(known.begin(), known.end(), second) != known.end())
                            continue;
                        known.push_back(second);
                        ++pairs;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_BroadPhaseGrid)->ArgName("speed")->Arg(0)->Arg(2)->Arg(10)->Arg(30)->Iterations(Bench::Frames(FrameCount));

b2AABB ToAABB(const Collision2D::ZanRect& rect)
{
    b2AABB box;
    box.lowerBound.Set(rect.left, rect.bottom);
    box.upperBound.Set(rect.right, rect.top);
    return box;
}

struct PairCounter {
    const b2DynamicTree* tree = nullptr;
    const std::vector<Collision2D::ZanRect>* rects = nullptr;
    std::int32_t self = 0;
    std::int64_t pairs = 0;

    bool QueryCallback(std::int32_t proxyId)
    {
        const auto other = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(tree->GetUserData(proxyId)));
        // Each pair once, and only when the exact boxes meet (the tree holds enlarged ones).
        if (other > self && Collision2D::RectanglesOverlap((*rects)[static_cast<std::size_t>(self)],
                                                           (*rects)[static_cast<std::size_t>(other)]))
            ++pairs;
        return true;
    }
};

void BM_BroadPhaseBox2D(benchmark::State& state)
{
    const Boxes boxes(static_cast<float>(state.range(0)));
    b2DynamicTree tree;
    std::vector<Collision2D::ZanRect> rects(ObjectCount);
    std::vector<std::int32_t> proxies;
    for (int i = 0; i < ObjectCount; ++i) {
        rects[static_cast<std::size_t>(i)] = boxes.At(i, 0);
        proxies.push_back(tree.CreateProxy(ToAABB(rects[static_cast<std::size_t>(i)]),
                                           reinterpret_cast<void*>(static_cast<std::intptr_t>(i))));
    }
    int frame = 0;
    std::int64_t pairs = 0;
    for (auto _ : state) {
        ++frame;
        PairCounter counter;
        counter.tree = &tree;
        counter.rects = &rects;
        for (int i = 0; i < ObjectCount; ++i) {
            const Collision2D::ZanRect previous = rects[static_cast<std::size_t>(i)];
            rects[static_cast<std::size_t>(i)] = boxes.At(i, frame);
            const Collision2D::ZanRect& rect = rects[static_cast<std::size_t>(i)];
            tree.MoveProxy(proxies[static_cast<std::size_t>(i)], ToAABB(rect),
                           b2Vec2(rect.left - previous.left, rect.bottom - previous.bottom));
        }
        for (int i = 0; i < ObjectCount; ++i) {
            counter.self = i;
            tree.Query(&counter, ToAABB(rects[static_cast<std::size_t>(i)]));
        }
        pairs = counter.pairs;
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_BroadPhaseBox2D)
    ->ArgName("speed")
    ->Arg(0)
    ->Arg(2)
    ->Arg(10)
    ->Arg(30)
    ->Iterations(Bench::Frames(FrameCount));

}  // namespace

BENCHMARK_MAIN();
