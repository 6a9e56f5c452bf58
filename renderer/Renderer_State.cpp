/*
 * Base behaviour for states: applying, capturing and resetting do nothing.
 */
#include "renderer/Renderer_State.h"

namespace Renderer {

State::~State() = default;

void State::Apply(IRenderer&) const
{}

void State::Capture(IRenderer&)
{}

void State::SetDefaults()
{}

// A derived class must override this, or its clone is sliced to a plain State.
State* State::Clone() const
{
    return new State(*this);
}

}  // namespace Renderer
