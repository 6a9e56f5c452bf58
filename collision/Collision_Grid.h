#pragma once

#include "collision/Collision_GridCell.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Math {
class Circle2D;
class LineSegment2D;
}  // namespace Math

namespace Collision2D {

class RecordBudget;

// The uniform grid of a collision layer, its broad phase. Cell (c, r) covers x in [c*s, (c+1)*s] and y in
// [r*s, (r+1)*s] of grid-local space (world minus origin), y up. Static circles and segments are registered
// once, in the cells their outline passes through; dynamic objects are sorted in anew every frame.
//
// Stored form: origin x, y (float32), width, height, rows, columns (int32), cell size (float32); then for
// column 0..columns-1, row 0..rows-1: dynamic capacity, count, count entries; circle capacity, count,
// entries; segment capacity, count, entries (int32 each); the top, left, right and bottom edges (A.x, A.y,
// B.x, B.y float32 each).
class CollisionGrid {
public:
    // Cells a grid may have; larger requests are refused (each cell holds four edges and three lists).
    static constexpr std::int64_t MaxCells = 1 << 18;
    // Slots a stored cell list may claim.
    static constexpr std::int32_t MaxListCapacity = 1 << 16;
    // List slots the grids of one load may claim in all, every layer of an engine together. A claimed capacity
    // takes no memory (the slots follow the entries stored), but no stored byte bounds a sum of them but this.
    static constexpr std::int64_t MaxStoredSlots = 1 << 22;

    CollisionGrid() = default;

    // Releases the cells and builds columns x rows empty cells of the given size; false (grid unchanged) when
    // rows or columns are below 1, the cell count exceeds MaxCells or the cell size is below 1.
    bool Init(const Math::Vector2D& gridOrigin, std::int32_t gridWidth, std::int32_t gridHeight, std::int32_t gridRows,
              std::int32_t gridColumns, std::int32_t cellSize);
    void ReleaseCells();

    // The cell holding a world point; points outside fall into the border cells. A grid without cells gives
    // (0, 0), which names no cell: callers check HasCells first.
    void CellOfPoint(float x, float y, std::int32_t& column, std::int32_t& row) const;

    void ClearCellDynamicObjects(std::int32_t column, std::int32_t row);
    // Appends without clamping or duplicate check; column and row must name a cell.
    void AddDynamicObjectToCell(std::int32_t column, std::int32_t row, std::int32_t entry);
    // Column and row are first clamped into the grid; an entry already listed is not added again.
    void AddStaticCircleToCell(std::int32_t column, std::int32_t row, std::int32_t entry);
    void AddStaticLineSegmentToCell(std::int32_t column, std::int32_t row, std::int32_t entry);

    // Registers a static circle in every cell its circumference passes through (sampled by whole degrees).
    void RegisterStaticCircle(const Math::Circle2D& circle, std::int32_t entry);
    // Registers a static segment in every cell of its bounding box that holds an end point or whose edges it
    // crosses or runs along.
    void RegisterStaticLineSegment(const Math::LineSegment2D& segment, std::int32_t entry);

    // Empties the static circle (segment) lists of every cell.
    void ClearStaticCircles();
    void ClearStaticLineSegments();

    [[nodiscard]] bool HasCells() const { return !cells.empty(); }
    [[nodiscard]] std::int32_t GetRows() const { return rows; }
    [[nodiscard]] std::int32_t GetColumns() const { return columns; }
    [[nodiscard]] float GetCellSize() const { return cellSize; }
    [[nodiscard]] const Math::Vector2D& GetOrigin() const { return origin; }
    [[nodiscard]] std::int32_t GetWidth() const { return width; }
    [[nodiscard]] std::int32_t GetHeight() const { return height; }
    GridCell& Cell(std::int32_t column, std::int32_t row) { return cells[Index(column, row)]; }
    [[nodiscard]] const GridCell& Cell(std::int32_t column, std::int32_t row) const
    {
        return cells[Index(column, row)];
    }

    // True when every listed entry lies in [1, next) of its kind.
    [[nodiscard]] bool EntriesBelow(std::int32_t dynamicNext, std::int32_t circleNext,
                                    std::int32_t lineSegmentNext) const;

    void Save(Core::File& file) const;
    // On failure the grid is left without cells.
    [[nodiscard]] bool Load(Core::File& file);
    // As Load, the lists' capacities drawn from slots, which the other grids of the same load share.
    [[nodiscard]] bool Load(Core::File& file, RecordBudget& slots);

private:
    [[nodiscard]] std::size_t Index(std::int32_t column, std::int32_t row) const
    {
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(row);
    }
    void ClampCell(std::int32_t& column, std::int32_t& row) const;
    bool LoadCells(Core::File& file, RecordBudget& slots);

    Math::Vector2D origin;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    float cellSize = 0.0f;
    std::vector<GridCell> cells;  // column-major: cell (c, r) at c * rows + r
};

}  // namespace Collision2D
