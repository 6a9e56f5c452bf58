#pragma once

#include "math/Math_Vector2D.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionOwner;

// User-id slot value that names no shape.
constexpr std::int32_t NO_USER_ID = 192038273;

// Base of the sprite, circle, line-segment and tile-map contact records.
//
// Stored base block (20 bytes): int32 id, float32 contactPosition x, y, float32 contactOrientation,
// float32 penetrationDistance. The owner is not stored and is null after a load.
class COLLISION_C {
public:
    COLLISION_C() = default;
    COLLISION_C(const COLLISION_C&) = default;
    COLLISION_C& operator=(const COLLISION_C&) = default;
    virtual ~COLLISION_C() = default;

    static constexpr std::uint32_t BaseRecordBytes = 20;

    virtual void Save(Core::File& file) const;
    // False when the stream runs short or holds a value out of bounds; the record is then unspecified but
    // valid, and the caller discards it.
    [[nodiscard]] virtual bool Load(Core::File& file);

    std::int32_t id = 0;               // packed collision id of the partner
    Math::Vector2D contactPosition;    // this object's position at the contact (not a contact point)
    float contactOrientation = 0.0f;   // this object's orientation at the contact, degrees
    float penetrationDistance = 0.0f;  // depth reported by the test, never negative
    CollisionOwner* owner = nullptr;   // the partner's owner

protected:
    void SaveBase(Core::File& file) const;
    [[nodiscard]] bool LoadBase(Core::File& file);
};

// The shape contact shared by CIR_C and LNS_C: up to four contact points with their normals and the user ids
// of the own shapes that produced them. At top level (static contacts) one record collects the points of all
// own shapes touching one static shape; inside a sprite contact (DGEO_C) one record holds the one or two
// points of one pair of shapes, with the own shape's user id in slot 0 of its kind's array.
//
// Stored form (124 bytes): the base block; for k = 0..3 contactPoint[k] (2 x float32), normal[k]
// (2 x float32), myCircleUserId[k] (int32), myLineSegmentUserId[k] (int32); then numberOfIntersectedPoints
// (int32) and userId (uint32).
class ShapeContact : public COLLISION_C {
public:
    static constexpr int MaxPoints = 4;
    static constexpr std::uint32_t RecordBytes = 124;

    ShapeContact();

    void Save(Core::File& file) const override;
    [[nodiscard]] bool Load(Core::File& file) override;

    // Clears the user-id slots to NO_USER_ID and the point count to 0.
    void ClearPoints();

    Math::Vector2D contactPoint[MaxPoints];  // world coordinates; the first numberOfIntersectedPoints are valid
    Math::Vector2D normal[MaxPoints];        // unit contact normal of each point
    std::int32_t numberOfIntersectedPoints = 0;
    std::uint32_t userId = 0;  // user id of the partner's shape
    std::int32_t myCircleUserId[MaxPoints];
    std::int32_t myLineSegmentUserId[MaxPoints];
};

// A contact with a circle: a static circle at top level, the partner's circle inside a sprite contact.
class CIR_C : public ShapeContact {};

// A contact with a line segment: a static segment at top level, the partner's segment inside a sprite contact.
class LNS_C : public ShapeContact {};

}  // namespace Collision2D
