#include "engine/Internal_RenderQueue.h"

#include "engine/Engine_Mesh.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_ScreenObject.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector3D.h"
#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_ColorMaskState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_ParticleEffect.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_PredefinedEffects.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_StencilBufferState.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureUnit0State.h"
#include "renderer/Renderer_TriangleOffsetState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace Engine {

namespace {

RenderQueue* currentQueue = nullptr;

// The HUD camera: a 45 degree vertical field of view placed so that one unit at z = 0 is one pixel.
constexpr float HudFieldOfViewDegrees = 45.0f;
constexpr double HudHalfFieldOfViewRadians = 22.5 * 3.14159265358979323846 / 180.0;
constexpr float HudNear = 1.0f;
constexpr float HudFar = 10000.0f;
constexpr float FullDepthNear = 0.0f;
constexpr float FullDepthFar = 1.0f;

constexpr int32_t TechniqueIndex = 0;
constexpr int32_t PassIndex = 0;
constexpr int32_t TextureUnit = 0;
constexpr int32_t EffectTextureSlot = 1;  // the effect slot the item pass binds to texture unit 0

// The unit quad: two counter-clockwise triangles over the square of side 1 centred on the origin, v = 0 along the
// bottom edge.
constexpr int32_t QuadVertexCount = 6;
const Math::Vector3D QuadPositions[QuadVertexCount] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
                                                       {0.5f, 0.5f, 0.0f},   {-0.5f, 0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}};
const Math::Vector2D QuadTexCoords[QuadVertexCount] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f},
                                                       {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};

// The state a screen object is drawn under: its effect's first technique and pass, and its texture.
struct Binding {
    Core::Ptr<Renderer::ITexture> texture;
    Core::Ptr<Renderer::Technique> technique;
    Core::Ptr<Renderer::Pass> pass;
};

Binding BindingOf(const ScreenObject& object)
{
    Binding binding;
    binding.texture = object.GetTexture();
    const Core::Ptr<Renderer::Effect> effect = object.GetEffect();
    if (effect)
        binding.technique = effect->GetTechnique(TechniqueIndex);
    if (binding.technique)
        binding.pass = binding.technique->GetPass(PassIndex);
    return binding;
}

void ResetScreenArrays(Renderer::IRenderer& renderer)
{
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray16(nullptr);
    renderer.SetTexCoordArray(TextureUnit, nullptr);
}

// Matrices, arrays and colour of a screen object, its indexed draw, then no array left pointing into it.
void DrawScreenGeometry(Renderer::IRenderer& renderer, const ScreenObject& object, const Math::Matrix4x4& world,
                        int32_t primitiveType)
{
    renderer.SetWorldMatrix(world);
    renderer.SetTextureMatrix(TextureUnit, object.GetTextureMatrix());
    ResetScreenArrays(renderer);
    renderer.SetVertexArray(object.GetVertices());
    renderer.SetIndexArray16(object.GetIndices());
    renderer.SetTexCoordArray(TextureUnit, object.GetTexCoords());
    renderer.SetColor(object.GetColor());
    renderer.SetPrimitiveType(primitiveType);
    const int32_t indexCount = object.GetIndexCount();
    if (indexCount > 0)
        renderer.DrawRange(0, indexCount - 1);
    ResetScreenArrays(renderer);
}

// What a pass over the whole window saves and restores: scissor, viewport, view and projection.
struct WindowState {
    Renderer::ScissorState scissor;
    Renderer::ViewportRecord viewport;
    Math::Matrix4x4 view;
    Math::Matrix4x4 projection;
};

// Saves the window state and binds the whole window (w × h) with a disabled scissor.
WindowState BindWholeWindow(Renderer::IRenderer& renderer, int32_t width, int32_t height)
{
    WindowState saved;
    renderer.GetScissorState(saved.scissor);
    Renderer::ScissorState whole;
    whole.x = 0;
    whole.y = 0;
    whole.width = width;
    whole.height = height;
    whole.enabled = false;
    renderer.SetScissorState(whole);
    saved.viewport = renderer.GetViewport();
    renderer.SetViewport(0, 0, width, height, FullDepthNear, FullDepthFar);
    saved.view = renderer.GetViewMatrix();
    saved.projection = renderer.GetProjectionMatrix();
    return saved;
}

void RestoreWindow(Renderer::IRenderer& renderer, const WindowState& saved)
{
    renderer.SetViewMatrix(saved.view);
    renderer.SetProjectionMatrix(saved.projection);
    const Renderer::ViewportRecord& v = saved.viewport;
    renderer.SetViewport(v.x, v.y, v.width, v.height, v.nearDepth, v.farDepth);
    renderer.SetScissorState(saved.scissor);
}

// A variant of the sprite effect: a deep copy whose texture unit samples the base level alone, whose blending and
// alpha test are off, whose texture replaces the colour, or whose depth test is off.
Core::Ptr<Renderer::Effect> SpriteVariant(const Renderer::Effect& sprite, bool baseLevelOnly, bool opaque,
                                          bool unmodulated, bool depthFree)
{
    Core::Ptr<Renderer::Effect> variant(sprite.Clone());
    const Core::Ptr<Renderer::Technique> technique = variant->GetTechnique(TechniqueIndex);
    const Core::Ptr<Renderer::Pass> pass = technique ? technique->GetPass(PassIndex) : nullptr;
    for (int32_t i = 0; pass && i < pass->GetStateCount(); ++i) {
        Renderer::State* state = pass->GetState(i).Get();
        if (auto* unit = dynamic_cast<Renderer::TextureUnit0State*>(state)) {
            unit->baseLevelOnly = baseLevelOnly;
            if (unmodulated)
                unit->environmentMode = Renderer::TextureEnvironmentReplace;
        } else if (auto* blending = dynamic_cast<Renderer::AlphaBlendingState*>(state)) {
            blending->enabled = blending->enabled && !opaque;
        } else if (auto* alphaTest = dynamic_cast<Renderer::AlphaTestingState*>(state)) {
            alphaTest->enabled = alphaTest->enabled && !opaque;
        } else if (auto* depth = dynamic_cast<Renderer::DepthBufferState*>(state)) {
            depth->test = depth->test && !depthFree;
        }
    }
    return variant;
}

