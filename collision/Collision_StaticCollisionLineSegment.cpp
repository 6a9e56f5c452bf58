/*
 * Handles the identity, copying and stored form of static line segments. Each new or copied
 * segment takes the next value of a counter kept in this file, apart from any other shape's
 * counter. Save and Load must agree on the field order, since the record has no field markers, and
 * Load also moves the counter to the stored value.
 */
#include "collision/Collision_StaticCollisionLineSegment.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

#include <limits>

namespace Collision2D {

namespace {

// Read and written only on the game's update thread.
std::int32_t idCounter = 1;

std::int32_t TakeId()
{
    const std::int32_t id = idCounter;
    idCounter = id == std::numeric_limits<std::int32_t>::max() ? 1 : id + 1;
    return id;
}

}  // namespace

StaticCollisionLineSegment::StaticCollisionLineSegment() : MainCollisionObject(KindStaticLineSegment), id(TakeId())
{}

StaticCollisionLineSegment::StaticCollisionLineSegment(const StaticCollisionLineSegment& source)
    : MainCollisionObject(source), shape(source.shape ? std::make_unique<Math::LineSegment2D>(*source.shape) : nullptr),
      id(TakeId()), userId(source.userId), collisionGroup(source.collisionGroup), tested(source.tested)
{}

StaticCollisionLineSegment::~StaticCollisionLineSegment() = default;

StaticCollisionLineSegment* StaticCollisionLineSegment::Clone() const
{
    return new StaticCollisionLineSegment(*this);
}

void StaticCollisionLineSegment::Save(Core::File& file) const
{
    MainCollisionObject::Save(file);
    const Math::LineSegment2D stored = shape ? *shape : Math::LineSegment2D();
    WriteVector(file, stored.GetPointA());
    WriteVector(file, stored.GetPointB());
    file.WriteInt32(idCounter);
    file.WriteInt32(id);
    file.WriteUInt32(userId);
    file.WriteUInt8(collisionGroup);
    file.WriteUInt8(tested);
}

bool StaticCollisionLineSegment::Load(Core::File& file)
{
    std::int32_t storedKind = 0;
    Math::LineSegment2D storedShape;
    std::int32_t storedCounter = 0;
    std::int32_t storedId = 0;
    std::uint32_t storedUserId = 0;
    std::uint8_t storedGroup = 0;
    std::uint8_t storedTested = 0;
    // The chain stops at the first failed read or check, before anything is assigned, so a bad
    // record leaves both the object and the counter as they were.
    if (!file.ReadInt32(storedKind) || storedKind != KindStaticLineSegment || !ReadFinite(file, storedShape) ||
        !ReadInt32InRange(file, storedCounter, 1, std::numeric_limits<std::int32_t>::max()) ||
        !file.ReadInt32(storedId) || !file.ReadUInt32(storedUserId) || !file.ReadUInt8(storedGroup) ||
        !ReadFlag(file, storedTested))
        return false;
    kind = storedKind;
    // The record names no owner, so the loaded segment has none until one is set.
    owner = nullptr;
    shape = std::make_unique<Math::LineSegment2D>(storedShape);
    // Overrides the step made by the constructor: a segment built as id 4 leaves the counter at 5,
    // and a record with counter 9 and id 3 turns these into 9 and 3.
    idCounter = storedCounter;
    id = storedId;
    userId = storedUserId;
    collisionGroup = storedGroup;
    tested = storedTested;
    return true;
}

void StaticCollisionLineSegment::ResetIdCounter()
{
    idCounter = 1;
}

std::int32_t StaticCollisionLineSegment::GetIdCounter()
{
    return idCounter;
}

}  // namespace Collision2D
