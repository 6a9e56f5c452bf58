/*
 * Keeps a list of render states with one entry per exact class and applies them front to back.
 * AddState stores the given pointer itself, so later changes to that state show in the pass,
 * whereas copying a pass clones each state and cuts that link.
 */
#include "renderer/Renderer_Pass.h"

#include "renderer/Renderer_IRenderer.h"

#include <typeinfo>

namespace Renderer {

Pass::Pass(const Pass& other) : Core::Object(other)
{
    states.reserve(other.states.size());
    for (const Core::Ptr<State>& state : other.states)
        states.push_back(Core::Ptr<State>(state->Clone()));
}

Pass::~Pass() = default;

Pass* Pass::Clone() const
{
    return new Pass(*this);
}

int32_t Pass::AddState(const Core::Ptr<State>& state)
{
    if (!state)
        return -1;
    // Exact run-time class: TextureUnit1State never replaces TextureUnit0State, nor a class its base.
    const State& added = *state;
    // Replacing keeps the slot: with classes A, B, C held, adding another B returns 1 and the
    // count stays 3.
    for (std::size_t i = 0; i < states.size(); ++i) {
        const State& held = *states[i];
        if (typeid(held) == typeid(added)) {
            states[i] = state;
            return static_cast<int32_t>(i);
        }
    }
    states.push_back(state);
    return static_cast<int32_t>(states.size() - 1);
}

int32_t Pass::GetStateCount() const
{
    return static_cast<int32_t>(states.size());
}

Core::Ptr<State> Pass::GetState(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= states.size())
        return nullptr;
    return states[static_cast<std::size_t>(index)];
}

void Pass::Apply() const
{
    // The local pointer holds the renderer while the states are applied.
    const Core::Ptr<IRenderer> renderer = GetRenderer();
    if (renderer)
        Apply(*renderer);
}

void Pass::Apply(IRenderer& renderer) const
{
    for (const Core::Ptr<State>& state : states)
        state->Apply(renderer);
}

}  // namespace Renderer
