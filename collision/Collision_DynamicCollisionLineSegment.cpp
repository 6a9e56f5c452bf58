/*
 * Builds a segment's flip variants from its two end points and stores them in index order ahead of
 * the user id.
 */
#include "collision/Collision_DynamicCollisionLineSegment.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

DynamicCollisionLineSegment::DynamicCollisionLineSegment(const Math::Vector2D& a, const Math::Vector2D& b,
                                                         std::int32_t shapeUserId, bool buildMirrored)
    : userId(shapeUserId)
{
    for (int i = 0; i < FlipVariantCount; ++i) {
        const auto variant = static_cast<FlipVariant>(i);
        // NoFlip must keep A before B, while mirrored variants swap them. With x negated, (0, 0)
        // to (10, 0) becomes (-10, 0) to (0, 0): it still runs towards +x, so its normal does not
        // turn over.
        if (!buildMirrored || variant == NoFlip)
            variants[i] = Math::LineSegment2D(a, b);
        else
            variants[i] = Math::LineSegment2D(MirrorPoint(b, variant), MirrorPoint(a, variant));
    }
}

void DynamicCollisionLineSegment::Save(Core::File& file) const
{
    for (const Math::LineSegment2D& segment : variants) {
        WriteVector(file, segment.GetPointA());
        WriteVector(file, segment.GetPointB());
    }
    file.WriteInt32(userId);
}

bool DynamicCollisionLineSegment::Load(Core::File& file)
{
    for (Math::LineSegment2D& segment : variants) {
        if (!ReadFinite(file, segment))
            return false;
    }
    return file.ReadInt32(userId);
}

}  // namespace Collision2D
