#pragma once

// The leaf node that draws a fixed number of particles as camera-facing textured quads in one draw. It simulates
// nothing: its owner writes the render records in place every frame (through GetRecords) and sets the blending,
// the bounding size and the coordinate mode. Each draw turns every record into six vertices of the node's one
// mesh, overwritten in place, and queues one particle item; a record of scale 0 × 0 gives an empty quad.
//
// With local coordinates the records are relative to the parent node; without, they are world positions and only
// the parent's depth carries over.

#include "core/Core_Ptr.h"
#include "engine/Engine_Node.h"
#include "math/Math_BoundingBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Renderer {
class ITexture;
}

namespace Engine {

class Mesh;

// Ten float32 in this order; the owner keeps the address of the first record and the count.
struct ParticleRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;  // centre
    float scaleX = 0.0f;                 // width as a fraction of the texture's width
    float scaleY = 0.0f;                 // height as a fraction of the texture's height
    float rotation = 0.0f;               // degrees about z
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};
static_assert(sizeof(ParticleRecord) == 10 * sizeof(float), "records are ten packed floats");

class ParticleSystem : public Node {
public:
    // maxParticles zeroed records (none for a count below 1); the texture's size is taken now.
    ParticleSystem(const Core::Ptr<Renderer::ITexture>& texture, int32_t maxParticles);
    // The same texture; copies of the records, blend codes, texture size and mode; a clone of the mesh.
    ParticleSystem(const ParticleSystem& other);
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() override;

    ParticleSystem* Clone() const override;
    // Only the update callback.
    void Update(float frameTime) override;
    void Traverse(const Math::Frustum& frustum) override;
    void DrawSubtree() override;
    // Rebuilds the quads and queues them unless hidden or (not HUD) outside the camera.
    void Draw() override;

    [[nodiscard]] ParticleRecord* GetRecords() { return records.data(); }
    [[nodiscard]] int32_t GetRecordCount() const { return static_cast<int32_t>(records.size()); }

    // The local box: x and y from -size/2 to size/2, z from -1 to 0.
    void SetBoundingSize(float size);
    // The box moved by the parent's world matrix (the local box itself without a parent).
    void GetWorldBounds(Math::BoundingBox& out);
    void SetUseLocalCoordinates(bool local) { useLocalCoordinates = local; }
    [[nodiscard]] bool GetUseLocalCoordinates() const { return useLocalCoordinates; }

    [[nodiscard]] const Core::Ptr<Mesh>& GetMesh() const { return mesh; }
    [[nodiscard]] const Core::Ptr<Renderer::ITexture>& GetTexture() const { return texture; }

    // Blend factor codes of the renderer, written directly by the owner.
    int32_t blendSource;
    int32_t blendDestination;

private:
    void BuildMesh();
    void WriteQuads();

    Core::Ptr<Renderer::ITexture> texture;
    std::vector<ParticleRecord> records;
    Core::Ptr<Mesh> mesh;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    bool useLocalCoordinates = true;
};

}  // namespace Engine
