#include "framework/Zantra_DiskEmitter.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_Random.h"

namespace Zantra {

CORE_REGISTER_CLASS(DiskEmitter, "Zantra::DiskEmitter");

DiskEmitter::DiskEmitter() : DiskEmitter(Math::Vector2D(0.0f, 0.0f), DefaultRadius)
{}

DiskEmitter::DiskEmitter(const Math::Vector2D& center, float radius) : center(center), radius(radius)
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
    const float distance = RandomFloat(0.0f, radius);
    const Math::Vector2D outward = RandomUnitVector();
    position = center + outward * distance;
    direction = outward;
}

void DiskEmitter::Save(Core::File& file)
{
    ParticleEmitter::Save(file);
    center.Save(file);
    file.WriteFloat(radius);
}

bool DiskEmitter::Load(Core::File& file)
{
    if (!ParticleEmitter::Load(file))
        return false;
    Math::Vector2D readCenter;
    float readRadius = 0.0f;
    readCenter.Load(file);
    if (!file.ReadFloat(readRadius))
        return false;
    center = readCenter;
    radius = readRadius;
    return true;
}

}  // namespace Zantra
