/*
 * Keeps one process-wide pointer, set by the constructor and cleared by the destructor, and asks
 * the renderer for its settings at each screen-size call.
 */
#include "framework/Zantra_HudStandIn.h"

#include "renderer/Renderer_IRenderer.h"

namespace Zantra {

namespace {

HudStandIn* instance = nullptr;

}  // namespace

HudStandIn::HudStandIn()
{
    instance = this;
}

HudStandIn::~HudStandIn()
{
    // If a newer instance has registered since, destroying the older one must not clear its
    // pointer.
    if (instance == this)
        instance = nullptr;
}

HudStandIn* HudStandIn::GetInstance()
{
    return instance;
}

std::int32_t HudStandIn::GetScreenWidth()
{
    const Core::Ptr<Renderer::IRenderer> renderer = Renderer::GetRenderer();
    return renderer != nullptr ? renderer->GetSettings().width : 0;
}

std::int32_t HudStandIn::GetScreenHeight()
{
    const Core::Ptr<Renderer::IRenderer> renderer = Renderer::GetRenderer();
    return renderer != nullptr ? renderer->GetSettings().height : 0;
}

}  // namespace Zantra
