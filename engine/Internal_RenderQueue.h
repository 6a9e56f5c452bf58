#pragma once

// The hand-over point between the scene graph and the renderer. While one viewport is traversed, drawables queue
// render items and the viewport its background; the queue routes items into the opaque, transparent and HUD lists,
// gives sprite quads and particles its shared effects and unit quad, and on Flush draws, in order: backgrounds, opaque
// items grouped by effect, mesh and part, transparent items far to near, and in the last viewport only the HUD items
// under a pixel camera. Clear then empties the lists for the next viewport. Independently, the GUI queues screen
// objects that DrawScreenObjects draws once per frame over the whole window.
//
// Lists keep their capacity across Clear, so steady frames allocate nothing for them. Equal sort keys keep the order
// of queueing, so overlapping sprites of one depth follow scene order.

#include "core/Core_DynamicArray.h"
#include "core/Core_Ptr.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_TextRenderContext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Renderer {
class Effect;
class IRenderer;
class ITexture;
class ParticleEffect;
}  // namespace Renderer

namespace Engine {

class Mesh;
class ScreenObject;

class RenderQueue {
public:
    template <class T>
    using List = Core::DynamicArray<T, Core::PoolStorage>;

    // Builds the shared effects and the unit quad and becomes the current queue.
    RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;
    // Stops being the current queue if it is.
    ~RenderQueue();

    // The most recently constructed queue still alive; null when there is none.
    [[nodiscard]] static RenderQueue* GetCurrent();

    // The renderer to draw with; not owned. Without one, Flush and the passes draw nothing.
    void SetRenderer(Renderer::IRenderer* newRenderer) { renderer = newRenderer; }
    [[nodiscard]] Renderer::IRenderer* GetRenderer() const { return renderer; }
    // The camera of the viewport being drawn; kept, not read by the passes.
    void SetCamera(const Core::Ptr<Core::Object>& newCamera);
    [[nodiscard]] const Core::Ptr<Core::Object>& GetCamera() const { return camera; }
    // Whether sprites may take the drawing shortcuts that leave every pixel the same (on by default); off draws
    // every sprite under the plain sprite effect, for comparing the two.
    void SetShortcuts(bool enabled) { shortcuts = enabled; }
    // How many sprites were drawn, since the queue was made, with each shortcut: the base level alone (magnified),
    // blending and the alpha test off (opaque), the texture replacing the colour instead of modulating it (white),
    // the depth test off (nothing drawn could fail it); and with the first two together. Hidden sprites, which
    // later opaque sprites overwrite wholly, were not drawn at all; clipped ones were drawn within the box of
    // their pixels that no later opaque sprite overwrites. Trimmed ones were drawn within the box of the pixels
    // where their texture can show anything, or not at all where that box lies outside what can be drawn.
    struct ShortcutCounts {
        uint64_t baseLevel = 0;
        uint64_t opaque = 0;
        uint64_t both = 0;
        uint64_t unmodulated = 0;
        uint64_t depthFree = 0;
        uint64_t hidden = 0;
        uint64_t clipped = 0;
        uint64_t trimmed = 0;
    };
    [[nodiscard]] const ShortcutCounts& GetShortcutCounts() const { return shortcutCounts; }

    // Routes a copy of the item (or drops it); may replace the caller's effect and mesh with the shared ones.
    void AddItem(RenderItem& item);
    // Gives the context the background effect and queues a copy; a context without a texture is ignored.
    void AddBackground(TextRenderContext& context);
    // Queues the object when it has an effect.
    void AddScreenObject(const Core::Ptr<ScreenObject>& object);
    // Drops the queued screen objects without drawing them.
    void ClearScreenObjects();

    // Draws the lists of the current viewport: backgrounds, opaque, transparent, and HUD in the last viewport.
    void Flush();
    // Empties the opaque, transparent and background lists, and the HUD list in the last viewport.
    void Clear();

    // The passes. Each leaves the renderer's view and projection matrices, viewport and scissor as it found them.
    void DrawBackgrounds();
    void DrawItems(List<RenderItem>& items);
    void DrawHUD();
    // Draws the queued screen objects by depth over the whole window, then drops them.
    void DrawScreenObjects();

