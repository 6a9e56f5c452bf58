/*
 * Answers questions about one object's contacts by reading the result lists in place. Each walk or
 * lookup first cuts the recorded count to what the list holds, so a count and a list that disagree
 * cannot lead past the end. Partner ids become game objects by asking the engine for the collision
 * object, checking its kind and taking its owner. Name queries depend on that step; user-id
 * queries compare numbers stored in the records and need no engine.
 */
#include "framework/Zantra_CollisionData.h"

#include "collision/Collision_ContactRecord.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_MainCollisionObject.h"
#include "collision/Collision_RectangleContact.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_SpriteContact.h"
#include "collision/Collision_TileMapContact.h"
#include "framework/Zantra_GameObject.h"

#include <algorithm>

namespace Zantra {

namespace {

// The records of the last pass in a list: its count, never more than the list holds.
template <typename T, typename Count>
std::size_t Counted(const Collision2D::RecordList<T>& list, Count count)
{
    // Tested as a signed number before the cast to size_t, where -1 would become a huge value and
    // the minimum would be the whole list. For a list of 5, a count of -1 gives 0, 3 gives 3 and 7
    // gives 5.
    if (static_cast<std::int64_t>(count) <= 0)
        return 0;
    return std::min(list.size(), static_cast<std::size_t>(count));
}

template <typename T>
T* Record(Collision2D::RecordList<T>& list, std::int32_t count, std::int32_t index)
{
    // The sign is tested first, since a negative index has no meaning once cast. With a count of
    // 3, index 2 gives the third record and index 3 gives null. The result points into the list
    // itself, so it is good only as long as that element stays in place.
    if (index < 0 || static_cast<std::size_t>(index) >= Counted(list, count))
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// The owner of the collision object a partner id names, when it is of the wanted kind.
GameObject* OwnerOf(const Collision2D::CollisionEngine* engine, std::int32_t partnerId, std::int32_t kind)
{
    if (engine == nullptr)
        return nullptr;
    // The lookup takes a bare id, so the kind is compared as well: an id that names an object of
    // another kind gives null instead of an owner the caller did not ask for.
    const Collision2D::MainCollisionObject* object =
        engine->GetObject(static_cast<Collision2D::CollisionObjectId>(partnerId));
    return object != nullptr && object->GetKind() == kind ? GameObject::FromCollisionOwner(object->GetOwner())
                                                          : nullptr;
}

bool OwnerNamed(const Collision2D::CollisionEngine* engine, std::int32_t partnerId, std::int32_t kind,
                std::string_view name)
{
    // A partner that cannot be resolved matches no name, not even an empty one.
    const GameObject* owner = OwnerOf(engine, partnerId, kind);
    return owner != nullptr && owner->GetName().View() == name;
}

// The intersecting entries a shape contact claims, never more than its arrays hold.
std::int32_t PointCount(const Collision2D::ShapeContact& contact)
{
    // The result is used as the length of a pointer range, so it must be neither negative nor
    // longer than the array: -2 becomes 0, and anything above MaxPoints becomes MaxPoints.
    return std::clamp(contact.numberOfIntersectedPoints, 0, Collision2D::ShapeContact::MaxPoints);
}

template <typename Contact>
bool AnyPartnerShape(const Collision2D::RecordList<Contact>& list, std::int32_t count, std::int32_t userId)
{
    // Serves both the top-level segment list and the sub-lists inside a sprite contact, so the
    // count passed must be the one that belongs to the list passed.
    const std::size_t n = Counted(list, count);
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<std::int32_t>(list[i].userId) == userId)
            return true;
    }
    return false;
}

}  // namespace

