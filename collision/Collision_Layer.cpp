/*
 * Owns the objects of one collision layer in four arrays of numbered entries and runs their
 * collision pass each frame. Adding an object takes ownership, assigns an entry and returns a
 * packed id, or 0 on refusal. Update advances the objects, sorts the dynamic ones into grid cells,
 * turns shared cells into partner pairs, tests those pairs, then static shapes and tile maps, and
 * finally stores the old state. Cells and partners name objects by entry number, so the arrays and
 * the grid must be emptied and loaded together. Save and LoadFields share one field order.
 */
#include "collision/Collision_Layer.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_RecordIO.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_TileMap.h"
#include "collision/Collision_Utilities.h"
#include "core/Core_File.h"

#include <algorithm>

namespace Collision2D {

namespace {

// Slots an array starts with and gains when it fills up. Slot 0 stays unused, so 25 slots serve
// entries 1 to 24.
constexpr std::int32_t DynamicCapacity = 25;
constexpr std::int32_t DynamicGrowth = 25;
constexpr std::int32_t StaticCapacity = 10;
constexpr std::int32_t StaticGrowth = 10;

// The grid of a new layer: 6 columns by 4 rows of 100 units at the origin (the nominal 640 x 480 is kept).
constexpr std::int32_t DefaultGridWidth = 640;
// The nominal size is larger than the cells cover: 6 by 4 cells of 100 span 600 by 400. Points
// beyond that fall into the border cells.
constexpr std::int32_t DefaultGridHeight = 480;
constexpr std::int32_t DefaultGridRows = 4;
constexpr std::int32_t DefaultGridColumns = 6;
constexpr std::int32_t DefaultCellSize = 100;

// The smallest stored record of each kind, to bound what a stored layer may claim.
constexpr std::uint32_t MinDynamicObjectBytes = 300;
constexpr std::uint32_t MinTileMapBytes = 4 + 8 + 16 + 8 + 1 + 24;

// The order is kept because AddDynamicObject reuses the front entry first; a reloaded layer
// therefore hands out entries in the same sequence.
void SaveFreeList(Core::File& file, const std::vector<std::int32_t>& freeEntries)
{
    file.WriteInt32(static_cast<std::int32_t>(freeEntries.size()));
    for (std::int32_t entry : freeEntries)
        file.WriteInt32(entry);
}

// Checks entries against the fixed maximum only, since the array's next entry is stored further on
// in the file. CheckFreeList applies that tighter bound later.
bool LoadFreeList(Core::File& file, std::int32_t maxEntry, std::vector<std::int32_t>& freeEntries)
{
    std::int32_t count = 0;
    if (!ReadCount(file, count, maxEntry, 4))
        return false;
    freeEntries.resize(static_cast<std::size_t>(count));
    for (std::int32_t& entry : freeEntries) {
        if (!ReadInt32InRange(file, entry, 1, maxEntry))
            return false;
    }
    return true;
}

// Each free entry lies below next and appears once; marks the free entries.
bool CheckFreeList(const std::vector<std::int32_t>& freeEntries, std::int32_t next, std::vector<bool>& isFree)
{
    // With next at 5, the list 2, 4 passes, while 2, 2 and 5 both fail. Distinct entries from 1 to
    // next - 1 also mean that the list is no longer than next - 1, which the subtraction in
    // LoadEntries relies on.
    isFree.assign(static_cast<std::size_t>(next), false);
    for (std::int32_t entry : freeEntries) {
        if (entry >= next || isFree[static_cast<std::size_t>(entry)])
            return false;
        isFree[static_cast<std::size_t>(entry)] = true;
    }
    return true;
}

}  // namespace

// Stores at next and only then makes room, so slot next must already exist on entry; the growth
// below restores that for the following call. The returned entry is the one next held before the
// call.
template <typename T>
std::int32_t CollisionLayer::EntryArray<T>::Append(std::unique_ptr<T> object, std::int32_t growth)
{
    const std::int32_t entry = next;
    entries[static_cast<std::size_t>(entry)] = std::move(object);
    ++next;
    // Capacity and slots grow separately because a loaded array has slots only up to its next
    // entry. Filling entry 24 of 25 slots raises both to 50; a loaded array with capacity 1000,
    // next 5 and 6 slots goes to 31 slots and keeps its capacity.
    if (next >= capacity)
        capacity += growth;
    if (static_cast<std::size_t>(next) >= entries.size())
        entries.resize(static_cast<std::size_t>(std::min(capacity, next + growth)));
    return entry;
}

// Destroys the object but leaves its slot, so other entries keep their numbers. An entry that is
// already empty returns early, which keeps it from being listed as free twice; CheckFreeList would
// refuse such a list on load.
template <typename T>
void CollisionLayer::EntryArray<T>::Remove(std::int32_t entry)
{
    if (Get(entry) == nullptr)
        return;
    entries[static_cast<std::size_t>(entry)].reset();
    freeEntries.push_back(entry);
}

// Destroys the objects but keeps the slots and capacity for reuse, unlike Clear, which replaces
// the array. Numbering restarts at 1, so anything that still holds an old entry must be emptied
// too.
template <typename T>
void CollisionLayer::EntryArray<T>::Empty()
{
    for (std::unique_ptr<T>& entry : entries)
        entry.reset();
    next = 1;
    freeEntries.clear();
}

template <typename T>
void CollisionLayer::EntryArray<T>::Clear(std::int32_t initialCapacity)
{
    entries.clear();
    entries.resize(static_cast<std::size_t>(initialCapacity));
    capacity = initialCapacity;
    next = 1;
    freeEntries.clear();
}

// Takes a fresh layer id and gives each array its starting slots, so that Append finds slot 1
// present.
CollisionLayer::CollisionLayer() : layerId(TakeLayerId())
{
    dynamicObjects.Clear(DynamicCapacity);
    circles.Clear(StaticCapacity);
    lineSegments.Clear(StaticCapacity);
    tileMaps.Clear(StaticCapacity);
    grid.Init(Math::Vector2D(), DefaultGridWidth, DefaultGridHeight, DefaultGridRows, DefaultGridColumns,
              DefaultCellSize);
}

// Takes no layer id and builds no grid, because LoadFields reads both from the file.
CollisionLayer::CollisionLayer(ForLoading)
{}

// Defined here because unique_ptr can only delete a complete type, and the object headers are
// included above.
CollisionLayer::~CollisionLayer() = default;

// Takes ownership of object whatever the outcome: it ends up in an array, or is deleted when its
// kind is unknown or its array is full, so the caller must not use the pointer after a result of
// 0. Position applies to dynamic objects and tile maps; static shapes stay where their own
// geometry puts them.
CollisionObjectId CollisionLayer::AddObject(MainCollisionObject* object, const Math::Vector2D& position)
{
    if (object == nullptr)
        return 0;
    switch (object->GetKind()) {
    case KindDynamicObject:
        return AddDynamicObject(std::unique_ptr<DynamicObject>(static_cast<DynamicObject*>(object)), position);
    case KindStaticCircle:
        return AddStaticCircle(std::unique_ptr<StaticCollisionCircle>(static_cast<StaticCollisionCircle*>(object)));
    case KindStaticLineSegment:
        return AddStaticLineSegment(
            std::unique_ptr<StaticCollisionLineSegment>(static_cast<StaticCollisionLineSegment*>(object)));
    case KindTileMap:
        return AddTileMap(std::unique_ptr<TileMap>(static_cast<TileMap*>(object)), position);
    default:
        delete object;
        return 0;
    }
}

// Reuses a freed entry before opening a new one. That works for dynamic objects because
// SortIntoCells rebuilds their cell lists on each update, so no cell goes on naming the former
// holder when pairs are next sought.
CollisionObjectId CollisionLayer::AddDynamicObject(std::unique_ptr<DynamicObject> object,
                                                   const Math::Vector2D& position)
{
    std::int32_t entry = 0;
    // Kept because object is empty once it has been moved into the array.
    DynamicObject* added = object.get();
    if (!dynamicObjects.freeEntries.empty()) {
        entry = dynamicObjects.freeEntries.front();
        dynamicObjects.freeEntries.erase(dynamicObjects.freeEntries.begin());
        dynamicObjects.entries[static_cast<std::size_t>(entry)] = std::move(object);
    } else {
        // Reached only with no free entry left. On refusal the unique_ptr destroys the object.
        if (dynamicObjects.next > MaxDynamicObjectEntry)
            return 0;
        entry = dynamicObjects.Append(std::move(object), DynamicGrowth);
    }
    added->SetLayerIndex(entry);
    added->SetPosition(position);
    return PackObjectId(static_cast<std::uint32_t>(entry + DynamicObjectBase), layerId, added->GetZCollision());
}

// Takes a new entry each time, even when earlier ones were removed: grid cells may still list a
// removed entry, and reusing its number would make those cells point at the new circle. The limit
// therefore counts all circles added since the array was last emptied, removed ones included.
CollisionObjectId CollisionLayer::AddStaticCircle(std::unique_ptr<StaticCollisionCircle> circle)
{
    if (circles.next > MaxStaticCircleEntry)
        return 0;
    StaticCollisionCircle* added = circle.get();
    const std::int32_t entry = circles.next;
    // Registers under the number that Append will assign below, so nothing may change next in
    // between. A circle without a shape is stored but listed in no cell, so TestStaticGeometry
    // does not reach it.
    if (added->GetShape() != nullptr)
        grid.RegisterStaticCircle(*added->GetShape(), entry);
    added->SetLayerEntry(entry);
    circles.Append(std::move(circle), StaticGrowth);
    return added->GetPackedId(layerId);
}

// Follows the same scheme as AddStaticCircle: a new entry each time, registered in the grid before
// it is stored.
CollisionObjectId CollisionLayer::AddStaticLineSegment(std::unique_ptr<StaticCollisionLineSegment> segment)
{
    if (lineSegments.next > MaxStaticLineSegmentEntry)
        return 0;
    StaticCollisionLineSegment* added = segment.get();
    const std::int32_t entry = lineSegments.next;
    if (added->GetShape() != nullptr)
        grid.RegisterStaticLineSegment(*added->GetShape(), entry);
    added->SetLayerEntry(entry);
    lineSegments.Append(std::move(segment), StaticGrowth);
    return added->GetPackedId(layerId);
}

// Tile maps are not listed in the grid; TestStaticGeometry goes through all of them instead.
// Removed entries are not reused here either.
CollisionObjectId CollisionLayer::AddTileMap(std::unique_ptr<TileMap> map, const Math::Vector2D& position)
{
    if (tileMaps.next > MaxTileMapEntry)
        return 0;
    TileMap* added = map.get();
    const std::int32_t entry = tileMaps.Append(std::move(map), StaticGrowth);
    added->SetPosition(position);
    added->SetLayerEntry(entry);
    return PackObjectId(static_cast<std::uint32_t>(entry + TileMapBase), layerId, added->GetZCollision());
}

// Copies the object that the slot value names and adds the copy under an entry of its own, so
// array limits apply as for a new object. The owner and position are given to dynamic objects and
// tile maps; a copied static shape ignores both and lies where its source does. An unknown slot
// value or an empty entry gives 0.
CollisionObjectId CollisionLayer::CloneObject(std::uint32_t slotValue, const Math::Vector2D& position,
                                              CollisionOwner* owner)
{
    std::int32_t kind = KindNone;
    std::int32_t entry = 0;
    if (!SlotValueToEntry(slotValue, kind, entry))
        return 0;
    switch (kind) {
    case KindDynamicObject: {
        const DynamicObject* source = dynamicObjects.Get(entry);
        if (source == nullptr)
            return 0;
        std::unique_ptr<DynamicObject> copy(source->Clone());
        copy->SetOwner(owner);
        return AddDynamicObject(std::move(copy), position);
    }
    case KindTileMap: {
        const TileMap* source = tileMaps.Get(entry);
        if (source == nullptr)
            return 0;
        auto copy = std::make_unique<TileMap>(*source);
        copy->SetOwner(owner);
        return AddTileMap(std::move(copy), position);
    }
    case KindStaticCircle: {
        const StaticCollisionCircle* source = circles.Get(entry);
        if (source == nullptr)
            return 0;
        return AddStaticCircle(std::unique_ptr<StaticCollisionCircle>(source->Clone()));
    }
    case KindStaticLineSegment: {
        const StaticCollisionLineSegment* source = lineSegments.Get(entry);
        if (source == nullptr)
            return 0;
        return AddStaticLineSegment(std::unique_ptr<StaticCollisionLineSegment>(source->Clone()));
    }
    default:
        return 0;
    }
}

void CollisionLayer::RemoveDynamicObject(std::int32_t entry)
{
    dynamicObjects.Remove(entry);
}

// The grid cells keep listing the entry; TestStaticGeometry skips it because the lookup then gives
// null.
void CollisionLayer::RemoveStaticCircle(std::int32_t entry)
{
    circles.Remove(entry);
}

void CollisionLayer::RemoveStaticLineSegment(std::int32_t entry)
{
    lineSegments.Remove(entry);
}

void CollisionLayer::RemoveTileMap(std::int32_t entry)
{
    tileMaps.Remove(entry);
}

// Both steps are needed. Numbering restarts at 1, so a cell still listing entry 7 would index past
// the stamps, which are sized to next, or would name an unrelated circle added later.
void CollisionLayer::ClearStaticCircles()
{
    circles.Empty();
    grid.ClearStaticCircles();
}

void CollisionLayer::ClearStaticLineSegments()
{
    lineSegments.Empty();
    grid.ClearStaticLineSegments();
}

// The new cells start empty and static shapes are registered only when they are added, so the grid
// has to be set before them.
bool CollisionLayer::SetGrid(const Math::Vector2D& origin, std::int32_t width, std::int32_t height, std::int32_t rows,
                             std::int32_t columns, std::int32_t cellSize)
{
    return grid.Init(origin, width, height, rows, columns, cellSize);
}

DynamicObject* CollisionLayer::GetDynamicObject(std::int32_t entry) const
{
    return dynamicObjects.Get(entry);
}

StaticCollisionCircle* CollisionLayer::GetStaticCircle(std::int32_t entry) const
{
    return circles.Get(entry);
}

StaticCollisionLineSegment* CollisionLayer::GetStaticLineSegment(std::int32_t entry) const
{
    return lineSegments.Get(entry);
}

TileMap* CollisionLayer::GetTileMap(std::int32_t entry) const
{
    return tileMaps.Get(entry);
}

// The order matters: objects and tile maps advance first so the tests see this frame's state, and
// each later stage reads what the one before it left behind. Objects without a current frame take
// no part in sorting, testing or storing.
void CollisionLayer::Update(float frameTime)
{
    for (std::int32_t e = 1; e < dynamicObjects.next; ++e) {
        if (DynamicObject* object = dynamicObjects.Get(e))
            object->FrameUpdate();
    }
    for (std::int32_t e = 1; e < tileMaps.next; ++e) {
        if (TileMap* map = tileMaps.Get(e))
            map->Update(frameTime);
    }
    // A layer always has a grid; only a failed load leaves it without cells, and then nothing is tested.
    if (grid.HasCells()) {
        SortIntoCells();
        FindPairs();
        TestPairsAndGeometry();
    }
    // Stored only after the tests, so that during them the old state is still that of the previous
    // update.
    for (std::int32_t e = 1; e < dynamicObjects.next; ++e) {
        DynamicObject* object = dynamicObjects.Get(e);
        if (object != nullptr && object->GetCurrentFrame() != nullptr)
            object->StoreOldState();
    }
}

// Runs all partner tests before the first test against static geometry. Needs the partners from
// FindPairs and the cell ranges from SortIntoCells.
void CollisionLayer::TestPairsAndGeometry()
{
    for (std::int32_t e = 1; e < dynamicObjects.next; ++e) {
        DynamicObject* object = dynamicObjects.Get(e);
        if (object == nullptr || object->GetCurrentFrame() == nullptr)
            continue;
        for (std::int32_t p = 0; p < object->GetPartnerCount(); ++p) {
            DynamicObject* partner = dynamicObjects.Get(object->GetPartner(p));
            if (partner == nullptr || partner->GetCurrentFrame() == nullptr)
                continue;
            // Type 0 compares swept rectangles. Type 1 compares shapes, but falls back to
            // rectangles when the partner is type 0. An object of another type tests no partners
            // itself, though it can still be the partner of one that does.
            if (object->GetCollisionType() == 0)
                object->SweptRectangleTest(*partner, layerId);
            else if (object->GetCollisionType() == 1) {
                if (partner->GetCollisionType() != 0)
                    object->TestObjectPair(*partner, layerId);
                else
                    object->SweptRectangleTest(*partner, layerId);
            }
        }
    }
    for (std::int32_t e = 1; e < dynamicObjects.next; ++e) {
        DynamicObject* object = dynamicObjects.Get(e);
        if (object != nullptr && object->GetCurrentFrame() != nullptr)
            TestStaticGeometry(*object);
    }
}

// Lists each object in all cells its swept rectangle touches, so the path travelled counts and not
// just the end position. The old lists are emptied first, or entries would pile up from frame to
// frame.
void CollisionLayer::SortIntoCells()
{
    for (std::int32_t c = 0; c < grid.GetColumns(); ++c) {
        for (std::int32_t r = 0; r < grid.GetRows(); ++r)
            grid.ClearCellDynamicObjects(c, r);
    }
    for (std::int32_t e = 1; e < dynamicObjects.next; ++e) {
        DynamicObject* object = dynamicObjects.Get(e);
        if (object == nullptr || object->GetCurrentFrame() == nullptr)
            continue;
        const ZanRect& swept = object->GetSweptBoundingRectangle();
        std::int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
        // Y points up, so left and bottom give the lowest cell. On the default grid, x 150 to 320
        // and y 20 to 90 give columns 1 to 3 in row 0, three cells. Clamping puts objects outside
        // the grid into border cells, which keeps the stored range valid for TestStaticGeometry.
        grid.CellOfPoint(swept.left, swept.bottom, firstColumn, firstRow);
        grid.CellOfPoint(swept.right, swept.top, lastColumn, lastRow);
        object->SetCellRange(firstColumn, lastColumn, firstRow, lastRow);
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            for (std::int32_t r = firstRow; r <= lastRow; ++r)
                grid.AddDynamicObjectToCell(c, r, e);
        }
    }
}

