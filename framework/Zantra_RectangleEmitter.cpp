/*
 * Places particles on a rectangle's outline and sends them off in the outward direction of the
 * side they start from. One step picks the side from the corners and a second draw places the
 * point along it. The corners and their saving and loading come from RectangleShapeEmitter.
 */
#include "framework/Zantra_RectangleEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_Random.h"

namespace Zantra {

CORE_REGISTER_CLASS(RectangleEmitter, "Zantra::RectangleEmitter");

RectangleEmitter::RectangleEmitter() : RectangleEmitter(0.0f, 0.0f, DefaultSide, DefaultSide)
{}

RectangleEmitter::RectangleEmitter(float x, float y, float width, float height)
    : RectangleShapeEmitter(x, y, width, height)
{}

RectangleEmitter* RectangleEmitter::Clone() const
{
    RectangleEmitter* copy = new RectangleEmitter(*this);
    copy->CloneScriptFrom(*this);
    return copy;
}

const char* RectangleEmitter::GetTypeName() const
{
    return "Zantra::RectangleEmitter";
}

std::size_t RectangleEmitter::GetSize() const
{
    return sizeof(RectangleEmitter);
}

const char* RectangleEmitter::GetScriptClassName() const
{
    return "RectangleEmitter";
}

void RectangleEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    const RectangleSide side = PickRectangleSide(corners);
    // The draw is a fraction of the side, not a distance: on a side from (0, 0) to (100, 0), 0.25
    // gives (25, 0). A short side is therefore covered more densely than a long one picked equally
    // often.
    position = side.start + (side.end - side.start) * RandomFloat(0.0f, 1.0f);
    direction = side.outward;
}

}  // namespace Zantra
