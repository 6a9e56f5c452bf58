/*
 * Keeps a layer's game objects, draws them under one transformation group and ties them to one
 * layer of the collision engine. Additions and removals are queued and reach the group and the id
 * map in the next Update, while the name index changes at once, so for part of a frame the two
 * lookups disagree. Each object points back at its layer, so Unload and the destructor both clear
 * that pointer. Load reads a whole record into locals and changes the layer's members only once
 * the record has proved good.
 */
#include "framework/Zantra_Layer.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "core/Core_ClassRegistration.h"
#include "core/Core_FailureReason.h"
#include "core/Core_File.h"
#include "core/Core_LoadFailureLog.h"
#include "core/Core_ObjectRef.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Circle.h"
#include "framework/Zantra_CollisionLayerFile.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Line.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_NetworkEngine.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Matrix4x4.h"

#include <algorithm>
#include <memory>

namespace Zantra {

CORE_REGISTER_CLASS(Layer, "Zantra::Layer");

namespace {

// The order r, g, b, a is part of the stored form and has to match ReadColor.
void WriteColor(Core::File& file, const Math::Color& color)
{
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
}

// The reads go unchecked here; Load asks HasFailed once after its last field.
void ReadColor(Core::File& file, Math::Color& color)
{
    file.ReadFloat(color.r);
    file.ReadFloat(color.g);
    file.ReadFloat(color.b);
    file.ReadFloat(color.a);
}

// The list must hold no null pointer, since ReadList refuses a record with one.
void WriteList(Core::File& file, const std::vector<Core::Ptr<GameObject>>& list)
{
    file.WriteInt32(static_cast<std::int32_t>(list.size()));
    for (const Core::Ptr<GameObject>& object : list)
        file.WriteObject(object.Get());
}

// A count followed by that many references to game objects; each reference takes at least one byte.
bool ReadList(Core::File& file, std::vector<Core::Ptr<GameObject>>& list)
{
    std::int32_t count = 0;
    // The bound stops a damaged count before the loop starts: with 10 bytes left, a count of 11 is
    // refused without reading an object.
    if (!file.ReadInt32(count) || count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesRemaining())
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        GameObject* object = nullptr;
        // On failure the entries read so far stay in the list. That does no harm because Load
        // passes local lists and gives them up when it returns false.
        if (!Core::ReadOwnedRef(file, object) || object == nullptr)
            return false;
        list.emplace_back(object);
    }
    return true;
}

}  // namespace

// Asks the engine for no collision layer, unlike the constructor below; a layer made this way gets
// its collision id from Load.
Layer::Layer() : engines(Engines::OfRunningGame()), group(new Engine::TransformationGroup())
{
    RebuildTransformation();
}

Layer::Layer(float z) : engines(Engines::OfRunningGame()), group(new Engine::TransformationGroup()), zOrder(z)
{
    if (Collision2D::CollisionEngine* collision = engines->collision) {
        const std::int32_t id = collision->AddLayer();
        // A negative id means the engine gave no layer. The layer is then not marked as having
        // one, and SetVisibleCollisionData and Unload leave the engine's shapes alone.
        if (id >= 0) {
            collisionLayerId = static_cast<std::uint8_t>(id);
            hasCollisionLayer = true;
        }
    }
    RebuildTransformation();
}

Layer::~Layer()
{
    // Does nothing when the layer was unloaded before, or was loaded from a record that says so.
    // The pass below covers that second case.
    Layer::Unload();
    // A layer stored as unloaded skips its unload: its objects must still forget it.
    const auto forget = [this](const Core::Ptr<GameObject>& object) {
        // An object that belongs to another layer by now keeps its pointer; after a normal Unload
        // the pointer is null already and the test fails.
        if (object->GetLayer() == this)
            object->SetLayer(nullptr);
    };
    for (const auto& entry : objects)
        forget(entry.second);
    std::for_each(pendingAdditions.begin(), pendingAdditions.end(), forget);
    std::for_each(pendingRemovals.begin(), pendingRemovals.end(), forget);
    // Load reads the name index apart from the other lists, so it can hold an object that none of
    // them has.
    for (const auto& entry : nameIndex)
        std::for_each(entry.second.begin(), entry.second.end(), forget);
}

const char* Layer::GetTypeName() const
{
    return "Zantra::Layer";
}

std::size_t Layer::GetSize() const
{
    return sizeof(Layer);
}

