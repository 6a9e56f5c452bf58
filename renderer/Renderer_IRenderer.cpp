/*
 * Derives renderer settings from the current display mode and turns them into a window pixel
 * format. GetWindowPixelFormatRequest translates the settings, and ChooseWindowPixelFormat puts
 * that request to the adapter.
 */
#include "renderer/Renderer_IRenderer.h"

#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_DisplayModes.h"
#include "window/PAL_PixelFormat.h"

Renderer::RendererSettings::RendererSettings(int32_t width, int32_t height) : width(width), height(height)
{
    const DisplayMode current = DisplayModes::GetCurrentDisplayMode();
    refreshRate = current.refreshRate;
    colorBits = current.bitsPerPixel;
}

Renderer::PixelFormatRequest Renderer::GetWindowPixelFormatRequest(const RendererSettings& settings)
{
    PixelFormatRequest request;
    request.colorBits = settings.colorBits;
    request.depthBits = settings.depthBits;
    request.stencilBits = settings.stencilBits;
    request.samples = settings.samples;
    // Follows from the sample count: 4 samples ask for sample buffers, 0 does not.
    request.sampleBuffers = settings.samples != 0;
    request.swapMethod = SwapMethod::Exchange;
    return request;
}

int Renderer::ChooseWindowPixelFormat(const RendererSettings& settings)
{
    const Core::Ptr<Adapter> adapter = Adapter::GetInstance();
    // A missing adapter counts as 0, the same as no match, so both cases reach the default below.
    const int chosen = adapter ? adapter->GetPixelFormat(GetWindowPixelFormatRequest(settings)) : 0;
    return chosen != 0 ? chosen : PAL::DefaultPixelFormat;
}

Renderer::IRenderer::~IRenderer() = default;
