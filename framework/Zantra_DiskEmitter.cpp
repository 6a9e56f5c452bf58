/*
 * Places each emission at a random distance and angle from the centre and sends it off along that
 * same angle, using the centre and radius kept by the round base class.
 */
#include "framework/Zantra_DiskEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_Random.h"

namespace Zantra {

CORE_REGISTER_CLASS(DiskEmitter, "Zantra::DiskEmitter");

DiskEmitter::DiskEmitter() : DiskEmitter(Math::Vector2D(0.0f, 0.0f), DefaultRadius)
{}

DiskEmitter::DiskEmitter(const Math::Vector2D& center, float radius) : RoundEmitter(center, radius)
{}

DiskEmitter* DiskEmitter::Clone() const
{
    DiskEmitter* copy = new DiskEmitter(*this);
    copy->CloneScriptFrom(*this);
    return copy;
}

const char* DiskEmitter::GetTypeName() const
{
    return "Zantra::DiskEmitter";
}

std::size_t DiskEmitter::GetSize() const
{
    return sizeof(DiskEmitter);
}

const char* DiskEmitter::GetScriptClassName() const
{
    return "DiskEmitter";
}

void DiskEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    // The distance is drawn before the angle, so swapping the two draws changes a seeded run. With
    // centre (10, 5), distance 2 and outward (0, 1), the position is (10, 7).
    const float distance = RandomFloat(0.0f, radius);
    const Math::Vector2D outward = RandomUnitVector();
    position = center + outward * distance;
    direction = outward;
}

}  // namespace Zantra