// Null is ignored because the methods here use the record without testing it. Objects inserted
// earlier keep the record they were given then.
void Layer::SetEngines(Engines* record)
{
    if (record != nullptr)
        engines = record;
}

// The one place that makes the group's matrix. The setters store their value and call it, so the
// result does not depend on the order in which they were called. Depth is not scaled: its factor
// stays 1.
void Layer::RebuildTransformation()
{
    group->SetTransformation(Math::TranslationMatrix(0.0f, 0.0f, zOrder) * Math::RotationMatrixZ(rotation) *
                             Math::ScaleMatrix(scaleX, scaleY, 1.0f));
}

void Layer::SetZOrder(float value)
{
    zOrder = value;
    RebuildTransformation();
}

void Layer::SetScale(float x, float y)
{
    scaleX = x;
    scaleY = y;
    RebuildTransformation();
}

void Layer::SetRotation(float degrees)
{
    rotation = degrees;
    RebuildTransformation();
}

void Layer::SetCollisionProperties(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                   std::int32_t cell)
{
    // The values are kept below even without a collision engine, so Save can still write them.
    if (Collision2D::CollisionEngine* collision = engines->collision)
        collision->SetLayerGrid(collisionLayerId, origin, width, height, cell);
    gridOrigin = origin;
    gridWidth = width;
    gridHeight = height;
    cellSize = cell;
}

void Layer::AddGameObject(GameObject* object)
{
    // InsertGameObject sets the layer pointer at once, so this test also refuses a second add of
    // the same object before the next Update.
    if (object == nullptr || object->GetLayer() != nullptr || object->IsDestroyed())
        return;
    // A collision id of 0 means the object has no collision shape. Otherwise the collision object
    // is first brought to the game object's position and angle, which may have changed while it
    // was in no layer.
    if (Collision2D::CollisionEngine* collision = engines->collision;
        collision != nullptr && object->GetCollisionId() != 0) {
        const std::uint32_t id = object->GetCollisionId();
        collision->SetObjectPosition(id, object->GetPosition());
        collision->SetObjectOrientation(id, object->GetRotationAngle());
        const Collision2D::UnpackedObjectId unpacked = Collision2D::UnpackObjectId(id);
        // The id must unpack to this layer and to a slot strictly above DynamicObjectBase before
        // the object is looked up; the cast then settles whether it really is dynamic. The motion
        // is reset after the new position and angle are set.
        if (unpacked.layerId == collisionLayerId &&
            unpacked.slotValue > static_cast<std::uint32_t>(Collision2D::DynamicObjectBase)) {
            if (auto* dynamic = dynamic_cast<Collision2D::DynamicObject*>(collision->GetObject(id)))
                dynamic->ResetMotion();
        }
    }
    InsertGameObject(object);
}

// Makes none of AddGameObject's checks, so the caller answers for them. From here the object is
// found by name, but FindGameObject returns null for its id until the next Update has moved it
// from the queue into the map.
void Layer::InsertGameObject(GameObject* object)
{
    object->SetLayer(this);
    object->SetEngines(engines.Get());
    pendingAdditions.emplace_back(object);
    nameIndex[object->GetName()].emplace_back(object);
}

void Layer::RemoveGameObject(GameObject* object)
{
    if (object == nullptr || object->GetLayer() != this || object->IsDestroyed())
        return;
    // In a network game a synchronised object leaves once the host has announced it: a client only asks, and
    // the host's answer takes it out.
    if (object->HasNetworkID() && engines->IsNetworkGame()) {
        // On false the object stays fully in the layer, in its name index as well, until
        // DetachGameObject is called for it.
        if (!engines->network->RemoveNetworkObject(object))
            return;
    }
    DetachGameObject(object);
}

// The layer pointer stays set and the id map keeps the object until the next Update, while a
// search by name misses it at once. Queuing comes first, so the layer still holds a reference when
// the name index drops its own.
void Layer::DetachGameObject(GameObject* object)
{
    pendingRemovals.emplace_back(object);
    RemoveFromNameIndex(object, object->GetName());
}

// The name is passed in rather than taken from the object, because RenameGameObject has to search
// under the old one.
void Layer::RemoveFromNameIndex(GameObject* object, const Core::String& objectName)
{
    auto entry = nameIndex.find(objectName);
    if (entry == nameIndex.end())
        return;
    ObjectList& list = entry->second;
    auto found = std::find_if(list.begin(), list.end(),
                              [object](const Core::Ptr<GameObject>& held) { return held.Get() == object; });
    if (found != list.end())
        list.erase(found);
    // A name without objects is dropped, so FindInNameIndex returns null for it and Save writes no
    // empty list.
    if (list.empty())
        nameIndex.erase(entry);
}

