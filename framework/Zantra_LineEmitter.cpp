/*
 * Supplies the particle emitter with a start point on a segment and a direction at right angles to
 * it. Both are worked out from the two ends at each call, so changed ends count from the next call
 * on.
 */
#include "framework/Zantra_LineEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_Random.h"

namespace Zantra {

CORE_REGISTER_CLASS(LineEmitter, "Zantra::LineEmitter");

LineEmitter::LineEmitter() = default;

LineEmitter::LineEmitter(const Math::Vector2D& endA, const Math::Vector2D& endB) : endA(endA), endB(endB)
{}

LineEmitter* LineEmitter::Clone() const
{
    LineEmitter* copy = new LineEmitter(*this);
    copy->CloneScriptFrom(*this);
    return copy;
}

const char* LineEmitter::GetTypeName() const
{
    return "Zantra::LineEmitter";
}

std::size_t LineEmitter::GetSize() const
{
    return sizeof(LineEmitter);
}

const char* LineEmitter::GetScriptClassName() const
{
    return "LineEmitter";
}

void LineEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    const float t = RandomFloat(0.0f, 1.0f);
    const Math::Vector2D d = endB - endA;
    position = endA + d * t;
    // With A (0, 0), B (4, 0) and t 0.25 the position is (1, 0), and d (4, 0) turns into (0, 4),
    // normalised to (0, 1).
    direction = Math::Vector2D(-d.y, d.x);
    direction.Normalize();
}

void LineEmitter::Save(Core::File& file)
{
    ParticleEmitter::Save(file);
    endA.Save(file);
    endB.Save(file);
}

bool LineEmitter::Load(Core::File& file)
{
    if (!ParticleEmitter::Load(file))
        return false;
    Math::Vector2D a, b;
    a.Load(file);
    if (!b.Load(file))
        return false;
    // The ends change only after b was read, so a load that fails before this keeps the old
    // segment.
    endA = a;
    endB = b;
    return true;
}

}  // namespace Zantra
