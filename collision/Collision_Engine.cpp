/*
 * Owns the ordered list of collision layers and routes calls that name an object by packed id to
 * the right layer and entry. An id is first unpacked and checked, then the object's kind decides
 * which list or cast applies; ids that lead nowhere are ignored or give a neutral result. A
 * layer's id has to equal its position in the list, since ids are looked up by that index. Loading
 * replaces everything and either succeeds as a whole or leaves the engine empty. Clearing also
 * resets id counters that belong to the classes, not to one engine.
 */
#include "collision/Collision_Engine.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_RecordIO.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

// The lower bound for the cell size in SetLayerGrid. Being positive, it also keeps the divisions
// there from dividing by zero.
constexpr std::int32_t MinCellSize = 50;
// The smallest stored layer: four empty free lists, four array headers, the ids, spare values and a grid
// of one cell.
constexpr std::uint32_t MinLayerBytes = 4 * 4 + 4 * 8 + 2 + 24 + 28 + 88;

}  // namespace

CollisionEngine::CollisionEngine() = default;

// Goes through Clear, so destroying an engine also resets the shared id counters, not just its
// layers.
CollisionEngine::~CollisionEngine()
{
    Clear();
}

// Returns the index of the new layer, 0 for the first, or -1 when the list is full. The limit is
// checked first, so a refused call creates no layer.
std::int32_t CollisionEngine::AddLayer()
{
    if (layers.size() >= static_cast<std::size_t>(MaxLayers))
        return -1;
    layers.push_back(std::make_unique<CollisionLayer>());
    return static_cast<std::int32_t>(layers.size()) - 1;
}

// The engine keeps ownership. The pointer is good until Clear or Load drops the layers; an index
// past the end gives null.
CollisionLayer* CollisionEngine::GetLayer(std::uint8_t index) const
{
    return index < layers.size() ? layers[index].get() : nullptr;
}

void CollisionEngine::Update(float frameTime)
{
    for (const std::unique_ptr<CollisionLayer>& layer : layers)
        layer->Update(frameTime);
}

void CollisionEngine::SetLayerGrid(std::uint32_t layerIndex, const Math::Vector2D& origin, std::int32_t width,
                                   std::int32_t height, std::int32_t cellSize)
{
    if (layerIndex >= layers.size())
        return;
    // Too small, zero and negative sizes all become 50. The cell counts are then passed with
    // height before width: 1000 by 420 with cells of 100 gives 420 / 100 + 1 = 5 and 1000 / 100 +
    // 1 = 11. The added cell covers the remainder lost by integer division.
    const std::int32_t cell = cellSize < MinCellSize ? MinCellSize : cellSize;
    layers[layerIndex]->SetGrid(origin, width, height, height / cell + 1, width / cell + 1, cell);
}

// Takes over the object in every case: when the layer does not exist, it is deleted here and 0 is
// returned. The caller must not use or delete its pointer after that.
CollisionObjectId CollisionEngine::AddObject(MainCollisionObject* object, std::uint8_t layerIndex,
                                             const Math::Vector2D& position)
{
    CollisionLayer* layer = GetLayer(layerIndex);
    if (layer == nullptr) {
        delete object;
        return 0;
    }
    return layer->AddObject(object, position);
}

// Callers test the returned layer for null to see whether the id was usable. Success means that
// the layer exists and the slot decodes to a nonzero entry, not that an object is still there, so
// lookups may yet return null.
CollisionEngine::Named CollisionEngine::Resolve(CollisionObjectId id) const
{
    Named named;
    const UnpackedObjectId unpacked = UnpackObjectId(id);
    CollisionLayer* layer = GetLayer(unpacked.layerId);
    std::int32_t kind = KindNone;
    std::int32_t entry = 0;
    if (layer == nullptr || !SlotValueToEntry(unpacked.slotValue, kind, entry) || entry == 0)
        return named;
    named.layer = layer;
    named.kind = kind;
    named.entry = entry;
    return named;
}

// Resolve serves only as a check here; the layer is given the whole slot value, which still
// carries the kind, instead of the decoded entry.
CollisionObjectId CollisionEngine::CloneObject(CollisionObjectId id, const Math::Vector2D& position,
                                               CollisionOwner* owner)
{
    const Named named = Resolve(id);
    return named.layer == nullptr ? 0 : named.layer->CloneObject(UnpackObjectId(id).slotValue, position, owner);
}

