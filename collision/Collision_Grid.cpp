/*
 * Divides a collision layer's plane into uniform cells and keeps per-cell lists of entry numbers
 * that narrow down what needs testing. Init or Load lays out the cells; static shapes are then
 * registered once by outline, while the caller clears and refills the dynamic lists. World points
 * and static circles clamp into the border cells, whereas segment registration cuts its cell range
 * to the grid. The lists hold bare numbers, so after a load their owner passes its bounds to
 * EntriesBelow. Save and LoadCells walk column by column in the same field order and must change
 * together.
 */
#include "collision/Collision_Grid.h"

#include "collision/Collision_RecordIO.h"
#include "collision/Collision_ShapeClassification.h"
#include "collision/Collision_Utilities.h"
#include "core/Core_File.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"

#include <algorithm>
#include <cmath>

namespace Collision2D {

namespace {

// Circles are rasterised by sampling their circumference once per degree.
constexpr float FullTurnRadians = 6.283185307179586f;
constexpr float OneDegreeRadians = 0.017453292f;

void SaveList(Core::File& file, const GridIndexList& list)
{
    file.WriteInt32(list.capacity);
    file.WriteInt32(list.count);
    for (std::int32_t i = 0; i < list.count; ++i)
        file.WriteInt32(list.entries[static_cast<std::size_t>(i)]);
}

// Charges the stated capacity to the shared budget but makes only count slots: capacity 500 with 3
// entries makes 3. Entry values are not checked here because their bounds belong to the layer;
// EntriesBelow does that afterwards.
bool LoadList(Core::File& file, GridIndexList& list, RecordBudget& budget)
{
    if (!ReadInt32InRange(file, list.capacity, 0, CollisionGrid::MaxListCapacity) || !budget.Take(list.capacity) ||
        !ReadCount(file, list.count, list.capacity, 4))
        return false;
    list.entries.assign(static_cast<std::size_t>(list.count), 0);
    for (std::int32_t i = 0; i < list.count; ++i) {
        if (!file.ReadInt32(list.entries[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

void SaveSegment(Core::File& file, const Math::LineSegment2D& segment)
{
    WriteVector(file, segment.GetPointA());
    WriteVector(file, segment.GetPointB());
}

// Entry 0 is refused too, since layer entries start at 1: with next at 5, entries 1 to 4 pass.
bool ListEntriesBelow(const GridIndexList& list, std::int32_t next)
{
    for (std::int32_t i = 0; i < list.count; ++i) {
        const std::int32_t entry = list.entries[static_cast<std::size_t>(i)];
        if (entry < 1 || entry >= next)
            return false;
    }
    return true;
}

// Borders count as inside, so a point on the edge between two cells lies in both boxes.
bool InClosedBox(const Math::Vector2D& p, float x0, float y0, float x1, float y1)
{
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// Running along an edge counts like crossing it; any other classification counts as not meeting.
bool MeetsEdge(const Math::LineSegment2D& segment, const Math::LineSegment2D& edge)
{
    const int result = Math::ClassifyLineSegments(segment, edge);
    return result == ClassifyCrossing || result == ClassifyCollinearOverlap;
}

}  // namespace

// Arguments are checked before the old cells are released, which is what leaves the grid unchanged
// on refusal. Width and height are merely stored; the layout follows from rows, columns and cell
// size.
bool CollisionGrid::Init(const Math::Vector2D& gridOrigin, std::int32_t gridWidth, std::int32_t gridHeight,
                         std::int32_t gridRows, std::int32_t gridColumns, std::int32_t cellSizeValue)
{
    // The product is formed in 64 bits because 70000 rows by 70000 columns would overflow 32 bits
    // before the comparison.
    if (gridRows < 1 || gridColumns < 1 || cellSizeValue < 1 ||
        static_cast<std::int64_t>(gridRows) * gridColumns > MaxCells)
        return false;
    ReleaseCells();
    origin = gridOrigin;
    width = gridWidth;
    height = gridHeight;
    rows = gridRows;
    columns = gridColumns;
    cellSize = static_cast<float>(cellSizeValue);
    cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (std::int32_t c = 0; c < columns; ++c) {
        for (std::int32_t r = 0; r < rows; ++r) {
            // The origin is left out: cell (2, 1) of size 100 spans x 200 to 300 and y 100 to 200.
            const float x0 = static_cast<float>(c) * cellSize;
            const float x1 = static_cast<float>(c + 1) * cellSize;
            const float y0 = static_cast<float>(r) * cellSize;
            const float y1 = static_cast<float>(r + 1) * cellSize;
            GridCell& cell = Cell(c, r);
            cell.topEdge = Math::LineSegment2D(Math::Vector2D(x0, y1), Math::Vector2D(x1, y1));
            cell.leftEdge = Math::LineSegment2D(Math::Vector2D(x0, y0), Math::Vector2D(x0, y1));
            cell.rightEdge = Math::LineSegment2D(Math::Vector2D(x1, y1), Math::Vector2D(x1, y0));
            cell.bottomEdge = Math::LineSegment2D(Math::Vector2D(x1, y0), Math::Vector2D(x0, y0));
        }
    }
    return true;
}

// Rows and columns keep their values, so code about to index cells must ask HasCells rather than
// compare against GetRows or GetColumns.
void CollisionGrid::ReleaseCells()
{
    cells.clear();
    cells.shrink_to_fit();
}

void CollisionGrid::ClampCell(std::int32_t& column, std::int32_t& row) const
{
    // The lower bound is applied last so that a grid with 0 columns yields 0 instead of -1. With 6
    // columns, 9 becomes 5 and -2 becomes 0.
    column = std::max(std::min(column, columns - 1), 0);
    row = std::max(std::min(row, rows - 1), 0);
}

void CollisionGrid::CellOfPoint(float x, float y, std::int32_t& column, std::int32_t& row) const
{
    // With origin (-300, -200) and cell size 100, the point (-50, 10) gives 2.5 and 2.1, hence
    // cell (2, 2).
    column = TruncateToInt((x - origin.x) / cellSize);
    row = TruncateToInt((y - origin.y) / cellSize);
    ClampCell(column, row);
}

void CollisionGrid::ClearCellDynamicObjects(std::int32_t column, std::int32_t row)
{
    Cell(column, row).dynamicObjects.Clear();
}

void CollisionGrid::AddDynamicObjectToCell(std::int32_t column, std::int32_t row, std::int32_t entry)
{
    Cell(column, row).dynamicObjects.Append(entry);
}

void CollisionGrid::AddStaticCircleToCell(std::int32_t column, std::int32_t row, std::int32_t entry)
{
    // Without cells the clamped (0, 0) would index an empty vector.
    if (cells.empty())
        return;
    ClampCell(column, row);
    GridIndexList& list = Cell(column, row).circles;
    if (!list.Contains(entry))
        list.Append(entry);
}

void CollisionGrid::AddStaticLineSegmentToCell(std::int32_t column, std::int32_t row, std::int32_t entry)
{
    if (cells.empty())
        return;
    ClampCell(column, row);
    GridIndexList& list = Cell(column, row).lineSegments;
    if (!list.Contains(entry))
        list.Append(entry);
}

// Only the outline is registered, so a cell wholly inside a large circle does not list it. Samples
// lie about radius times 0.01745 apart, roughly 1.7 units for radius 100.
void CollisionGrid::RegisterStaticCircle(const Math::Circle2D& circle, std::int32_t entry)
{
    const float cx = circle.GetCenter().x - origin.x;
    const float cy = circle.GetCenter().y - origin.y;
    const float r = circle.GetRadius();
    std::int32_t previousColumn = -1;
    std::int32_t previousRow = -1;
    for (float a = 0.0f; a < FullTurnRadians; a += OneDegreeRadians) {
        const float px = cx + r * std::cos(a);
        const float py = cy + r * std::sin(a);
        // Each sample is rounded to a whole unit before the division: at cell size 100, 99.6
        // becomes 100 and falls in column 1, not 0.
        const std::int32_t column = TruncateToInt(static_cast<float>(TruncateToInt(px + 0.5f)) / cellSize);
        const std::int32_t row = TruncateToInt(static_cast<float>(TruncateToInt(py + 0.5f)) / cellSize);
        // Skips the list search while successive samples stay in one cell; a cell entered again
        // later is caught by the duplicate check in AddStaticCircleToCell.
        if (column != previousColumn || row != previousRow) {
            AddStaticCircleToCell(column, row, entry);
            previousColumn = column;
            previousRow = row;
        }
    }
}

// Tests each cell of the segment's bounding range. At cell size 100, local (50, 50) to (250, 150)
// gives columns 0 to 2 and rows 0 to 1; of those six cells, (0, 0), (1, 0), (1, 1) and (2, 1) list
// it, while (2, 0) and (0, 1) are missed by the line.
void CollisionGrid::RegisterStaticLineSegment(const Math::LineSegment2D& segment, std::int32_t entry)
{
    if (cells.empty())
        return;
    const Math::Vector2D a = segment.GetPointA() - origin;
    const Math::Vector2D b = segment.GetPointB() - origin;
    const Math::LineSegment2D local(a, b);
    std::int32_t firstColumn = TruncateToInt(a.x / cellSize);
    std::int32_t lastColumn = TruncateToInt(b.x / cellSize);
    std::int32_t firstRow = TruncateToInt(a.y / cellSize);
    std::int32_t lastRow = TruncateToInt(b.y / cellSize);
    if (firstColumn > lastColumn)
        std::swap(firstColumn, lastColumn);
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    // Cutting the range, rather than clamping both ends, leaves it empty for a segment lying
    // wholly beyond the grid's far side, so no border cell lists it.
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, columns - 1);
    lastRow = std::min(lastRow, rows - 1);
    for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
        for (std::int32_t r = firstRow; r <= lastRow; ++r) {
            const float x0 = static_cast<float>(c) * cellSize;
            const float x1 = static_cast<float>(c + 1) * cellSize;
            const float y0 = static_cast<float>(r) * cellSize;
            const float y1 = static_cast<float>(r + 1) * cellSize;
            const GridCell& cell = Cell(c, r);
            if (InClosedBox(a, x0, y0, x1, y1) || InClosedBox(b, x0, y0, x1, y1) || MeetsEdge(local, cell.topEdge) ||
                MeetsEdge(local, cell.leftEdge) || MeetsEdge(local, cell.rightEdge) ||
                MeetsEdge(local, cell.bottomEdge))
                AddStaticLineSegmentToCell(c, r, entry);
        }
    }
}

void CollisionGrid::ClearStaticCircles()
{
    for (GridCell& cell : cells)
        cell.circles.Clear();
}

void CollisionGrid::ClearStaticLineSegments()
{
    for (GridCell& cell : cells)
        cell.lineSegments.Clear();
}

bool CollisionGrid::EntriesBelow(std::int32_t dynamicNext, std::int32_t circleNext, std::int32_t lineSegmentNext) const
{
    for (const GridCell& cell : cells) {
        if (!ListEntriesBelow(cell.dynamicObjects, dynamicNext) || !ListEntriesBelow(cell.circles, circleNext) ||
            !ListEntriesBelow(cell.lineSegments, lineSegmentNext))
            return false;
    }
    return true;
}

void CollisionGrid::Save(Core::File& file) const
{
    WriteVector(file, origin);
    file.WriteInt32(width);
    file.WriteInt32(height);
    file.WriteInt32(rows);
    file.WriteInt32(columns);
    file.WriteFloat(cellSize);
    for (std::int32_t c = 0; c < columns; ++c) {
        for (std::int32_t r = 0; r < rows; ++r) {
            const GridCell& cell = Cell(c, r);
            SaveList(file, cell.dynamicObjects);
            SaveList(file, cell.circles);
            SaveList(file, cell.lineSegments);
            SaveSegment(file, cell.topEdge);
            SaveSegment(file, cell.leftEdge);
            SaveSegment(file, cell.rightEdge);
            SaveSegment(file, cell.bottomEdge);
        }
    }
}

bool CollisionGrid::Load(Core::File& file)
{
    RecordBudget slots(MaxStoredSlots);
    return Load(file, slots);
}

// LoadCells can fail with some cells already filled, so they are dropped here. Rows and columns go
// to 0 as well, so that loops over them visit nothing.
bool CollisionGrid::Load(Core::File& file, RecordBudget& slots)
{
    if (LoadCells(file, slots))
        return true;
    ReleaseCells();
    rows = 0;
    columns = 0;
    return false;
}

bool CollisionGrid::LoadCells(Core::File& file, RecordBudget& slots)
{
    // The smallest stored cell: three empty lists (8 bytes each) and four edges (16 bytes each).
    constexpr std::uint64_t MinCellBytes = 3 * 8 + 4 * 16;
    ReleaseCells();
    if (!ReadFinite(file, origin) || !file.ReadInt32(width) || !file.ReadInt32(height) ||
        !ReadInt32InRange(file, rows, 1, static_cast<std::int32_t>(MaxCells)) ||
        !ReadInt32InRange(file, columns, 1, static_cast<std::int32_t>(MaxCells)) || !ReadFinite(file, cellSize) ||
        cellSize < 1.0f)
        return false;
    // Both checks come before the resize, so a short file cannot cause a large allocation: 24
    // cells need at least 24 * 88 = 2112 remaining bytes.
    const std::uint64_t cellCount = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
    if (cellCount > static_cast<std::uint64_t>(MaxCells) || cellCount * MinCellBytes > file.GetBytesRemaining())
        return false;
    cells.resize(cellCount);
    for (std::int32_t c = 0; c < columns; ++c) {
        for (std::int32_t r = 0; r < rows; ++r) {
            GridCell& cell = Cell(c, r);
            if (!LoadList(file, cell.dynamicObjects, slots) || !LoadList(file, cell.circles, slots) ||
                !LoadList(file, cell.lineSegments, slots) || !ReadFinite(file, cell.topEdge) ||
                !ReadFinite(file, cell.leftEdge) || !ReadFinite(file, cell.rightEdge) ||
                !ReadFinite(file, cell.bottomEdge))
                return false;
        }
    }
    return true;
}

}  // namespace Collision2D
