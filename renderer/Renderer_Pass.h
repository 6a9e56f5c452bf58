#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

class IRenderer;

// An ordered set of render states applied together before a draw, at most one state per run-time class, in
// the order each class was first added. Built once while an effect is made, then only read.
class Pass : public Core::Object {
public:
    Pass() = default;
    // A deep copy: every state cloned, order kept.
    Pass(const Pass& other);
    Pass& operator=(const Pass&) = delete;
    ~Pass() override;

    Pass* Clone() const override;

    // Appends the state, or replaces the one of exactly the same class in place; returns the state's index.
    // A null state is not added (-1).
    int32_t AddState(const Core::Ptr<State>& state);
    [[nodiscard]] int32_t GetStateCount() const;
    // The state at the index; null for an index outside 0 .. count - 1.
    [[nodiscard]] Core::Ptr<State> GetState(int32_t index) const;

    // Applies every state, in pass order, to the process's renderer; nothing without one.
    void Apply() const;
    void Apply(IRenderer& renderer) const;

private:
    Core::RefPtrVector<State> states;
};

}  // namespace Renderer