void Layer::RenameGameObject(GameObject* object, const Core::String& oldName, const Core::String& newName)
{
    auto entry = nameIndex.find(oldName);
    if (entry == nameIndex.end())
        return;
    const bool listed = std::any_of(entry->second.begin(), entry->second.end(),
                                    [object](const Core::Ptr<GameObject>& held) { return held.Get() == object; });
    // An object not listed under its old name, such as one already detached, must not come back
    // into the index through a rename.
    if (!listed)
        return;
    // Holds the object while it is in neither list: the index may have the last reference, and
    // erasing that would destroy the object before it is entered under the new name.
    Core::Ptr<GameObject> keep(object);
    RemoveFromNameIndex(object, oldName);
    nameIndex[newName].push_back(keep);
}

bool Layer::Holds(const GameObject* object) const
{
    if (object == nullptr)
        return false;
    // By address: while an object's record is being read its id is not yet the stored one.
    const bool mapped = std::any_of(objects.begin(), objects.end(),
                                    [object](const auto& entry) { return entry.second.Get() == object; });
    if (mapped)
        return true;
    const auto same = [object](const Core::Ptr<GameObject>& held) { return held.Get() == object; };
    // Objects waiting to start or to end count as held too. The name index is not searched.
    return std::any_of(pendingAdditions.begin(), pendingAdditions.end(), same) ||
           std::any_of(pendingRemovals.begin(), pendingRemovals.end(), same);
}

// Appends to out without clearing it, in ascending order of id. Objects still waiting to start are
// missing, those waiting to end are included, and the plain pointers keep nothing alive.
void Layer::GetGameObjects(std::vector<GameObject*>& out) const
{
    for (const auto& entry : objects)
        out.push_back(entry.second.Get());
}

// Also appends without clearing. Unlike GetGameObjects it includes objects that have not started
// yet and leaves out those already detached.
void Layer::GetGameObjectsByName(const Core::String& searched, std::vector<GameObject*>& out) const
{
    auto entry = nameIndex.find(searched);
    if (entry == nameIndex.end())
        return;
    for (const Core::Ptr<GameObject>& object : entry->second)
        out.push_back(object.Get());
}

// The result points into the index itself. It must not be kept across a removal or rename, which
// erases the list when its last object goes.
const std::vector<Core::Ptr<GameObject>>* Layer::FindInNameIndex(std::string_view searched) const
{
    auto entry = nameIndex.find(searched);
    return entry != nameIndex.end() ? &entry->second : nullptr;
}

void Layer::SetVisibleCollisionData(bool visible)
{
    collisionDataVisible = visible;
    // Clearing both lists also resets the numbering below, so the next call with true shows the
    // shapes from number 1 again.
    if (!visible) {
        for (const Core::Ptr<GameObject>& display : lineDisplays)
            display->Destroy();
        for (const Core::Ptr<GameObject>& display : circleDisplays)
            display->Destroy();
        lineDisplays.clear();
        circleDisplays.clear();
        return;
    }
    Collision2D::CollisionEngine* collision = engines->collision;
    Collision2D::CollisionLayer* shapes =
        collision != nullptr && hasCollisionLayer ? collision->GetLayer(collisionLayerId) : nullptr;
    if (shapes == nullptr)
        return;
    // Static shapes are numbered from 1; those up to the number of display objects are already shown.
    for (auto entry = static_cast<std::int32_t>(circleDisplays.size()) + 1; entry < shapes->GetCirclesNumber();
         ++entry) {
        // The loop stops before GetCirclesNumber: with a value of 4 the circles are 1 to 3, and
        // with two displays present only number 3 is added. A number without a circle still gets a
        // hidden display of radius 0, since a gap would put the list out of step with the
        // numbering.
        const Collision2D::StaticCollisionCircle* circle = shapes->GetStaticCircle(entry);
        Core::Ptr<GameObject> display(new Circle(circle != nullptr ? circle->GetShape()->GetRadius() : 0.0f));
        if (circle != nullptr)
            display->SetPosition(circle->GetShape()->GetCenter());
        display->SetVisible(circle != nullptr);
        display->SetModulationColor(collisionDataColor);
        circleDisplays.push_back(display);
        // The display joins the layer as an ordinary game object and so appears with the next
        // Update; the separate list is what lets it be recoloured and destroyed later.
        AddGameObject(display.Get());
    }
    // Segments follow the same numbering as the circles, with a hidden line of no length for a
    // missing one.
    for (auto entry = static_cast<std::int32_t>(lineDisplays.size()) + 1; entry < shapes->GetLineSegmentsNumber();
         ++entry) {
        const Collision2D::StaticCollisionLineSegment* segment = shapes->GetStaticLineSegment(entry);
        Core::Ptr<GameObject> display(segment != nullptr
                                          ? new Line(segment->GetShape()->GetPointA(), segment->GetShape()->GetPointB())
                                          : new Line(Math::Vector2D(), Math::Vector2D()));
        display->SetVisible(segment != nullptr);
        display->SetModulationColor(collisionDataColor);
        lineDisplays.push_back(display);
        AddGameObject(display.Get());
    }
}

