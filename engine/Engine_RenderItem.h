#pragma once

// What a drawable hands the render queue: one draw described by value. The queue keeps copies; a copy shares the
// effect, the mesh and the texture. The vertices of an item without a mesh are borrowed: the producer keeps them alive
// until the queue has been flushed.

#include "core/Core_Ptr.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4x4.h"

#include <cstdint>

namespace Renderer {
class Effect;
class ITexture;
}  // namespace Renderer

namespace Engine {

class Mesh;

class RenderItem {
public:
    RenderItem();
    RenderItem(const RenderItem& other);
    RenderItem(RenderItem&& other) noexcept;
    RenderItem& operator=(const RenderItem& other);
    RenderItem& operator=(RenderItem&& other) noexcept;
    ~RenderItem();

    // The world z of the item's origin: the z of the world matrix's translation.
    [[nodiscard]] float GetWorldZ() const { return worldMatrix.m[14]; }

    Math::Matrix4x4 worldMatrix;
    Math::Matrix4x4 textureMatrix;  // unit 0; used by items with a mesh
    Math::Color color;              // white by default
    Core::Ptr<Renderer::Effect> effect;
    Core::Ptr<Mesh> mesh;                   // null for line and point items
    Core::Ptr<Renderer::ITexture> texture;  // of sprite quads and particles
    int32_t primitiveType;                  // renderer primitive code
    const float* vertices = nullptr;        // 3 floats per vertex, items without a mesh only; not owned
    float depth = 0.0f;                     // written by the queue before it sorts
    int32_t meshPart = -1;                  // compared as unsigned, so -1 sorts after every part
    int32_t vertexCount = 0;                // items without a mesh
    int32_t blendSource;                    // blend codes of a particle item
    int32_t blendDestination;
    bool spriteQuad = false;  // texture drawn on the queue's unit quad with its sprite effect
    bool hud = false;         // kept only in the last viewport, drawn under the HUD camera
    bool particle = false;    // drawn with the queue's particle effect and the item's blend codes
};

}  // namespace Engine
