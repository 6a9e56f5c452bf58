#pragma once

#include "math/Math_Vector2D.h"

// The four flip variants of every collision rectangle and shape, in their stored order, and the mirroring
// that derives a variant from the authored (NoFlip) value. Mirroring is about the local origin.
namespace Collision2D {

enum FlipVariant : int {
    NoFlip = 0,
    HVFlip = 1,  // mirrored on both axes
    HFlip = 2,   // x negated
    VFlip = 3,   // y negated
    FlipVariantCount = 4
};

// The variant a sprite drawn with these flips uses.
inline FlipVariant SelectFlipVariant(bool horizontalFlip, bool verticalFlip)
{
    if (horizontalFlip && verticalFlip)
        return HVFlip;
    if (horizontalFlip)
        return HFlip;
    return verticalFlip ? VFlip : NoFlip;
}

inline Math::Vector2D MirrorPoint(const Math::Vector2D& p, FlipVariant variant)
{
    switch (variant) {
    case HVFlip:
        return Math::Vector2D(-p.x, -p.y);
    case HFlip:
        return Math::Vector2D(-p.x, p.y);
    case VFlip:
        return Math::Vector2D(p.x, -p.y);
    default:
        return p;
    }
}

}  // namespace Collision2D
