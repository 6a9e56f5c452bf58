#pragma once
// A value handle on the collision results of one dynamic object for the current frame, with the questions the
// game logic, the contact bridge and scripts ask of them. A null handle (an object without a dynamic object, or
// no game) answers 0, false or null to everything.
//
// Every query looks only at the records of the last pass: the first count records of each list and, inside a
// geometric sprite contact, the first count sub-contacts. Records beyond the counts are left over from earlier
// frames. Indices outside a list give no result. Partner ids are resolved through the collision engine that
// holds the results, at the moment of the query.
#include "core/Core_String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Collision2D {
struct BRECT_C;
class CIR_C;
class CollisionEngine;
class CollisionResults;
class DGEO_C;
class LNS_C;
class TMAP_C;
struct TMAP_DATA_BASE;
}  // namespace Collision2D

namespace Zantra {

class GameObject;

// The filter of a tile-map entry query: a field takes part unless it holds its "any" value (id 255; hot-spot
// index, cellX and cellY below 0; collision side 0).
struct TileMapEntryFilter {
    static constexpr std::int32_t AnyId = 255;

    std::int32_t id = AnyId;
    std::int32_t hotSpotIndex = -1;
    std::int32_t cellX = -1;
    std::int32_t cellY = -1;
    std::int32_t collisionSide = 0;

    [[nodiscard]] bool Matches(const Collision2D::TMAP_DATA_BASE& entry) const;
};

class CollisionData {
public:
    enum class TileMapEntries { New, Static };

    CollisionData() = default;
    // The results of a dynamic object of engine.
    CollisionData(Collision2D::CollisionResults* results, const Collision2D::CollisionEngine* engine)
        : results(results), engine(engine)
    {}

    [[nodiscard]] bool IsNull() const { return results == nullptr; }
    [[nodiscard]] Collision2D::CollisionResults* GetResults() const { return results; }

    // True when any of the five lists holds a record of the last pass.
    [[nodiscard]] bool ObjectInCollision() const;

    // Geometric sprite contacts (true) or bounding-rectangle ones (false).
    [[nodiscard]] std::int32_t GetNumberOfCollidedSprites(bool geometric) const;
    [[nodiscard]] std::int32_t GetNumberOfCollidedCircles() const;
    [[nodiscard]] std::int32_t GetNumberOfCollidedLineSegments() const;
    [[nodiscard]] std::int32_t GetNumberOfCollidedTileMaps() const;

    // The index-th record of a list; null outside the count. Sprite contacts are bounding-rectangle records
    // (GetRectangleContact) or geometric ones (GetGeometricContact).
    [[nodiscard]] Collision2D::BRECT_C* GetRectangleContact(std::int32_t index) const;
    [[nodiscard]] Collision2D::DGEO_C* GetGeometricContact(std::int32_t index) const;
    [[nodiscard]] Collision2D::CIR_C* GetCircleContact(std::int32_t index) const;
    [[nodiscard]] Collision2D::LNS_C* GetLineSegmentContact(std::int32_t index) const;
    [[nodiscard]] Collision2D::TMAP_C* GetTileMapContact(std::int32_t index) const;

    // The game object owning the partner of the index-th sprite contact, the partner id resolved as a dynamic
    // object; null when it names none.
    [[nodiscard]] GameObject* GetCollidedSprite(std::int32_t index, bool geometric) const;
    // Exact, case-sensitive comparison with the partner owners' names, as views: nothing is built per call.
    [[nodiscard]] bool IsCollidedWithSprite(std::string_view name, bool geometric) const;
    [[nodiscard]] bool IsCollidedWithTileMap(const Core::String& name) const;
    // A partner shape of a geometric sprite contact, or a static line segment, with that user id.
    [[nodiscard]] bool IsCollidedWithSpriteLineSegment(std::int32_t userId) const;
    [[nodiscard]] bool IsCollidedWithSpriteCircle(std::int32_t userId) const;
    [[nodiscard]] bool IsCollidedWithLineSegment(std::int32_t userId) const;

    // True when one of the object's own segments (circles) with user id ownId takes part in a contact: among
    // the intersecting entries of a static circle or segment contact, or as the own shape of a sub-contact of a
    // geometric sprite contact. The two-argument forms count only contacts whose partner shape has partnerId.
    [[nodiscard]] bool IsMyLineSegmentCollided(std::int32_t ownId) const;
    [[nodiscard]] bool IsMyLineSegmentCollided(std::int32_t ownId, std::int32_t partnerId) const;
    [[nodiscard]] bool IsMyCircleCollided(std::int32_t ownId) const;
    [[nodiscard]] bool IsMyCircleCollided(std::int32_t ownId, std::int32_t partnerId) const;

    // Appends the index of every entry from firstEntry on, of the tile-map contact contactIndex, that the
    // filter accepts. False (nothing appended) when there is no such contact.
    bool FindTileMapEntries(const TileMapEntryFilter& filter, std::int32_t contactIndex, std::int32_t firstEntry,
                            TileMapEntries which, std::vector<std::int32_t>& matches) const;

private:
    enum class OwnShape { LineSegment, Circle };
    [[nodiscard]] bool IsMyShapeCollided(OwnShape shape, std::int32_t ownId, const std::int32_t* partnerId) const;

    Collision2D::CollisionResults* results = nullptr;
    const Collision2D::CollisionEngine* engine = nullptr;  // resolves partner ids
};

}  // namespace Zantra
