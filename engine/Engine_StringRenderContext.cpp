/*
 * Collects quads in three parallel arrays and exposes them, with an effect, a texture and
 * matrices, through the screen object queries. AddQuad appends four corners, four texture
 * coordinates and six indices at a time, and ClearQuads empties all three arrays together, so the
 * indices keep matching the vertices.
 */
#include "engine/Engine_StringRenderContext.h"

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"

#include <algorithm>
#include <type_traits>

namespace Engine {

// The arrays are handed to the renderer as packed floats.
static_assert(sizeof(Math::Vector3D) == 3 * sizeof(float) && std::is_standard_layout_v<Math::Vector3D>);
// GetTexCoords returns the address of the first x, and the reader steps on by two floats per
// vertex, so padding would shift every later value.
static_assert(sizeof(Math::Vector2D) == 2 * sizeof(float) && std::is_standard_layout_v<Math::Vector2D>);

StringRenderContext::StringRenderContext()
{
    Reset();
}

StringRenderContext::~StringRenderContext() = default;

Core::Ptr<Renderer::Effect> StringRenderContext::GetEffect() const
{
    return effect;
}

Core::Ptr<Renderer::ITexture> StringRenderContext::GetTexture() const
{
    return texture;
}

// The pointer lasts only until the vertices are next changed or reserved, since the vector may
// move its storage.
const float* StringRenderContext::GetVertices() const
{
    return vertices.empty() ? nullptr : &vertices[0].x;
}

const float* StringRenderContext::GetTexCoords() const
{
    return texCoords.empty() ? nullptr : &texCoords[0].x;
}

const uint16_t* StringRenderContext::GetIndices() const
{
    return indices.empty() ? nullptr : indices.data();
}

// Clearing the vectors keeps their capacity, so a reused context can refill without allocating
// again.
void StringRenderContext::Reset()
{
    ClearQuads();
    effect.Reset();
    texture.Reset();
    worldMatrix.SetIdentity();
    textureMatrix.SetIdentity();
    colour = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    depth = 0.0f;
    visible = true;
}

bool StringRenderContext::HasEffect() const
{
    return effect != nullptr;
}

int32_t StringRenderContext::GetPrimitiveType() const
{
    return Renderer::PrimitiveTriangles;
}

void StringRenderContext::SetEffect(Renderer::Effect* newEffect)
{
    effect = newEffect;
}

void StringRenderContext::SetTexture(Renderer::ITexture* newTexture)
{
    texture = newTexture;
}

void StringRenderContext::ClearQuads()
{
    vertices.clear();
    texCoords.clear();
    indices.clear();
}

void StringRenderContext::ReserveQuads(std::size_t count)
{
    // AddQuad never accepts more than MaxQuads, so reserving beyond that would waste memory.
    count = std::min(count, MaxQuads);
    vertices.reserve(4 * count);
    texCoords.reserve(4 * count);
    indices.reserve(6 * count);
}

// Two triangles share the diagonal from corner 0 to corner 2, so corners must run around the
// outline. The third quad has base 8 and indices 8, 9, 10, 8, 10, 11. A full context returns false
// and adds nothing.
bool StringRenderContext::AddQuad(const Math::Vector3D (&corners)[4], const Math::Vector2D (&uv)[4])
{
    const std::size_t quad = GetQuadCount();
    if (quad >= MaxQuads)
        return false;
    const auto base = static_cast<uint16_t>(4 * quad);
    vertices.insert(vertices.end(), corners, corners + 4);
    texCoords.insert(texCoords.end(), uv, uv + 4);
    for (const uint16_t offset : {0, 1, 2, 0, 2, 3})
        indices.push_back(static_cast<uint16_t>(base + offset));
    return true;
}

}  // namespace Engine
