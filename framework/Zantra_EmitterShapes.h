#pragma once
// What the shape emitters share: the random outward unit vector of the circle and disk, and the corners,
// sides and stored form of the rectangle emitters.
#include "math/Math_Vector2D.h"

namespace Core {
class File;
}

namespace Zantra {

// c0 = (x, y), c1 = (x + width, y), c2 = (x + width, y + height), c3 = (x, y + height).
struct RectangleCorners {
    Math::Vector2D c[4];
};

// One side of a rectangle, from start to end, and the unit vector pointing out of it.
struct RectangleSide {
    Math::Vector2D start;
    Math::Vector2D end;
    Math::Vector2D outward;
};

[[nodiscard]] RectangleCorners MakeRectangleCorners(float x, float y, float width, float height);
// Side RandomInt(3): 0 is c0-c1 (outward (0, -1)), 1 is c1-c2 (1, 0), 2 is c2-c3 (0, 1), 3 is c3-c0 (-1, 0).
[[nodiscard]] RectangleSide PickRectangleSide(const RectangleCorners& corners);
void SaveCorners(Core::File& file, const RectangleCorners& corners);
// Leaves corners unchanged and answers false on a short read.
[[nodiscard]] bool LoadCorners(Core::File& file, RectangleCorners& corners);

// (cos a, sin a) for a random angle a of 0 to one full turn.
[[nodiscard]] Math::Vector2D RandomUnitVector();

}  // namespace Zantra
