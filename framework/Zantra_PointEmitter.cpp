/*
 * Emits from one fixed point, giving each particle a direction of length 1 drawn at random between
 * two angles. The angles are kept in degrees and converted to radians only at the draw. Save and
 * Load handle the base emitter's part first, then the point and the two angles, and must keep the
 * same order.
 */
#include "framework/Zantra_PointEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Random.h"

#include <cmath>

namespace Zantra {

CORE_REGISTER_CLASS(PointEmitter, "Zantra::PointEmitter");

PointEmitter::PointEmitter() : PointEmitter(Math::Vector2D(0.0f, 0.0f), 0.0f, DefaultMaximumAngle)
{}

PointEmitter::PointEmitter(const Math::Vector2D& point, float minimumAngle, float maximumAngle)
    : minimumAngle(minimumAngle), maximumAngle(maximumAngle), point(point)
{}

PointEmitter* PointEmitter::Clone() const
{
    // The caller receives a newly allocated emitter; the script side is handled by a call of its
    // own after the copy constructor.
    PointEmitter* copy = new PointEmitter(*this);
    copy->CloneScriptFrom(*this);
    return copy;
}

const char* PointEmitter::GetTypeName() const
{
    return "Zantra::PointEmitter";
}

std::size_t PointEmitter::GetSize() const
{
    return sizeof(PointEmitter);
}

const char* PointEmitter::GetScriptClassName() const
{
    return "PointEmitter";
}

void PointEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    // The draw interpolates from the first angle to the second, so the two may come in either
    // order. With 0 and 360, a draw a quarter of the way gives 90 degrees and a direction of about
    // (0, 1).
    const float radians = RandomFloat(minimumAngle, maximumAngle) * GameObject::DegreesToRadians;
    position = point;
    direction = Math::Vector2D(std::cos(radians), std::sin(radians));
}

void PointEmitter::Save(Core::File& file)
{
    ParticleEmitter::Save(file);
    point.Save(file);
    file.WriteFloat(minimumAngle);
    file.WriteFloat(maximumAngle);
}

bool PointEmitter::Load(Core::File& file)
{
    if (!ParticleEmitter::Load(file))
        return false;
    // Read into locals, so that the point and angles change only once the last read has succeeded.
    Math::Vector2D readPoint;
    float minimum = 0.0f, maximum = 0.0f;
    readPoint.Load(file);
    file.ReadFloat(minimum);
    if (!file.ReadFloat(maximum))
        return false;
    point = readPoint;
    minimumAngle = minimum;
    maximumAngle = maximum;
    return true;
}

}  // namespace Zantra
