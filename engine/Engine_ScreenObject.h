#pragma once

// Something the render queue draws in screen space: a viewport background or one of the GUI's screen objects. The
// queue reads it only through these queries; concrete classes keep the arrays the returned pointers point into alive
// for as long as the object is queued.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4x4.h"

#include <cstdint>

namespace Renderer {
class Effect;
class ITexture;
}  // namespace Renderer

namespace Engine {

class ScreenObject : public Core::Object {
public:
    ~ScreenObject() override;

    // Kind code of the concrete class (0 for the text render context).
    [[nodiscard]] virtual int32_t GetKind() const = 0;
    [[nodiscard]] virtual Core::Ptr<Renderer::Effect> GetEffect() const = 0;
    // Texture for unit 0, possibly null.
    [[nodiscard]] virtual Core::Ptr<Renderer::ITexture> GetTexture() const = 0;
    [[nodiscard]] virtual const Math::Matrix4x4& GetWorldMatrix() const = 0;
    [[nodiscard]] virtual const Math::Matrix4x4& GetTextureMatrix() const = 0;
    // Vertex positions, 3 floats each.
    [[nodiscard]] virtual const float* GetVertices() const = 0;
    // Texture coordinates, 2 floats per vertex.
    [[nodiscard]] virtual const float* GetTexCoords() const = 0;
    [[nodiscard]] virtual Math::Color GetColor() const = 0;
    // Triangle indices into the vertices; GetIndexCount of them.
    [[nodiscard]] virtual const uint16_t* GetIndices() const = 0;
    [[nodiscard]] virtual int32_t GetIndexCount() const = 0;
    // Sort key of the screen-object pass, ascending.
    [[nodiscard]] virtual float GetDepth() const = 0;
    virtual void Reset() = 0;
    [[nodiscard]] virtual bool IsVisible() const = 0;
    // The queue ignores objects without an effect.
    [[nodiscard]] virtual bool HasEffect() const = 0;
    // Called by the screen-object pass right before the object is drawn.
    virtual void PreDraw() = 0;
    // A renderer primitive code (Renderer_IRenderer.h).
    [[nodiscard]] virtual int32_t GetPrimitiveType() const = 0;
};

}  // namespace Engine
