#pragma once

// A rectangle of the window with a clear colour and an optional background image. Begin binds it (renderer viewport
// and an enabled scissor of the rectangle), End puts back what Begin found. A viewport with no width or height is
// empty: the scene graph skips rendering it, and it queues no background.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "math/Math_Color.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ScissorState.h"

#include <cstdint>

namespace Renderer {
class ITexture;
}

namespace Engine {

class Viewport : public Core::Object {
public:
    // Rectangle in window pixels (origin bottom left); flags are kept and have no effect.
    Viewport(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags);
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;
    ~Viewport() override;

    void SetClearColor(const Math::Color& colour) { clearColour = colour; }
    [[nodiscard]] const Math::Color& GetClearColor() const { return clearColour; }
    // The texture cache's texture of the file, without mipmaps; null when the cache has none.
    void SetBackground(const char* fileName);
    [[nodiscard]] Core::Ptr<Renderer::ITexture> GetBackground() const;

    // Moves and resizes the rectangle; the caller keeps the sizes non-negative.
    void SetRect(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
    {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }
    [[nodiscard]] int32_t GetX() const { return x; }
    [[nodiscard]] int32_t GetY() const { return y; }
    [[nodiscard]] int32_t GetWidth() const { return width; }
    [[nodiscard]] int32_t GetHeight() const { return height; }
    [[nodiscard]] int32_t GetFlags() const { return flags; }
    [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0; }

    // Each does nothing with a null renderer.
    void Begin(Core::Ptr<Renderer::IRenderer> renderer);
    void End(Core::Ptr<Renderer::IRenderer> renderer);
    // Colour to the clear colour, depth to 1, stencil to 0.
    void ClearAll(Core::Ptr<Renderer::IRenderer> renderer);
    void ClearColor(Core::Ptr<Renderer::IRenderer> renderer);
    // Queues the background over the rectangle in the current render queue; nothing without a background, without a
    // queue or for an empty viewport.
    void DrawBackground();

private:
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t flags;
    Math::Color clearColour;
    Renderer::ViewportRecord savedViewport;
    Renderer::ScissorState savedScissor;
    Core::Ptr<Renderer::ITexture> background;
};

}  // namespace Engine