void Layer::SetCollisionDataColor(const Math::Color& color)
{
    // Stored as well as applied, so displays made later get the same colour.
    collisionDataColor = color;
    for (const Core::Ptr<GameObject>& display : lineDisplays)
        display->SetModulationColor(color);
    for (const Core::Ptr<GameObject>& display : circleDisplays)
        display->SetModulationColor(color);
}

// Runs in three steps: waiting objects start, removed ones end, then the objects in the map get
// PreUpdate. An object added and removed before the same call therefore gets both OnStart and
// OnEnd but no PreUpdate.
void Layer::Update(float dt)
{
    // OnStart and OnEnd may add or remove objects: those wait for the next update. Each pending list trades
    // places with an empty member list, so no list gives up its capacity and a frame allocates nothing.
    starting.swap(pendingAdditions);
    for (std::size_t i = 0; i < starting.size(); ++i) {
        const Core::Ptr<GameObject>& object = starting[i];
        group->AddChild(Core::Ptr<Engine::Node>(object->GetNode()));
        objects[object->GetID()] = object;
        // Called after the object has entered group and map, so OnStart can already find it by its
        // id.
        object->OnStart();
    }
    starting.clear();
    // This swap comes after the start loop, so an object removed during an OnStart still ends in
    // this call, while one removed during an OnEnd waits for the next.
    ending.swap(pendingRemovals);
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const Core::Ptr<GameObject>& object = ending[i];
        group->RemoveChild(object->GetNode());
        auto entry = objects.find(object->GetID());
        // The entry goes only if it still holds this very object; another object stored under the
        // same id stays.
        if (entry != objects.end() && entry->second.Get() == object.Get())
            objects.erase(entry);
        object->OnEnd();
        object->ReleaseObject();
    }
    ending.clear();
    // An object may destroy others during its update: walk a copy of the map.
    for (const auto& entry : objects)
        updating.push_back(entry.second);
    // The copy holds references, so an object removed by an earlier one stays valid and still gets
    // its PreUpdate in this frame. Clearing the list afterwards lets those references go.
    for (std::size_t i = 0; i < updating.size(); ++i)
        updating[i]->PreUpdate(dt);
    updating.clear();
}

void Layer::Unload()
{
    if (unloaded)
        return;
    // All objects are released before any pointer is cleared in the next loop, so while one is
    // released the others in the map are not yet cut off from the layer by this method.
    for (const auto& entry : objects)
        entry.second->ReleaseObject();
    // An object stored as released skips its release: it must still forget this layer.
    for (const auto& entry : objects)
        entry.second->SetLayer(nullptr);
    // Objects still waiting to start or end would otherwise keep a pointer to this layer.
    for (const Core::Ptr<GameObject>& object : pendingAdditions)
        object->ReleaseObject();
    for (const Core::Ptr<GameObject>& object : pendingRemovals)
        object->ReleaseObject();
    for (const Core::Ptr<GameObject>& object : pendingAdditions)
        object->SetLayer(nullptr);
    for (const Core::Ptr<GameObject>& object : pendingRemovals)
        object->SetLayer(nullptr);
    // Removes the static shapes and leaves the engine's layer itself in place. The game objects
    // also stay in the layer's own lists until it is destroyed.
    if (Collision2D::CollisionEngine* collision = engines->collision; collision != nullptr && hasCollisionLayer)
        collision->ClearStaticGeometry(collisionLayerId);
    // Makes a second call return at once. Save stores the flag, so a layer loaded with it set
    // skips its unload too.
    unloaded = true;
}

