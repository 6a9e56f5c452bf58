/*
 * Builds a probe point's flip variants, mirrored or as plain copies, and stores them in index
 * order.
 */
#include "collision/Collision_DynamicCollisionHotSpot.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

DynamicCollisionHotSpot::DynamicCollisionHotSpot(const Math::Vector2D& point, bool buildMirrored)
{
    for (int i = 0; i < FlipVariantCount; ++i)
        variants[i] = buildMirrored ? MirrorPoint(point, static_cast<FlipVariant>(i)) : point;
}

void DynamicCollisionHotSpot::Save(Core::File& file) const
{
    for (const Math::Vector2D& point : variants)
        WriteVector(file, point);
}

bool DynamicCollisionHotSpot::Load(Core::File& file)
{
    for (Math::Vector2D& point : variants) {
        // Variants read before a failure stay overwritten, so a false result means the object is
        // to be discarded.
        if (!ReadFinite(file, point))
            return false;
    }
    return true;
}

}  // namespace Collision2D