// Pixels per texel that still count as magnification: GL's level of detail there is below 0.0015, where no
// sampler blends in the next level.
constexpr double MagnificationFloor = 0.999;

// Whether every texel of the item's unit quad covers at least a pixel along both window axes, so the minification
// filter never applies. Holds only for an unrotated scale and translation with the same depth across the quad, and
// a texture transform that is an unrotated scale and translation too. Matrices are column-major: row r, column c
// is m[4c + r].
bool OnlyMagnified(const RenderItem& item, const Math::Matrix4x4& clip, float halfWidth, float halfHeight,
                   int32_t storedWidth, int32_t storedHeight)
{
    const Math::Matrix4x4 toClip = clip * item.worldMatrix;
    const float* m = toClip.m;
    const float* t = item.textureMatrix.m;
    if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || !(m[15] > 0.0f))
        return false;
    if (t[1] != 0.0f || t[4] != 0.0f || t[3] != 0.0f || t[7] != 0.0f || t[15] != 1.0f)
        return false;
    // Along each axis, per unit of the quad: pixels covered and texels crossed.
    const double pixelsX = std::fabs(double(m[0]) / m[15] * halfWidth);
    const double pixelsY = std::fabs(double(m[5]) / m[15] * halfHeight);
    const double texelsX = std::fabs(double(t[0]) * storedWidth);
    const double texelsY = std::fabs(double(t[5]) * storedHeight);
    return texelsX > 0.0 && texelsY > 0.0 && pixelsX >= texelsX * MagnificationFloor &&
           pixelsY >= texelsY * MagnificationFloor;
}

uintptr_t Identity(const void* object)
{
    return reinterpret_cast<uintptr_t>(object);
}

// The bits of a depth as an unsigned number in the depths' order: negative values reversed below the positive
// ones, both zeros as one, NaN above every number.
uint32_t OrderedDepthBits(float depth)
{
    if (depth == 0.0f)
        depth = 0.0f;
    if (std::isnan(depth))
        return UINT32_MAX;
    uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

}  // namespace

RenderQueue::RenderQueue()
{
    currentQueue = this;
    lineEffect = Renderer::CreateLineEffect();
    pointEffect = Renderer::CreatePointEffect();
    spriteEffect = Renderer::CreateSpriteEffect();
    backgroundEffect = Renderer::CreateBackgroundEffect();
    particleEffect = Renderer::CreateParticleEffect();
    BuildQuadMesh();
}

RenderQueue::~RenderQueue()
{
    quadMesh.Reset();
    for (Core::Ptr<Renderer::Effect>& variant : spriteShortcuts)
        variant.Reset();
    lineEffect.Reset();
    pointEffect.Reset();
    spriteEffect.Reset();
    backgroundEffect.Reset();
    particleEffect.Reset();
    opaqueItems.Tidy();
    hudItems.Tidy();
    transparentItems.Tidy();
    backgrounds.Tidy();
    screenObjects.Tidy();
    camera.Reset();
    if (currentQueue == this)
        currentQueue = nullptr;
}

RenderQueue* RenderQueue::GetCurrent()
{
    return currentQueue;
}

void RenderQueue::BuildQuadMesh()
{
    quadMesh = new Mesh();
    quadMesh->AddPart(MeshPart{0, QuadVertexCount - 1, -1, true});
    for (const Math::Vector3D& position : QuadPositions)
        quadMesh->AddVertex(position);
    for (int32_t i = 0; i < QuadVertexCount; ++i)
        quadMesh->AddIndex(i);
    for (const Math::Vector2D& coordinate : QuadTexCoords)
        quadMesh->AddTexCoord(coordinate);
}

void RenderQueue::SetCamera(const Core::Ptr<Core::Object>& newCamera)
{
    camera = newCamera;
}

void RenderQueue::AddItem(RenderItem& item)
{
    const bool lastViewport = SceneGraph::IsLastViewport();
    if (item.spriteQuad) {
        item.effect = spriteEffect;
        item.mesh = quadMesh;
        if (!item.hud)
            transparentItems.push_back(item);
        else if (lastViewport)
            hudItems.push_back(item);
        return;
    }
    if (item.hud) {
        if (!lastViewport)
            return;
        if (item.particle)
            item.effect = particleEffect.Get();
        hudItems.push_back(item);
        return;
    }
    // Judged on the effect the item arrived with, before a particle's is replaced.
    const bool blended = item.effect && item.effect->transparent;
    if (item.mesh) {
        if (item.particle)
            item.effect = particleEffect.Get();
        const MeshPart* part = item.mesh->GetPart(item.meshPart);
        if (part == nullptr)
            return;  // names no part of its mesh: nothing could be drawn
        if (!part->transparent && !blended)
            opaqueItems.push_back(item);
        else
            transparentItems.push_back(item);
        return;
    }
    if (item.primitiveType == Renderer::PrimitivePoints || item.primitiveType == Renderer::PrimitiveLines)
        transparentItems.push_back(item);
}

void RenderQueue::AddBackground(TextRenderContext& context)
{
    if (!context.GetTexture())
        return;
    context.SetEffect(backgroundEffect.Get());
    backgrounds.push_back(context);
}

