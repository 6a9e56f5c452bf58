/*
 * Builds a list of state objects held through their common base pointer, and gives a way to ask
 * each one for its concrete class. A test can walk the list without naming the classes, then use
 * the type index to tell the kinds apart or to check which kind it got back.
 */
#pragma once

// One fresh object of every render-state class, for tests that go over all kinds.

#include "core/Core_Ptr.h"
#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_ColorMaskState.h"
#include "renderer/Renderer_CullingState.h"
#include "renderer/Renderer_CurrentColorState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_DitheringState.h"
#include "renderer/Renderer_FillingState.h"
#include "renderer/Renderer_FogState.h"
#include "renderer/Renderer_LightingState.h"
#include "renderer/Renderer_LineState.h"
#include "renderer/Renderer_Material.h"
#include "renderer/Renderer_NormalizeNormalsState.h"
#include "renderer/Renderer_PointState.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_ShadingState.h"
#include "renderer/Renderer_StencilBufferState.h"
#include "renderer/Renderer_TextureUnit0State.h"
#include "renderer/Renderer_TextureUnit1State.h"
#include "renderer/Renderer_TextureUnit2State.h"
#include "renderer/Renderer_TextureUnit3State.h"
#include "renderer/Renderer_TextureUnit4State.h"
#include "renderer/Renderer_TextureUnit5State.h"
#include "renderer/Renderer_TextureUnit6State.h"
#include "renderer/Renderer_TextureUnit7State.h"
#include "renderer/Renderer_TriangleOffsetState.h"

#include <typeindex>
#include <typeinfo>
#include <vector>

namespace RendererTest {

// Each call allocates a new set, so changes a test makes to one list's objects do not show up in
// another list.
inline std::vector<Core::Ptr<Renderer::State>> AllStateKinds()
{
    using namespace Renderer;
    // The list is kept by hand: a new state class must be added here, with its include, or tests
    // looping over the result silently pass it by. The eight texture units are separate classes,
    // so each has its own entry.
    return {new Material(),          new NormalizeNormalsState(), new LightingState(),       new TextureUnit0State(),
            new TextureUnit1State(), new TextureUnit2State(),     new TextureUnit3State(),   new TextureUnit4State(),
            new TextureUnit5State(), new TextureUnit6State(),     new TextureUnit7State(),   new LineState(),
            new PointState(),        new DitheringState(),        new TriangleOffsetState(), new StencilBufferState(),
            new DepthBufferState(),  new ShadingState(),          new FillingState(),        new FogState(),
            new CullingState(),      new AlphaTestingState(),     new AlphaBlendingState(),  new ScissorState(),
            new ColorMaskState(),    new CurrentColorState()};
}

// The dynamic class of a state, for comparisons (typeid of a dereferenced call would evaluate the call inside typeid).
template <class T>
std::type_index DynamicType(const T& object)
{
    // For a polymorphic T, typeid looks through the reference to the most derived class, so a
    // Material passed as a State gives Material; for a non-polymorphic T it gives just T.
    return std::type_index(typeid(object));
}

}  // namespace RendererTest
