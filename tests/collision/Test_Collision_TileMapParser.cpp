// The tile-map file: LF and CR LF read alike, and every malformed or truncated form is refused without a change
// to the map.

#include "collision/Collision_TileMap.h"
#include "collision/Collision_TileMapParser.h"
#include "tests/collision/TileMapText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Collision2D::TileMap;
using CollisionTest::MapText;
using CollisionTest::Parse;
using CollisionTest::StandardMap;

// The text must use bare LF line ends, because a CR already present would be doubled.
std::string WithCrLf(const std::string& text)
{
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// The text must contain a closing bracket: without one rfind returns npos and erase throws. In a
// map text that ends with a cell line, the bracket removed is that line's.
std::string WithoutLastBracket(std::string text)
{
    text.erase(text.rfind(')'), 1);
    return text;
}

bool ParseText(const std::string& text, Collision2D::TileMapFile& file)
{
    return Collision2D::ParseTileMapText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), file);
}

TEST(CollisionTileMapParser, CellsAreColumnMajorAndNameTheirTilesByIndex)
{
    Collision2D::TileMapFile file;
    ASSERT_TRUE(ParseText(StandardMap(), file));
    EXPECT_EQ(file.columns, 20);
    EXPECT_EQ(file.rows, 15);
    EXPECT_EQ(file.dimension, 32);
    ASSERT_EQ(file.tiles.size(), 2u);
    EXPECT_EQ(file.tiles[0].GetFrameCount(), 2);
    // Ids are kept in one byte, so 263 from the file becomes 263 - 256 = 7.
    EXPECT_EQ(file.tiles[1].GetCurrentId(), 263 & 0xFF);
    // Free cells are counted too: 20 * 15 = 300, although only four are stored.
    ASSERT_EQ(file.cells.GetCellCount(), 300u);
    // The record is captured by reference, so after the second parse below the same lambda reads
    // the new file's cells.
    const auto cell = [&](std::int32_t column, std::int32_t row) { return file.cells.At(column, row); };
    EXPECT_TRUE(cell(5, 2).isUsed);
    EXPECT_EQ(cell(5, 2).myTileIndex, 0);
    EXPECT_EQ(cell(3, 5).myTileIndex, 1);
    EXPECT_FALSE(cell(2, 2).isUsed);  // tile 9 does not exist
    EXPECT_FALSE(cell(2, 5).isUsed);
    EXPECT_EQ(cell(2, 5).myTileIndex, -1);
    // Only the listed cells take memory.
    EXPECT_EQ(file.cells.GetStoredCount(), 4u);
    for (std::int32_t c = 0; c < 20; ++c) {
        for (std::int32_t r = 0; r < 15; ++r)
            EXPECT_EQ(cell(c, r).MyTile, nullptr) << "linking is the adopting map's job";
    }

    // A record parsed into again holds only the new file.
    ASSERT_TRUE(ParseText(MapText("2", "2", "8", {}, {"1,1,0"}), file));
    // The new file lists cell (1, 1) with tile 0 but holds no tiles. The index is out of range and
    // the cell stays free, like the one naming tile 9 above.
    EXPECT_TRUE(file.tiles.empty());
    ASSERT_EQ(file.cells.GetCellCount(), 4u);
    for (std::int32_t c = 0; c < 2; ++c) {
        for (std::int32_t r = 0; r < 2; ++r)
            EXPECT_FALSE(cell(c, r).isUsed);
    }
    // Null data is refused even though a size of 16 is stated.
    EXPECT_FALSE(Collision2D::ParseTileMapText(nullptr, 16, file));
    EXPECT_FALSE(Collision2D::ReadTileMapFile("/nonexistent/tile.map", file));
}

TEST(CollisionTileMap, FilesReadAlikeWithLfAndCrLf)
{
    TileMap lf;
    ASSERT_TRUE(Parse(lf, StandardMap()));
    TileMap crlf;
    ASSERT_TRUE(Parse(crlf, WithCrLf(StandardMap())));
    // Both maps go through the same checks, so a stray CR that spoiled a number or a line would
    // show up in the second pass.
    for (TileMap* map : {&lf, &crlf}) {
        // Pixel sizes are cells times dimension: 20 * 32 = 640 and 15 * 32 = 480.
        EXPECT_EQ(map->GetWidth(), 640);
        EXPECT_EQ(map->GetHeight(), 480);
        EXPECT_EQ(map->GetTileCount(), 2);
        EXPECT_TRUE(map->IsCellUsed(5, 2));
        EXPECT_TRUE(map->IsCellUsed(3, 5));
        EXPECT_FALSE(map->IsCellUsed(2, 2));  // its tile index lies outside the tiles
        EXPECT_FALSE(map->IsCellUsed(0, 0));
        EXPECT_EQ(map->CellAt(1, 1).GetCurrentId(), 263 & 0xFF);
        EXPECT_EQ(map->CellAt(5, 3).GetCurrentId(), 7);
    }
}

TEST(CollisionTileMap, MalformedFilesAreRefusedAndChangeNothing)
{
    const std::string good = StandardMap();
    struct Bad {
        const char* name;
        std::string text;
    };
    // Each entry breaks one rule. The long number is still 20 in value and fails for its twelve
    // digits alone, 100000 * 100000 cells would not fit in 32 bits, and the last entry gives two
    // values in one list but one in the others.
    const Bad bad[] = {
        {"number too long", MapText("000000000020", "15", "32", {}, {})},
        {"letters", MapText("2x", "15", "32", {}, {})},
        {"negative columns", MapText("-3", "15", "32", {}, {})},
        {"zero dimension", MapText("20", "15", "0", {}, {})},
        {"huge map", MapText("100000", "100000", "32", {}, {})},
        {"infinite duration", MapText("4", "4", "32", {{{"inf"}, {"1"}, {"1"}}}, {})},
        {"NaN duration", MapText("4", "4", "32", {{{"nan"}, {"1"}, {"1"}}}, {})},
        {"cell line without bracket end", WithoutLastBracket(MapText("4", "4", "32", {}, {"1,1,0"}))},
        {"frame count beyond the values", MapText("4", "4", "32", {{{"1", "2"}, {"1"}, {"1"}}}, {})},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Every case starts from a freshly parsed good map. The 20 columns and the used cell must
        // survive the refusal, so parsing may not touch the map before the whole text is accepted.
        TileMap map;
        ASSERT_TRUE(Parse(map, good));
        EXPECT_FALSE(Parse(map, b.text));
        EXPECT_EQ(map.GetColumns(), 20);
        EXPECT_TRUE(map.IsCellUsed(5, 2));
    }
    // Every cut of the file before its last cell line is refused.
    const std::size_t lastLine = good.rfind('(');
    for (std::size_t cut = 0; cut < lastLine; ++cut) {
        TileMap map;
        ASSERT_FALSE(Parse(map, good.substr(0, cut))) << cut;
        // A map that never held anything must still have no columns after the refusal.
        EXPECT_EQ(map.GetColumns(), 0);
    }
    TileMap missing;
    EXPECT_FALSE(missing.ReadInformation("/nonexistent/tile.map"));
}

}  // namespace