void RenderQueue::AddScreenObject(const Core::Ptr<ScreenObject>& object)
{
    if (object && object->HasEffect())
        screenObjects.push_back(object);
}

void RenderQueue::ClearScreenObjects()
{
    screenObjects.clear();
}

void RenderQueue::SortOpaque(List<RenderItem>& items)
{
    const std::size_t count = items.size();
    opaqueKeys.clear();
    opaqueKeys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const RenderItem& item = items[i];
        // Null pointers have identity 0 and so come first.
        opaqueKeys.push_back(OpaqueKey{Identity(item.effect.Get()), Identity(item.mesh.Get()),
                                       static_cast<uint32_t>(item.meshPart), static_cast<uint32_t>(i)});
    }
    std::sort(opaqueKeys.begin(), opaqueKeys.end(), [](const OpaqueKey& a, const OpaqueKey& b) {
        if (a.effect != b.effect)
            return a.effect < b.effect;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.part != b.part)
            return a.part < b.part;
        return a.index < b.index;
    });
    order.clear();
    order.reserve(count);
    for (const OpaqueKey& key : opaqueKeys)
        order.push_back(key.index);
    Permute(items);
}

void RenderQueue::SortByDepth(List<RenderItem>& items)
{
    const std::size_t count = items.size();
    depthKeys.clear();
    depthKeys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        RenderItem& item = items[i];
        item.depth = item.GetWorldZ();
        depthKeys.push_back(static_cast<uint64_t>(OrderedDepthBits(item.depth)) << 32 | static_cast<uint32_t>(i));
    }
    // One integer per item: depth first, queueing position second, so the order is total and repeatable.
    std::sort(depthKeys.begin(), depthKeys.end());
    order.clear();
    order.reserve(count);
    for (uint64_t key : depthKeys)
        order.push_back(static_cast<uint32_t>(key));
    Permute(items);
}

void RenderQueue::Flush()
{
    if (renderer == nullptr)
        return;
    DrawBackgrounds();
    SortOpaque(opaqueItems);
    DrawItems(opaqueItems);
    SortByDepth(transparentItems);
    DrawItems(transparentItems);
    if (SceneGraph::IsLastViewport())
        DrawHUD();
}

void RenderQueue::Clear()
{
    opaqueItems.clear();
    transparentItems.clear();
    backgrounds.clear();
    if (SceneGraph::IsLastViewport())
        hudItems.clear();
}

void RenderQueue::DrawBackgrounds()
{
    if (renderer == nullptr)
        return;
    Renderer::IRenderer& r = *renderer;
    const Renderer::ViewportRecord viewport = r.GetViewport();
    const Math::Matrix4x4 savedView = r.GetViewMatrix();
    const Math::Matrix4x4 savedProjection = r.GetProjectionMatrix();
    r.SetViewMatrix(Math::IdentityMatrix());
    // An empty viewport has no pixels, and its projection would divide by zero.
    const bool drawable = viewport.width > 0 && viewport.height > 0;
    if (drawable) {
        const float left = static_cast<float>(viewport.x);
        const float bottom = static_cast<float>(viewport.y);
        r.SetProjectionMatrix(Math::OrthographicMatrix(left, left + static_cast<float>(viewport.width), bottom,
                                                       bottom + static_cast<float>(viewport.height)));
    }
    const std::size_t count = drawable ? backgrounds.size() : 0;
    Binding previous;
    Binding current = count > 0 ? BindingOf(backgrounds[0]) : Binding();
    for (std::size_t i = 0; i < count; ++i) {
        const Binding next = i + 1 < count ? BindingOf(backgrounds[i + 1]) : Binding();
        if (current.texture && current.texture != previous.texture)
            r.SetTexture(TextureUnit, current.texture.Get());
        if (current.technique && current.technique != previous.technique)
            current.technique->SaveStates(r);
        if (current.pass && current.pass != previous.pass)
            current.pass->Apply(r);
        // Backgrounds are always two triangles, whatever the context says.
        DrawScreenGeometry(r, backgrounds[i], backgrounds[i].GetWorldMatrix(), Renderer::PrimitiveTriangles);
        if (current.technique && current.technique != next.technique)
            current.technique->RestoreStates(r);
        if (current.texture && current.texture != next.texture)
            r.SetTexture(TextureUnit, nullptr);
        previous = current;
        current = next;
    }
    r.SetTextureMatrix(TextureUnit, Math::IdentityMatrix());
    r.SetProjectionMatrix(savedProjection);
    r.SetViewMatrix(savedView);
}

