#pragma once

#include "collision/Collision_ZanRect.h"
#include "math/Math_Vector2D.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionOwner;

// One other dynamic object whose bounding rectangle overlapped this one's (pairs tested by rectangles).
// Stored form (32 bytes): int32 id, the rectangle's top, left, right, bottom, contactPosition x, y,
// contactOrientation (float32 each). The owner is not stored.
struct BRECT_C {
    static constexpr std::uint32_t RecordBytes = 32;

    CollisionOwner* owner = nullptr;
    std::int32_t id = 0;
    ZanRect rectangleIntersection;   // overlap at the first overlapping sub-step, world coordinates
    Math::Vector2D contactPosition;  // this object's position at that sub-step
    float contactOrientation = 0.0f;

    void Save(Core::File& file) const;
    [[nodiscard]] bool Load(Core::File& file);
};

}  // namespace Collision2D
