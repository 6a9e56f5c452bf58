/*
 * Tests moving objects against a grid of square cells and records the cells they enter or stay in.
 * TestObject picks the rectangle or the hot spot test; both compare old cells with current ones,
 * add a full entry for an entered cell and a static one for a cell the object stays in, and the
 * record is committed only after a hit. Rows grow with y, so a rectangle's bottom has the lower
 * row. Cells point into the tiles vector and must be linked again when it is replaced, as Adopt
 * and LoadFields do.
 */
#include "collision/Collision_TileMap.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_RecordIO.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_TileMapParser.h"
#include "collision/Collision_Utilities.h"
#include "core/Core_File.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Collision2D {

namespace {

// Read and written only on the game's update thread.
std::int32_t idCounter = 1;

// Hands out 1, 2, 3 and so on. After the largest int32 it starts again at 1, since adding one
// there would overflow; ids can repeat from then on.
std::int32_t TakeId()
{
    const std::int32_t id = idCounter;
    idCounter = id == std::numeric_limits<std::int32_t>::max() ? 1 : id + 1;
    return id;
}

// A side names the direction of entry. A horizontal and a vertical value add up to their diagonal,
// and no sum occurs twice: right 1 + up 3 = 4, left 2 + up 3 = 5, right 1 + down 6 = 7, left 2 +
// down 6 = 8. TestRectangle switches on that sum, so the values cannot be changed one by one.
constexpr std::int32_t SideRight = 1;
constexpr std::int32_t SideLeft = 2;
constexpr std::int32_t SideUp = 3;
constexpr std::int32_t SideDown = 6;
constexpr std::int32_t SideUpRight = 4;
constexpr std::int32_t SideUpLeft = 5;
constexpr std::int32_t SideDownRight = 7;
constexpr std::int32_t SideDownLeft = 8;
constexpr std::int32_t SideStaying = 0;

Math::Vector2D NormalOfSide(std::int32_t side)
{
    // The normal points back against the entry: moving right meets a cell's left face, which gives
    // (-1, 0). Diagonal normals are not of unit length; (-1, -1) has length 1.41.
    switch (side) {
    case SideRight:
        return Math::Vector2D(-1, 0);
    case SideLeft:
        return Math::Vector2D(1, 0);
    case SideUp:
        return Math::Vector2D(0, -1);
    case SideDown:
        return Math::Vector2D(0, 1);
    case SideUpRight:
        return Math::Vector2D(-1, -1);
    case SideUpLeft:
        return Math::Vector2D(1, -1);
    case SideDownRight:
        return Math::Vector2D(-1, 1);
    case SideDownLeft:
        return Math::Vector2D(1, 1);
    default:
        return Math::Vector2D();
    }
}

}  // namespace

TileMap::TileMap() : MainCollisionObject(KindTileMap), id(TakeId())
{}

TileMap::TileMap(const TileMap& source)
    : MainCollisionObject(source), tiles(source.tiles.size()), id(TakeId()), localRectangle(source.localRectangle),
      position(source.position), center(source.center), zValue(source.zValue), dimension(source.dimension),
      width(source.width), height(source.height), rows(source.rows), columns(source.columns)
{
    // The copy has its own id and as many tiles as the source, but these have no frames, and its
    // cells are reset. A Cell points at a Tile, so a copied pointer would lead into the source's
    // vector.
    cells.Reset(columns, rows);
}

TileMap::~TileMap() = default;

void TileMap::Update(float frameTime)
{
    for (Tile& tile : tiles)
        tile.Update(frameTime);
    // Built from position as it is at this moment; SetCenter moves position without touching this
    // rectangle.
    currentRectangle = ZanRect(localRectangle.top + position.y, localRectangle.left + position.x,
                               localRectangle.right + position.x, localRectangle.bottom + position.y);
}

void TileMap::SetCenter(const Math::Vector2D& pivot)
{
    // Keeps position + center constant: position (100, 50) with center (0, 0) and a pivot of (16,
    // 16) becomes (84, 34).
    position += center - pivot;
    center = pivot;
}