// Consecutive items drawn with the same effect and texture share one bind, save, apply and restore, as runs of
// backgrounds do: the GL state each item is drawn under is the same, but toggling every state off and on again
// around every sprite cost the GL driver more than drawing the sprite. Particle items always open their own
// bracket, since each sets the shared particle effect's blend codes. A sprite that may take a shortcut (see
// SpriteShortcut) is drawn under that variant of the sprite effect instead.
void RenderQueue::DrawItems(List<RenderItem>& items)
{
    if (renderer == nullptr)
        return;
    Renderer::IRenderer& r = *renderer;
    Renderer::ITexture* bound = nullptr;
    Bracket open;
    Core::Ptr<Renderer::Technique> openTechnique;
    Mesh* applied = nullptr;  // the mesh whose arrays the renderer holds
    Renderer::ScissorState listScissor;
    bool clipping = false;  // a sprite's clip box is the scissor box instead of the list's
    if (shortcuts) {
        TakeWindowMapping();
        FindHiddenSprites(items);
        r.GetScissorState(listScissor);
    }
    for (std::size_t position = 0; position < items.size(); ++position) {
        RenderItem& item = items[position];
        if ((item.spriteQuad || item.particle) && item.effect)
            item.effect->SetTexture(EffectTextureSlot, item.texture.Get());
        if (shortcuts && hidden[position] != 0) {
            ++shortcutCounts.hidden;
            continue;
        }
        const int variant = shortcuts ? ShortcutBits(item) : 0;
        ClipBox clip = shortcuts ? clipBoxes[position] : ClipBox();
        if (clip.active)
            ++shortcutCounts.clipped;
        const ClipBox visible = shortcuts ? VisibleClip(item, variant, clip.active) : ClipBox();
        if (visible.active) {
            ++shortcutCounts.trimmed;
            clip = clip.active ? clip.Within(visible) : visible;
            if (clip.IsEmpty())
                continue;
        }
        Renderer::Effect* shortcut = SpriteShortcut(variant);
        if (shortcut != nullptr)
            shortcut->SetTexture(EffectTextureSlot, item.texture.Get());
        const Bracket bracket = BracketOf(item, shortcut);
        if (bracket.effect == nullptr)
            continue;
        const Core::Ptr<Renderer::Technique> technique = bracket.effect->GetTechnique(TechniqueIndex);
        const Core::Ptr<Renderer::Pass> pass = technique ? technique->GetPass(PassIndex) : nullptr;
        if (!pass)
            continue;  // no state to draw under; no producer queues such an item
        const bool continues = openTechnique && bracket.shared && open.shared && bracket.effect == open.effect &&
                               bracket.texture == open.texture;
        if (!continues) {
            ReleaseMesh(applied);
            if (openTechnique)
                openTechnique->RestoreStates(r);
            if (bracket.texture != bound) {
                r.SetTexture(TextureUnit, bracket.texture);
                bound = bracket.texture;
            }
            if (item.particle) {
                if (auto* particles = dynamic_cast<Renderer::ParticleEffect*>(bracket.effect)) {
                    particles->blendSource = item.blendSource;
                    particles->blendDestination = item.blendDestination;
                    particles->UpdateStates();
                }
            }
            technique->SaveStates(r);
            pass->Apply(r);
            openTechnique = technique;
            open = bracket;
        }
        if (clip.active) {
            Renderer::ScissorState box;
            box.x = clip.x;
            box.y = clip.y;
            box.width = clip.width;
            box.height = clip.height;
            box.enabled = true;
            r.SetScissorState(box);
            clipping = true;
        } else if (clipping) {
            r.SetScissorState(listScissor);
            clipping = false;
        }
        r.SetPrimitiveType(item.primitiveType);
        DrawGeometry(item, applied);
    }
    if (clipping)
        r.SetScissorState(listScissor);
    ReleaseMesh(applied);
    if (openTechnique)
        openTechnique->RestoreStates(r);
    if (bound != nullptr)
        r.SetTexture(TextureUnit, nullptr);
    ReleaseSharedTextures();
}

// Each item sets its texture on the shared effect before it is drawn, so the effects need none between lists.
// Kept, the last texture drawn under each would outlive every object that draws it: a level's backdrop, with its
// storage, would stay alive through the next levels until another sprite took its place.
void RenderQueue::ReleaseSharedTextures()
{
    if (spriteEffect)
        spriteEffect->SetTexture(EffectTextureSlot, nullptr);
    if (particleEffect)
        particleEffect->SetTexture(EffectTextureSlot, nullptr);
    for (const Core::Ptr<Renderer::Effect>& shortcut : spriteShortcuts)
        if (shortcut)
            shortcut->SetTexture(EffectTextureSlot, nullptr);
}

RenderQueue::Bracket RenderQueue::BracketOf(const RenderItem& item, Renderer::Effect* shortcut) const
{
    Bracket bracket;
    if (shortcut != nullptr)
        bracket.effect = shortcut;
    else if (item.primitiveType == Renderer::PrimitiveLines)
        bracket.effect = lineEffect.Get();
    else if (item.primitiveType == Renderer::PrimitivePoints)
        bracket.effect = pointEffect.Get();
    else
        bracket.effect = item.effect.Get();
    if (bracket.effect != nullptr)
        bracket.texture = bracket.effect->GetTexture(EffectTextureSlot).Get();
    bracket.shared = !item.particle;
    return bracket;
}

void RenderQueue::TakeWindowMapping()
{
    const Renderer::ViewportRecord viewport = renderer->GetViewport();
    windowClip = renderer->GetProjectionMatrix() * renderer->GetViewMatrix();
    halfViewportWidth = 0.5f * static_cast<float>(viewport.width);
    halfViewportHeight = 0.5f * static_cast<float>(viewport.height);
    nearDepth = viewport.nearDepth;
    farDepth = viewport.farDepth;
    viewportX = viewport.x;
    viewportY = viewport.y;
    viewportWidth = viewport.width;
    viewportHeight = viewport.height;
    regionLeft = viewportX;
    regionBottom = viewportY;
    regionRight = int64_t(viewportX) + viewportWidth;
    regionTop = int64_t(viewportY) + viewportHeight;
    Renderer::ScissorState scissor;
    renderer->GetScissorState(scissor);
    if (scissor.enabled) {
        regionLeft = std::max<int64_t>(regionLeft, scissor.x);
        regionBottom = std::max<int64_t>(regionBottom, scissor.y);
        regionRight = std::min<int64_t>(regionRight, int64_t(scissor.x) + scissor.width);
        regionTop = std::min<int64_t>(regionTop, int64_t(scissor.y) + scissor.height);
    }
}

