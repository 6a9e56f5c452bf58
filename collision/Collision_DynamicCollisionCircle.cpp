/*
 * Builds a circle's flip variants from one centre and radius, and stores them in index order ahead
 * of the user id.
 */
#include "collision/Collision_DynamicCollisionCircle.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

DynamicCollisionCircle::DynamicCollisionCircle(const Math::Vector2D& center, float radius, std::int32_t shapeUserId,
                                               bool buildMirrored)
    : userId(shapeUserId)
{
    for (int i = 0; i < FlipVariantCount; ++i) {
        const auto variant = static_cast<FlipVariant>(i);
        // Without mirroring, each variant gets the same centre, so a flip leaves the circle in
        // place.
        variants[i] = Math::Circle2D(buildMirrored ? MirrorPoint(center, variant) : center, radius);
    }
}

void DynamicCollisionCircle::Save(Core::File& file) const
{
    for (const Math::Circle2D& circle : variants) {
        WriteVector(file, circle.GetCenter());
        file.WriteFloat(circle.GetRadius());
    }
    file.WriteInt32(userId);
}

bool DynamicCollisionCircle::Load(Core::File& file)
{
    // A failure midway leaves the earlier variants overwritten, so the caller must discard the
    // object.
    for (Math::Circle2D& circle : variants) {
        if (!ReadFinite(file, circle))
            return false;
    }
    return file.ReadInt32(userId);
}

}  // namespace Collision2D
