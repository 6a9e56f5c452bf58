/*
 * Draws the leaving direction and the starting point independently, so a point near one edge may
 * leave toward the opposite one. The corners come from the rectangle base class, and each call
 * draws the side first, then the two coordinates.
 */
#include "framework/Zantra_FilledRectangleEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_Random.h"

namespace Zantra {

CORE_REGISTER_CLASS(FilledRectangleEmitter, "Zantra::FilledRectangleEmitter");

FilledRectangleEmitter::FilledRectangleEmitter() : FilledRectangleEmitter(0.0f, 0.0f, DefaultSide, DefaultSide)
{}

FilledRectangleEmitter::FilledRectangleEmitter(float x, float y, float width, float height)
    : RectangleShapeEmitter(x, y, width, height)
{}

FilledRectangleEmitter* FilledRectangleEmitter::Clone() const
{
    FilledRectangleEmitter* copy = new FilledRectangleEmitter(*this);
    copy->CloneScriptFrom(*this);
    return copy;
}

const char* FilledRectangleEmitter::GetTypeName() const
{
    return "Zantra::FilledRectangleEmitter";
}

std::size_t FilledRectangleEmitter::GetSize() const
{
    return sizeof(FilledRectangleEmitter);
}

const char* FilledRectangleEmitter::GetScriptClassName() const
{
    return "FilledRectangleEmitter";
}

void FilledRectangleEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    direction = PickRectangleSide(corners).outward;
    // x first, then y: the draw order fixes a seeded run's positions.
    const float x = RandomFloat(corners.c[0].x, corners.c[1].x);
    // As built, c[0] and c[3] differ only in y, by the height: for a rectangle at (10, 20) sized
    // 30 by 40, x is drawn from 10 to 40 and y from 20 to 60.
    const float y = RandomFloat(corners.c[0].y, corners.c[3].y);
    position = Math::Vector2D(x, y);
}

}  // namespace Zantra
