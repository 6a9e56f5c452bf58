// The broad-phase grid: cells of points, static registration, re-initialisation and the stored form.

#include "collision/Collision_Grid.h"
#include "core/Core_MemoryFile.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace {

using Collision2D::CollisionGrid;
using Math::Vector2D;

// Scans the whole grid and returns the {column, row} pairs whose list holds the entry. The circles
// flag picks which of the two static lists is searched. Because the result is a set, a test can
// compare it as a whole without caring about the scan order.
std::set<std::pair<int, int>> CellsListing(const CollisionGrid& grid, bool circles, std::int32_t entry)
{
    std::set<std::pair<int, int>> found;
    for (int c = 0; c < grid.GetColumns(); ++c) {
        for (int r = 0; r < grid.GetRows(); ++r) {
            const Collision2D::GridIndexList& list = circles ? grid.Cell(c, r).circles : grid.Cell(c, r).lineSegments;
            if (list.Contains(entry))
                found.insert({c, r});
        }
    }
    return found;
}

struct PointCase {
    float x, y;
    int column, row;
};

TEST(CollisionGrid, PointsFallIntoCellsAndOutsidePointsIntoTheBorder)
{
    CollisionGrid grid;
    ASSERT_TRUE(grid.Init(Vector2D(-100, 50), 600, 400, 4, 6, 100));
    // The grid covers x from -100 to 500 in 6 columns and y from 50 to 450 in 4 rows. A point on a
    // shared edge belongs to the higher cell: (0, 150) gives 100 / 100 = 1 for both indices. The
    // far corner (500, 450) would give 6 and 4 and is clamped to 5 and 3. NaN is expected in cell
    // 0 and infinity in the border cell on its side; converting either straight to an integer is
    // undefined in C++.
    const PointCase cases[] = {
        {-100, 50, 0, 0}, {-0.5f, 149.9f, 0, 0}, {0, 150, 1, 1},         {399.99f, 449.99f, 4, 3},
        {500, 450, 5, 3}, {-1000, -1000, 0, 0},  {1e9f, 1e9f, 5, 3},     {-100.5f, 49.5f, 0, 0},
        {NAN, NAN, 0, 0}, {INFINITY, 100, 5, 0}, {250, -INFINITY, 3, 0},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // No cell has index -7, so an output that CellOfPoint leaves unwritten shows up as a
        // mismatch.
        std::int32_t column = -7;
        std::int32_t row = -7;
        grid.CellOfPoint(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

TEST(CollisionGrid, InitRefusesEmptyOrHugeGridsAndBuildsCellEdges)
{
    CollisionGrid grid;
    EXPECT_FALSE(grid.Init(Vector2D(), 640, 480, 0, 6, 100));
    EXPECT_FALSE(grid.Init(Vector2D(), 640, 480, 4, -1, 100));
    // The product, 10,000,000,000 cells, does not fit in 32 bits, so the size check must not rely
    // on a 32-bit multiplication.
    EXPECT_FALSE(grid.Init(Vector2D(), 640, 480, 100000, 100000, 100));
    EXPECT_FALSE(grid.HasCells());
    ASSERT_TRUE(grid.Init(Vector2D(), 640, 480, 4, 6, 100));
    // Cell takes the column first, so this one spans x 200 to 300 and y 100 to 200. The top edge
    // is the one with the larger y, and the four edges run clockwise, each starting where the one
    // before it ends.
    const Collision2D::GridCell& cell = grid.Cell(2, 1);
    EXPECT_EQ(cell.topEdge, Math::LineSegment2D(Vector2D(200, 200), Vector2D(300, 200)));
    EXPECT_EQ(cell.leftEdge, Math::LineSegment2D(Vector2D(200, 100), Vector2D(200, 200)));
    EXPECT_EQ(cell.rightEdge, Math::LineSegment2D(Vector2D(300, 200), Vector2D(300, 100)));
    EXPECT_EQ(cell.bottomEdge, Math::LineSegment2D(Vector2D(300, 100), Vector2D(200, 100)));
}

TEST(CollisionGrid, CirclesAreListedAlongTheirCircumferenceOnly)
{
    CollisionGrid grid;
    ASSERT_TRUE(grid.Init(Vector2D(), 1000, 1000, 10, 10, 100));
    grid.RegisterStaticCircle(Math::Circle2D(Vector2D(500, 500), 250), 1);
    const auto cells = CellsListing(grid, true, 1);
    // Cell (5, 5) lies wholly inside the circle: its farthest corner (600, 600) is about 141 from
    // the centre, less than the radius of 250. The cells checked next hold the four outermost
    // points, such as (750, 500) in cell (7, 5).
    EXPECT_EQ(cells.count({5, 5}), 0u);
    EXPECT_EQ(cells.count({7, 5}), 1u);
    EXPECT_EQ(cells.count({2, 5}), 1u);
    EXPECT_EQ(cells.count({5, 7}), 1u);
    EXPECT_EQ(cells.count({5, 2}), 1u);
    // Registering again adds nothing.
    const std::int32_t before = grid.Cell(7, 5).circles.count;
    grid.RegisterStaticCircle(Math::Circle2D(Vector2D(500, 500), 250), 1);
    EXPECT_EQ(grid.Cell(7, 5).circles.count, before);
}

TEST(CollisionGrid, SegmentsAreListedInTheCellsTheyPassThrough)
{
    CollisionGrid grid;
    ASSERT_TRUE(grid.Init(Vector2D(), 1000, 1000, 10, 10, 100));
    grid.RegisterStaticLineSegment(Math::LineSegment2D(Vector2D(50, 50), Vector2D(250, 150)), 3);
    // The segment crosses x = 100 at y = 75, y = 100 at x = 150 and x = 200 at y = 125, which
    // leads through exactly these four cells.
    EXPECT_EQ(CellsListing(grid, false, 3), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {2, 1}}));
    // A segment running outside the grid is clamped into its border.
    grid.RegisterStaticLineSegment(Math::LineSegment2D(Vector2D(-500, 50), Vector2D(50, 50)), 4);
    EXPECT_EQ(CellsListing(grid, false, 4), (std::set<std::pair<int, int>>{{0, 0}}));
}

TEST(CollisionGrid, ReinitialisingEmptiesTheStaticLists)
{
    CollisionGrid grid;
    ASSERT_TRUE(grid.Init(Vector2D(), 640, 480, 4, 6, 100));
    grid.RegisterStaticLineSegment(Math::LineSegment2D(Vector2D(50, 50), Vector2D(250, 150)), 1);
    // The dimensions are the same as before, so the lists must be emptied even when the grid keeps
    // its shape.
    ASSERT_TRUE(grid.Init(Vector2D(), 640, 480, 4, 6, 100));
    EXPECT_TRUE(CellsListing(grid, false, 1).empty());
}

TEST(CollisionGrid, RoundTripIsByteExactAndForgedListsFail)
{
    CollisionGrid grid;
    ASSERT_TRUE(grid.Init(Vector2D(10, 20), 200, 100, 2, 3, 50));
    grid.RegisterStaticCircle(Math::Circle2D(Vector2D(60, 60), 20), 1);
    grid.AddDynamicObjectToCell(1, 1, 4);
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { grid.Save(f); });
    std::size_t listBytes = 0;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r)
            listBytes +=
                4u * static_cast<std::size_t>(grid.Cell(c, r).circles.count + grid.Cell(c, r).dynamicObjects.count);
    // The 3 by 2 grid stores 28 bytes in front and 88 for each of its 6 cells, 556 in all, plus 4
    // for each listed entry. Line segments are left out of the sum because none is registered.
    EXPECT_EQ(bytes.size(), 28u + 6u * (24u + 64u) + listBytes);

    Core::MemoryFile file(bytes.data(), bytes.size());
    CollisionGrid loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(CollisionTest::SavedBytes([&](Core::File& f) { loaded.Save(f); }), bytes);
    // The limits are exclusive: the grid lists dynamic entry 4, so a first limit of 5 passes and a
    // limit of 4 fails.
    EXPECT_TRUE(loaded.EntriesBelow(5, 2, 1));
    EXPECT_FALSE(loaded.EntriesBelow(4, 2, 1));

    // The first cell's dynamic list: a count above its capacity.
    std::vector<std::uint8_t> forged = bytes;
    const std::int32_t tooMany = 11;
    // The cells begin after the first 28 bytes, so offset 32 lies 4 bytes into the first cell.
    std::memcpy(&forged[32], &tooMany, 4);
    Core::MemoryFile forgedFile(forged.data(), forged.size());
    EXPECT_FALSE(loaded.Load(forgedFile));
    // The container held a valid grid from the load above, so a failed load must drop the old
    // cells too.
    EXPECT_FALSE(loaded.HasCells());
    // Every third length from 0 up is tried. A record that ends early must be refused wherever the
    // cut falls.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 3) {
        Core::MemoryFile cutFile(bytes.data(), cut);
        ASSERT_FALSE(loaded.Load(cutFile)) << cut;
    }
}

}  // namespace
