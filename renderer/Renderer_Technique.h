#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_State.h"

#include <cstdint>

namespace Renderer {

class IRenderer;

// A list of passes and the means to put the renderer back afterwards. A drawer calls SaveStates, applies a
// pass, draws, then calls RestoreStates: every kind of state a pass touches is then back to what it was.
//
// The restore list holds one state per class that occurs in any pass; it holds one saved configuration at a
// time, so save and restore of one technique do not nest.
class Technique : public Core::Object {
public:
    Technique() = default;
    // A deep copy: every pass and every restore state cloned, orders kept.
    Technique(const Technique& other);
    Technique& operator=(const Technique&) = delete;
    ~Technique() override;

    Technique* Clone() const override;

    // A null pass is not added.
    void AddPass(const Core::Ptr<Pass>& pass);
    [[nodiscard]] int32_t GetPassCount() const;
    // The pass at the index; null for an index outside 0 .. count - 1.
    [[nodiscard]] Core::Ptr<Pass> GetPass(int32_t index) const;

    // Adds a defaulted clone of every state of every pass, then keeps one state per class. Called once the
    // passes are complete; a later call adds only classes not yet present.
    void BuildRestoreStates();
    [[nodiscard]] int32_t GetRestoreStateCount() const;
    [[nodiscard]] Core::Ptr<State> GetRestoreState(int32_t index) const;

    // Captures the renderer's current values into every restore state (the process's renderer; nothing
    // without one).
    void SaveStates();
    void SaveStates(IRenderer& renderer);
    // Applies every restore state, in list order.
    void RestoreStates() const;
    void RestoreStates(IRenderer& renderer) const;

private:
    Core::RefPtrVector<Pass> passes;
    Core::RefPtrVector<State> restoreStates;  // released before the passes
};

}  // namespace Renderer