std::int32_t TileMap::ColumnOf(float x) const
{
    // Rounds down, not towards zero, so that a point just left of the map gets column -1 and not
    // 0. With dimension 32, an x 32 units right of position belongs to column 1, not 0. The
    // dimension must not be zero here; callers check it.
    return TruncateToInt(std::floor((x - position.x) / static_cast<float>(dimension)));
}

std::int32_t TileMap::RowOf(float y) const
{
    return TruncateToInt(std::floor((y - position.y) / static_cast<float>(dimension)));
}

void TileMap::TestObject(DynamicObject& object, std::uint8_t layerId)
{
    // ColumnOf and RowOf divide by dimension, and the hot spot test reads the current frame
    // without asking again, so both are checked before either test starts.
    if (cells.GetCellCount() == 0 || dimension < 1 || object.GetCurrentFrame() == nullptr)
        return;
    const bool hit = object.GetBoundingRectangleCheckingTileMap() ? TestRectangle(object) : TestHotSpots(object);
    if (!hit)
        return;
    CollisionResults& results = object.GetCollisionResults();
    // The id has to be in the record before the commit. Without a hit the function has already
    // returned and nothing is committed.
    results.CurrentTileMapContact().id =
        static_cast<std::int32_t>(PackObjectId(static_cast<std::uint32_t>(layerEntry + TileMapBase), layerId, zValue));
    results.CommitTMAP_C();
}

void TileMap::AddNewEntry(TMAP_C& record, std::int32_t column, std::int32_t row, std::int32_t side,
                          const Math::Vector2D& at, std::int32_t hotSpot, float zAngle, bool& hit)
{
    // Callers may pass a column or row outside the map, so Taken has to come before CellAt. The
    // flag hit is only ever set, never cleared, which lets several scans share it.
    if (!Taken(column, row))
        return;
    TMAP_DATA entry;
    entry.id = CellAt(column, row).GetCurrentId();
    entry.cellX = column;
    entry.cellY = row;
    entry.collisionSide = side;
    entry.hotSpotIndex = hotSpot;
    entry.position = at;
    entry.normal = NormalOfSide(side);
    entry.zAngle = zAngle;
    record.AddNewEntry(entry);
    hit = true;
}

void TileMap::ScanColumn(TMAP_C& record, std::int32_t column, std::int32_t firstRow, std::int32_t lastRow,
                         std::int32_t side, const Math::Vector2D& at, bool& hit)
{
    // Rows outside the map hold no cell; the scan is clamped so a huge rectangle costs no more than the map.
    for (std::int32_t row = std::max(firstRow, 0); row <= std::min(lastRow, rows - 1); ++row)
        AddNewEntry(record, column, row, side, at, 0, 0.0f, hit);
}

void TileMap::ScanRow(TMAP_C& record, std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                      std::int32_t side, const Math::Vector2D& at, bool& hit)
{
    // Clamped for the same reason as in ScanColumn. The row itself is not clamped; Taken decides
    // about it.
    for (std::int32_t column = std::max(firstColumn, 0); column <= std::min(lastColumn, columns - 1); ++column)
        AddNewEntry(record, column, row, side, at, 0, 0.0f, hit);
}