int RenderQueue::ShortcutBits(const RenderItem& item) const
{
    if (!item.spriteQuad || item.effect.Get() != spriteEffect.Get() || !item.texture)
        return 0;
    const Renderer::ITexture& texture = *item.texture;
    int variant = 0;
    if (texture.IsMipmapped() && OnlyMagnified(item, windowClip, halfViewportWidth, halfViewportHeight,
                                               texture.GetStoredWidth(), texture.GetStoredHeight()))
        variant |= ShortcutBaseLevel;
    // Every sample has alpha 1 and the colour's alpha is 1: blending would write the source unchanged, and the
    // alpha test (alpha not 0) passes every fragment.
    if (texture.IsOpaque() && item.color.a == 1.0f)
        variant |= ShortcutOpaque;
    // Modulating by 1 leaves every component as the texture gives it.
    if (item.color.r == 1.0f && item.color.g == 1.0f && item.color.b == 1.0f && item.color.a == 1.0f)
        variant |= ShortcutUnmodulated;
    if (PassesEveryDepthTest(item))
        variant |= ShortcutDepthFree;
    return variant;
}

Renderer::Effect* RenderQueue::SpriteShortcut(int variant)
{
    if (!shortcuts || variant == 0)
        return nullptr;
    if ((variant & ShortcutBaseLevel) != 0)
        ++shortcutCounts.baseLevel;
    if ((variant & ShortcutOpaque) != 0)
        ++shortcutCounts.opaque;
    if ((variant & (ShortcutBaseLevel | ShortcutOpaque)) == (ShortcutBaseLevel | ShortcutOpaque))
        ++shortcutCounts.both;
    if ((variant & ShortcutUnmodulated) != 0)
        ++shortcutCounts.unmodulated;
    if ((variant & ShortcutDepthFree) != 0)
        ++shortcutCounts.depthFree;
    Core::Ptr<Renderer::Effect>& effect = spriteShortcuts[variant];
    if (!effect)
        effect = SpriteVariant(*spriteEffect, (variant & ShortcutBaseLevel) != 0, (variant & ShortcutOpaque) != 0,
                               (variant & ShortcutUnmodulated) != 0, (variant & ShortcutDepthFree) != 0);
    return effect.Get();
}

namespace {

// Window cells of CellPixels × CellPixels pixels, from the viewport's corner.
constexpr int CellPixels = 8;

// The window rectangle of an item's unit quad: its corners' bounds; false where a corner lies behind the eye.
// Axis-aligned tells whether the quad is an unrotated rectangle of constant depth, whose bounds are its edges.
struct WindowBounds {
    double left, bottom, right, top;
    bool axisAligned;
};

// A rectangle of the unit quad, in its own coordinates.
struct QuadRectangle {
    double left = -0.5, bottom = -0.5, right = 0.5, top = 0.5;
};

bool BoundsOf(const Math::Matrix4x4& toClip, double halfWidth, double halfHeight, double x0, double y0,
              WindowBounds& bounds, const QuadRectangle& part = QuadRectangle())
{
    const float* m = toClip.m;
    bounds = WindowBounds{1e300, 1e300, -1e300, -1e300, false};
    for (double x : {part.left, part.right}) {
        for (double y : {part.bottom, part.top}) {
            const double cx = double(m[0]) * x + double(m[4]) * y + double(m[12]);
            const double cy = double(m[1]) * x + double(m[5]) * y + double(m[13]);
            const double w = double(m[3]) * x + double(m[7]) * y + double(m[15]);
            if (!(w > 0.0) || !std::isfinite(cx) || !std::isfinite(cy))
                return false;
            const double wx = x0 + (cx / w + 1.0) * halfWidth;
            const double wy = y0 + (cy / w + 1.0) * halfHeight;
            bounds.left = std::min(bounds.left, wx);
            bounds.right = std::max(bounds.right, wx);
            bounds.bottom = std::min(bounds.bottom, wy);
            bounds.top = std::max(bounds.top, wy);
        }
    }
    bounds.axisAligned = m[1] == 0.0f && m[4] == 0.0f && m[3] == 0.0f && m[7] == 0.0f;
    return true;
}

}  // namespace

namespace {

// Margins of the visible box, far above the rounding of Mesa's interpolation (its texture coordinates are exact to
// about 1e-6 of a texel here, its vertices snap to 1/256 pixel) and of the matrices here: what a coordinate may stray
// from the exact one, in texels and in pixels.
constexpr double TexelMargin = 0.125;
constexpr double PixelMargin = 0.0625;

// Texture coordinates along one axis of a sprite's quad run from offset to scale + offset in units of the stored
// size, as the quad coordinate q runs from 0 to 1. Linear filtering reads the two texels nearest a coordinate c
// (in texels): floor(c - 0.5) and the one after it, and with clamping to the edge an edge texel for any c beyond.
struct QuadAxis {
    double scale = 0.0;   // texels across the quad
    double offset = 0.0;  // texel coordinate at q = 0
    int32_t texels = 0;

