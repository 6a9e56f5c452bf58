#pragma once

#include "collision/Collision_MainCollisionObject.h"
#include "collision/Collision_Tile.h"
#include "collision/Collision_TileMapCells.h"
#include "collision/Collision_ZanRect.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class DynamicObject;
class TMAP_C;
struct TileMapFile;

// A collision object of a layer made of a regular grid of square cells (kind 6). A used cell shows one of the
// map's animated tiles, whose current frame gives the cell an id. The map does not stop objects: it reports,
// in one TMAP_C record of an object's results, the cells the object moved into this frame (new entries, with
// the position at which the object meets the cell's face and the face's normal) and the used cells it keeps
// touching (static entries).
//
// Coordinates: map coordinates are world minus position; column c covers x in [c*d, (c+1)*d), row r covers
// y in [r*d, (r+1)*d), d the dimension, y up. A point left of or below the map lies in a negative column or
// row, which is outside the map.
//
// Side codes of the entries: 0 a hot spot staying in its cell; 1 moved right (or touching with its right
// side), normal (-1, 0); 2 left, (1, 0); 3 up, (0, -1); 6 down, (0, 1); 4, 5, 7, 8 a hot spot passing exactly
// through a cell corner up-right (-1, -1), up-left (1, -1), down-right (-1, 1), down-left (1, 1).
//
// Stored form: kind int32 (6); the tile-map id counter, the id (int32); the local rectangle (4 x float32);
// position (2 x float32); z value (uint8); dimension, width, height, rows, columns, tile count (int32); each
// tile (Tile::Save); per column, per row: myTileIndex (int32), isUsed (uint8). Only the cells that are not free take
// memory (Collision_TileMapCells.h), so a map's cost follows what its file carries, not the size it states.
class TileMap : public MainCollisionObject {
public:
    // Bounds of a read or stored map.
    static constexpr std::int32_t MaxSide = 4096;
    static constexpr std::int64_t MaxCells = 1 << 22;
    static constexpr std::int32_t MaxTiles = 4096;
    static constexpr std::int32_t MaxDimension = 1 << 16;

    TileMap();
    // A new id; the sizes, rectangle, position, centre and z value copied; default tiles and free cells.
    TileMap(const TileMap& source);
    TileMap& operator=(const TileMap&) = delete;
    ~TileMap() override;

    // Advances the tile animations and places the current rectangle (local rectangle moved by position).
    void Update(float frameTime);
    // position := point - centre.
    void SetPosition(const Math::Vector2D& point) { position = point - center; }
    // Keeps the world point: position moves by old centre - new centre.
    void SetCenter(const Math::Vector2D& pivot);
    [[nodiscard]] const Math::Vector2D& GetPosition() const { return position; }

    // Tests an object (rectangle or hot spots, by its flag) and commits its TMAP_C record when any entry was
    // written; the record's id names this map by its layer entry.
    void TestObject(DynamicObject& object, std::uint8_t layerId);
    bool TestRectangle(DynamicObject& object);
    void TestRectangleSide(DynamicObject& object, std::int32_t side, bool& hit);
    bool TestHotSpots(DynamicObject& object);
    void TestHotSpotCell(DynamicObject& object, std::int32_t hotSpot, bool& hit);

    [[nodiscard]] bool IsInside(std::int32_t column, std::int32_t row) const
    {
        return column >= 0 && column < columns && row >= 0 && row < rows;
    }
    [[nodiscard]] bool IsCellUsed(std::int32_t column, std::int32_t row) const
    {
        return IsInside(column, row) && cells.At(column, row).isUsed;
    }
    // The id of the neighbour of the point's cell in a direction (1 up, 2 down, 3 left, 4 right, 5 up-right,
    // 6 down-right, 7 up-left, 8 down-left); 255 when that cell is not used, outside, or the direction unknown.
    [[nodiscard]] std::uint8_t GetNeighbourCellId(const Math::Vector2D& point, std::int32_t direction) const;
    // The ids of the used cells along a side of the object's current rectangle (directions as above; the
    // diagonals scan a row, then a column). The list is emptied first.
    void CollectCellsAlongSide(const DynamicObject& object, std::int32_t direction,
                               std::vector<std::uint8_t>& ids) const;
    // Appends, for each current hot spot of the object, its neighbour's id when that is not 255.
    void CollectCellsAtHotSpots(const DynamicObject& object, std::int32_t direction,
                                std::vector<std::uint8_t>& ids) const;

