#pragma once
// The game's particle system: a Zantra::ParticleSystem under its own class name, so that effects can be placed
// by the content, cloned (a clone is a MasterPS) and saved and re-created by name. Every stage places a hidden
// "jump" template that the player's jump effect clones.
#include "framework/Zantra_ParticleSystem.h"

class MasterPS : public Zantra::ParticleSystem {
public:
    MasterPS() = default;
    // The fourth argument is the particles' gravity.
    MasterPS(const Core::String& texturePath, std::int32_t maxParticles, float boundingSize,
             const Math::Vector2D& gravity);
    MasterPS(const MasterPS& source) = default;
    MasterPS& operator=(const MasterPS&) = delete;
    ~MasterPS() override;

    MasterPS* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};
