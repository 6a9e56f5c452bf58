// Dynamic collision objects: frame updates per second, and the plain tests of each object against the static
// segments and circles listed in the grid cells its swept rectangle covers. 600 objects from a mix of actors
// (boxes of four segments with and without a centre circle, several frames, and lone circles) move at 0, 2, 10
// or 30 units a frame over 2,000 static shapes in a grid of 100-unit cells. The scene is built with a fixed
// seed before timing. Frame updates count one item per object, static tests one item per object-against-shape
// test; "contacts" counts the static records written per iteration, so a faster run that simply
// found fewer contacts shows up.

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "tests/collision/Collision_TestScenes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int ObjectCount = 600;
constexpr int StaticShapeCount = 2000;  // half segments, half circles
constexpr int GridColumns = 40;
constexpr int GridRows = 30;
constexpr int CellSize = 100;
constexpr float WorldWidth = GridColumns * CellSize;
constexpr float WorldHeight = GridRows * CellSize;
constexpr unsigned Seed = 20261214u;

class Scene {
public:
    explicit Scene(float speed) : engine(Seed)
    {
        grid.Init(Math::Vector2D(), static_cast<int>(WorldWidth), static_cast<int>(WorldHeight), GridRows, GridColumns,
                  CellSize);
        actors.push_back(CollisionTest::MakeBoxActor(16, 24, 3, false));
        actors.push_back(CollisionTest::MakeBoxActor(20, 20, 2, true));
        actors.push_back(CollisionTest::MakeBoxActor(40, 10, 1, true));
        actors.push_back(CollisionTest::MakeCircleActor(12));
        for (int i = 0; i < ObjectCount; ++i) {
            auto object = CollisionTest::MakeObject(actors[static_cast<std::size_t>(i) % actors.size()].get(), Point());
            object->SetUpdateOnIdle(true);
            object->SetCurrentCollisionFrame(0, i % 2, i % 3 == 0, false);
            const float angle = Uniform(0.0f, 6.2831853f);
            velocities.emplace_back(std::cos(angle) * speed, std::sin(angle) * speed);
            objects.push_back(std::move(object));
        }
        for (int i = 0; i < StaticShapeCount / 2; ++i) {
            auto segment = std::make_unique<Collision2D::StaticCollisionLineSegment>();
            const Math::Vector2D a = Point();
            segment->SetShape(new Math::LineSegment2D(a, a + Math::Vector2D(Uniform(-150, 150), Uniform(-150, 150))));
            segment->SetLayerEntry(i + 1);
            grid.RegisterStaticLineSegment(*segment->GetShape(), i + 1);
            segments.push_back(std::move(segment));
            auto circle = std::make_unique<Collision2D::StaticCollisionCircle>();
            circle->SetShape(new Math::Circle2D(Point(), Uniform(5, 60)));
            circle->SetLayerEntry(i + 1);
            grid.RegisterStaticCircle(*circle->GetShape(), i + 1);
            circles.push_back(std::move(circle));
        }
    }

    // Moves every object one frame, wrapping at the world's edges, and updates it.
    void Step()
    {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Collision2D::DynamicObject& object = *objects[i];
            object.StoreOldState();
            Math::Vector2D next = object.GetPosition() + velocities[i];
            if (next.x < 0.0f || next.x > WorldWidth || next.y < 0.0f || next.y > WorldHeight) {
                next = Math::Vector2D(std::fmod(next.x + WorldWidth, WorldWidth),
                                      std::fmod(next.y + WorldHeight, WorldHeight));
                object.SetPosition(next);
                object.StoreOldState();
            }
            object.SetPosition(next);
            object.FrameUpdate();
        }
    }

    // The plain tests of every object against the static shapes of its cells, each shape once per object.
    std::int64_t TestStatics()
    {
        std::int64_t contacts = 0;
        for (const auto& object : objects) {
            const Collision2D::ZanRect& swept = object->GetSweptBoundingRectangle();
            std::int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
            grid.CellOfPoint(swept.left, swept.bottom, c0, r0);
            grid.CellOfPoint(swept.right, swept.top, c1, r1);
            for (auto& circle : circles)
                circle->SetTested(false);
            for (auto& segment : segments)
                segment->SetTested(false);
            for (std::int32_t c = c0; c <= c1; ++c) {
                for (std::int32_t r = r0; r <= r1; ++r) {
                    const Collision2D::GridCell& cell = grid.Cell(c, r);
                    for (std::int32_t k = 0; k < cell.circles.count; ++k) {
                        Collision2D::StaticCollisionCircle& circle = *circles[Entry(cell.circles, k)];
                        if (!circle.IsTested()) {
                            object->TestStaticCircle(circle, layerId);
                            circle.SetTested(true);
                            ++testsRun;
                        }
                    }
                    for (std::int32_t k = 0; k < cell.lineSegments.count; ++k) {
                        Collision2D::StaticCollisionLineSegment& segment = *segments[Entry(cell.lineSegments, k)];
                        if (!segment.IsTested()) {
                            object->TestStaticLineSegment(segment, layerId);
                            segment.SetTested(true);
                            ++testsRun;
                        }
                    }
                }
            }
            const Collision2D::CollisionResults& results = object->GetCollisionResults();
            contacts += results.currentCircleContactsNumber + results.currentLineSegmentContactsNumber;
        }
        return contacts;
    }

    std::int64_t testsRun = 0;  // object-against-static-shape tests so far

private:
    static std::size_t Entry(const Collision2D::GridIndexList& list, std::int32_t k)
    {
        return static_cast<std::size_t>(list.entries[static_cast<std::size_t>(k)] - 1);
    }
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }
    Math::Vector2D Point() { return Math::Vector2D(Uniform(0, WorldWidth), Uniform(0, WorldHeight)); }

    std::mt19937 engine;
    Collision2D::CollisionGrid grid;
    std::vector<CollisionTest::ActorPtr> actors;
    std::vector<std::unique_ptr<Collision2D::DynamicObject>> objects;
    std::vector<Math::Vector2D> velocities;
    std::vector<std::unique_ptr<Collision2D::StaticCollisionLineSegment>> segments;
    std::vector<std::unique_ptr<Collision2D::StaticCollisionCircle>> circles;
    std::uint8_t layerId = 0;
};

void BM_FrameUpdate(benchmark::State& state)
{
    Scene scene(static_cast<float>(state.range(0)));
    for (auto _ : state)
        scene.Step();
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_FrameUpdate)->ArgName("speed")->Arg(0)->Arg(2)->Arg(10)->Arg(30);

void BM_PlainStaticTests(benchmark::State& state)
{
    Scene scene(static_cast<float>(state.range(0)));
    std::int64_t contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Step();
        state.ResumeTiming();
        contacts = scene.TestStatics();
        benchmark::DoNotOptimize(contacts);
    }
    // Items are single object-against-shape tests.
    state.SetItemsProcessed(scene.testsRun);
    state.counters["contacts"] = static_cast<double>(contacts);
}
BENCHMARK(BM_PlainStaticTests)->ArgName("speed")->Arg(0)->Arg(2)->Arg(10)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
