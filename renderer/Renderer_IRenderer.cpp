#include "renderer/Renderer_IRenderer.h"

#include "renderer/Renderer_DisplayModes.h"

Renderer::RendererSettings::RendererSettings(int32_t width, int32_t height) : width(width), height(height)
{
    const DisplayMode current = DisplayModes::GetCurrentDisplayMode();
    refreshRate = current.refreshRate;
    colorBits = current.bitsPerPixel;
}

Renderer::IRenderer::~IRenderer() = default;
