#pragma once

// The counted holder through which applications keep the adapter: the first holder creates it, every holder
// keeps one strong reference, and when the last one goes the adapter is destroyed. Main thread only.

#include "core/Core_Ptr.h"
#include "renderer/Renderer_AdapterInformation.h"

namespace Renderer {

class AdapterReference {
public:
    AdapterReference();
    ~AdapterReference();
    AdapterReference(const AdapterReference&) = delete;
    AdapterReference& operator=(const AdapterReference&) = delete;

    [[nodiscard]] Adapter* Get() const { return adapter.Get(); }
    Adapter* operator->() const { return adapter.Get(); }

    // Holders alive in the process.
    [[nodiscard]] static int GetHolderCount();

private:
    Core::Ptr<Adapter> adapter;
};

}  // namespace Renderer
