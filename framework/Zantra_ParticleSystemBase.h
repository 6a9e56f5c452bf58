#pragma once
// The game object that shows particles: it owns a particle node (a fixed number of 40-byte render records
// drawn as camera-facing quads) under its transformation group and writes nothing into it itself; the
// simulation lives in Zantra::ParticleSystem. A registry-made system has no node until Load makes one.
//
// Stored form: the game-object part; the texture's file name (the part of its path after the last
// separator); int32 maximum particles; that many render records of ten floats; bounding size (float);
// source and destination blend factors (int32 each); uint8 HUD flag; uint8 use local coordinates. A loaded
// texture is taken from "\Resources\ParticleSystems\<name>" beside the executable, and only when the name
// stays inside that folder (otherwise, and for an empty name, the node has no texture).
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_GameObject.h"

#include <cstdint>

namespace Engine {
class ParticleSystem;
struct ParticleRecord;
}  // namespace Engine

namespace Zantra {

class Viewport;

class ParticleSystemBase : public GameObject {
public:
    // The most render records a stored system may claim; each record is also six mesh vertices.
    static constexpr std::int32_t MaxStoredParticles = 1 << 16;

    ParticleSystemBase();
    // The texture comes from the texture cache with mipmaps; maxParticles records (none below 1).
    ParticleSystemBase(const Core::String& texturePath, std::int32_t maxParticles, float boundingSize);
    ParticleSystemBase(const ParticleSystemBase& source);
    ParticleSystemBase& operator=(const ParticleSystemBase&) = delete;
    ~ParticleSystemBase() override;

    ParticleSystemBase* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // Blend factor codes of the renderer, kept in the node (defaults without one).
    void SetSrcBlendFactor(std::int32_t code);
    void SetDstBlendFactor(std::int32_t code);
    [[nodiscard]] std::int32_t GetSrcBlendFactor() const;
    [[nodiscard]] std::int32_t GetDstBlendFactor() const;
    void SetHUDObject(bool hud);
    [[nodiscard]] bool IsHUDObject() const;
    // With local coordinates the records are relative to the object; without, they are world positions.
    void SetUseLocalCoordinates(bool local);
    [[nodiscard]] bool GetUseLocalCoordinates() const { return useLocalCoordinates; }
    // False without a viewport, a camera or a node; otherwise whether the node's world box is not wholly
    // outside what the viewport's camera sees.
    [[nodiscard]] bool IsInViewport(const Viewport* viewport) const;

    [[nodiscard]] std::int32_t GetMaxParticles() const { return maxParticles; }
    [[nodiscard]] float GetBoundingSize() const { return boundingSize; }
    [[nodiscard]] Engine::ParticleSystem* GetParticleNode() const { return particleNode.Get(); }

protected:
    // The node's records, maxParticles of them; null without a node.
    Engine::ParticleRecord* renderRecords = nullptr;
    std::int32_t maxParticles = 0;

private:
    void AttachNode(Engine::ParticleSystem* node);

    bool useLocalCoordinates = true;
    Core::Ptr<Engine::ParticleSystem> particleNode;
    float boundingSize = 0.0f;
};

}  // namespace Zantra
