// Throughput of the 2D classifications the collision step runs per shape pair, and of the 4x4 product and
// inverse the scene graph runs per node. Inputs are generated before timing (fixed seed); "hits" counts the
// pairs per iteration that met (about 1 in 10 segment pairs, 1 in 5 segment-circle pairs, 1 in 3 circle
// pairs), so a faster run that simply found fewer contacts shows up.

#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector2D.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

namespace {

// The count sets the length of each pair list, the bounds of the timed loops and the items
// reported, so one iteration is one pass over 4096 pairs.
constexpr std::size_t PairCount = 4096;
// Bounds segment starts and circle centres only: a segment starting at x = 39 with an extent of 20
// ends at x = 59.
constexpr float FieldSize = 40.0f;  // shapes lie in a 40 x 40 square
constexpr float MaxExtent = 30.0f;  // bounds segment extents and circle diameters
constexpr unsigned Seed = 20240601u;

// Draws every shape from one engine, so each call advances the sequence and reordering calls
// changes the shapes that follow, and with them the hit counts. Compare hits only between builds
// with the same compiler and standard library, since argument evaluation order and the
// distribution's algorithm are left to them.
class RandomShapes {
public:
    RandomShapes() : engine(Seed) {}

    Math::Vector2D Point() { return Math::Vector2D(Uniform(0.0f, FieldSize), Uniform(0.0f, FieldSize)); }

    Math::LineSegment2D Segment()
    {
        const Math::Vector2D a = Point();
        return Math::LineSegment2D(a,
                                   a + Math::Vector2D(Uniform(-MaxExtent, MaxExtent), Uniform(-MaxExtent, MaxExtent)));
    }

    // Half of MaxExtent bounds the radius, giving radii from 0.5 up to 15; the lower bound rules
    // out zero-size circles.
    Math::Circle2D Circle() { return Math::Circle2D(Point(), Uniform(0.5f, MaxExtent / 2.0f)); }

    // Fills the elements independently, so the result is a general matrix rather than a rotation
    // or translation.
    Math::Matrix4x4 Matrix()
    {
        Math::Matrix4x4 m;
        for (float& element : m.m)
            element = Uniform(-2.0f, 2.0f);
        return m;
    }

private:
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }
    std::mt19937 engine;
};

// Entries with the same index form a pair, so both vectors must be filled to the same length.
template <typename A, typename B>
struct Pairs {
    std::vector<A> first;
    std::vector<B> second;
};

// A fresh generator with the fixed seed returns the same pairs on each call, so both segment
// benchmarks classify identical input.
Pairs<Math::LineSegment2D, Math::LineSegment2D> SegmentPairs()
{
    RandomShapes shapes;
    Pairs<Math::LineSegment2D, Math::LineSegment2D> pairs;
    for (std::size_t i = 0; i < PairCount; ++i) {
        pairs.first.push_back(shapes.Segment());
        pairs.second.push_back(shapes.Segment());
    }
    return pairs;
}

// Call after the timed loop, when the iteration count is final. Hits summed over all passes are
// divided back to one pass: 4000 hits in 10 iterations report 400.
void Finish(benchmark::State& state, std::size_t hits)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PairCount));
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

void BM_SegmentToSegment(benchmark::State& state)
{
    const auto pairs = SegmentPairs();
    std::size_t hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < PairCount; ++i) {
            Math::Vector2D point;
            Math::LineSegment2D overlap;
            const int code = pairs.first[i].ClassifyToLineSegment(pairs.second[i], point, overlap);
            // Codes 0 and 19 both count as a meeting; the comparison adds 1 or 0.
            hits += code == 0 || code == 19;
            benchmark::DoNotOptimize(point);
        }
    }
    Finish(state, hits);
}
BENCHMARK(BM_SegmentToSegment);

void BM_ClassifyLineSegments(benchmark::State& state)
{
    const auto pairs = SegmentPairs();
    std::size_t hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < PairCount; ++i) {
            // This form returns the code alone, with no point or overlap to fill in; the code
            // stays in use through the hit count.
            const int code = Math::ClassifyLineSegments(pairs.first[i], pairs.second[i]);
            hits += code == 0 || code == 19;
        }
        benchmark::ClobberMemory();
    }
    Finish(state, hits);
}
BENCHMARK(BM_ClassifyLineSegments);

void BM_SegmentToCircle(benchmark::State& state)
{
    RandomShapes shapes;
    Pairs<Math::LineSegment2D, Math::Circle2D> pairs;
    for (std::size_t i = 0; i < PairCount; ++i) {
        pairs.first.push_back(shapes.Segment());
        pairs.second.push_back(shapes.Circle());
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < PairCount; ++i) {
            Math::Vector2D points[2];
            // Here every code except 1 counts as a hit, whereas the circle pairs below exclude 2.
            hits += pairs.first[i].ClassifyToCircle(pairs.second[i], points) != 1;
            benchmark::DoNotOptimize(points);
        }
    }
    Finish(state, hits);
}
BENCHMARK(BM_SegmentToCircle);

void BM_CircleToCircle(benchmark::State& state)
{
    RandomShapes shapes;
    Pairs<Math::Circle2D, Math::Circle2D> pairs;
    for (std::size_t i = 0; i < PairCount; ++i) {
        pairs.first.push_back(shapes.Circle());
        pairs.second.push_back(shapes.Circle());
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < PairCount; ++i) {
            Math::Vector2D points[2];
            hits += pairs.first[i].ClassifyToCircle(pairs.second[i], points) != 2;
            benchmark::DoNotOptimize(points);
        }
    }
    Finish(state, hits);
}
BENCHMARK(BM_CircleToCircle);

void BM_Matrix4x4Product(benchmark::State& state)
{
    RandomShapes shapes;
    std::vector<Math::Matrix4x4> matrices;
    // The inclusive bound makes 4097 matrices, because the last product, at i = 4095, reads
    // element 4096.
    for (std::size_t i = 0; i <= PairCount; ++i)
        matrices.push_back(shapes.Matrix());
    for (auto _ : state) {
        for (std::size_t i = 0; i < PairCount; ++i) {
            Math::Matrix4x4 product = matrices[i] * matrices[i + 1];
            // Nothing else reads the product, so without this the compiler could drop the
            // multiplication.
            benchmark::DoNotOptimize(product);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PairCount));
}
BENCHMARK(BM_Matrix4x4Product);

void BM_Matrix4x4Inverse(benchmark::State& state)
{
    RandomShapes shapes;
    std::vector<Math::Matrix4x4> matrices;
    for (std::size_t i = 0; i < PairCount; ++i)
        matrices.push_back(shapes.Matrix());
    for (auto _ : state) {
        for (std::size_t i = 0; i < PairCount; ++i) {
            // Each inverse starts from a stored matrix, never from an earlier result, so rounding
            // errors do not build up across iterations.
            Math::Matrix4x4 inverse = Math::Inverse(matrices[i]);
            benchmark::DoNotOptimize(inverse);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * PairCount));
}
BENCHMARK(BM_Matrix4x4Inverse);

}  // namespace

BENCHMARK_MAIN();