void CollisionEngine::RemoveObject(CollisionObjectId& id)
{
    const Named named = Resolve(id);
    // The id has to be resolved before it is overwritten. It is zeroed even when it named nothing,
    // so the caller never keeps a stale id.
    id = 0;
    if (named.layer == nullptr)
        return;
    switch (named.kind) {
    case KindStaticCircle:
        named.layer->RemoveStaticCircle(named.entry);
        break;
    case KindStaticLineSegment:
        named.layer->RemoveStaticLineSegment(named.entry);
        break;
    case KindTileMap:
        named.layer->RemoveTileMap(named.entry);
        break;
    case KindDynamicObject:
        named.layer->RemoveDynamicObject(named.entry);
        break;
    default:
        break;
    }
}

// Removes only circles and line segments; tile maps and dynamic objects of the layer stay.
void CollisionEngine::ClearStaticGeometry(std::uint8_t layerIndex)
{
    if (CollisionLayer* layer = GetLayer(layerIndex)) {
        layer->ClearStaticCircles();
        layer->ClearStaticLineSegments();
    }
}

// The kind stored in the id picks the list to search. The result is not owned by the caller and
// can be null even for an id that resolves.
MainCollisionObject* CollisionEngine::GetObject(CollisionObjectId id) const
{
    const Named named = Resolve(id);
    if (named.layer == nullptr)
        return nullptr;
    switch (named.kind) {
    case KindStaticCircle:
        return named.layer->GetStaticCircle(named.entry);
    case KindStaticLineSegment:
        return named.layer->GetStaticLineSegment(named.entry);
    case KindTileMap:
        return named.layer->GetTileMap(named.entry);
    case KindDynamicObject:
        return named.layer->GetDynamicObject(named.entry);
    default:
        return nullptr;
    }
}

// A missing object matches no owner, not even null, whereas an existing object without an owner
// does match null.
bool CollisionEngine::NamesObjectOf(CollisionObjectId id, const CollisionOwner* owner) const
{
    const MainCollisionObject* object = GetObject(id);
    return object != nullptr && object->GetOwner() == owner;
}

// Results are handed out for dynamic objects only. The pointer leads into the object, so it must
// not be kept after the object is removed.
CollisionResults* CollisionEngine::GetCollisionResults(CollisionObjectId id) const
{
    const Named named = Resolve(id);
    if (named.layer == nullptr || named.kind != KindDynamicObject)
        return nullptr;
    DynamicObject* object = named.layer->GetDynamicObject(named.entry);
    return object == nullptr ? nullptr : &object->GetCollisionResults();
}

// False also covers ids that do not resolve or name another kind, so it does not prove that the
// object exists.
bool CollisionEngine::ObjectInCollision(CollisionObjectId id) const
{
    const CollisionResults* results = GetCollisionResults(id);
    return results != nullptr && results->HasAnyContact();
}

namespace {

// Checks the kind before the static cast, which does no check of its own. Null goes through
// unharmed, so callers can pass the result of GetObject directly.
DynamicObject* AsDynamic(MainCollisionObject* object)
{
    return object != nullptr && object->GetKind() == KindDynamicObject ? static_cast<DynamicObject*>(object) : nullptr;
}

TileMap* AsTileMap(MainCollisionObject* object)
{
    return object != nullptr && object->GetKind() == KindTileMap ? static_cast<TileMap*>(object) : nullptr;
}

}  // namespace

// Moves dynamic objects and tile maps; an id of a static circle or line segment is ignored.
void CollisionEngine::SetObjectPosition(CollisionObjectId id, const Math::Vector2D& position)
{
    MainCollisionObject* object = GetObject(id);
    if (DynamicObject* dynamic = AsDynamic(object))
        dynamic->SetPosition(position);
    else if (TileMap* map = AsTileMap(object))
        map->SetPosition(position);
}

void CollisionEngine::SetObjectCenter(CollisionObjectId id, const Math::Vector2D& center)
{
    MainCollisionObject* object = GetObject(id);
    if (DynamicObject* dynamic = AsDynamic(object))
        dynamic->SetCenter(center);
    else if (TileMap* map = AsTileMap(object))
        map->SetCenter(center);
}

void CollisionEngine::SetObjectOldPosition(CollisionObjectId id, const Math::Vector2D& position)
{
    if (DynamicObject* dynamic = AsDynamic(GetObject(id)))
        dynamic->SetOldPosition(position);
}

void CollisionEngine::SetObjectOrientation(CollisionObjectId id, float degrees)
{
    if (DynamicObject* dynamic = AsDynamic(GetObject(id)))
        dynamic->SetOrientation(degrees);
}

