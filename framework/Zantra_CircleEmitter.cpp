/*
 * Draws one random unit vector and derives both outputs from it: the start point on the outline
 * and the direction of travel. Centre and radius are kept by the round-emitter base.
 */
#include "framework/Zantra_CircleEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_Random.h"

namespace Zantra {

CORE_REGISTER_CLASS(CircleEmitter, "Zantra::CircleEmitter");

CircleEmitter::CircleEmitter() : CircleEmitter(Math::Vector2D(0.0f, 0.0f), DefaultRadius)
{}

CircleEmitter::CircleEmitter(const Math::Vector2D& center, float radius) : RoundEmitter(center, radius)
{}

CircleEmitter* CircleEmitter::Clone() const
{
    CircleEmitter* copy = new CircleEmitter(*this);
    copy->CloneScriptFrom(*this);
    return copy;
}

const char* CircleEmitter::GetTypeName() const
{
    return "Zantra::CircleEmitter";
}

std::size_t CircleEmitter::GetSize() const
{
    return sizeof(CircleEmitter);
}

const char* CircleEmitter::GetScriptClassName() const
{
    return "CircleEmitter";
}

void CircleEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    // One draw must serve both, or the direction would not match the point. With centre (10, 0),
    // radius 5 and vector (0, 1), the position is (10, 5) and the direction (0, 1).
    const Math::Vector2D outward = RandomUnitVector();
    position = center + outward * radius;
    direction = outward;
}

}  // namespace Zantra