// Compares the objects within each cell and records a pair whose swept rectangles overlap as a
// partner on one side, so that side alone runs the test. A pair sharing several cells is met once
// in each.
void CollisionLayer::FindPairs()
{
    for (std::int32_t c = 0; c < grid.GetColumns(); ++c) {
        for (std::int32_t r = 0; r < grid.GetRows(); ++r) {
            const GridIndexList& list = grid.Cell(c, r).dynamicObjects;
            for (std::int32_t a = 0; a + 1 < list.count; ++a) {
                // Dereferenced without a null check because SortIntoCells has just filled these
                // lists with existing objects. It must run first in the same update, with no
                // removal in between.
                DynamicObject& first = *dynamicObjects.Get(list.entries[static_cast<std::size_t>(a)]);
                for (std::int32_t b = a + 1; b < list.count; ++b) {
                    DynamicObject& second = *dynamicObjects.Get(list.entries[static_cast<std::size_t>(b)]);
                    // Entries were appended in ascending order, so first is the lower one, and its
                    // filter decides: for entries 3 and 7, object 3 is asked about the collision
                    // value of object 7.
                    if (!first.GetCanCollid(second.GetZCollision()) ||
                        !RectanglesOverlap(first.GetSweptBoundingRectangle(), second.GetSweptBoundingRectangle()))
                        continue;
                    // The object that moved carries the pair, the lower entry if both did. If
                    // neither moved, one that updates on idle carries it; if neither does that
                    // either, the pair goes untested this frame.
                    if (first.HasMoved())
                        first.AddPartner(second.GetLayerIndex());
                    else if (second.HasMoved())
                        second.AddPartner(first.GetLayerIndex());
                    else if (first.GetUpdateOnIdle())
                        first.AddPartner(second.GetLayerIndex());
                    else if (second.GetUpdateOnIdle())
                        second.AddPartner(first.GetLayerIndex());
                }
            }
        }
    }
}