std::uint32_t Layer::AddStaticLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::uint8_t z,
                                          std::uint32_t userId)
{
    Collision2D::CollisionEngine* collision = engines->collision;
    // Returns 0 when there is no engine, the same value AddGameObject takes as no collision id.
    if (collision == nullptr)
        return 0;
    auto segment = std::make_unique<Collision2D::StaticCollisionLineSegment>();
    segment->SetShape(new Math::LineSegment2D(a, b));
    segment->SetZCollision(z);
    segment->SetUserId(userId);
    // The release hands the segment over to the engine. Its place is given by the end points, so
    // the position passed along is zero.
    return collision->AddObject(segment.release(), collisionLayerId, Math::Vector2D(0.0f, 0.0f));
}

std::uint32_t Layer::AddStaticCircle(const Math::Vector2D& centre, float radius, std::uint8_t z, std::uint32_t userId)
{
    Collision2D::CollisionEngine* collision = engines->collision;
    if (collision == nullptr)
        return 0;
    auto circle = std::make_unique<Collision2D::StaticCollisionCircle>();
    circle->SetShape(new Math::Circle2D(centre, radius));
    circle->SetZCollision(z);
    circle->SetUserId(userId);
    // As with segments, the centre is already in the shape and the position passed along is zero.
    return collision->AddObject(circle.release(), collisionLayerId, Math::Vector2D(0.0f, 0.0f));
}

bool Layer::ReadInformation_StaticCollision(const char* path)
{
    CollisionLayerFile file;
    Core::FailureReason why;
    // Reading is finished before anything is added, so a file that fails leaves the layer's
    // geometry unchanged.
    if (!file.Read(path, &why)) {
        Core::LoadFailureLog::Report(path, why, "the layer has no static collision geometry");
        return false;
    }
    AddStaticGeometry(file);
    return true;
}

// Takes the same geometry from memory. A failure is not logged here, so the caller has to act on
// the result.
bool Layer::ReadStaticCollisionText(const std::uint8_t* bytes, std::size_t size)
{
    CollisionLayerFile file;
    if (!file.Parse(bytes, size))
        return false;
    AddStaticGeometry(file);
    return true;
}

// Adds to the shapes already there: reading two files one after the other gives the layer the
// geometry of both.
void Layer::AddStaticGeometry(const CollisionLayerFile& file)
{
    for (const CollisionLayerFile::Segment& s : file.segments)
        AddStaticLineSegment(s.a, s.b, s.z, s.userId);
    for (const CollisionLayerFile::Circle& c : file.circles)
        AddStaticCircle(c.centre, c.radius, c.z, c.userId);
}

// The order of the fields is the stored form, and Load must read them in exactly this order. An
// object is written by reference in each list that holds it, so one in both the name index and the
// map occurs twice. Static collision shapes are not part of this record.
void Layer::Save(Core::File& file)
{
    file << name;
    file.WriteFloat(zOrder);
    file.WriteFloat(scaleX);
    file.WriteFloat(scaleY);
    file.WriteFloat(rotation);
    file.WriteUInt32(index);
    file.WriteBool(unloaded);
    file.WriteUInt8(collisionLayerId);
    file.WriteInt32(static_cast<std::int32_t>(nameIndex.size()));
    for (const auto& entry : nameIndex) {
        file << entry.first;
        WriteList(file, entry.second);
    }
    file.WriteInt32(static_cast<std::int32_t>(objects.size()));
    for (const auto& entry : objects) {
        file.WriteUInt32(entry.first);
        file.WriteObject(entry.second.Get());
    }
    WriteList(file, pendingAdditions);
    WriteList(file, pendingRemovals);
    file.WriteBool(collisionDataVisible);
    file.WriteBool(partitionVisible);
    WriteColor(file, collisionDataColor);
    WriteColor(file, partitionColor);
    file.WriteFloat(gridOrigin.x);
    file.WriteFloat(gridOrigin.y);
    file.WriteInt32(gridWidth);
    file.WriteInt32(gridHeight);
    file.WriteInt32(cellSize);
}