bool TileMap::TestRectangle(DynamicObject& object)
{
    TMAP_C& record = object.GetCollisionResults().CurrentTileMapContact();
    record.owner = owner;
    const ZanRect& o = object.GetOldBoundingRectangle();
    const ZanRect c = object.GetCurrentBoundingRectangle();
    // Cell indices of the four edges, before the move (p) and now (c). Only these are compared, so
    // a move that keeps every edge in its cell is no entry.
    const std::int32_t pl = ColumnOf(o.left), pr = ColumnOf(o.right), pt = RowOf(o.top), pb = RowOf(o.bottom);
    const std::int32_t cl = ColumnOf(c.left), cr = ColumnOf(c.right), ct = RowOf(c.top), cb = RowOf(c.bottom);
    const Math::Vector2D& at = object.GetPosition();
    const float d = static_cast<float>(dimension);
    // Offset of each edge from the object's position, less the map's position. A cell face minus
    // this offset is the object position at which the edge lies on that face: with dimension 32,
    // the map at 0, the object at x 100 and its right edge at 130, eR is 30, cr is 4, and
    // enteringRight.x is 4 * 32 - 30 = 98.
    const float eL = c.left - position.x - at.x;
    const float eR = c.right - position.x - at.x;
    const float eT = c.top - position.y - at.y;
    const float eB = c.bottom - position.y - at.y;
    // A rectangle that grew may enter new columns on both sides; right then wins over left, and up
    // wins over down in the same way.
    const std::int32_t h = pr < cr ? SideRight : cl < pl ? SideLeft : 0;
    const std::int32_t v = pt < ct ? SideUp : cb < pb ? SideDown : 0;
    const Math::Vector2D enteringRight(static_cast<float>(cr) * d - eR, at.y);
    // Moving left meets the right face of the entered column, hence cl + 1; the bottom edge uses
    // cb + 1 likewise.
    const Math::Vector2D enteringLeft(static_cast<float>(cl + 1) * d - eL, at.y);
    const Math::Vector2D enteringTop(at.x, static_cast<float>(ct) * d - eT);
    const Math::Vector2D enteringBottom(at.x, static_cast<float>(cb + 1) * d - eB);
    bool hit = false;
    switch (h + v) {
    case 0:
        // No edge entered a new cell, so the cells under all four edges are reported as static
        // contacts.
        for (std::int32_t side : {SideDown, SideUp, SideLeft, SideRight})
            TestRectangleSide(object, side, hit);
        break;
    case SideRight:
        // The entered column is scanned over the current rows. The right edge is then left out of
        // the static tests, or its cells would be reported a second time for the same side.
        ScanColumn(record, cr, cb, ct, SideRight, enteringRight, hit);
        for (std::int32_t side : {SideUp, SideLeft, SideDown})
            TestRectangleSide(object, side, hit);
        break;
    case SideLeft:
        ScanColumn(record, cl, cb, ct, SideLeft, enteringLeft, hit);
        for (std::int32_t side : {SideUp, SideRight, SideDown})
            TestRectangleSide(object, side, hit);
        break;
    case SideUp:
        ScanRow(record, ct, cl, cr, SideUp, enteringTop, hit);
        for (std::int32_t side : {SideRight, SideLeft, SideDown})
            TestRectangleSide(object, side, hit);
        break;
    case SideDown:
        ScanRow(record, cb, cl, cr, SideDown, enteringBottom, hit);
        for (std::int32_t side : {SideUp, SideLeft, SideRight})
            TestRectangleSide(object, side, hit);
        break;
    case SideRight + SideUp:
        // On a diagonal the entered column is scanned over the previous rows and the entered row
        // over the previous columns. The corner cell (cr, ct) is in neither scan, because pr < cr
        // and pt < ct.
        ScanColumn(record, cr, pb, pt, SideRight, enteringRight, hit);
        ScanRow(record, ct, pl, pr, SideUp, enteringTop, hit);
        for (std::int32_t side : {SideLeft, SideDown})
            TestRectangleSide(object, side, hit);
        break;
    case SideLeft + SideUp:
        ScanColumn(record, cl, pb, pt, SideLeft, enteringLeft, hit);
        ScanRow(record, ct, pl, pr, SideUp, enteringTop, hit);
        for (std::int32_t side : {SideRight, SideDown})
            TestRectangleSide(object, side, hit);
        break;
    case SideRight + SideDown:
        ScanColumn(record, cr, pb, pt, SideRight, enteringRight, hit);
        ScanRow(record, cb, pl, pr, SideDown, enteringBottom, hit);
        for (std::int32_t side : {SideUp, SideLeft})
            TestRectangleSide(object, side, hit);
        break;
    case SideLeft + SideDown:
        ScanColumn(record, cl, pb, pt, SideLeft, enteringLeft, hit);
        ScanRow(record, cb, pl, pr, SideDown, enteringBottom, hit);
        for (std::int32_t side : {SideUp, SideRight})
            TestRectangleSide(object, side, hit);
        break;
    default:
        break;
    }
    return hit;
}