    [[nodiscard]] const List<RenderItem>& GetOpaqueItems() const { return opaqueItems; }
    [[nodiscard]] const List<RenderItem>& GetTransparentItems() const { return transparentItems; }
    [[nodiscard]] const List<RenderItem>& GetHUDItems() const { return hudItems; }
    [[nodiscard]] const List<TextRenderContext>& GetBackgrounds() const { return backgrounds; }
    [[nodiscard]] const List<Core::Ptr<ScreenObject>>& GetScreenObjects() const { return screenObjects; }

    [[nodiscard]] const Core::Ptr<Renderer::Effect>& GetLineEffect() const { return lineEffect; }
    [[nodiscard]] const Core::Ptr<Renderer::Effect>& GetPointEffect() const { return pointEffect; }
    [[nodiscard]] const Core::Ptr<Renderer::Effect>& GetSpriteEffect() const { return spriteEffect; }
    [[nodiscard]] const Core::Ptr<Renderer::Effect>& GetBackgroundEffect() const { return backgroundEffect; }
    [[nodiscard]] const Core::Ptr<Renderer::ParticleEffect>& GetParticleEffect() const { return particleEffect; }
    [[nodiscard]] const Core::Ptr<Mesh>& GetQuadMesh() const { return quadMesh; }

    // Opaque order: by effect, then mesh (none first, then by identity), then part as unsigned. Depth order: the
    // depth of every item set to its world z, then ascending (NaN last). Equal keys keep their queueing order. Both
    // sort small (key, index) records in scratch storage whose capacity is kept, then move each item once.
    void SortOpaque(List<RenderItem>& items);
    void SortByDepth(List<RenderItem>& items);

private:
    struct OpaqueKey {
        uintptr_t effect;
        uintptr_t mesh;
        uint32_t part;
        uint32_t index;  // queueing position: the last key, so equal items keep their order
    };

    void BuildQuadMesh();
    // What an item is drawn under: the effect in use (the line or point effect for those primitives, else its own;
    // null when it cannot be drawn) and the texture in that effect's slot. Shared unless it is a particle item.
    struct Bracket {
        Renderer::Effect* effect = nullptr;
        Renderer::ITexture* texture = nullptr;
        bool shared = false;
    };
    [[nodiscard]] Bracket BracketOf(const RenderItem& item, Renderer::Effect* shortcut) const;
    // The sprite effect an item may be drawn under instead of the plain one without changing a pixel: sampling
    // the base level alone where the quad can only be magnified; blending and the alpha test off where the
    // texture is opaque and drawn at full opacity; the texture replacing a white colour; the depth test off where
    // the depth buffer holds its clear value under every pixel a draw can reach and the quad lies nearer. Null
    // when the plain one is due.
    [[nodiscard]] Renderer::Effect* SpriteShortcut(int variant);
    // Lets go of the textures the last items left on the shared effects (the sprite effect, its variants and the
    // particle effect).
    void ReleaseSharedTextures();
    // The shortcut bits (Shortcut...) the item may take; 0 for items that are not plain sprites.
    [[nodiscard]] int ShortcutBits(const RenderItem& item) const;
    // Marks in hidden the sprites of a list of sprites alone whose every pixel a later sprite overwrites
    // unconditionally (opaque, no depth test, an unrotated rectangle); such a sprite leaves no trace. Gives others
    // a clip box in clipBoxes where only part of them stays uncovered.
    void FindHiddenSprites(const List<RenderItem>& items);
    // A window box, as a scissor box, outside which the item's quad changes no pixel: where its texture
    // coordinates cannot reach a texel with alpha above 0, the sprite effect's alpha test discards every
    // fragment. Only for sprites sampling the base level alone (variant bits as ShortcutBits gives them) whose
    // texture knows its texels. Inactive when none is found, or when it spares too few pixels to pay for a scissor
    // change of its own (unless the item is scissored already); active and empty when nothing can be drawn.
    struct ClipBox {
        int32_t x = 0, y = 0, width = 0, height = 0;
        bool active = false;
        [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0; }
        // The part of this box inside the other (active, perhaps empty).
        [[nodiscard]] ClipBox Within(const ClipBox& other) const
        {
            ClipBox box;
            box.active = true;
            box.x = std::max(x, other.x);
            box.y = std::max(y, other.y);
            box.width = std::min(x + width, other.x + other.width) - box.x;
            box.height = std::min(y + height, other.y + other.height) - box.y;
            return box;
        }
    };
    [[nodiscard]] ClipBox VisibleClip(const RenderItem& item, int variant, bool scissoring) const;
    // Whether every fragment of the item's unit quad passes the sprite effect's depth test.
    [[nodiscard]] bool PassesEveryDepthTest(const RenderItem& item) const;
    // Takes the renderer's projection, view and viewport, which map the items of the next list to the window.
    void TakeWindowMapping();
    // Hands the item's arrays (unless its mesh's are already applied), colour and matrices to the renderer and
    // draws; applied is the mesh whose arrays the renderer holds.
    void DrawGeometry(RenderItem& item, Mesh*& applied);
    // Takes the applied mesh's arrays back from the renderer.
    void ReleaseMesh(Mesh*& applied);
    // Moves the entries so that position k receives the one that was at order[k]; order is used up. Follows each
    // cycle of the permutation, so every entry moves once and only one is held aside.
    template <class T>
    void Permute(List<T>& entries)
    {
        const std::size_t count = order.size();
        for (std::size_t start = 0; start < count; ++start) {
            if (order[start] == start)
                continue;
            T held = std::move(entries[start]);
            std::size_t position = start;
            for (;;) {
                const std::size_t source = order[position];
                order[position] = static_cast<uint32_t>(position);
                if (source == start) {
                    entries[position] = std::move(held);
                    break;
                }
                entries[position] = std::move(entries[source]);
                position = source;
            }
        }
    }

