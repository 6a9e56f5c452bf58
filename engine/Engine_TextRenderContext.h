#pragma once

// A textured quad drawn in screen space: four corners, their texture coordinates and the two triangles 0, 1, 2 and
// 0, 2, 3 over them. Viewport backgrounds are queued as copies of one; the GUI derives its image and string contexts
// from it. A copy shares the effect and the texture.

#include "engine/Engine_ScreenObject.h"
#include "math/Math_Vector3D.h"

#include <cstdint>

namespace Engine {

class TextRenderContext : public ScreenObject {
public:
    static constexpr int32_t CornerCount = 4;
    static constexpr int32_t IndexCount = 6;
    static constexpr int32_t Kind = 0;

    TextRenderContext();
    TextRenderContext(const TextRenderContext& other);
    TextRenderContext& operator=(const TextRenderContext& other);
    ~TextRenderContext() override;

    [[nodiscard]] int32_t GetKind() const override { return Kind; }
    [[nodiscard]] Core::Ptr<Renderer::Effect> GetEffect() const override;
    [[nodiscard]] Core::Ptr<Renderer::ITexture> GetTexture() const override;
    [[nodiscard]] const Math::Matrix4x4& GetWorldMatrix() const override { return worldMatrix; }
    [[nodiscard]] const Math::Matrix4x4& GetTextureMatrix() const override { return textureMatrix; }
    [[nodiscard]] const float* GetVertices() const override { return &corners[0].x; }
    [[nodiscard]] const float* GetTexCoords() const override { return texCoords; }
    [[nodiscard]] Math::Color GetColor() const override { return colour; }
    [[nodiscard]] const uint16_t* GetIndices() const override { return indices; }
    [[nodiscard]] int32_t GetIndexCount() const override { return IndexCount; }
    [[nodiscard]] float GetDepth() const override { return depth; }
    // Releases the effect and the texture; every other field back to its default.
    void Reset() override;
    [[nodiscard]] bool IsVisible() const override { return visible; }
    [[nodiscard]] bool HasEffect() const override;
    void PreDraw() override {}
    [[nodiscard]] int32_t GetPrimitiveType() const override { return primitiveType; }

    void SetEffect(Renderer::Effect* newEffect);
    void SetTexture(Renderer::ITexture* newTexture);
    void SetWorldMatrix(const Math::Matrix4x4& matrix) { worldMatrix = matrix; }
    void SetTextureMatrix(const Math::Matrix4x4& matrix) { textureMatrix = matrix; }
    // Corner and texture-coordinate setters ignore an index outside 0 .. 3.
    void SetCorner(int32_t index, const Math::Vector3D& position);
    [[nodiscard]] Math::Vector3D GetCorner(int32_t index) const;
    void SetTexCoord(int32_t index, float u, float v);
    void SetColor(const Math::Color& newColour) { colour = newColour; }
    void SetDepth(float newDepth) { depth = newDepth; }
    void SetVisible(bool isVisible) { visible = isVisible; }
    void SetPrimitiveType(int32_t code) { primitiveType = code; }

private:
    static constexpr int32_t TexCoordFloats = CornerCount * 2;

    Core::Ptr<Renderer::Effect> effect;
    Core::Ptr<Renderer::ITexture> texture;
    Math::Matrix4x4 worldMatrix;
    Math::Matrix4x4 textureMatrix;
    Math::Vector3D corners[CornerCount];
    float texCoords[TexCoordFloats] = {};
    Math::Color colour;
    uint16_t indices[IndexCount] = {};
    float depth = 0.0f;
    bool visible = true;
    int32_t primitiveType = 0;
};

}  // namespace Engine
