/*
 * Confines drawing to a window rectangle and can queue an image that fills it. Begin and End form
 * a pair around the drawing: Begin stores the renderer's viewport and scissor in the object before
 * setting its own, and End restores them. There is one place to store them, so a second Begin on
 * the same object without an End between loses the first state.
 */
#include "engine/Engine_Viewport.h"

#include "engine/Engine_TextRenderContext.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

namespace Engine {

namespace {

constexpr float NearDepth = 0.0f;
constexpr float FarDepth = 1.0f;
constexpr float ClearDepth = 1.0f;
constexpr int32_t ClearStencil = 0;

}  // namespace

Viewport::Viewport(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags)
    : x(x), y(y), width(width), height(height), flags(flags), clearColour(0.0f, 0.0f, 0.0f, 1.0f)
{
    // Gives End a defined viewport, this rectangle, even if no Begin came before.
    savedViewport = Renderer::ViewportRecord{x, y, width, height, NearDepth, FarDepth};
}

Viewport::~Viewport() = default;

void Viewport::SetBackground(const char* fileName)
{
    background = Renderer::TextureCache::GetTexture(fileName, false);
}

Core::Ptr<Renderer::ITexture> Viewport::GetBackground() const
{
    return background;
}

void Viewport::Begin(Core::Ptr<Renderer::IRenderer> renderer)
{
    if (!renderer)
        return;
    // Read before SetViewport; the other way round, End would restore this viewport's own
    // rectangle.
    savedViewport = renderer->GetViewport();
    renderer->GetScissorState(savedScissor);
    renderer->SetViewport(x, y, width, height, NearDepth, FarDepth);
    Renderer::ScissorState scissor;
    scissor.x = x;
    scissor.y = y;
    scissor.width = width;
    scissor.height = height;
    scissor.enabled = true;
    renderer->SetScissorState(scissor);
}

void Viewport::End(Core::Ptr<Renderer::IRenderer> renderer)
{
    if (!renderer)
        return;
    renderer->SetViewport(savedViewport.x, savedViewport.y, savedViewport.width, savedViewport.height,
                          savedViewport.nearDepth, savedViewport.farDepth);
    renderer->SetScissorState(savedScissor);
}

void Viewport::ClearAll(Core::Ptr<Renderer::IRenderer> renderer)
{
    if (renderer)
        renderer->ClearBuffers(clearColour, ClearDepth, ClearStencil);
}

void Viewport::ClearColor(Core::Ptr<Renderer::IRenderer> renderer)
{
    if (renderer)
        renderer->ClearColorBuffer(clearColour);
}

void Viewport::DrawBackground()
{
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (!background || queue == nullptr || IsEmpty())
        return;
    const float left = static_cast<float>(x);
    const float bottom = static_cast<float>(y);
    // Added as floats, so a large x plus width cannot overflow int32; x = 100 and width = 640 give
    // 740.
    const float right = static_cast<float>(x) + static_cast<float>(width);
    const float top = static_cast<float>(y) + static_cast<float>(height);
    TextRenderContext context;
    context.SetTexture(background.Get());
    // Counter-clockwise, so culling of back faces keeps it.
    context.SetCorner(0, Math::Vector3D(left, bottom, 0.0f));
    context.SetCorner(1, Math::Vector3D(right, bottom, 0.0f));
    context.SetCorner(2, Math::Vector3D(right, top, 0.0f));
    context.SetCorner(3, Math::Vector3D(left, top, 0.0f));
    // The corners map to the whole image, which is stretched to the rectangle whatever its
    // proportions.
    context.SetTexCoord(0, 0.0f, 0.0f);
    context.SetTexCoord(1, 1.0f, 0.0f);
    context.SetTexCoord(2, 1.0f, 1.0f);
    context.SetTexCoord(3, 0.0f, 1.0f);
    // Replaces the opaque black a new context starts with.
    context.SetColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    queue->AddBackground(context);
}

}  // namespace Engine
