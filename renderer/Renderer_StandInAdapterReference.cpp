/*
 * A new reference shares the adapter already alive, and makes one only when there is none.
 */
#include "renderer/Renderer_StandInAdapterReference.h"

Renderer::StandInAdapterReference::StandInAdapterReference()
{
    StandInAdapter* existing = StandInAdapter::GetInstance();
    adapter = existing != nullptr ? existing : new StandInAdapter();
}

Renderer::StandInAdapterReference::~StandInAdapterReference() = default;
