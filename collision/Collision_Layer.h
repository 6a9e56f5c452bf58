#pragma once

#include "collision/Collision_Grid.h"
#include "collision/Collision_ObjectId.h"
#include "collision/Collision_ScriptAnchor.h"
#include "collision/Collision_ZanRect.h"
#include "core/Core_Base.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionOwner;
class DynamicObject;
class MainCollisionObject;
class RecordBudget;
class StaticCollisionCircle;
class StaticCollisionLineSegment;
class TileMap;

// The collision objects of one layer of the level, in four 1-based entry arrays (entry 0 is never used, an
// entry may be empty), and the layer's broad-phase grid. The layer owns its objects.
//
// The pass (Update), once per frame:
//   1. every dynamic object's FrameUpdate; 2. every tile map's Update;
//   3. the grid's dynamic lists emptied; 4. every object with a frame sorted into the cells its swept
//      rectangle covers (so each cell lists objects in ascending entry order);
//   5. per cell, every pair (A before B) whose swept rectangles overlap and whose group A accepts (only A's
//      table counts) becomes a partner of its owner: A if it moved, else B if it moved, else A if tested
//      while idle, else B if so; otherwise the pair is dropped;
//   6. each object tests its partners (shapes or rectangles by collision type);
//   7. each moving object is swept against the static shapes of its cells, each idle-tested one tested
//      plainly; each static shape once per object; then the tile maps it overlaps;
//   8. every object with a frame keeps its current pose as the previous one.
//
// Dynamic entries freed by a removal are reused by the next add, oldest first; static and tile-map entries
// are never reused (their free lists only tell saving and loading which entries are empty).
//
// Stored form: the four free lists (int32 count, then the entries); dynamic capacity and next entry, then the
// record of every occupied dynamic entry in entry order; the same for static circles, static line segments
// and tile maps (capacity, next, records); the layer id counter and this layer's id (uint8); the spare
// rectangle (4 x float32) and point (2 x float32); the grid.
class CollisionLayer : public Core::Base {
public:
    struct ForLoading {};

    // Takes its id from the layer id counter; arrays for 25, 10, 10 and 10 entries; a grid of 6 columns by 4
    // rows of 100 units at (0, 0).
    CollisionLayer();
    // Everything empty; only Load follows.
    explicit CollisionLayer(ForLoading);
    ~CollisionLayer() override;
    CollisionLayer(const CollisionLayer&) = delete;
    CollisionLayer& operator=(const CollisionLayer&) = delete;

    // Takes ownership of the object, whatever the outcome, and returns its packed id. Kinds other than dynamic
    // object, static circle, static line segment and tile map, and a kind whose entries are used up, give 0:
    // the object is then deleted.
    CollisionObjectId AddObject(MainCollisionObject* object, const Math::Vector2D& position);
    // Adds a copy of the object at that slot value (dynamic objects and tile maps placed at position and
    // given the owner). 0 when the slot names no object.
    CollisionObjectId CloneObject(std::uint32_t slotValue, const Math::Vector2D& position, CollisionOwner* owner);

    void RemoveDynamicObject(std::int32_t entry);
    void RemoveStaticCircle(std::int32_t entry);
    void RemoveStaticLineSegment(std::int32_t entry);
    void RemoveTileMap(std::int32_t entry);
    // Deletes every static circle (segment): next entry 1, free list empty, the grid's lists empty.
    void ClearStaticCircles();
    void ClearStaticLineSegments();

    // Re-initialises the grid (static shapes added before are no longer listed). False for a refused grid.
    bool SetGrid(const Math::Vector2D& origin, std::int32_t width, std::int32_t height, std::int32_t rows,
                 std::int32_t columns, std::int32_t cellSize);
    [[nodiscard]] const CollisionGrid& GetGrid() const { return grid; }

    void Update(float frameTime);

    // The object at an entry, or null for entry 0, an entry not below next or an empty entry.
    [[nodiscard]] DynamicObject* GetDynamicObject(std::int32_t entry) const;
    [[nodiscard]] StaticCollisionCircle* GetStaticCircle(std::int32_t entry) const;
    [[nodiscard]] StaticCollisionLineSegment* GetStaticLineSegment(std::int32_t entry) const;
    [[nodiscard]] TileMap* GetTileMap(std::int32_t entry) const;

