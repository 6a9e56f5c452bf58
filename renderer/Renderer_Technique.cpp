/*
 * Keeps an ordered list of passes and, beside it, one spare state per state class those passes
 * use. BuildRestoreStates fills the spare list from the passes; SaveStates then captures the
 * renderer's values into it and RestoreStates applies them again. Until the list is built, saving
 * and restoring do nothing.
 */
#include "renderer/Renderer_Technique.h"

#include "renderer/Renderer_IRenderer.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>

namespace Renderer {

namespace {

// The class key of the restore list: any fixed order of classes serves, and type_index gives one per run.
std::type_index ClassKey(const Core::Ptr<State>& state)
{
    // typeid gives the run-time class only for a reference to the object itself; applied to the
    // Ptr it would name the pointer type.
    const State& held = *state;
    return std::type_index(typeid(held));
}

}  // namespace

Technique::Technique(const Technique& other) : Core::Object(other)
{
    // Cloned restore states carry their values along, so a copy made after SaveStates holds the
    // saved configuration too.
    passes.reserve(other.passes.size());
    for (const Core::Ptr<Pass>& pass : other.passes)
        passes.push_back(Core::Ptr<Pass>(pass->Clone()));
    restoreStates.reserve(other.restoreStates.size());
    for (const Core::Ptr<State>& state : other.restoreStates)
        restoreStates.push_back(Core::Ptr<State>(state->Clone()));
}

Technique::~Technique() = default;

Technique* Technique::Clone() const
{
    return new Technique(*this);
}

void Technique::AddPass(const Core::Ptr<Pass>& pass)
{
    // Dropping null here lets the copy constructor and BuildRestoreStates dereference every pass
    // unchecked.
    if (pass)
        passes.push_back(pass);
}

int32_t Technique::GetPassCount() const
{
    return static_cast<int32_t>(passes.size());
}

Core::Ptr<Pass> Technique::GetPass(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= passes.size())
        return nullptr;
    return passes[static_cast<std::size_t>(index)];
}

void Technique::BuildRestoreStates()
{
    for (const Core::Ptr<Pass>& pass : passes) {
        for (int32_t i = 0; i < pass->GetStateCount(); ++i) {
            // A clone is used so that a later Capture overwrites the spare and not the pass's own
            // state. Defaults replace the pass's values, so a restore without an earlier save
            // applies the class defaults.
            Core::Ptr<State> restore(pass->GetState(i)->Clone());
            restore->SetDefaults();
            restoreStates.push_back(std::move(restore));
        }
    }
    // Stable: of several states of one class the earliest stays, so a rebuild keeps the existing ones.
    std::stable_sort(restoreStates.begin(), restoreStates.end(),
                     [](const Core::Ptr<State>& a, const Core::Ptr<State>& b) { return ClassKey(a) < ClassKey(b); });
    // unique drops only neighbouring duplicates, hence the sort by class first. Passes holding
    // classes A, B and A give three clones, sorted to A, A, B and cut to A, B.
    auto last =
        std::unique(restoreStates.begin(), restoreStates.end(),
                    [](const Core::Ptr<State>& a, const Core::Ptr<State>& b) { return ClassKey(a) == ClassKey(b); });
    restoreStates.erase(last, restoreStates.end());
}

int32_t Technique::GetRestoreStateCount() const
{
    return static_cast<int32_t>(restoreStates.size());
}

Core::Ptr<State> Technique::GetRestoreState(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= restoreStates.size())
        return nullptr;
    return restoreStates[static_cast<std::size_t>(index)];
}

void Technique::SaveStates()
{
    const Core::Ptr<IRenderer> renderer = GetRenderer();
    if (renderer)
        SaveStates(*renderer);
}

void Technique::SaveStates(IRenderer& renderer)
{
    // Each save overwrites the previous one.
    for (const Core::Ptr<State>& state : restoreStates)
        state->Capture(renderer);
}

void Technique::RestoreStates() const
{
    const Core::Ptr<IRenderer> renderer = GetRenderer();
    if (renderer)
        RestoreStates(*renderer);
}

void Technique::RestoreStates(IRenderer& renderer) const
{
    for (const Core::Ptr<State>& state : restoreStates)
        state->Apply(renderer);
}

}  // namespace Renderer
