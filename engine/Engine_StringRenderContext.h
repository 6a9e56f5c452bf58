#pragma once

// A string drawn in screen space: one textured quad per visible character (four corners, four texture coordinates
// and the six indices b, b + 1, b + 2, b, b + 2, b + 3 of its two triangles), all with one effect, texture, colour
// and depth. The arrays keep their capacity when emptied, so a context refilled every frame allocates only when a
// text grows past every earlier one.

#include "engine/Engine_ScreenObject.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector3D.h"

#include <cstdint>
#include <vector>

namespace Engine {

class StringRenderContext : public ScreenObject {
public:
    static constexpr int32_t Kind = 1;
    // 16-bit indices reach four corners of this many quads.
    static constexpr std::size_t MaxQuads = 65536 / 4;

    StringRenderContext();
    ~StringRenderContext() override;

    [[nodiscard]] int32_t GetKind() const override { return Kind; }
    [[nodiscard]] Core::Ptr<Renderer::Effect> GetEffect() const override;
    [[nodiscard]] Core::Ptr<Renderer::ITexture> GetTexture() const override;
    [[nodiscard]] const Math::Matrix4x4& GetWorldMatrix() const override { return worldMatrix; }
    [[nodiscard]] const Math::Matrix4x4& GetTextureMatrix() const override { return textureMatrix; }
    // Null when there are no quads.
    [[nodiscard]] const float* GetVertices() const override;
    [[nodiscard]] const float* GetTexCoords() const override;
    [[nodiscard]] Math::Color GetColor() const override { return colour; }
    [[nodiscard]] const uint16_t* GetIndices() const override;
    [[nodiscard]] int32_t GetIndexCount() const override { return static_cast<int32_t>(indices.size()); }
    [[nodiscard]] float GetDepth() const override { return depth; }
    // Empties the quads, drops effect and texture; identity matrices, colour black, depth 0, visible.
    void Reset() override;
    [[nodiscard]] bool IsVisible() const override { return visible; }
    [[nodiscard]] bool HasEffect() const override;
    void PreDraw() override {}
    [[nodiscard]] int32_t GetPrimitiveType() const override;

    void SetEffect(Renderer::Effect* newEffect);
    void SetTexture(Renderer::ITexture* newTexture);
    void SetColor(const Math::Color& newColour) { colour = newColour; }
    void SetDepth(float newDepth) { depth = newDepth; }
    void SetVisible(bool isVisible) { visible = isVisible; }

    // Empties the quads, keeping the capacity.
    void ClearQuads();
    // Room for this many quads without a further allocation (at most MaxQuads).
    void ReserveQuads(std::size_t count);
    // Appends a quad by its corners (bottom-left, bottom-right, top-right, top-left) and their texture
    // coordinates; false, nothing appended, once MaxQuads are held.
    bool AddQuad(const Math::Vector3D (&corners)[4], const Math::Vector2D (&texCoords)[4]);
    [[nodiscard]] std::size_t GetQuadCount() const { return vertices.size() / 4; }
    [[nodiscard]] const std::vector<Math::Vector3D>& GetCorners() const { return vertices; }
    [[nodiscard]] const std::vector<Math::Vector2D>& GetCornerTexCoords() const { return texCoords; }

private:
    Core::Ptr<Renderer::Effect> effect;
    Core::Ptr<Renderer::ITexture> texture;
    Math::Matrix4x4 worldMatrix;
    Math::Matrix4x4 textureMatrix;
    std::vector<Math::Vector3D> vertices;
    std::vector<Math::Vector2D> texCoords;
    Math::Color colour;
    std::vector<uint16_t> indices;
    float depth = 0.0f;
    bool visible = true;
};

}  // namespace Engine
