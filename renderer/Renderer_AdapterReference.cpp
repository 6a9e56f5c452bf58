/*
 * Shares one adapter among its holders by taking the live instance or making a new one, and counts
 * the holders beside it.
 */
#include "renderer/Renderer_AdapterReference.h"

namespace {

int holders = 0;

}  // namespace

Renderer::AdapterReference::AdapterReference()
{
    Core::Ptr<Adapter> existing = Adapter::GetInstance();
    // The new adapter registers itself, so the next holder finds it.
    adapter = existing ? existing : Core::Ptr<Adapter>(new Adapter());
    ++holders;
}

Renderer::AdapterReference::~AdapterReference()
{
    --holders;
    adapter = nullptr;
}

int Renderer::AdapterReference::GetHolderCount()
{
    return holders;
}
