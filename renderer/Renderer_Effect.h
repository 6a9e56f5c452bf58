#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "renderer/Renderer_Technique.h"

#include <cstdint>

namespace Renderer {

class ITexture;

// The unit of render state a drawable names: techniques of passes of states, 32 texture slots and the flag
// that routes its items with the blended ones. The render queue applies technique 0's pass 0 around every
// draw and binds slot 1 to texture unit 0.
class Effect : public Core::Object {
public:
    static constexpr int32_t TextureSlotCount = 32;

    Effect();
    // Shares the texture references, clones every technique, copies the transparent flag.
    Effect(const Effect& other);
    Effect& operator=(const Effect&) = delete;
    ~Effect() override;

    Effect* Clone() const override;
    // Called by the render queue just before it applies the effect; nothing here.
    virtual void UpdateStates();

    // A null technique is not added.
    void AddTechnique(const Core::Ptr<Technique>& technique);
    [[nodiscard]] int32_t GetTechniqueCount() const;
    // The technique at the 0-based index; null outside 0 .. count - 1.
    [[nodiscard]] Core::Ptr<Technique> GetTechnique(int32_t index) const;
    // Replaces the slot's texture (null clears it); a slot outside 0 .. 31 is ignored.
    void SetTexture(int32_t slot, ITexture* texture);
    // The slot's texture, possibly null; null for a slot outside 0 .. 31.
    [[nodiscard]] Core::Ptr<ITexture> GetTexture(int32_t slot) const;

    bool transparent = false;  // items are sorted back to front with the blended ones

private:
    Core::RefPtrVector<Technique> techniques;
    Core::Ptr<ITexture> textures[TextureSlotCount];
};

}  // namespace Renderer