bool TileMapEntryFilter::Matches(const Collision2D::TMAP_DATA_BASE& entry) const
{
    // The conditions are joined by "and", and a default filter accepts every entry. With id 3 and
    // cellX 0 set, an entry passes when it has id 3 and lies in column 0, whatever its row, hot
    // spot or side. Cell 0 and hot spot 0 are real values, which is why those fields use negatives
    // for "any".
    if (id != AnyId && static_cast<std::int32_t>(entry.id) != id)
        return false;
    if (hotSpotIndex >= 0 && entry.hotSpotIndex != hotSpotIndex)
        return false;
    if (cellX >= 0 && entry.cellX != cellX)
        return false;
    if (cellY >= 0 && entry.cellY != cellY)
        return false;
    // The side is compared as a whole value, not as a set of bits.
    return collisionSide == 0 || entry.collisionSide == collisionSide;
}

bool CollisionData::ObjectInCollision() const
{
    return results != nullptr && results->HasAnyContact();
}

std::int32_t CollisionData::GetNumberOfCollidedSprites(bool geometric) const
{
    // The two kinds of sprite contact are separate lists with separate counts. An index taken from
    // one is meaningful only when the same flag is passed to GetCollidedSprite.
    if (results == nullptr)
        return 0;
    return static_cast<std::int32_t>(
        geometric ? Counted(results->spriteContacts, results->currentSpriteContactsNumber)
                  : Counted(results->rectangleContacts, results->currentRectangleContactsNumber));
}

std::int32_t CollisionData::GetNumberOfCollidedCircles() const
{
    return results == nullptr
               ? 0
               : static_cast<std::int32_t>(Counted(results->circleContacts, results->currentCircleContactsNumber));
}

std::int32_t CollisionData::GetNumberOfCollidedLineSegments() const
{
    return results == nullptr ? 0
                              : static_cast<std::int32_t>(
                                    Counted(results->lineSegmentContacts, results->currentLineSegmentContactsNumber));
}

std::int32_t CollisionData::GetNumberOfCollidedTileMaps() const
{
    return results == nullptr
               ? 0
               : static_cast<std::int32_t>(Counted(results->tileMapContacts, results->currentTileMapContactsNumber));
}

// The handle being const does not make the record const: the caller gets a changeable pointer into
// the shared results.
Collision2D::BRECT_C* CollisionData::GetRectangleContact(std::int32_t index) const
{
    return results == nullptr ? nullptr
                              : Record(results->rectangleContacts, results->currentRectangleContactsNumber, index);
}

Collision2D::DGEO_C* CollisionData::GetGeometricContact(std::int32_t index) const
{
    return results == nullptr ? nullptr : Record(results->spriteContacts, results->currentSpriteContactsNumber, index);
}

Collision2D::CIR_C* CollisionData::GetCircleContact(std::int32_t index) const
{
    return results == nullptr ? nullptr : Record(results->circleContacts, results->currentCircleContactsNumber, index);
}

Collision2D::LNS_C* CollisionData::GetLineSegmentContact(std::int32_t index) const
{
    return results == nullptr ? nullptr
                              : Record(results->lineSegmentContacts, results->currentLineSegmentContactsNumber, index);
}

Collision2D::TMAP_C* CollisionData::GetTileMapContact(std::int32_t index) const
{
    return results == nullptr ? nullptr
                              : Record(results->tileMapContacts, results->currentTileMapContactsNumber, index);
}

GameObject* CollisionData::GetCollidedSprite(std::int32_t index, bool geometric) const
{
    // The record types differ, so each branch fetches its own, but both resolve the partner as a
    // dynamic object. A bad index, a null handle and an unresolved id all end as null.
    if (geometric) {
        const Collision2D::DGEO_C* contact = GetGeometricContact(index);
        return contact != nullptr ? OwnerOf(engine, contact->id, Collision2D::KindDynamicObject) : nullptr;
    }
    const Collision2D::BRECT_C* contact = GetRectangleContact(index);
    return contact != nullptr ? OwnerOf(engine, contact->id, Collision2D::KindDynamicObject) : nullptr;
}

