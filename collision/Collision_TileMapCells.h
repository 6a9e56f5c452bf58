#pragma once

#include "collision/Collision_Tile.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

// The cells of a tile map: columns x rows of them, cell (c, r) at index c * rows + r. Only the cells that differ
// from a free cell, or that a caller took to change or to hand to a script, are stored; every other cell reads as
// a free one. So a map costs what its used cells cost, however many cells its size names. A stored cell keeps its
// place until the cells are reset or loaded, since a script may hold it.
//
// Stored form: every cell in index order, free ones included: myTileIndex (int32), isUsed (uint8). Runs of free
// cells are written as blocks, not a write per cell.
class TileMapCells {
public:
    static constexpr std::uint32_t CellBytes = 5;

    // columns x rows free cells (none when either is below 1).
    void Reset(std::int32_t columns, std::int32_t rows);

    [[nodiscard]] std::int32_t GetColumns() const { return columns; }
    [[nodiscard]] std::int32_t GetRows() const { return rows; }
    [[nodiscard]] std::uint64_t GetCellCount() const
    {
        return static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows);
    }
    [[nodiscard]] std::size_t GetStoredCount() const { return stored.size(); }

    // A cell inside the map.
    [[nodiscard]] const Cell& At(std::int32_t column, std::int32_t row) const;
    // The cell inside the map, stored from now on.
    Cell& Take(std::int32_t column, std::int32_t row);

    // Points each stored cell at its tile (null when its index names none).
    void LinkTiles(const std::vector<Tile>& tiles);

    void Save(Core::File& file) const;
    // Reads the stored form of columns x rows cells (which Reset gives the sizes); false, with every cell free,
    // when the stream runs short or a flag is not 0 or 1.
    [[nodiscard]] bool Load(Core::File& file, std::int32_t columns, std::int32_t rows);

private:
    [[nodiscard]] std::uint32_t Index(std::int32_t column, std::int32_t row) const
    {
        return static_cast<std::uint32_t>(column) * static_cast<std::uint32_t>(rows) + static_cast<std::uint32_t>(row);
    }

    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::unordered_map<std::uint32_t, Cell> stored;  // by index; nodes keep their places
};

}  // namespace Collision2D
