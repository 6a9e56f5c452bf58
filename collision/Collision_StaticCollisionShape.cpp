/*
 * Implements once, as a template, what the static circle and static line segment have in common:
 * ids, deep copies and the stored record. The shape type selects the matching read and write
 * helpers, and the kind constant marks the record so that one class refuses the other's data. Ids
 * come from a counter per instantiation, which Load, ResetIdCounter and SetIdCounter can all move.
 * The definitions stay in this source file, so the instantiations at the end supply them to other
 * files.
 */
#include "collision/Collision_StaticCollisionShape.h"

#include "collision/Collision_RecordIO.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "core/Core_File.h"

#include <limits>

namespace Collision2D {

// Each instantiation has its own copy, so a circle and a segment can both have id 1; an id alone
// does not tell them apart.
template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
std::int32_t StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::idCounter = 1;

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
std::int32_t StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::TakeId()
{
    const std::int32_t taken = idCounter;
    idCounter = taken == std::numeric_limits<std::int32_t>::max() ? 1 : taken + 1;
    return taken;
}

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::StaticCollisionShape()
    : MainCollisionObject(ShapeKind), id(TakeId())
{}

// The layer entry is not copied and stays 0, because the copy occupies no place in a layer until
// SetLayerEntry is called.
template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::StaticCollisionShape(const StaticCollisionShape& source)
    : MainCollisionObject(source), shape(source.shape ? std::make_unique<Shape>(*source.shape) : nullptr), id(TakeId()),
      userId(source.userId), collisionGroup(source.collisionGroup), tested(source.tested)
{}

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::~StaticCollisionShape() = default;

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
Derived* StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::Clone() const
{
    // The cast holds because Derived names itself as the template argument; the caller owns the
    // returned object.
    return new Derived(static_cast<const Derived&>(*this));
}

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
void StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::Save(Core::File& file) const
{
    MainCollisionObject::Save(file);
    WriteShape(file, shape ? *shape : Shape());
    file.WriteInt32(idCounter);
    file.WriteInt32(id);
    file.WriteUInt32(userId);
    file.WriteUInt8(collisionGroup);
    file.WriteUInt8(tested);
}

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
bool StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::Load(Core::File& file)
{
    std::int32_t storedKind = 0;
    Shape storedShape;
    std::int32_t storedCounter = 0;
    std::int32_t storedId = 0;
    std::uint32_t storedUserId = 0;
    std::uint8_t storedGroup = 0;
    std::uint8_t storedTested = 0;
    // The kind is compared before the shape is read, so a record of the other class is refused
    // before its fields are misread.
    if (!file.ReadInt32(storedKind) || storedKind != ShapeKind || !ReadFinite(file, storedShape) ||
        !ReadInt32InRange(file, storedCounter, 1, std::numeric_limits<std::int32_t>::max()) ||
        !file.ReadInt32(storedId) || !file.ReadUInt32(storedUserId) || !file.ReadUInt8(storedGroup) ||
        !ReadFlag(file, storedTested))
        return false;
    kind = storedKind;
    owner = nullptr;
    shape = std::make_unique<Shape>(storedShape);
    // When several records are loaded in turn, the counter of the last one decides the next id.
    idCounter = storedCounter;
    id = storedId;
    userId = storedUserId;
    collisionGroup = storedGroup;
    tested = storedTested;
    return true;
}

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
void StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::ResetIdCounter()
{
    idCounter = 1;
}

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
std::int32_t StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::GetIdCounter()
{
    return idCounter;
}

template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
void StaticCollisionShape<Derived, Shape, ShapeKind, EntryBase>::SetIdCounter(std::int32_t value)
{
    // Zero and negative values would break the range that Load accepts for a stored counter, 1 to
    // 2147483647; for example, -5 becomes 1.
    idCounter = value < 1 ? 1 : value;
}

// A further static shape class needs its own line here, or its uses of these members will not
// link.
template class StaticCollisionShape<StaticCollisionCircle, Math::Circle2D, KindStaticCircle, StaticCircleBase>;
template class StaticCollisionShape<StaticCollisionLineSegment, Math::LineSegment2D, KindStaticLineSegment,
                                    StaticLineSegmentBase>;

}  // namespace Collision2D