// Tests one object against the static shapes in its cell range, then against the tile maps. The
// range must come from SortIntoCells in the same update. An object at rest skips the static shapes
// unless it updates on idle, but is still checked against tile maps.
void CollisionLayer::TestStaticGeometry(DynamicObject& object)
{
    const bool moving = object.HasMoved();
    if (moving || object.GetUpdateOnIdle()) {
        // A fresh stamp per call marks shapes as tested without clearing the arrays each time.
        // When the counter wraps to 0, old marks could match again, so they are all reset and
        // counting resumes at 1.
        if (++stamp == 0) {
            std::fill(circleStamps.begin(), circleStamps.end(), 0u);
            std::fill(lineSegmentStamps.begin(), lineSegmentStamps.end(), 0u);
            stamp = 1;
        }
        // Sized on each call because shapes may have been added since. New slots hold 0, which is
        // never a current stamp, so they read as untested.
        circleStamps.resize(static_cast<std::size_t>(circles.next), 0u);
        lineSegmentStamps.resize(static_cast<std::size_t>(lineSegments.next), 0u);
        // Type 0 objects have no shape tests, so static circles and segments do not affect them.
        const bool shapes = object.GetCollisionType() != 0;
        std::int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
        object.GetCellRange(firstColumn, lastColumn, firstRow, lastRow);
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            for (std::int32_t r = firstRow; r <= lastRow; ++r) {
                const GridCell& cell = grid.Cell(c, r);
                for (std::int32_t i = 0; i < cell.circles.count; ++i) {
                    const std::int32_t entry = cell.circles.entries[static_cast<std::size_t>(i)];
                    const StaticCollisionCircle* circle = circles.Get(entry);
                    std::uint32_t& tested = circleStamps[static_cast<std::size_t>(entry)];
                    // A shape spanning several cells of the range comes up in each of them; the
                    // stamp lets it be tested once. Null means that the circle was removed while
                    // its cells still list it.
                    if (circle == nullptr || tested == stamp || !object.GetCanCollid(circle->GetZCollision()))
                        continue;
                    if (shapes) {
                        // A moving object is swept along its path; one at rest is tested where it
                        // stands.
                        if (moving)
                            object.SweepStaticCircle(*circle, layerId);
                        else
                            object.TestStaticCircle(*circle, layerId);
                    }
                    tested = stamp;
                }
                for (std::int32_t i = 0; i < cell.lineSegments.count; ++i) {
                    const std::int32_t entry = cell.lineSegments.entries[static_cast<std::size_t>(i)];
                    const StaticCollisionLineSegment* segment = lineSegments.Get(entry);
                    std::uint32_t& tested = lineSegmentStamps[static_cast<std::size_t>(entry)];
                    // The same three filters as for circles, with separate stamps because circles
                    // and segments are numbered independently.
                    if (segment == nullptr || tested == stamp || !object.GetCanCollid(segment->GetZCollision()))
                        continue;
                    if (shapes) {
                        if (moving)
                            object.SweepStaticLineSegment(*segment, layerId);
                        else
                            object.TestStaticLineSegment(*segment, layerId);
                    }
                    tested = stamp;
                }
            }
        }
    }
    for (std::int32_t e = 1; e < tileMaps.next; ++e) {
        TileMap* map = tileMaps.Get(e);
        // With no grid listing for tile maps, the rectangle overlap is what rules out distant
        // ones.
        if (map != nullptr && object.GetCanCollid(map->GetZCollision()) &&
            RectanglesOverlap(object.GetSweptBoundingRectangle(), map->GetCurrentBoundingRectangle()))
            map->TestObject(object, layerId);
    }
}