void CollisionEngine::SetObjectOldOrientation(CollisionObjectId id, float degrees)
{
    if (DynamicObject* dynamic = AsDynamic(GetObject(id)))
        dynamic->SetOldOrientation(degrees);
}

// Returns -1 when there is no object, which cannot be confused with a group, as those run from 0
// to 255.
std::int32_t CollisionEngine::SetObjectZCollision(CollisionObjectId id, std::uint8_t z)
{
    MainCollisionObject* object = GetObject(id);
    if (object == nullptr)
        return -1;
    switch (object->GetKind()) {
    case KindStaticCircle:
        static_cast<StaticCollisionCircle*>(object)->SetZCollision(z);
        return z;
    case KindStaticLineSegment:
        static_cast<StaticCollisionLineSegment*>(object)->SetZCollision(z);
        return z;
    case KindTileMap:
        static_cast<TileMap*>(object)->SetZCollision(z);
        return z;
    // The cast relies on every kind not listed above being a dynamic object, so a new kind needs
    // its own case. The value returned is read back from the object and is not simply z.
    default: {
        DynamicObject* dynamic = static_cast<DynamicObject*>(object);
        dynamic->SetZCollision(z);
        return dynamic->GetZCollision();
    }
    }
}

void CollisionEngine::SetObjectBoundingRectangle(CollisionObjectId id, const ZanRect& rectangle)
{
    MainCollisionObject* object = GetObject(id);
    if (DynamicObject* dynamic = AsDynamic(object))
        dynamic->SetBoundingRectangle(rectangle);
    else if (TileMap* map = AsTileMap(object))
        map->SetCurrentBoundingRectangle(rectangle);
}

// Static shapes and unknown ids both give a default rectangle, so the caller cannot tell them
// apart from the result.
ZanRect CollisionEngine::GetObjectBoundingRectangle(CollisionObjectId id) const
{
    MainCollisionObject* object = GetObject(id);
    if (const DynamicObject* dynamic = AsDynamic(object))
        return dynamic->GetBoundingRectangle();
    if (const TileMap* map = AsTileMap(object))
        return map->GetBoundingRectangle();
    return ZanRect();
}

ZanRect CollisionEngine::GetCurrentObjectBoundingRectangle(CollisionObjectId id) const
{
    MainCollisionObject* object = GetObject(id);
    if (const DynamicObject* dynamic = AsDynamic(object))
        return dynamic->GetCurrentBoundingRectangle();
    if (const TileMap* map = AsTileMap(object))
        return map->GetCurrentBoundingRectangle();
    return ZanRect();
}

// Writes the number of layers and then the layers in list order. Load depends on that order,
// because it compares each layer's id with its position.
void CollisionEngine::Save(Core::File& file) const
{
    file.WriteInt32(static_cast<std::int32_t>(layers.size()));
    for (const std::unique_ptr<CollisionLayer>& layer : layers)
        layer->Save(file);
}

bool CollisionEngine::Load(Core::File& file)
{
    // Empties the engine before anything is read, so the previous contents are lost even if
    // loading fails, and the id counters start from zero for the checks below.
    Clear();
    std::int32_t count = 0;
    bool ok = ReadCount(file, count, MaxLayers, MinLayerBytes);
    // A single budget is passed to every layer in turn, so the limit applies to the grids of the
    // whole file and not to each layer separately.
    RecordBudget gridSlots(CollisionGrid::MaxStoredSlots);
    for (std::int32_t i = 0; ok && i < count; ++i) {
        auto layer = std::make_unique<CollisionLayer>(CollisionLayer::ForLoading());
        // The third layer read must carry id 2; otherwise packed ids would lead to the wrong
        // layer. A layer that fails is still appended, but the loop then ends and the final Clear
        // removes it.
        ok = layer->Load(file, gridSlots) && layer->GetId() == static_cast<std::uint8_t>(i);
        layers.push_back(std::move(layer));
    }
    // The counter names the next layer's id, which must follow the loaded ones.
    ok = ok && GetLayerIdCounter() == static_cast<std::uint8_t>(count);
    if (!ok)
        Clear();
    return ok;
}

// Destroys the layers first and resets the counters afterwards, so numbering starts again with
// nothing left in the list. Pointers and ids handed out earlier must not be used any more.
void CollisionEngine::Clear()
{
    layers.clear();
    SetLayerIdCounter(0);
    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionLineSegment::ResetIdCounter();
    TileMap::ResetIdCounter();
}

}  // namespace Collision2D
