/*
 * Keeps a sparse grid in a hash map keyed by cell index and converts it to and from a dense byte
 * stream. Lookups that miss the map fall back to one shared free cell, while Take inserts an
 * entry. Save fills the gaps between stored cells with prebuilt free blocks, and Load drops the
 * free cells again, so a taken but unchanged cell does not survive a round trip. Tile pointers are
 * not part of the stream, so LinkTiles has to run after Load.
 */
#include "collision/Collision_TileMapCells.h"

#include "core/Core_File.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Collision2D {

namespace {

// Free cells written or read by one call.
constexpr std::size_t RunCells = 1024;

// Shifts put the index out low byte first whatever the host's byte order; Load reverses the same
// shifts.
void EncodeCell(const Cell& cell, std::uint8_t* out)
{
    const auto index = static_cast<std::uint32_t>(cell.myTileIndex);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(index >> (8 * i));
    out[4] = cell.isUsed ? 1 : 0;
}

const std::array<std::uint8_t, RunCells * TileMapCells::CellBytes>& FreeRun()
{
    static const std::array<std::uint8_t, RunCells* TileMapCells::CellBytes> run = [] {
        std::array<std::uint8_t, RunCells * TileMapCells::CellBytes> bytes{};
        for (std::size_t i = 0; i < RunCells; ++i)
            EncodeCell(Cell(), &bytes[i * TileMapCells::CellBytes]);
        return bytes;
    }();
    return run;
}

// Splits the count into blocks of at most RunCells: 2500 cells go out as 1024, 1024 and 452. A
// count of 0 writes nothing.
void WriteFreeCells(Core::File& file, std::uint64_t count)
{
    while (count > 0) {
        const std::size_t cells = static_cast<std::size_t>(std::min<std::uint64_t>(count, RunCells));
        file.Write(FreeRun().data(), cells * TileMapCells::CellBytes);
        count -= cells;
    }
}

bool IsFree(const Cell& cell)
{
    return !cell.isUsed && cell.myTileIndex == Cell().myTileIndex;
}

}  // namespace

void TileMapCells::Reset(std::int32_t columnCount, std::int32_t rowCount)
{
    // One bad side zeroes both, so GetCellCount never casts a negative size to a huge unsigned
    // one.
    const bool empty = columnCount < 1 || rowCount < 1;
    columns = empty ? 0 : columnCount;
    rows = empty ? 0 : rowCount;
    stored.clear();
}

const Cell& TileMapCells::At(std::int32_t column, std::int32_t row) const
{
    static const Cell free;
    if (stored.empty())
        return free;
    const auto found = stored.find(Index(column, row));
    return found == stored.end() ? free : found->second;
}

Cell& TileMapCells::Take(std::int32_t column, std::int32_t row)
{
    return stored[Index(column, row)];
}

void TileMapCells::LinkTiles(const std::vector<Tile>& tiles)
{
    // The pointers aim into the vector's own elements, so they dangle once it reallocates or is
    // destroyed; link again after such a change.
    for (auto& [index, cell] : stored) {
        const bool valid = cell.myTileIndex >= 0 && cell.myTileIndex < static_cast<std::int32_t>(tiles.size());
        cell.MyTile = valid ? &tiles[static_cast<std::size_t>(cell.myTileIndex)] : nullptr;
    }
}

void TileMapCells::Save(Core::File& file) const
{
    // The stored cells in index order, with the free runs between them.
    std::vector<std::uint32_t> indices;
    indices.reserve(stored.size());
    for (const auto& [index, cell] : stored)
        indices.push_back(index);
    // The map iterates in no set order, and the unsigned gap index - next would wrap if indices
    // did not ascend.
    std::sort(indices.begin(), indices.end());
    std::uint64_t next = 0;
    for (std::uint32_t index : indices) {
        // With cells 3 and 7 stored out of 10, the free runs are 3, 3 and finally 2.
        WriteFreeCells(file, index - next);
        std::uint8_t bytes[CellBytes];
        EncodeCell(stored.at(index), bytes);
        file.Write(bytes, CellBytes);
        next = static_cast<std::uint64_t>(index) + 1;
    }
    WriteFreeCells(file, GetCellCount() - next);
}

bool TileMapCells::Load(Core::File& file, std::int32_t columnCount, std::int32_t rowCount)
{
    Reset(columnCount, rowCount);
    std::array<std::uint8_t, RunCells * CellBytes> run;
    const std::uint64_t total = GetCellCount();
    for (std::uint64_t first = 0; first < total; first += RunCells) {
        const std::size_t cells = static_cast<std::size_t>(std::min<std::uint64_t>(total - first, RunCells));
        if (!file.Read(run.data(), cells * CellBytes)) {
            stored.clear();
            return false;
        }
        for (std::size_t i = 0; i < cells; ++i) {
            const std::uint8_t* bytes = &run[i * CellBytes];
            Cell cell;
            std::uint32_t index = 0;
            for (int k = 0; k < 4; ++k)
                index |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
            if (bytes[4] > 1) {
                stored.clear();
                return false;
            }
            cell.myTileIndex = static_cast<std::int32_t>(index);
            cell.isUsed = bytes[4] != 0;
            if (!IsFree(cell))
                stored.emplace(static_cast<std::uint32_t>(first + i), cell);
        }
    }
    return true;
}

}  // namespace Collision2D
