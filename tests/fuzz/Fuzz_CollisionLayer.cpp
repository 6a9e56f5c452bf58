// Feeds arbitrary bytes to a layer's collision-layer reader: any text must end in a clear answer, within the
// reader's bounds, the same answer each time, with no object left behind; a refused text says why.

#include "core/Core_FailureReason.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_CollisionLayerFile.h"
#include "framework/Zantra_Layer.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    {
        // Without a game the layer owns no collision layer: the whole text is still parsed and checked.
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
        const bool accepted = layer->ReadStaticCollisionText(data, size);
        const bool again = layer->ReadStaticCollisionText(data, size);
        Check(accepted == again);
    }
    Check(Core::Object::GetLiveCount() == liveBefore);
    Zantra::CollisionLayerFile file;
    Core::FailureReason why;
    Check(file.Parse(data, size, &why) != why.IsSet());
    return 0;
}
