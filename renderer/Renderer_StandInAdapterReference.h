#pragma once

// STAND-IN for the adapter reference: the first live reference creates the process-wide StandInAdapter, the
// last one to go destroys it.

#include "core/Core_Ptr.h"
#include "renderer/Renderer_StandInAdapter.h"

namespace Renderer {

class StandInAdapterReference {
public:
    StandInAdapterReference();
    ~StandInAdapterReference();
    StandInAdapterReference(const StandInAdapterReference&) = delete;
    StandInAdapterReference& operator=(const StandInAdapterReference&) = delete;

    [[nodiscard]] StandInAdapter* Get() const { return adapter.Get(); }

private:
    Core::Ptr<StandInAdapter> adapter;
};

}  // namespace Renderer