    Renderer::IRenderer* renderer = nullptr;
    bool shortcuts = true;
    ShortcutCounts shortcutCounts;
    Core::Ptr<Core::Object> camera;
    List<RenderItem> opaqueItems;
    List<RenderItem> hudItems;
    List<RenderItem> transparentItems;
    List<TextRenderContext> backgrounds;
    List<Core::Ptr<ScreenObject>> screenObjects;
    Core::Ptr<Renderer::Effect> lineEffect;
    Core::Ptr<Renderer::Effect> pointEffect;
    Core::Ptr<Renderer::Effect> spriteEffect;
    Core::Ptr<Renderer::Effect> backgroundEffect;
    Core::Ptr<Renderer::ParticleEffect> particleEffect;
    Core::Ptr<Mesh> quadMesh;
    // The sprite effect's variants, indexed by their shortcut bits, each made at its first use.
    static constexpr int ShortcutBaseLevel = 1;
    static constexpr int ShortcutOpaque = 2;
    static constexpr int ShortcutUnmodulated = 4;
    static constexpr int ShortcutDepthFree = 8;
    static constexpr int ShortcutVariants = 16;
    Core::Ptr<Renderer::Effect> spriteShortcuts[ShortcutVariants];
    // Projection × view, half the viewport's size and its depth range, taken when a list's drawing starts.
    Math::Matrix4x4 windowClip;
    float halfViewportWidth = 0.0f;
    float halfViewportHeight = 0.0f;
    float nearDepth = 0.0f;
    float farDepth = 1.0f;
    int32_t viewportX = 0;
    int32_t viewportY = 0;
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    // The window region a list's fragments can reach: the viewport, within the scissor box when scissoring.
    int64_t regionLeft = 0;
    int64_t regionBottom = 0;
    int64_t regionRight = 0;
    int64_t regionTop = 0;
    // FindHiddenSprites' verdicts and clip boxes by list position, and its grid of window cells some sprite still to
    // come overwrites wholly; all kept across lists.
    std::vector<uint8_t> hidden;
    std::vector<ClipBox> clipBoxes;
    std::vector<uint8_t> coveredCells;
    // Sort scratch, grown to the largest list seen and never shrunk.
    std::vector<OpaqueKey> opaqueKeys;
    std::vector<uint64_t> depthKeys;  // ordered depth bits << 32 | queueing position
    std::vector<uint32_t> order;
};

}  // namespace Engine