    // The texels the quad can read, one more on each side (at least an edge texel); false when the numbers are
    // not usable.
    [[nodiscard]] bool Reached(int32_t& first, int32_t& end) const
    {
        const double low = std::min(offset, scale + offset);
        const double high = std::max(offset, scale + offset);
        if (!std::isfinite(low) || !std::isfinite(high) || texels <= 0)
            return false;
        first = int32_t(std::clamp(std::floor(low - 0.5) - 1.0, 0.0, double(texels - 1)));
        end = int32_t(std::clamp(std::floor(high + 0.5) + 2.0, 1.0, double(texels)));
        return true;
    }
    // The span of quad coordinates (centred, -0.5 to 0.5) whose coordinates can read a texel of [first, end):
    // those less than half a texel (and the margin) beyond them, and every coordinate past an edge texel of the
    // texture; clamped to the quad, empty when low > high.
    void Span(int32_t first, int32_t end, double& low, double& high) const
    {
        constexpr double Beyond = std::numeric_limits<double>::infinity();
        constexpr double Reach = 0.5 + TexelMargin;
        const double a = ((first == 0 ? -Beyond : double(first) - Reach) - offset) / scale;
        const double b = ((end == texels ? Beyond : double(end) + Reach) - offset) / scale;
        low = std::max(std::min(a, b), 0.0) - 0.5;
        high = std::min(std::max(a, b), 1.0) - 0.5;
    }
};

struct PixelRect {
    int64_t left, bottom, right, top;
    [[nodiscard]] int64_t Area() const { return right > left && top > bottom ? (right - left) * (top - bottom) : 0; }
};

// The pixels of the region whose centres (pixel x has its centre at x + 0.5) lie within the bounds or the margin.
PixelRect PixelsWithin(const WindowBounds& bounds, const PixelRect& region)
{
    constexpr double Limit = 1e12;
    const double firstColumn = std::ceil(bounds.left - 0.5 - PixelMargin);
    const double firstRow = std::ceil(bounds.bottom - 0.5 - PixelMargin);
    const double endColumn = std::floor(bounds.right - 0.5 + PixelMargin) + 1.0;
    const double endRow = std::floor(bounds.top - 0.5 + PixelMargin) + 1.0;
    return PixelRect{std::max(region.left, int64_t(std::max(firstColumn, -Limit))),
                     std::max(region.bottom, int64_t(std::max(firstRow, -Limit))),
                     std::min(region.right, int64_t(std::min(endColumn, Limit))),
                     std::min(region.top, int64_t(std::min(endRow, Limit)))};
}

}  // namespace

// The pixels whose centres lie within the window bounds of the visible part of the quad (and the margin). Any other
// fragment's texture coordinates lie too far from every visible texel for linear filtering to read one, so the
// sample's alpha is 0 and the alpha test discards it: the fragment changes nothing, whatever the blending.
RenderQueue::ClipBox RenderQueue::VisibleClip(const RenderItem& item, int variant, bool scissoring) const
{
    ClipBox clip;
    if (!item.spriteQuad || item.effect.Get() != spriteEffect.Get() || !item.texture ||
        (variant & ShortcutOpaque) != 0 || regionRight <= regionLeft || regionTop <= regionBottom)
        return clip;
    const Renderer::ITexture& texture = *item.texture;
    // Minification may read levels past 0, whose texels blur the base level's.
    if (texture.IsMipmapped() && (variant & ShortcutBaseLevel) == 0)
        return clip;
    const float* t = item.textureMatrix.m;
    if (t[1] != 0.0f || t[4] != 0.0f || t[3] != 0.0f || t[7] != 0.0f || t[15] != 1.0f || t[0] == 0.0f || t[5] == 0.0f)
        return clip;
    const int32_t storedWidth = texture.GetStoredWidth();
    const int32_t storedHeight = texture.GetStoredHeight();
    const QuadAxis across{double(t[0]) * storedWidth, double(t[12]) * storedWidth, storedWidth};
    const QuadAxis up{double(t[5]) * storedHeight, double(t[13]) * storedHeight, storedHeight};
    Renderer::TexelBox reached;
    Renderer::TexelBox visible;
    if (storedWidth <= 0 || storedHeight <= 0 || !across.Reached(reached.x0, reached.x1) ||
        !up.Reached(reached.y0, reached.y1) || !texture.FindVisibleBox(reached, visible))
        return clip;
    clip.active = true;
    if (visible.IsEmpty())
        return clip;
    QuadRectangle part;
    across.Span(visible.x0, visible.x1, part.left, part.right);
    up.Span(visible.y0, visible.y1, part.bottom, part.top);
    if (part.left > part.right || part.bottom > part.top)
        return clip;
    const Math::Matrix4x4 toClip = windowClip * item.worldMatrix;
    const double halfWidth = 0.5 * double(viewportWidth);
    const double halfHeight = 0.5 * double(viewportHeight);
    WindowBounds bounds{};
    WindowBounds whole{};
    if (!BoundsOf(toClip, halfWidth, halfHeight, double(viewportX), double(viewportY), bounds, part) ||
        !BoundsOf(toClip, halfWidth, halfHeight, double(viewportX), double(viewportY), whole)) {
        clip.active = false;
        return clip;
    }
    const PixelRect region{regionLeft, regionBottom, regionRight, regionTop};
    const PixelRect box = PixelsWithin(bounds, region);
    if (box.Area() == 0)
        return clip;
    // A scissor box of its own costs the driver about as much as shading a thousand fragments.
    constexpr int64_t MinSparedPixels = 1024;
    if (!scissoring && PixelsWithin(whole, region).Area() - box.Area() < MinSparedPixels) {
        clip.active = false;
        return clip;
    }
    clip.x = int32_t(box.left);
    clip.y = int32_t(box.bottom);
    clip.width = int32_t(box.right - box.left);
    clip.height = int32_t(box.top - box.bottom);
    return clip;
}

