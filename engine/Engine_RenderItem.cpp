/*
 * Sets a render item's defaults and defines its copying, moving and destruction here, where the
 * types its smart pointers refer to are complete.
 */
#include "engine/Engine_RenderItem.h"

#include "engine/Engine_Mesh.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_RenderCodes.h"

namespace Engine {

// The values set here have no default in the header, so another constructor would have to set them
// too.
RenderItem::RenderItem()
    : color(1.0f, 1.0f, 1.0f, 1.0f), primitiveType(Renderer::PrimitiveTriangles),
      blendSource(Renderer::BlendSourceAlpha), blendDestination(Renderer::BlendOneMinusSourceAlpha)
{}

RenderItem::RenderItem(const RenderItem& other) = default;
RenderItem::RenderItem(RenderItem&& other) noexcept = default;
RenderItem& RenderItem::operator=(const RenderItem& other) = default;
RenderItem& RenderItem::operator=(RenderItem&& other) noexcept = default;
RenderItem::~RenderItem() = default;

}  // namespace Engine
