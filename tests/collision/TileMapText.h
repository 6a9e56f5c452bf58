#pragma once

// Tile-map files as text for the tile-map tests: labels of the fixed lengths the reader skips.

#include "collision/Collision_TileMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CollisionTest {

struct TileText {
    std::vector<std::string> durations;
    std::vector<std::string> images;
    std::vector<std::string> ids;
};

// A tile-map file of the given sizes, tiles and cell lines ("column,row,tile").
inline std::string MapText(const std::string& columns, const std::string& rows, const std::string& dimension,
                           const std::vector<TileText>& tiles, const std::vector<std::string>& cells)
{
    std::string text = "NC=" + columns + "\nNR=" + rows + "\nDIM= " + dimension +
                       "\nTILE_COUNT= " + std::to_string(tiles.size()) + "\n\n";
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const TileText& tile = tiles[t];
        text += "Tile number " + std::to_string(t) + "\n";
        text += "NFR= " + std::to_string(tile.ids.size()) + "\n";
        const auto list = [](const std::vector<std::string>& values) {
            std::string joined;
            for (std::size_t i = 0; i < values.size(); ++i)
                joined += values[i] + (i + 1 == values.size() ? "\n" : " ");
            return values.empty() ? std::string("\n") : joined;
        };
        text += "DURATIONS= " + list(tile.durations);
        text += "IMAGES=      " + list(tile.images);
        text += "IDS=" + list(tile.ids);
        text += "\n";
    }
    text += "CELL_COUNT= " + std::to_string(cells.size()) + "\n";
    for (const std::string& cell : cells)
        text += "(" + cell + ")\n";
    return text;
}

// 20 x 15 cells of 32 units, two tiles, six cell lines (one naming a tile that does not exist).
inline std::string StandardMap()
{
    return MapText("20", "15", "32", {{{"0.5", "0.25"}, {"3", "4"}, {"7", "8"}}, {{"1.0"}, {"9"}, {"263"}}},
                   {"5,2,0", "5,3,0", "1,1,1", "3,5,1", "25,1,0", "2,2,9"});
}

inline bool Parse(Collision2D::TileMap& map, const std::string& text)
{
    return map.ParseInformation(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace CollisionTest