    // The next entry of each kind (one more than the entries ever used).
    [[nodiscard]] std::int32_t GetDynamicObjectsNumber() const { return dynamicObjects.next; }
    [[nodiscard]] std::int32_t GetCirclesNumber() const { return circles.next; }
    [[nodiscard]] std::int32_t GetLineSegmentsNumber() const { return lineSegments.next; }
    [[nodiscard]] std::int32_t GetTileMapsNumber() const { return tileMaps.next; }
    [[nodiscard]] std::uint8_t GetId() const { return layerId; }

    void Save(Core::File& file) const;
    // Reads a stored layer into one made with the loading constructor; every count, capacity, entry and index
    // is checked. On failure the layer is left empty and false returned. The layer id counter takes the stored
    // value on success.
    [[nodiscard]] bool Load(Core::File& file);
    // As Load, its grid's list capacities drawn from gridSlots, which the other layers of the same load share.
    [[nodiscard]] bool Load(Core::File& file, RecordBudget& gridSlots);

    // A weak handle to the object's script anchor with the metatable "CollisionLayer".
    int PushToLua(lua_State* state) override;
    // A new table of every static line segment (circle) in entry order, under keys 1, 2, ..., each by its own
    // PushToLua; returns 1.
    int PushStaticLineSegments(lua_State* state) const;
    int PushStaticCircles(lua_State* state) const;

private:
    // An array of capacity entries, grown by a step whenever the next entry reaches it. Its slots are the
    // capacity's, except after a load, which states a capacity its objects need not fill: the slots then run
    // only to the next entry, and grow by the step from there.
    template <typename T>
    struct EntryArray {
        std::vector<std::unique_ptr<T>> entries;  // more slots than next, at most capacity
        std::int32_t capacity = 0;
        std::int32_t next = 1;
        std::vector<std::int32_t> freeEntries;

        [[nodiscard]] std::int32_t Capacity() const { return capacity; }
        [[nodiscard]] T* Get(std::int32_t entry) const
        {
            return entry >= 1 && entry < next ? entries[static_cast<std::size_t>(entry)].get() : nullptr;
        }
        // Stores the object at the next entry, growing the array so that one slot stays free.
        std::int32_t Append(std::unique_ptr<T> object, std::int32_t growth);
        void Remove(std::int32_t entry);
        // Deletes every object; the array starts again at entry 1 with its capacity and slots.
        void Empty();
        void Clear(std::int32_t initialCapacity);
    };

    // Each owns what it is given: a refused object is deleted on return.
    CollisionObjectId AddDynamicObject(std::unique_ptr<DynamicObject> object, const Math::Vector2D& position);
    CollisionObjectId AddStaticCircle(std::unique_ptr<StaticCollisionCircle> circle);
    CollisionObjectId AddStaticLineSegment(std::unique_ptr<StaticCollisionLineSegment> segment);
    CollisionObjectId AddTileMap(std::unique_ptr<TileMap> map, const Math::Vector2D& position);
    void SortIntoCells();
    void FindPairs();
    // Steps 6 and 7 of the pass.
    void TestPairsAndGeometry();
    void TestStaticGeometry(DynamicObject& object);
    bool LoadFields(Core::File& file, std::uint8_t& storedCounter, RecordBudget& gridSlots);
    void ClearAll();

    EntryArray<DynamicObject> dynamicObjects;
    EntryArray<StaticCollisionCircle> circles;
    EntryArray<StaticCollisionLineSegment> lineSegments;
    EntryArray<TileMap> tileMaps;
    std::uint8_t layerId = 0;
    ZanRect spareRectangle;
    Math::Vector2D sparePoint;
    CollisionGrid grid;
    // Which object last tested each static shape, by entry: a per-pass stamp instead of clearing a flag on
    // every static shape for every moving object.
    std::vector<std::uint32_t> circleStamps;
    std::vector<std::uint32_t> lineSegmentStamps;
    std::uint32_t stamp = 0;
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