// A later sprite overwrites a pixel unconditionally when it draws blending off, alpha test off and depth test
// off, with every colour component written and no stencil test: the pixel then holds what that sprite (and what
// follows it) gives, whatever was drawn there before. Coverage is kept per window cell: a cell counts once it lies
// a pixel inside such a sprite's rectangle (the margin is far above rounding, so every pixel centre of the cell
// is in the rectangle and the rasterizer covers it). A sprite none of whose cells is left uncovered (its bounds
// one pixel wider, within the viewport and scissor box, where all its fragments land) is hidden; hidden sprites
// are not drawn, so they cover nothing. A sprite whose uncovered cells lie within a box well inside its bounds is
// drawn under that box as its scissor box; what it still writes, and so covers, is within the box or in covered
// cells. Only lists of plain sprites are searched: nothing else in the list can
// change the depth buffer or the state between them.
void RenderQueue::FindHiddenSprites(const List<RenderItem>& items)
{
    const std::size_t count = items.size();
    hidden.assign(count, 0);
    clipBoxes.assign(count, ClipBox());
    if (count < 2 || viewportWidth <= 0 || viewportHeight <= 0)
        return;
    for (const RenderItem& item : items)
        if (!item.spriteQuad || item.effect.Get() != spriteEffect.Get() || !item.texture)
            return;
    Renderer::ColorMaskState mask;
    renderer->GetColorMaskState(mask);
    Renderer::StencilBufferState stencil;
    renderer->GetStencilBufferState(stencil);
    if (!mask.red || !mask.green || !mask.blue || !mask.alpha || stencil.enabled)
        return;
    const int64_t left = regionLeft;
    const int64_t bottom = regionBottom;
    const int64_t right = regionRight;
    const int64_t top = regionTop;
    if (right <= left || top <= bottom)
        return;
    constexpr int64_t MaxCells = int64_t(1) << 20;
    const int64_t columns = (right - left + CellPixels - 1) / CellPixels;
    const int64_t rows = (top - bottom + CellPixels - 1) / CellPixels;
    if (columns * rows > MaxCells)
        return;
    coveredCells.assign(std::size_t(columns * rows), 0);
    const double halfWidth = 0.5 * double(viewportWidth);
    const double halfHeight = 0.5 * double(viewportHeight);
    const double regionLeft = double(left);
    const double regionBottom = double(bottom);
    for (std::size_t i = count; i-- > 0;) {
        const RenderItem& item = items[i];
        WindowBounds bounds{};
        if (!BoundsOf(windowClip * item.worldMatrix, halfWidth, halfHeight, double(viewportX), double(viewportY),
                      bounds))
            continue;
        // The cells the sprite's fragments can reach, from its bounds a pixel wider, clipped to the region.
        const double reachLeft = std::max(bounds.left - 1.0, regionLeft);
        const double reachBottom = std::max(bounds.bottom - 1.0, regionBottom);
        const double reachRight = std::min(bounds.right + 1.0, double(right));
        const double reachTop = std::min(bounds.top + 1.0, double(top));
        // The cells left uncovered, as a range of columns and rows; none leaves the sprite hidden.
        int64_t uncoveredLeft = columns, uncoveredRight = -1, uncoveredBottom = rows, uncoveredTop = -1;
        int64_t reachCells = 0;
        if (reachRight > reachLeft && reachTop > reachBottom) {
            const int64_t firstColumn = int64_t(std::floor((reachLeft - regionLeft) / CellPixels));
            const int64_t lastColumn =
                std::min(columns - 1, int64_t(std::floor((reachRight - regionLeft) / CellPixels)));
            const int64_t firstRow = int64_t(std::floor((reachBottom - regionBottom) / CellPixels));
            const int64_t lastRow = std::min(rows - 1, int64_t(std::floor((reachTop - regionBottom) / CellPixels)));
            reachCells = (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
            for (int64_t row = firstRow; row <= lastRow; ++row) {
                for (int64_t column = firstColumn; column <= lastColumn; ++column) {
                    if (coveredCells[std::size_t(row * columns + column)] != 0)
                        continue;
                    uncoveredLeft = std::min(uncoveredLeft, column);
                    uncoveredRight = std::max(uncoveredRight, column);
                    uncoveredBottom = std::min(uncoveredBottom, row);
                    uncoveredTop = std::max(uncoveredTop, row);
                }
            }
        }
        if (uncoveredRight < 0) {
            hidden[i] = 1;
            continue;
        }
        // Outside the uncovered cells' box every pixel is overwritten later: drawing within the box alone gives
        // the same picture, and pays off where it spares a quarter of the cells or more.
        const int64_t boxCells = (uncoveredRight - uncoveredLeft + 1) * (uncoveredTop - uncoveredBottom + 1);
        if (boxCells * 4 <= reachCells * 3) {
            ClipBox& box = clipBoxes[i];
            box.active = true;
            box.x = int32_t(left + uncoveredLeft * CellPixels);
            box.y = int32_t(bottom + uncoveredBottom * CellPixels);
            box.width = int32_t(std::min(right, left + (uncoveredRight + 1) * CellPixels) - box.x);
            box.height = int32_t(std::min(top, bottom + (uncoveredTop + 1) * CellPixels) - box.y);
        }
        constexpr int Overwrites = ShortcutOpaque | ShortcutDepthFree;
        if (!bounds.axisAligned || (ShortcutBits(item) & Overwrites) != Overwrites)
            continue;
        // Cells lying a pixel inside the rectangle.
        const double innerLeft = bounds.left + 1.0 - regionLeft;
        const double innerBottom = bounds.bottom + 1.0 - regionBottom;
        const double innerRight = bounds.right - 1.0 - regionLeft;
        const double innerTop = bounds.top - 1.0 - regionBottom;
        const int64_t firstColumn = std::max<int64_t>(0, int64_t(std::ceil(innerLeft / CellPixels)));
        const int64_t endColumn = std::min(columns, int64_t(std::floor(innerRight / CellPixels)));
        const int64_t firstRow = std::max<int64_t>(0, int64_t(std::ceil(innerBottom / CellPixels)));
        const int64_t endRow = std::min(rows, int64_t(std::floor(innerTop / CellPixels)));
        for (int64_t row = firstRow; row < endRow; ++row)
            for (int64_t column = firstColumn; column < endColumn; ++column)
                coveredCells[std::size_t(row * columns + column)] = 1;
    }
}

bool RenderQueue::PassesEveryDepthTest(const RenderItem& item) const
{
    // The sprite effect tests with "less"; the stored depth is the clear value wherever a fragment can land.
    float cleared = 0.0f;
    if (!renderer->GetClearedDepth(cleared))
        return false;
    Renderer::TriangleOffsetState offset;
    renderer->GetTriangleOffsetState(offset);
    if (offset.enabled)
        return false;
    const Math::Matrix4x4 toClip = windowClip * item.worldMatrix;
    const float* m = toClip.m;
    // Window depth is affine across the window within a triangle, and clipping only cuts a quad down, so no
    // fragment lies deeper than the deepest corner. The margin is far above float rounding and the depth
    // buffer's resolution (2^-24).
    constexpr double Margin = 1e-5;
    const double scale = 0.5 * (double(farDepth) - double(nearDepth));
    const double offsetDepth = 0.5 * (double(farDepth) + double(nearDepth));
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.5f, 0.5f}) {
            const double z = double(m[0 * 4 + 2]) * x + double(m[1 * 4 + 2]) * y + double(m[3 * 4 + 2]);
            const double w = double(m[0 * 4 + 3]) * x + double(m[1 * 4 + 3]) * y + double(m[3 * 4 + 3]);
            if (!(w > 0.0))
                return false;
            const double depth = z / w * scale + offsetDepth;
            if (!(depth <= double(cleared) - Margin))
                return false;
        }
    }
    return true;
}