// The free lists come first because records are written for occupied entries only: the reader
// needs to know the gaps to tell which entry a record belongs to. With next at 5 and entry 2 free,
// the records are those of 1, 3 and 4.
void CollisionLayer::Save(Core::File& file) const
{
    SaveFreeList(file, dynamicObjects.freeEntries);
    SaveFreeList(file, circles.freeEntries);
    SaveFreeList(file, lineSegments.freeEntries);
    SaveFreeList(file, tileMaps.freeEntries);
    file.WriteInt32(dynamicObjects.Capacity());
    file.WriteInt32(dynamicObjects.next);
    for (std::int32_t e = 1; e < dynamicObjects.next; ++e) {
        if (const DynamicObject* object = dynamicObjects.Get(e))
            object->Save(file);
    }
    file.WriteInt32(circles.Capacity());
    file.WriteInt32(circles.next);
    for (std::int32_t e = 1; e < circles.next; ++e) {
        if (const StaticCollisionCircle* circle = circles.Get(e))
            circle->Save(file);
    }
    file.WriteInt32(lineSegments.Capacity());
    file.WriteInt32(lineSegments.next);
    for (std::int32_t e = 1; e < lineSegments.next; ++e) {
        if (const StaticCollisionLineSegment* segment = lineSegments.Get(e))
            segment->Save(file);
    }
    file.WriteInt32(tileMaps.Capacity());
    file.WriteInt32(tileMaps.next);
    for (std::int32_t e = 1; e < tileMaps.next; ++e) {
        if (const TileMap* map = tileMaps.Get(e))
            map->Save(file);
    }
    // The counter is shared between layers, yet each layer stores it; Load puts it back.
    file.WriteUInt8(GetLayerIdCounter());
    file.WriteUInt8(layerId);
    spareRectangle.Save(file);
    WriteVector(file, sparePoint);
    grid.Save(file);
}