void TileMap::TestRectangleSide(DynamicObject& object, std::int32_t side, bool& hit)
{
    TMAP_C& record = object.GetCollisionResults().CurrentTileMapContact();
    const ZanRect c = object.GetCurrentBoundingRectangle();
    const bool vertical = side == SideRight || side == SideLeft;
    if (!vertical && side != SideUp && side != SideDown)
        return;
    // The edge fixes one index and the loop runs along the other. Only the loop is clamped to the
    // map; a fixed index outside it is left to Taken.
    const std::int32_t fixedIndex = side == SideRight  ? ColumnOf(c.right)
                                    : side == SideLeft ? ColumnOf(c.left)
                                    : side == SideUp   ? RowOf(c.top)
                                                       : RowOf(c.bottom);
    const std::int32_t first = vertical ? std::max(RowOf(c.bottom), 0) : std::max(ColumnOf(c.left), 0);
    const std::int32_t last = vertical ? std::min(RowOf(c.top), rows - 1) : std::min(ColumnOf(c.right), columns - 1);
    for (std::int32_t i = first; i <= last; ++i) {
        const std::int32_t column = vertical ? fixedIndex : i;
        const std::int32_t row = vertical ? i : fixedIndex;
        if (!Taken(column, row))
            continue;
        // A static entry carries no position or normal, but it counts as a hit, so a resting
        // object still gets its record committed.
        record.AddStaticEntry(TMAP_DATA_BASE{CellAt(column, row).GetCurrentId(), column, row, side, 0});
        hit = true;
    }
}

bool TileMap::TestHotSpots(DynamicObject& object)
{
    TMAP_C& record = object.GetCollisionResults().CurrentTileMapContact();
    record.owner = owner;
    bool hit = false;
    // TestObject has checked the frame. The old and current hot spot lists are indexed up to this
    // count unchecked, so both must hold that many.
    const std::size_t count = object.GetCurrentFrame()->GetHotSpotCount();
    for (std::size_t k = 0; k < count; ++k)
        TestHotSpot(object, record, k, hit);
    return hit;
}

