/*
 * Keeps one textured screen quad with its draw state and lends it out through the ScreenObject
 * getters. A new context equals a reset one, since the constructor fills it through Reset; callers
 * then set what differs. The vertex, coordinate and index getters return pointers into the object
 * itself, so they hold only as long as it lives.
 */
#include "engine/Engine_TextRenderContext.h"

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"

#include <type_traits>

namespace Engine {

// The corners are handed to the renderer as one packed array of floats.
static_assert(sizeof(Math::Vector3D) == 3 * sizeof(float), "corners must be packed float triples");
// Together with the size check this lets GetVertices pass &corners[0].x on as 4 * 3 = 12
// consecutive floats.
static_assert(std::is_standard_layout_v<Math::Vector3D>, "corners must be packed float triples");

namespace {

const Math::Color DefaultColour(0.0f, 0.0f, 0.0f, 1.0f);
constexpr uint16_t QuadIndices[TextRenderContext::IndexCount] = {0, 1, 2, 0, 2, 3};

}  // namespace

TextRenderContext::TextRenderContext()
{
    // A virtual call in a constructor runs this class's version, so a derived class's own Reset is
    // not reached here.
    Reset();
}

TextRenderContext::TextRenderContext(const TextRenderContext& other) = default;
TextRenderContext& TextRenderContext::operator=(const TextRenderContext& other) = default;
TextRenderContext::~TextRenderContext() = default;

Core::Ptr<Renderer::Effect> TextRenderContext::GetEffect() const
{
    return effect;
}

Core::Ptr<Renderer::ITexture> TextRenderContext::GetTexture() const
{
    return texture;
}

void TextRenderContext::Reset()
{
    effect.Reset();
    texture.Reset();
    worldMatrix.SetIdentity();
    textureMatrix.SetIdentity();
    for (Math::Vector3D& corner : corners)
        corner = Math::Vector3D();
    for (float& coordinate : texCoords)
        coordinate = 0.0f;
    colour = DefaultColour;
    for (int32_t i = 0; i < IndexCount; ++i)
        indices[i] = QuadIndices[i];
    depth = 0.0f;
    visible = true;
    primitiveType = Renderer::PrimitiveTriangles;
}

bool TextRenderContext::HasEffect() const
{
    return effect != nullptr;
}

void TextRenderContext::SetEffect(Renderer::Effect* newEffect)
{
    effect = newEffect;
}

void TextRenderContext::SetTexture(Renderer::ITexture* newTexture)
{
    texture = newTexture;
}

void TextRenderContext::SetCorner(int32_t index, const Math::Vector3D& position)
{
    if (index >= 0 && index < CornerCount)
        corners[index] = position;
}

Math::Vector3D TextRenderContext::GetCorner(int32_t index) const
{
    if (index < 0 || index >= CornerCount)
        return Math::Vector3D();
    return corners[index];
}

void TextRenderContext::SetTexCoord(int32_t index, float u, float v)
{
    if (index < 0 || index >= CornerCount)
        return;
    // The pairs lie interleaved: corner 2 writes elements 4 and 5.
    texCoords[2 * index] = u;
    texCoords[2 * index + 1] = v;
}

}  // namespace Engine