// Leaves the arrays without slots, unlike the constructor's starting state. The stamps go too,
// since they are indexed by the entries just dropped.
void CollisionLayer::ClearAll()
{
    dynamicObjects.Clear(0);
    circles.Clear(0);
    lineSegments.Clear(0);
    tileMaps.Clear(0);
    grid.ReleaseCells();
    circleStamps.clear();
    lineSegmentStamps.clear();
}

// For a layer loaded by itself: its grid gets the whole slot budget. Layers loaded together pass
// one shared budget to the other overload.
bool CollisionLayer::Load(Core::File& file)
{
    RecordBudget gridSlots(CollisionGrid::MaxStoredSlots);
    return Load(file, gridSlots);
}

// A failed load may have filled some arrays already, so everything is dropped. The shared id
// counter is set only after success, so a bad file does not disturb the numbering of other layers.
bool CollisionLayer::Load(Core::File& file, RecordBudget& gridSlots)
{
    std::uint8_t storedCounter = 0;
    if (!LoadFields(file, storedCounter, gridSlots)) {
        ClearAll();
        return false;
    }
    SetLayerIdCounter(storedCounter);
    return true;
}

namespace {

// Reads capacity and next of one entry array: 1 <= next < capacity <= maxEntry + growth + 1.
bool LoadSizes(Core::File& file, std::int32_t maxEntry, std::int32_t growth, std::int32_t& capacity, std::int32_t& next)
{
    // Next stays below capacity, as Append leaves it: capacity 25 allows next up to 24. The upper
    // limit on capacity leaves room for one growth step past the last possible entry.
    return ReadInt32InRange(file, capacity, 2, maxEntry + growth + 1) &&
           ReadInt32InRange(file, next, 1, std::min(capacity - 1, maxEntry + 1));
}

// The slots run to the next entry, whatever capacity is stated.
template <typename T, typename LoadOne>
bool LoadEntries(Core::File& file, std::int32_t maxEntry, std::int32_t growth, std::uint32_t minRecordBytes,
                 std::vector<std::unique_ptr<T>>& entries, std::int32_t& capacity, std::int32_t& next,
                 const std::vector<std::int32_t>& freeEntries, LoadOne loadOne)
{
    // Sizes and free list are checked before anything is allocated, then records are read in entry
    // order with free entries skipped. The first failed record ends the load; the caller discards
    // what was read so far.
    std::vector<bool> isFree;
    if (!LoadSizes(file, maxEntry, growth, capacity, next) || !CheckFreeList(freeEntries, next, isFree))
        return false;
    // With next at 101 and 4 free entries, 96 records must follow; at 300 bytes each, a file with
    // fewer than 28800 bytes left is refused before the resize.
    const std::uint64_t occupied = static_cast<std::uint64_t>(next - 1) - freeEntries.size();
    if (occupied * minRecordBytes > file.GetBytesRemaining())
        return false;
    entries.clear();
    // One slot more than the entries need, because Append writes to slot next before it grows the
    // array.
    entries.resize(static_cast<std::size_t>(next) + 1);
    for (std::int32_t e = 1; e < next; ++e) {
        if (isFree[static_cast<std::size_t>(e)])
            continue;
        std::unique_ptr<T> object = loadOne(e);
        if (!object)
            return false;
        entries[static_cast<std::size_t>(e)] = std::move(object);
    }
    return true;
}

}  // namespace