void TileMap::TestHotSpot(DynamicObject& object, TMAP_C& record, std::size_t k, bool& hit)
{
    const Math::Vector2D& previous = object.GetOldHotSpots()[k];
    const Math::Vector2D& current = object.GetCurrentHotSpots()[k];
    // Subtracting this offset turns a place for the hot spot into one for the object: with
    // dimension 32, the map at 0, the object at x 104 and the hot spot at x 130, the offset is 26,
    // the entered column is 4, and faceX is 128 - 26 = 102.
    const Math::Vector2D offset = current - object.GetPosition();
    const std::int32_t pc = ColumnOf(previous.x), pr = RowOf(previous.y);
    const std::int32_t cc = ColumnOf(current.x), cr = RowOf(current.y);
    const std::int32_t h = pc < cc ? SideRight : pc > cc ? SideLeft : 0;
    const std::int32_t v = pr < cr ? SideUp : pr > cr ? SideDown : 0;
    const auto index = static_cast<std::int32_t>(k);
    const float zAngle = object.GetOldOrientation();
    const float d = static_cast<float>(dimension);
    const Math::Vector2D& at = object.GetPosition();
    // The object position at which hot spot k lies on the entered column's or row's face.
    const float faceX =
        (h == SideRight ? static_cast<float>(cc) : static_cast<float>(cc + 1)) * d + position.x - offset.x;
    const float faceY = (v == SideUp ? static_cast<float>(cr) : static_cast<float>(cr + 1)) * d + position.y - offset.y;
    // The hot spot is still in its old cell, so at most a static entry is added.
    if (h == 0 && v == 0) {
        TestHotSpotCell(object, index, hit);
        return;
    }
    if (v == 0) {
        AddNewEntry(record, cc, cr, h, Math::Vector2D(faceX, at.y), index, zAngle, hit);
        return;
    }
    if (h == 0) {
        AddNewEntry(record, cc, cr, v, Math::Vector2D(at.x, faceY), index, zAngle, hit);
        return;
    }
    // Diagonal: which boundary the object's motion line crosses first, judged at the corner of the entered
    // cell that faces the previous one (in world coordinates).
    const Math::Vector2D& start = object.GetOldPosition();
    const float dx = at.x - start.x;
    const float dy = at.y - start.y;
    const Math::Vector2D corner((h == SideRight ? static_cast<float>(cc) : static_cast<float>(cc + 1)) * d + position.x,
                                (v == SideUp ? static_cast<float>(cr) : static_cast<float>(cr + 1)) * d + position.y);
    const std::int32_t diagonal =
        h == SideRight ? (v == SideUp ? SideUpRight : SideDownRight) : (v == SideUp ? SideUpLeft : SideDownLeft);
    // Cross product of the way to the corner and the motion. Its sign tells on which side of the
    // corner the line passes; zero means straight through it.
    const float cross = (corner.x - start.x) * dy - (corner.y - start.y) * dx;
    // A hot spot that changed cells while the object did not move along one axis (it turned) has no motion
    // line to judge by; it is reported as passing through the corner.
    if (cross == 0.0f || dx == 0.0f || dy == 0.0f) {
        AddNewEntry(record, cc, cr, diagonal, Math::Vector2D(faceX, faceY), index, zAngle, hit);
        return;
    }
    // Neither dx nor dy is zero from here on, which the divisions by dx and by m depend on.
    const float m = dy / dx;
    // The sign's meaning flips between the two pairs of diagonals. Example with dimension 32, the
    // map at 0 and the hot spot at the object's position: from (20, 30) to (40, 40) the corner is
    // (32, 32) and cross is 12 * 10 - 2 * 20 = 80, so the row comes first. It is crossed at (24,
    // 32), the column after it at (32, 36).
    const bool columnFirst = (diagonal == SideUpRight || diagonal == SideDownLeft) ? cross < 0.0f : cross > 0.0f;
    const Math::Vector2D horizontal(faceX, start.y + (faceX - start.x) * m);
    const Math::Vector2D vertical(start.x + (faceY - start.y) / m, faceY);
    if (columnFirst) {
        // Both crossings are recorded in the order of travel. The first cell lies beside the old
        // one: (cc, pr) when the column is crossed first, (pc, cr) when the row is. The second is
        // the cell the hot spot ends in.
        AddNewEntry(record, cc, pr, h, horizontal, index, zAngle, hit);
        AddNewEntry(record, cc, cr, v, vertical, index, zAngle, hit);
    } else {
        AddNewEntry(record, pc, cr, v, vertical, index, zAngle, hit);
        AddNewEntry(record, cc, cr, h, horizontal, index, zAngle, hit);
    }
}

void TileMap::TestHotSpotCell(DynamicObject& object, std::int32_t hotSpot, bool& hit)
{
    const CollisionFrame* frame = object.GetCurrentFrame();
    if (frame == nullptr || hotSpot < 0 || static_cast<std::size_t>(hotSpot) >= frame->GetHotSpotCount())
        return;
    const Math::Vector2D& current = object.GetCurrentHotSpots()[static_cast<std::size_t>(hotSpot)];
    const std::int32_t column = ColumnOf(current.x);
    const std::int32_t row = RowOf(current.y);
    if (!Taken(column, row))
        return;
    // SideStaying tells the reader of the record that no cell border was crossed.
    object.GetCollisionResults().CurrentTileMapContact().AddStaticEntry(
        TMAP_DATA_BASE{CellAt(column, row).GetCurrentId(), column, row, SideStaying, hotSpot});
    hit = true;
}