bool Layer::Load(Core::File& file)
{
    // From here to the last check everything goes into locals, so a return of false leaves the
    // members of this layer as they were.
    Core::String readName;
    file >> readName;
    float z = 0.0f, sx = 1.0f, sy = 1.0f, degrees = 0.0f;
    file.ReadFloat(z);
    file.ReadFloat(sx);
    file.ReadFloat(sy);
    file.ReadFloat(degrees);
    std::uint32_t readIndex = 0;
    file.ReadUInt32(readIndex);
    std::uint8_t readUnloaded = 0, readCollisionId = 0;
    file.ReadUInt8(readUnloaded);
    file.ReadUInt8(readCollisionId);
    NameIndex readNames;
    std::int32_t nameCount = 0;
    if (!file.ReadInt32(nameCount) || nameCount < 0 || static_cast<std::uint64_t>(nameCount) > file.GetBytesRemaining())
        return false;
    for (std::int32_t i = 0; i < nameCount; ++i) {
        Core::String objectName;
        file >> objectName;
        // A name that occurs twice in the record adds its objects to the same list.
        if (!ReadList(file, readNames[objectName]))
            return false;
    }
    std::map<std::uint32_t, Core::Ptr<GameObject>> readObjects;
    std::int32_t objectCount = 0;
    // An entry takes at least five bytes, four for the id and one for the reference: with 50 bytes
    // left, a count of 11 is refused.
    if (!file.ReadInt32(objectCount) || objectCount < 0 ||
        static_cast<std::uint64_t>(objectCount) > file.GetBytesRemaining() / 5)
        return false;
    for (std::int32_t i = 0; i < objectCount; ++i) {
        std::uint32_t id = 0;
        file.ReadUInt32(id);
        GameObject* object = nullptr;
        if (!Core::ReadOwnedRef(file, object) || object == nullptr)
            return false;
        // If an id occurs twice, the later object takes the place of the earlier one.
        readObjects[id] = object;
    }
    ObjectList readAdditions, readRemovals;
    if (!ReadList(file, readAdditions) || !ReadList(file, readRemovals))
        return false;
    std::uint8_t dataVisible = 0, gridVisible = 0;
    file.ReadUInt8(dataVisible);
    file.ReadUInt8(gridVisible);
    Math::Color dataColor, gridColor;
    ReadColor(file, dataColor);
    ReadColor(file, gridColor);
    Math::Vector2D origin;
    file.ReadFloat(origin.x);
    file.ReadFloat(origin.y);
    std::int32_t width = 0, height = 0, cell = 0;
    file.ReadInt32(width);
    file.ReadInt32(height);
    file.ReadInt32(cell);
    // Covers all reads above whose result was not tested. It has to come before the first member
    // is set.
    if (file.HasFailed())
        return false;
    // An object lives in one layer: one whose node another layer's group holds already (the stream lists it in the
    // maps of two layers) is refused, where moving its node would search that group's whole list for every such object.
    for (const auto& entry : readObjects) {
        // A node without a parent is free, and one already in this layer's own group is accepted.
        const Engine::Group* holder = entry.second->GetNode()->GetParent();
        if (holder != nullptr && holder != group.Get())
            return false;
    }

    name = readName;
    zOrder = z;
    scaleX = sx;
    scaleY = sy;
    rotation = degrees;
    // Has to follow the assignment of z, scale and rotation, from which it makes the matrix.
    RebuildTransformation();
    index = readIndex;
    unloaded = readUnloaded != 0;
    collisionLayerId = readCollisionId;
    // Save writes no such flag, so a loaded layer counts as having the collision layer whose id
    // was stored.
    hasCollisionLayer = true;
    nameIndex = std::move(readNames);
    objects = std::move(readObjects);
    // Only objects from the map join the group here; those waiting to start join it in the next
    // Update.
    for (const auto& entry : objects)
        group->AddChild(Core::Ptr<Engine::Node>(entry.second->GetNode()));
    pendingAdditions = std::move(readAdditions);
    pendingRemovals = std::move(readRemovals);
    // Every object the layer holds points back at it (see GameObject::Load).
    for (const auto& entry : objects)
        entry.second->SetLayer(this);
    for (const Core::Ptr<GameObject>& object : pendingAdditions)
        object->SetLayer(this);
    for (const Core::Ptr<GameObject>& object : pendingRemovals)
        object->SetLayer(this);
    collisionDataVisible = dataVisible != 0;
    partitionVisible = gridVisible != 0;
    collisionDataColor = dataColor;
    partitionColor = gridColor;
    gridOrigin = origin;
    gridWidth = width;
    gridHeight = height;
    cellSize = cell;
    return true;
}

// Searches the id map alone: an object waiting to start is not found yet, and a detached one is
// still found until the next Update.
GameObject* Layer::FindGameObject(std::uint32_t uniqueId) const
{
    auto entry = objects.find(uniqueId);
    return entry != objects.end() ? entry->second.Get() : nullptr;
}

}  // namespace Zantra
