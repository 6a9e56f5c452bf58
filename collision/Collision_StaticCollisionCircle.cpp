/*
 * Gives static circles their ids and turns them into stored records and back. Construction and
 * copying both draw an id from one counter shared by the file, and Save writes that counter beside
 * the circle's own fields. Load reads a whole record into locals and commits them only once each
 * check has passed, replacing both the object's state and the shared counter.
 */
#include "collision/Collision_StaticCollisionCircle.h"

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
    // After 2147483647 the counter goes back to 1, which avoids signed overflow but lets earlier
    // ids come round again.
    idCounter = id == std::numeric_limits<std::int32_t>::max() ? 1 : id + 1;
    return id;
}

}  // namespace

StaticCollisionCircle::StaticCollisionCircle() : MainCollisionObject(KindStaticCircle), id(TakeId())
{}

// The copy gets a circle of its own and a new id: with the counter at 7, the copy becomes 7 and
// the counter 8.
StaticCollisionCircle::StaticCollisionCircle(const StaticCollisionCircle& source)
    : MainCollisionObject(source), shape(source.shape ? std::make_unique<Math::Circle2D>(*source.shape) : nullptr),
      id(TakeId()), userId(source.userId), collisionGroup(source.collisionGroup), tested(source.tested)
{}

StaticCollisionCircle::~StaticCollisionCircle() = default;

StaticCollisionCircle* StaticCollisionCircle::Clone() const
{
    return new StaticCollisionCircle(*this);
}

void StaticCollisionCircle::Save(Core::File& file) const
{
    MainCollisionObject::Save(file);
    // A missing circle is written as a default one to keep the record length fixed, so it loads as
    // a present circle, not null.
    const Math::Circle2D stored = shape ? *shape : Math::Circle2D();
    WriteVector(file, stored.GetCenter());
    file.WriteFloat(stored.GetRadius());
    file.WriteInt32(idCounter);
    file.WriteInt32(id);
    file.WriteUInt32(userId);
    file.WriteUInt8(collisionGroup);
    file.WriteUInt8(tested);
}

bool StaticCollisionCircle::Load(Core::File& file)
{
    std::int32_t storedKind = 0;
    Math::Circle2D storedShape;
    std::int32_t storedCounter = 0;
    std::int32_t storedId = 0;
    std::uint32_t storedUserId = 0;
    std::uint8_t storedGroup = 0;
    std::uint8_t storedTested = 0;
    if (!file.ReadInt32(storedKind) || storedKind != KindStaticCircle || !ReadFinite(file, storedShape) ||
        !ReadInt32InRange(file, storedCounter, 1, std::numeric_limits<std::int32_t>::max()) ||
        !file.ReadInt32(storedId) || !file.ReadUInt32(storedUserId) || !file.ReadUInt8(storedGroup) ||
        !ReadFlag(file, storedTested))
        return false;
    kind = storedKind;
    owner = nullptr;
    shape = std::make_unique<Math::Circle2D>(storedShape);
    idCounter = storedCounter;
    id = storedId;
    userId = storedUserId;
    collisionGroup = storedGroup;
    tested = storedTested;
    return true;
}

void StaticCollisionCircle::ResetIdCounter()
{
    idCounter = 1;
}

std::int32_t StaticCollisionCircle::GetIdCounter()
{
    return idCounter;
}

}  // namespace Collision2D