bool CollisionData::IsCollidedWithSprite(std::string_view name, bool geometric) const
{
    // The loops below reach into the lists directly instead of through the Get methods, so the
    // null handle has to be caught here.
    if (results == nullptr)
        return false;
    if (geometric) {
        const std::size_t n = Counted(results->spriteContacts, results->currentSpriteContactsNumber);
        for (std::size_t i = 0; i < n; ++i) {
            if (OwnerNamed(engine, results->spriteContacts[i].id, Collision2D::KindDynamicObject, name))
                return true;
        }
        return false;
    }
    const std::size_t n = Counted(results->rectangleContacts, results->currentRectangleContactsNumber);
    for (std::size_t i = 0; i < n; ++i) {
        if (OwnerNamed(engine, results->rectangleContacts[i].id, Collision2D::KindDynamicObject, name))
            return true;
    }
    return false;
}

bool CollisionData::IsCollidedWithTileMap(const Core::String& name) const
{
    if (results == nullptr)
        return false;
    const std::size_t n = Counted(results->tileMapContacts, results->currentTileMapContactsNumber);
    for (std::size_t i = 0; i < n; ++i) {
        // Resolved with the tile-map kind, so a sprite of the same name does not count.
        if (OwnerNamed(engine, results->tileMapContacts[i].id, Collision2D::KindTileMap, name))
            return true;
    }
    return false;
}

bool CollisionData::IsCollidedWithSpriteLineSegment(std::int32_t userId) const
{
    if (results == nullptr)
        return false;
    // Only geometric sprite contacts carry shape sub-lists, so a partner touched merely by its
    // bounding rectangle is not seen here.
    const std::size_t n = Counted(results->spriteContacts, results->currentSpriteContactsNumber);
    for (std::size_t i = 0; i < n; ++i) {
        const Collision2D::DGEO_C& contact = results->spriteContacts[i];
        if (AnyPartnerShape(contact.lineSegments, contact.currentLineSegmentsNumber, userId))
            return true;
    }
    return false;
}

bool CollisionData::IsCollidedWithSpriteCircle(std::int32_t userId) const
{
    if (results == nullptr)
        return false;
    // The static circles in the results' own list are not consulted, even when one has this user
    // id.
    const std::size_t n = Counted(results->spriteContacts, results->currentSpriteContactsNumber);
    for (std::size_t i = 0; i < n; ++i) {
        const Collision2D::DGEO_C& contact = results->spriteContacts[i];
        if (AnyPartnerShape(contact.circles, contact.currentCirclesNumber, userId))
            return true;
    }
    return false;
}

bool CollisionData::IsCollidedWithLineSegment(std::int32_t userId) const
{
    return results != nullptr &&
           AnyPartnerShape(results->lineSegmentContacts, results->currentLineSegmentContactsNumber, userId);
}

bool CollisionData::IsMyLineSegmentCollided(std::int32_t ownId) const
{
    // The null pointer stands for any partner. A pointer is used instead of a reserved number so
    // that every integer remains usable as a partner id.
    return IsMyShapeCollided(OwnShape::LineSegment, ownId, nullptr);
}

bool CollisionData::IsMyLineSegmentCollided(std::int32_t ownId, std::int32_t partnerId) const
{
    // The address of the parameter is enough, because it is used only during this call.
    return IsMyShapeCollided(OwnShape::LineSegment, ownId, &partnerId);
}

bool CollisionData::IsMyCircleCollided(std::int32_t ownId) const
{
    return IsMyShapeCollided(OwnShape::Circle, ownId, nullptr);
}

bool CollisionData::IsMyCircleCollided(std::int32_t ownId, std::int32_t partnerId) const
{
    return IsMyShapeCollided(OwnShape::Circle, ownId, &partnerId);
}

