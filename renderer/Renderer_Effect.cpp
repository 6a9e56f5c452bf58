/*
 * Stores an effect's techniques and its fixed array of texture slots. Lookups check their index
 * and answer null when it is out of range, so callers must test the result. A copy shares textures
 * with the original but owns separate techniques, so changing a technique in one leaves the other
 * alone.
 */
#include "renderer/Renderer_Effect.h"

#include "renderer/Renderer_ITexture.h"

namespace Renderer {

namespace {

bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < Effect::TextureSlotCount;
}

}  // namespace

Effect::Effect() = default;

Effect::Effect(const Effect& other) : Core::Object(other), transparent(other.transparent)
{
    for (int32_t slot = 0; slot < TextureSlotCount; ++slot)
        textures[slot] = other.textures[slot];
    techniques.reserve(other.techniques.size());
    // Clone is called without a null check because AddTechnique, the only other place that adds
    // entries, refuses null.
    for (const Core::Ptr<Technique>& technique : other.techniques)
        techniques.push_back(Core::Ptr<Technique>(technique->Clone()));
}

Effect::~Effect() = default;

Effect* Effect::Clone() const
{
    return new Effect(*this);
}

void Effect::UpdateStates()
{}

void Effect::AddTechnique(const Core::Ptr<Technique>& technique)
{
    if (technique)
        techniques.push_back(technique);
}

int32_t Effect::GetTechniqueCount() const
{
    return static_cast<int32_t>(techniques.size());
}

Core::Ptr<Technique> Effect::GetTechnique(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= techniques.size())
        return nullptr;
    return techniques[static_cast<std::size_t>(index)];
}

void Effect::SetTexture(int32_t slot, ITexture* texture)
{
    if (IsSlot(slot))
        textures[slot] = texture;
}

Core::Ptr<ITexture> Effect::GetTexture(int32_t slot) const
{
    if (!IsSlot(slot))
        return nullptr;
    return textures[slot];
}

}  // namespace Renderer
