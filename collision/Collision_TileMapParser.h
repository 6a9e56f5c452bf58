#pragma once
// The tile-map text file. Labels have fixed lengths and are skipped by count; every number has at most 11
// characters and ends at a given terminator. Carriage returns are dropped first, so CR LF files read as LF files.
//
//   NC=<columns>\n NR=<rows>\n DIM=<dimension>\n TILE_COUNT=<n>\n \n
//   per tile: a title line, NFR=<frames>\n, DURATIONS=<seconds ...>\n, IMAGES=<numbers ...>\n, IDS=<ids ...>\n, \n
//   CELL_COUNT=<m>\n, then m lines (<column>,<row>,<tile index>)\n
//
// A cell line naming a cell outside the map or a tile outside the tiles is ignored; an id keeps its low byte.
#include "collision/Collision_Tile.h"
#include "collision/Collision_TileMapCells.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Collision2D {

// Largest tile-map file read.
inline constexpr std::size_t MaxTileMapFileBytes = 16u << 20;

// Everything a tile-map file defines. The cells name their tile by index only: the map that adopts them links them
// to its own tiles. Only the cells the file lists are stored.
struct TileMapFile {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t dimension = 0;
    std::vector<Tile> tiles;
    TileMapCells cells;
};

// Parses a tile-map file's bytes within the bounds of TileMap; false for a malformed or truncated file, and
// out is then unspecified.
[[nodiscard]] bool ParseTileMapText(const std::uint8_t* bytes, std::size_t size, TileMapFile& out);
// Reads a tile-map file named by an engine path (at most MaxTileMapFileBytes) and parses it.
[[nodiscard]] bool ReadTileMapFile(const char* path, TileMapFile& out);

}  // namespace Collision2D