std::uint8_t TileMap::GetNeighbourCellId(const Math::Vector2D& point, std::int32_t direction) const
{
    // Column and row steps for directions 1 to 8: up, down, left, right, up-right, down-right,
    // up-left, down-left. This numbering differs from that of the Side constants and must agree
    // with the switch in CollectCellsAlongSide. Entry 0 is only a filler, as direction 0 is turned
    // away.
    static constexpr std::int32_t Steps[9][2] = {{0, 0}, {0, 1},  {0, -1}, {-1, 0}, {1, 0},
                                                 {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    if (direction < 1 || direction > 8 || dimension < 1)
        return Tile::NoTileId;
    // Widened to 64 bits, so that a step from an index at the int32 limit cannot overflow before
    // the range check.
    const std::int64_t column = static_cast<std::int64_t>(ColumnOf(point.x)) + Steps[direction][0];
    const std::int64_t row = static_cast<std::int64_t>(RowOf(point.y)) + Steps[direction][1];
    if (column < 0 || column >= columns || row < 0 || row >= rows)
        return Tile::NoTileId;
    const Cell& cell = CellAt(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
    return cell.isUsed ? cell.GetCurrentId() : Tile::NoTileId;
}

void TileMap::CollectCellsAlongSide(const DynamicObject& object, std::int32_t direction,
                                    std::vector<std::uint8_t>& ids) const
{
    // The list is emptied here even when nothing is found, whereas CollectCellsAtHotSpots appends
    // to what it is given.
    ids.clear();
    if (dimension < 1)
        return;
    const ZanRect c = object.GetCurrentBoundingRectangle();
    // Reads the cells under the rectangle's own edge, not those beyond it. A used cell without a
    // current frame adds NoTileId to the list.
    const auto scanRow = [&](std::int32_t row) {
        for (std::int32_t column = std::max(ColumnOf(c.left), 0); column <= std::min(ColumnOf(c.right), columns - 1);
             ++column)
            if (IsCellUsed(column, row))
                ids.push_back(CellAt(column, row).GetCurrentId());
    };
    const auto scanColumn = [&](std::int32_t column) {
        for (std::int32_t row = std::max(RowOf(c.bottom), 0); row <= std::min(RowOf(c.top), rows - 1); ++row)
            if (IsCellUsed(column, row))
                ids.push_back(CellAt(column, row).GetCurrentId());
    };
    const std::int32_t top = RowOf(c.top);
    const std::int32_t bottom = RowOf(c.bottom);
    const std::int32_t left = ColumnOf(c.left);
    const std::int32_t right = ColumnOf(c.right);
    switch (direction) {
    case 1:
        scanRow(top);
        break;
    case 2:
        scanRow(bottom);
        break;
    case 3:
        scanColumn(left);
        break;
    case 4:
        scanColumn(right);
        break;
    // A diagonal scans both edges, so a used cell in their shared corner is listed twice.
    case 5:
        scanRow(top);
        scanColumn(right);
        break;
    case 6:
        scanRow(bottom);
        scanColumn(right);
        break;
    case 7:
        scanRow(top);
        scanColumn(left);
        break;
    case 8:
        scanRow(bottom);
        scanColumn(left);
        break;
    default:
        break;
    }
}

void TileMap::CollectCellsAtHotSpots(const DynamicObject& object, std::int32_t direction,
                                     std::vector<std::uint8_t>& ids) const
{
    for (const Math::Vector2D& hotSpot : object.GetCurrentHotSpots()) {
        // Unused cells, places outside the map and tiles without frames all come back as NoTileId
        // and are skipped. Two hot spots with the same neighbour add its id twice.
        const std::uint8_t cellId = GetNeighbourCellId(hotSpot, direction);
        if (cellId != Tile::NoTileId)
            ids.push_back(cellId);
    }
}

bool TileMap::ReadInformation(const char* path)
{
    // Parsed into a local first, so that a file that cannot be read leaves the map unchanged;
    // ParseInformation does the same.
    TileMapFile parsed;
    if (!ReadTileMapFile(path, parsed))
        return false;
    Adopt(std::move(parsed));
    return true;
}

bool TileMap::ParseInformation(const std::uint8_t* bytes, std::size_t size)
{
    TileMapFile parsed;
    if (!ParseTileMapText(bytes, size, parsed))
        return false;
    Adopt(std::move(parsed));
    return true;
}

void TileMap::Adopt(TileMapFile&& parsed)
{
    columns = parsed.columns;
    rows = parsed.rows;
    dimension = parsed.dimension;
    width = dimension * columns;
    height = dimension * rows;
    tiles = std::move(parsed.tiles);
    cells = std::move(parsed.cells);
    // Has to come after both moves, because the cells point into the tiles vector that was just
    // replaced. A later change to its size would need the links renewed.
    cells.LinkTiles(tiles);
}

void TileMap::Save(Core::File& file) const
{
    // LoadFields reads the fields back in exactly this order. The shared id counter is stored with
    // the map; center is not, and loading resets it.
    MainCollisionObject::Save(file);
    file.WriteInt32(idCounter);
    file.WriteInt32(id);
    localRectangle.Save(file);
    WriteVector(file, position);
    file.WriteUInt8(zValue);
    file.WriteInt32(dimension);
    file.WriteInt32(width);
    file.WriteInt32(height);
    file.WriteInt32(rows);
    file.WriteInt32(columns);
    file.WriteInt32(static_cast<std::int32_t>(tiles.size()));
    for (const Tile& tile : tiles)
        tile.Save(file);
    cells.Save(file);
}

bool TileMap::Load(Core::File& file)
{
    if (LoadFields(file))
        return true;
    // LoadFields may stop halfway with rows and columns set but no cells to match. Emptying all of
    // them together keeps the scans, which clamp to rows and columns, within the cells that exist.
    tiles.clear();
    cells.Reset(0, 0);
    rows = columns = 0;
    return false;
}

bool TileMap::LoadFields(Core::File& file)
{
    // The smallest stored tile (no frames).
    constexpr std::uint32_t MinTileBytes = 4 + 4 + 4 + 1;
    std::int32_t counter = 0;
    std::int32_t tileCount = 0;
    tiles.clear();
    cells.Reset(0, 0);
    rows = columns = 0;
    // Reads in stored order and stops at the first value that fails. MinTileBytes comes to 13:
    // frame count, current frame, elapsed time and flag of a tile without frames.
    if (!MainCollisionObject::Load(file) || kind != KindTileMap ||
        !ReadInt32InRange(file, counter, 1, std::numeric_limits<std::int32_t>::max()) || !file.ReadInt32(id) ||
        !localRectangle.Load(file) || !ReadFinite(file, position) || !file.ReadUInt8(zValue) ||
        !ReadInt32InRange(file, dimension, 0, MaxDimension) || !file.ReadInt32(width) || !file.ReadInt32(height) ||
        !ReadInt32InRange(file, rows, 0, MaxSide) || !ReadInt32InRange(file, columns, 0, MaxSide) ||
        !ReadCount(file, tileCount, MaxTiles, MinTileBytes))
        return false;
    // Multiplied in 64 bits and checked on its own, since rows and columns may each be within
    // MaxSide while their product exceeds MaxCells.
    const std::uint64_t cellCount = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
    if (cellCount > static_cast<std::uint64_t>(MaxCells))
        return false;
    tiles.resize(static_cast<std::size_t>(tileCount));
    for (Tile& tile : tiles) {
        if (!tile.Load(file))
            return false;
    }
    // The space the cells need is compared with what the file still holds before cells.Load runs,
    // so a file that is too short is turned down early.
    if (cellCount * TileMapCells::CellBytes > file.GetBytesRemaining() || !cells.Load(file, columns, rows))
        return false;
    // The tiles vector has its final size by now; links made before the resize could point at
    // elements that have since moved.
    cells.LinkTiles(tiles);
    owner = nullptr;
    center = Math::Vector2D();
    // Taken over last, so a failed load leaves the shared counter alone. On success it decides the
    // ids of maps created afterwards.
    idCounter = counter;
    return true;
}

void TileMap::ResetIdCounter()
{
    // Existing maps keep their ids, so maps created after this can repeat them.
    idCounter = 1;
}

std::int32_t TileMap::GetIdCounter()
{
    return idCounter;
}

void TileMap::SetIdCounter(std::int32_t value)
{
    // Values below 1 become 1, the same lower bound that LoadFields demands of a stored counter.
    idCounter = value < 1 ? 1 : value;
}

}  // namespace Collision2D
