/*
 * Runs the scene from its root: UpdateScene makes this graph current and passes the frame time
 * down the tree, and Render then collects one viewport's items by traversal and flushes them.
 * Drawables reach the graph and the queue through global current pointers, so those must be right
 * before a traversal starts. Constructing, copying or updating a graph makes it the current one.
 */
#include "engine/Engine_SceneGraph.h"

#include "core/Core_File.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_Viewport.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_PredefinedEffects.h"

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_SceneGraph.cpp";

SceneGraph* currentSceneGraph = nullptr;

}  // namespace

SceneGraph::SceneGraph(Renderer::IRenderer* renderer) : renderer(renderer), boundsEffect(Renderer::CreateBoundsEffect())
{
    // The embedded queue made itself current when it was constructed.
    renderQueue.SetRenderer(renderer);
    currentSceneGraph = this;
}

SceneGraph::SceneGraph(const SceneGraph& other)
    : Group(other), renderer(other.renderer), viewportCount(other.viewportCount), viewportIndex(other.viewportIndex),
      boundsEffect(Renderer::CreateBoundsEffect())
{
    renderQueue.SetRenderer(renderer);
    // The graph handed down is this copy, not the source. Cloning also changes what GetCurrent
    // returns.
    Group::SetSceneGraph(this);
    currentSceneGraph = this;
}

SceneGraph::~SceneGraph()
{
    // Destroying an older graph must not unset a newer one that has since become current.
    if (currentSceneGraph == this)
        currentSceneGraph = nullptr;
}

SceneGraph* SceneGraph::Clone() const
{
    return new (SourceFile, __LINE__) SceneGraph(*this);
}

void SceneGraph::Save(Core::File&)
{}

bool SceneGraph::Load(Core::File& file)
{
    // Save writes nothing, so there is nothing to read back; marking the stream makes the failure
    // visible to callers that test only the file.
    file.MarkFailed();
    return false;
}

int32_t SceneGraph::GetNodeType() const
{
    return TypeSceneGraph;
}

void SceneGraph::Update(float frameTime)
{
    RunUpdateCallback(frameTime);
    UpdateControllers(frameTime);
    // The root takes no matrix from a parent. Its box is moved before the children update, because
    // they merge their own bounds into it afterwards.
    GetBounds().Transform(worldMatrix);
    for (std::size_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Update(frameTime);
}

void SceneGraph::Draw()
{
    DrawBounds(boundsEffect);
}

void SceneGraph::Prepare()
{}

void SceneGraph::FlushRenderQueue()
{
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (queue == nullptr)
        return;
    queue->Flush();
    // Without this the next viewport would draw these items again.
    queue->Clear();
}

void SceneGraph::UpdateScene(float frameTime)
{
    // Render does not set this pointer, yet particle culling and IsLastViewport read it, so with
    // several graphs each needs its UpdateScene before its Render.
    currentSceneGraph = this;
    Update(frameTime);
}

void SceneGraph::Render(const Core::Ptr<Camera>& camera, const Core::Ptr<Viewport>& viewport)
{
    RenderQueue* queue = RenderQueue::GetCurrent();
    // A viewport without pixels has no aspect to project with and nothing to draw into.
    if (!camera || !viewport || viewport->IsEmpty() || renderer == nullptr || queue == nullptr)
        return;
    const Core::Ptr<Renderer::IRenderer> target(renderer);
    queue->SetCamera(camera.Get());
    viewport->Begin(target);
    camera->Apply(*renderer, viewport->GetWidth(), viewport->GetHeight());
    // Stored before the traversal because drawables read it back through GetFrustum while they
    // queue themselves.
    frustum = camera->GetFrustum();
    Traverse(frustum);
    // After the traversal and before anything is drawn.
    viewport->ClearAll(target);
    viewport->DrawBackground();
    FlushRenderQueue();
    // Undone in reverse order: the camera was applied inside the viewport, so it is restored
    // before the viewport ends.
    camera->Restore(*renderer);
    viewport->End(target);
}

void SceneGraph::ClearWindow(const Math::Color& colour)
{
    if (renderer == nullptr)
        return;
    const Core::Ptr<Renderer::IRenderer> target(renderer);
    const Renderer::RendererSettings settings = renderer->GetSettings();
    // A temporary viewport with the size from the renderer's settings, so at 800 × 600 the clear
    // covers that whole area rather than one scene viewport.
    const Core::Ptr<Viewport> whole(new Viewport(0, 0, settings.width, settings.height, 0));
    whole->Begin(target);
    whole->SetClearColor(colour);
    whole->ClearColor(target);
    whole->End(target);
}

SceneGraph* SceneGraph::GetCurrent()
{
    return currentSceneGraph;
}

// With a count of 3 only index 2 gives true.
bool SceneGraph::IsLastViewport()
{
    const SceneGraph* scene = currentSceneGraph;
    if (scene == nullptr)
        return false;
    // In 64 bits so that a count of INT32_MIN cannot overflow.
    return static_cast<int64_t>(scene->viewportIndex) == static_cast<int64_t>(scene->viewportCount) - 1;
}

}  // namespace Engine
