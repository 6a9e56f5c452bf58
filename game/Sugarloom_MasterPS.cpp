/*
 * Passes construction to the base particle system and overrides what must differ per class: copy,
 * type name and size.
 */
#include "game/Sugarloom_MasterPS.h"

MasterPS::MasterPS(const Core::String& texturePath, std::int32_t maxParticles, float boundingSize,
                   const Math::Vector2D& gravity)
    : Zantra::ParticleSystem(texturePath, maxParticles, boundingSize, gravity)
{}

MasterPS::~MasterPS() = default;

MasterPS* MasterPS::Clone() const
{
    return new MasterPS(*this);
}

const char* MasterPS::GetTypeName() const
{
    // Must stay equal to the name in the registration table, which finds the factory by it.
    return "MasterPS";
}

std::size_t MasterPS::GetSize() const
{
    return sizeof(MasterPS);
}