// Searches static circles, then static segments, then the sub-contacts of each sprite contact, and
// stops at the first hit. The lists are sorted by the partner's shape, not by the object's own, so
// both kinds are searched whichever own shape is asked for; the shape only selects which id array
// is read.
bool CollisionData::IsMyShapeCollided(OwnShape shape, std::int32_t ownId, const std::int32_t* partnerId) const
{
    if (results == nullptr)
        return false;
    auto ownIds = [shape](const Collision2D::ShapeContact& contact) {
        return shape == OwnShape::LineSegment ? contact.myLineSegmentUserId : contact.myCircleUserId;
    };
    auto partnerMatches = [partnerId](const Collision2D::ShapeContact& contact) {
        return partnerId == nullptr || static_cast<std::int32_t>(contact.userId) == *partnerId;
    };
    // A static contact gathers the points of all own shapes touching one static shape, one entry per point.
    auto staticHit = [&](const Collision2D::ShapeContact& contact) {
        // The partner id belongs to the whole contact, so it is settled once before the points are
        // searched.
        if (!partnerMatches(contact))
            return false;
        const std::int32_t* ids = ownIds(contact);
        // Only the claimed points are searched. With ids 4, 9, 6 and a count of 2, own id 9 is
        // found and 6 is not; with a count of 0 nothing matches.
        return std::find(ids, ids + PointCount(contact), ownId) != ids + PointCount(contact);
    };
    // A sub-contact of a sprite contact is one pair of shapes: the own shape sits in slot 0.
    auto pairHit = [&](const Collision2D::ShapeContact& contact) {
        return partnerMatches(contact) && ownIds(contact)[0] == ownId;
    };

    const std::size_t circles = Counted(results->circleContacts, results->currentCircleContactsNumber);
    for (std::size_t i = 0; i < circles; ++i) {
        if (staticHit(results->circleContacts[i]))
            return true;
    }
    const std::size_t segments = Counted(results->lineSegmentContacts, results->currentLineSegmentContactsNumber);
    for (std::size_t i = 0; i < segments; ++i) {
        if (staticHit(results->lineSegmentContacts[i]))
            return true;
    }
    const std::size_t sprites = Counted(results->spriteContacts, results->currentSpriteContactsNumber);
    for (std::size_t i = 0; i < sprites; ++i) {
        const Collision2D::DGEO_C& contact = results->spriteContacts[i];
        // The sub-lists have counts of their own, cut to size for each sprite contact separately.
        const std::size_t subSegments = Counted(contact.lineSegments, contact.currentLineSegmentsNumber);
        for (std::size_t k = 0; k < subSegments; ++k) {
            if (pairHit(contact.lineSegments[k]))
                return true;
        }
        const std::size_t subCircles = Counted(contact.circles, contact.currentCirclesNumber);
        for (std::size_t k = 0; k < subCircles; ++k) {
            if (pairHit(contact.circles[k]))
                return true;
        }
    }
    return false;
}

bool CollisionData::FindTileMapEntries(const TileMapEntryFilter& filter, std::int32_t contactIndex,
                                       std::int32_t firstEntry, TileMapEntries which,
                                       std::vector<std::int32_t>& matches) const
{
    // False means there is no such contact. A contact without a matching entry still gives true,
    // so callers must look at the list to tell whether anything was found.
    const Collision2D::TMAP_C* contact = GetTileMapContact(contactIndex);
    if (contact == nullptr)
        return false;
    // A negative start means the beginning, and a start past the count simply yields nothing. The
    // list is not cleared, so repeated calls add to it.
    const std::size_t first = firstEntry > 0 ? static_cast<std::size_t>(firstEntry) : 0;
    if (which == TileMapEntries::New) {
        const std::size_t n = Counted(contact->newEntries, contact->currentNewIdsNumber);
        for (std::size_t i = first; i < n; ++i) {
            // The index is counted from the start of the list, not from firstEntry: starting at 2
            // with matches at 1, 2 and 4 appends 2 and 4. New and static entries are numbered
            // separately.
            if (filter.Matches(contact->newEntries[i]))
                matches.push_back(static_cast<std::int32_t>(i));
        }
        return true;
    }
    const std::size_t n = Counted(contact->staticEntries, contact->currentStaticIdsNumber);
    for (std::size_t i = first; i < n; ++i) {
        if (filter.Matches(contact->staticEntries[i]))
            matches.push_back(static_cast<std::int32_t>(i));
    }
    return true;
}

}  // namespace Zantra
