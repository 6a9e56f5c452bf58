/*
 * Supplies the geometry and random draws behind the shape emitters: corners are built in one fixed
 * order, which side picking, saving and loading then rely on.
 */
#include "framework/Zantra_EmitterShapes.h"

#include "core/Core_File.h"
#include "framework/Zantra_Random.h"

#include <cmath>

namespace Zantra {

namespace {

constexpr float FullTurnRadians = 6.2831855f;
constexpr int CornerCount = 4;
// Indexed by the side's starting corner; these point outward only while width and height are not
// negative.
const Math::Vector2D SideOutward[CornerCount] = {Math::Vector2D(0.0f, -1.0f), Math::Vector2D(1.0f, 0.0f),
                                                 Math::Vector2D(0.0f, 1.0f), Math::Vector2D(-1.0f, 0.0f)};

}  // namespace

RectangleCorners MakeRectangleCorners(float x, float y, float width, float height)
{
    RectangleCorners corners;
    corners.c[0] = Math::Vector2D(x, y);
    corners.c[1] = Math::Vector2D(x + width, y);
    corners.c[2] = Math::Vector2D(x + width, y + height);
    corners.c[3] = Math::Vector2D(x, y + height);
    return corners;
}

RectangleSide PickRectangleSide(const RectangleCorners& corners)
{
    const int side = RandomInt(CornerCount - 1);
    // The remainder closes the outline: side 3 runs from c[3] to c[(3 + 1) % 4], which is c[0].
    return RectangleSide{corners.c[side], corners.c[(side + 1) % CornerCount], SideOutward[side]};
}

void SaveCorners(Core::File& file, const RectangleCorners& corners)
{
    for (const Math::Vector2D& corner : corners.c)
        corner.Save(file);
}

bool LoadCorners(Core::File& file, RectangleCorners& corners)
{
    // Reading into a temporary keeps a failure at the third corner from leaving two new corners
    // mixed with two old ones.
    RectangleCorners read;
    for (Math::Vector2D& corner : read.c)
        if (!corner.Load(file))
            return false;
    corners = read;
    return true;
}

Math::Vector2D RandomUnitVector()
{
    const float angle = RandomFloat(0.0f, FullTurnRadians);
    return Math::Vector2D(std::cos(angle), std::sin(angle));
}

}  // namespace Zantra