// Within a bracket the arrays of a mesh stay with the renderer from one item to the next that draws the same mesh
// (every sprite draws the unit quad); they are taken back when another mesh, a mesh-less item or the bracket's
// end comes.
void RenderQueue::DrawGeometry(RenderItem& item, Mesh*& applied)
{
    Renderer::IRenderer& r = *renderer;
    const Core::Ptr<Renderer::IRenderer> reference(renderer);
    if (item.mesh) {
        if (item.mesh.Get() != applied) {
            ReleaseMesh(applied);
            item.mesh->Apply(reference);
            applied = item.mesh.Get();
        }
        r.SetPrimitiveType(item.mesh->GetPrimitiveType());
        r.SetColor(item.color);
        r.SetWorldMatrix(item.worldMatrix);
        r.SetTextureMatrix(TextureUnit, item.textureMatrix);
        item.mesh->DrawPart(reference, item.meshPart);
        return;
    }
    ReleaseMesh(applied);
    r.SetWorldMatrix(item.worldMatrix);
    r.SetVertexArray(item.vertices);
    r.SetColor(item.color);
    if (item.vertices != nullptr && item.vertexCount > 0)
        r.Draw(item.vertexCount);
    r.SetVertexArray(nullptr);
    r.SetColorArray(nullptr);
}

void RenderQueue::ReleaseMesh(Mesh*& applied)
{
    if (applied == nullptr)
        return;
    applied->Reset(Core::Ptr<Renderer::IRenderer>(renderer));
    applied = nullptr;
}

void RenderQueue::DrawHUD()
{
    if (renderer == nullptr)
        return;
    Renderer::IRenderer& r = *renderer;
    const Renderer::RendererSettings settings = r.GetSettings();
    const WindowState saved = BindWholeWindow(r, settings.width, settings.height);
    SortByDepth(hudItems);
    // A window without pixels has no aspect to build the camera from.
    if (settings.width > 0 && settings.height > 0) {
        const float width = static_cast<float>(settings.width);
        const float height = static_cast<float>(settings.height);
        const float distance = static_cast<float>(height / (2.0 * std::tan(HudHalfFieldOfViewRadians)));
        r.SetProjectionMatrix(Math::PerspectiveMatrix(HudFieldOfViewDegrees, width / height, HudNear, HudFar));
        r.SetViewMatrix(Math::TranslationMatrix(0.0f, 0.0f, -distance));
        DrawItems(hudItems);
    }
    RestoreWindow(r, saved);
}

void RenderQueue::DrawScreenObjects()
{
    // By depth, equal depths in queueing order, through the same kept scratch as the item lists.
    const std::size_t count = screenObjects.size();
    depthKeys.clear();
    depthKeys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint64_t depth = OrderedDepthBits(screenObjects[i]->GetDepth());
        depthKeys.push_back(depth << 32 | static_cast<uint32_t>(i));
    }
    std::sort(depthKeys.begin(), depthKeys.end());
    order.clear();
    order.reserve(count);
    for (uint64_t key : depthKeys)
        order.push_back(static_cast<uint32_t>(key));
    Permute(screenObjects);
    if (renderer != nullptr) {
        Renderer::IRenderer& r = *renderer;
        const Renderer::RendererSettings settings = r.GetSettings();
        const WindowState saved = BindWholeWindow(r, settings.width, settings.height);
        if (settings.width > 0 && settings.height > 0) {
            r.SetViewMatrix(Math::IdentityMatrix());
            r.SetProjectionMatrix(Math::OrthographicMatrix(0.0f, static_cast<float>(settings.width), 0.0f,
                                                           static_cast<float>(settings.height)));
            for (const Core::Ptr<ScreenObject>& object : screenObjects) {
                // Taken before the pre-draw, which may change the object.
                const Binding binding = BindingOf(*object);
                const Math::Matrix4x4 world = object->GetWorldMatrix();
                object->PreDraw();
                if (binding.texture)
                    r.SetTexture(TextureUnit, binding.texture.Get());
                if (binding.technique)
                    binding.technique->SaveStates(r);
                if (binding.pass)
                    binding.pass->Apply(r);
                DrawScreenGeometry(r, *object, world, object->GetPrimitiveType());
                if (binding.technique)
                    binding.technique->RestoreStates(r);
                if (binding.texture)
                    r.SetTexture(TextureUnit, nullptr);
            }
        }
        r.SetTextureMatrix(TextureUnit, Math::IdentityMatrix());
        RestoreWindow(r, saved);
    }
    screenObjects.clear();
}

}  // namespace Engine
