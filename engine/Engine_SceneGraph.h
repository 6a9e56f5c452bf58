#pragma once

// The root of the scene tree and the owner of the frame's render queue. Each frame the framework updates it once
// (UpdateScene), then for every viewport of the level writes the viewport count and index and calls Render with
// that viewport's camera: bind viewport and camera, let every visible drawable queue itself, clear the viewport,
// queue its background, draw and empty the queue, restore the renderer. The render queue accepts and draws HUD
// items only in the last viewport (index = count - 1).
//
// The most recently constructed scene graph (or the last one whose UpdateScene ran) is the current one; drawables
// read its frustum to cull themselves and the render queue its viewport counters. It stops being current when
// destroyed. The scene graph is never stored: its layers and objects are saved by the framework.

#include "core/Core_Ptr.h"
#include "engine/Engine_Group.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_Color.h"
#include "math/Math_Frustum.h"

#include <cstdint>

namespace Renderer {
class Effect;
class IRenderer;
}  // namespace Renderer

namespace Engine {

class Camera;
class Viewport;

class SceneGraph : public Group {
public:
    // The renderer is not owned; the application keeps it alive while the scene graph draws.
    explicit SceneGraph(Renderer::IRenderer* renderer);
    // The group copy (children cloned, told the new scene graph), the counters and the renderer; a queue of its own.
    SceneGraph(const SceneGraph& other);
    SceneGraph& operator=(const SceneGraph&) = delete;
    ~SceneGraph() override;

    SceneGraph* Clone() const override;
    // Writes nothing.
    void Save(Core::File& file) override;
    // A scene graph is never read back: fails the stream.
    bool Load(Core::File& file) override;
    int32_t GetNodeType() const override;
    // Callback, controllers, bounds moved by its own world matrix, then every child. It has no parent to merge into.
    void Update(float frameTime) override;
    // Queues the debug box of the bounds when they are shown.
    void Draw() override;

    // Nothing to prepare; kept for the frame's order of calls.
    virtual void Prepare();
    // Draws everything the current render queue holds, then empties it.
    virtual void FlushRenderQueue();
    // Makes this scene graph the current one, then updates the tree.
    virtual void UpdateScene(float frameTime);

    // Draws one viewport through the camera. Nothing is drawn, cleared or queued for a viewport without pixels,
    // without a camera or without a renderer.
    void Render(const Core::Ptr<Camera>& camera, const Core::Ptr<Viewport>& viewport);
    // Clears the whole window's colour buffer; the renderer's viewport and scissor are left as they were.
    void ClearWindow(const Math::Color& colour);

    void SetViewportCount(int32_t count) { viewportCount = count; }
    [[nodiscard]] int32_t GetViewportCount() const { return viewportCount; }
    void SetViewportIndex(int32_t index) { viewportIndex = index; }
    [[nodiscard]] int32_t GetViewportIndex() const { return viewportIndex; }

    // The camera frustum of the viewport being rendered (world space).
    [[nodiscard]] const Math::Frustum& GetFrustum() const { return frustum; }
    [[nodiscard]] Renderer::IRenderer* GetRenderer() const { return renderer; }
    [[nodiscard]] RenderQueue& GetRenderQueue() { return renderQueue; }

    // Null when no scene graph exists.
    [[nodiscard]] static SceneGraph* GetCurrent();
    // True while the current scene graph renders its last viewport; false without a current scene graph.
    [[nodiscard]] static bool IsLastViewport();

private:
    Math::Frustum frustum;
    Renderer::IRenderer* renderer;
    int32_t viewportCount = 0;
    int32_t viewportIndex = 0;
    Core::Ptr<Renderer::Effect> boundsEffect;
    RenderQueue renderQueue;
};

}  // namespace Engine