    // Reads a tile-map text file (Collision_TileMapParser.h). The map changes only when the whole file parses:
    // false, with nothing changed, for a file that cannot be read or is malformed.
    [[nodiscard]] bool ReadInformation(const char* path);
    // The same over a file's bytes.
    [[nodiscard]] bool ParseInformation(const std::uint8_t* bytes, std::size_t size);

    void SetZCollision(std::uint8_t z) { zValue = z; }
    [[nodiscard]] std::uint8_t GetZCollision() const { return zValue; }
    void SetBoundingRectangle(const ZanRect& rect) { localRectangle = rect; }
    [[nodiscard]] ZanRect GetBoundingRectangle() const { return localRectangle; }
    [[nodiscard]] const ZanRect& GetCurrentBoundingRectangle() const { return currentRectangle; }
    void SetCurrentBoundingRectangle(const ZanRect& rect) { currentRectangle = rect; }
    [[nodiscard]] std::int32_t GetId() const { return id; }
    [[nodiscard]] std::int32_t GetDimension() const { return dimension; }
    [[nodiscard]] std::int32_t GetWidth() const { return width; }
    [[nodiscard]] std::int32_t GetHeight() const { return height; }
    [[nodiscard]] std::int32_t GetRows() const { return rows; }
    [[nodiscard]] std::int32_t GetColumns() const { return columns; }
    [[nodiscard]] std::int32_t GetTileCount() const { return static_cast<std::int32_t>(tiles.size()); }
    Tile& GetTile(std::int32_t index) { return tiles[static_cast<std::size_t>(index)]; }
    // A cell inside the map (IsInside).
    [[nodiscard]] const Cell& CellAt(std::int32_t column, std::int32_t row) const { return cells.At(column, row); }
    // The same cell, to change or to hand to a script (it is stored from now on).
    Cell& TakeCell(std::int32_t column, std::int32_t row) { return cells.Take(column, row); }

    void SetLayerEntry(std::int32_t entry) { layerEntry = entry; }
    [[nodiscard]] std::int32_t GetLayerEntry() const { return layerEntry; }

    void Save(Core::File& file) const;
    // Reads into a freshly constructed map; on failure false and the map is left empty (no tiles, no cells).
    [[nodiscard]] bool Load(Core::File& file);

    static void ResetIdCounter();
    [[nodiscard]] static std::int32_t GetIdCounter();
    // Puts back a value GetIdCounter gave (a saved game's reader restores it); values below 1 become 1.
    static void SetIdCounter(std::int32_t value);

    // A weak handle to the object's script anchor with the metatable "CollisionTileMap".
    int PushToLua(lua_State* state) override;

private:
    [[nodiscard]] std::int32_t ColumnOf(float x) const;
    [[nodiscard]] std::int32_t RowOf(float y) const;
    [[nodiscard]] bool Taken(std::int32_t column, std::int32_t row) const { return IsCellUsed(column, row); }
    void AddNewEntry(TMAP_C& record, std::int32_t column, std::int32_t row, std::int32_t side, const Math::Vector2D& at,
                     std::int32_t hotSpot, float zAngle, bool& hit);
    void ScanColumn(TMAP_C& record, std::int32_t column, std::int32_t firstRow, std::int32_t lastRow, std::int32_t side,
                    const Math::Vector2D& at, bool& hit);
    void ScanRow(TMAP_C& record, std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t side,
                 const Math::Vector2D& at, bool& hit);
    void TestHotSpot(DynamicObject& object, TMAP_C& record, std::size_t k, bool& hit);
    bool LoadFields(Core::File& file);
    // Takes the grid, tiles and cells of a parsed file.
    void Adopt(TileMapFile&& parsed);

    std::vector<Tile> tiles;
    ZanRect currentRectangle;
    std::int32_t id = 0;
    ZanRect localRectangle;
    Math::Vector2D position;
    Math::Vector2D center;
    std::uint8_t zValue = 0;
    std::int32_t dimension = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    TileMapCells cells;
    std::int32_t layerEntry = 0;
};

}  // namespace Collision2D