// Reads in the order Save writes, and the chained conditions stop at the first failure, so no
// later field is read from a wrong position. May leave the layer half filled; Load clears it then.
bool CollisionLayer::LoadFields(Core::File& file, std::uint8_t& storedCounter, RecordBudget& gridSlots)
{
    ClearAll();
    if (!LoadFreeList(file, MaxDynamicObjectEntry, dynamicObjects.freeEntries) ||
        !LoadFreeList(file, MaxStaticCircleEntry, circles.freeEntries) ||
        !LoadFreeList(file, MaxStaticLineSegmentEntry, lineSegments.freeEntries) ||
        !LoadFreeList(file, MaxTileMapEntry, tileMaps.freeEntries))
        return false;
    const bool objects =
        LoadEntries(file, MaxDynamicObjectEntry, DynamicGrowth, MinDynamicObjectBytes, dynamicObjects.entries,
                    dynamicObjects.capacity, dynamicObjects.next, dynamicObjects.freeEntries,
                    [&](std::int32_t entry) {
                        auto object = std::make_unique<DynamicObject>(DynamicObject::ForLoading());
                        // A dynamic object's record carries its own entry number, which must match
                        // the slot being filled, because FindPairs records partners by that
                        // number. The other kinds are given their entry after loading.
                        if (!object->Load(file) || object->GetLayerIndex() != entry)
                            return std::unique_ptr<DynamicObject>();
                        return object;
                    }) &&
        LoadEntries(file, MaxStaticCircleEntry, StaticGrowth, StaticCollisionCircle::RecordBytes, circles.entries,
                    circles.capacity, circles.next, circles.freeEntries,
                    [&](std::int32_t entry) {
                        auto circle = std::make_unique<StaticCollisionCircle>();
                        if (!circle->Load(file))
                            return std::unique_ptr<StaticCollisionCircle>();
                        circle->SetLayerEntry(entry);
                        return circle;
                    }) &&
        LoadEntries(file, MaxStaticLineSegmentEntry, StaticGrowth, StaticCollisionLineSegment::RecordBytes,
                    lineSegments.entries, lineSegments.capacity, lineSegments.next, lineSegments.freeEntries,
                    [&](std::int32_t entry) {
                        auto segment = std::make_unique<StaticCollisionLineSegment>();
                        if (!segment->Load(file))
                            return std::unique_ptr<StaticCollisionLineSegment>();
                        segment->SetLayerEntry(entry);
                        return segment;
                    }) &&
        LoadEntries(file, MaxTileMapEntry, StaticGrowth, MinTileMapBytes, tileMaps.entries, tileMaps.capacity,
                    tileMaps.next, tileMaps.freeEntries, [&](std::int32_t entry) {
                        auto map = std::make_unique<TileMap>();
                        if (!map->Load(file))
                            return std::unique_ptr<TileMap>();
                        map->SetLayerEntry(entry);
                        return map;
                    });
    // The grid is read last and its lists are checked against the loaded array sizes, since
    // TestStaticGeometry uses the listed entries as indices without checking them again.
    if (!objects || !file.ReadUInt8(storedCounter) || !file.ReadUInt8(layerId) || !spareRectangle.Load(file) ||
        !ReadFinite(file, sparePoint) || !grid.Load(file, gridSlots) ||
        !grid.EntriesBelow(dynamicObjects.next, circles.next, lineSegments.next))
        return false;
    // Partners name entries of this layer.
    for (std::int32_t e = 1; e < dynamicObjects.next; ++e) {
        const DynamicObject* object = dynamicObjects.Get(e);
        for (std::int32_t p = 0; object != nullptr && p < object->GetPartnerCount(); ++p) {
            // Only the upper bound is checked. A partner naming an empty entry passes, and
            // TestPairsAndGeometry skips it.
            if (object->GetPartner(p) >= dynamicObjects.next)
                return false;
        }
    }
    return true;
}

}  // namespace Collision2D
