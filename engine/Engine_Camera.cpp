/*
 * Turns a scene node into a view, and can queue its bounds and frustum as debug boxes. Update
 * copies the parent's world matrix; Apply builds the frustum and the view from that copy, so it
 * shows the placement of the last Update. Draw in turn shows the frustum of the last Apply. There
 * is one set of saved matrices, so each Apply needs its Restore before the same camera is applied
 * again.
 */
#include "engine/Engine_Camera.h"

#include "engine/Engine_Mesh.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_PredefinedEffects.h"

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_Camera.cpp";

// The bounds start as the cube of half size 1 scaled by 10.
constexpr float BoundsHalfSize = 1.0f;
constexpr float BoundsScale = 10.0f;
const Math::Color FrustumMeshBuildColor(0.0f, 0.0f, 0.0f, 1.0f);
const Math::Color FrustumMeshColor(1.0f, 1.0f, 1.0f, 0.5f);

void FillFrustumMesh(Mesh& mesh, const Math::Frustum& frustum)
{
    for (int32_t corner = 0; corner < Math::BoxCornerCount; ++corner) {
        mesh.SetVertex(corner, frustum.corners[corner]);
        mesh.SetColor(corner, FrustumMeshColor);
    }
}

}  // namespace

Camera::Camera(float fieldOfViewDegrees, float nearDistance, float farDistance)
    : effect(Renderer::CreateBoundsEffect()), fieldOfView(fieldOfViewDegrees), frustumMesh(new Mesh()),
      nearDistance(nearDistance), farDistance(farDistance)
{
    constexpr float h = BoundsHalfSize;
    GetBounds().SetLocalBox(BoundingVolume::MakeBox(Math::Vector3D(-h, -h, -h), Math::Vector3D(h, h, h)));
    // Scales only the world box, to half size 10; the local box keeps half size 1. The first
    // Update recomputes the world box from the local one, so the scale lasts only until then.
    GetBounds().Transform(Math::ScaleMatrix(BoundsScale, BoundsScale, BoundsScale));
    // Creates the vertices that FillFrustumMesh then overwrites, so it has to come first.
    frustumMesh->BuildBox(FrustumMeshBuildColor);
    FillFrustumMesh(*frustumMesh, frustum);
}

// The frustum mesh is cloned because Draw writes this camera's corners into it; a shared mesh
// would show whichever camera wrote last.
Camera::Camera(const Camera& other)
    : Node(other), effect(other.effect), fieldOfView(other.fieldOfView), savedProjection(other.savedProjection),
      savedView(other.savedView), frustum(other.frustum), frustumMesh(other.frustumMesh->Clone()),
      showFrustum(other.showFrustum), nearDistance(other.nearDistance), farDistance(other.farDistance)
{}

Camera::~Camera() = default;

Camera* Camera::Clone() const
{
    return new (SourceFile, __LINE__) Camera(*this);
}

int32_t Camera::GetNodeType() const
{
    return TypeCamera;
}

void Camera::Update(float frameTime)
{
    RunUpdateCallback(frameTime);
    UpdateControllers(frameTime);
    // The order from here on matters: the bounds need the new matrix, and the parent must receive
    // the moved bounds, not those of the previous update.
    worldMatrix = GetParentWorldMatrix();
    GetBounds().Transform(worldMatrix);
    MergeIntoParent();
}

void Camera::Traverse(const Math::Frustum&)
{}

void Camera::Draw()
{
    if (IsShowingBounds()) {
        // Update moves the box but not its mesh, so the corners are copied just before queuing.
        GetBounds().RefreshDebugMesh();
        QueueDebugMesh(GetBounds().GetDebugMesh());
    }
    if (showFrustum) {
        FillFrustumMesh(*frustumMesh, frustum);
        QueueDebugMesh(frustumMesh);
    }
}

void Camera::DrawSubtree()
{
    Draw();
}

void Camera::QueueDebugMesh(const Core::Ptr<Mesh>& mesh) const
{
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (queue == nullptr)
        return;
    // The corners are already in world space, so the world matrix stays the identity.
    RenderItem item;
    item.effect = effect;
    item.mesh = mesh;
    item.meshPart = 0;
    item.primitiveType = Renderer::PrimitiveTriangles;
    queue->AddItem(item);
}

// Asks for the parent's matrix directly instead of using worldMatrix, so the position does not
// depend on this camera's own Update, as the view and frustum do.
Math::Vector3D Camera::GetPosition() const
{
    return GetParentWorldMatrix() * Math::Vector3D(0.0f, 0.0f, 0.0f);
}

Math::Matrix4x4 Camera::BuildProjection(int32_t width, int32_t height) const
{
    const bool empty = width <= 0 || height <= 0;
    // The casts keep the fraction: 1920 × 1080 gives about 1.78, where integer division would give
    // 1.
    const float aspect = empty ? 1.0f : static_cast<float>(width) / static_cast<float>(height);
    return Math::PerspectiveMatrix(fieldOfView, aspect, nearDistance, farDistance);
}

void Camera::ComputeFrustum(Math::Frustum& out, int32_t width, int32_t height) const
{
    out.SetProjection(BuildProjection(width, height));
    out.Transform(worldMatrix);
}

void Camera::Apply(Renderer::IRenderer& renderer, int32_t width, int32_t height)
{
    // The frustum comes first because its projection is what the renderer receives below. The
    // renderer's own matrices must be read before either is replaced, or Restore would put back
    // this camera's.
    ComputeFrustum(frustum, width, height);
    savedProjection = renderer.GetProjectionMatrix();
    savedView = renderer.GetViewMatrix();
    renderer.SetProjectionMatrix(frustum.projection);
    // The world matrix places the camera in the scene; its inverse brings scene points into the
    // camera's space.
    renderer.SetViewMatrix(Math::Inverse(worldMatrix));
}

// Meaningful only after Apply, which fills both saved matrices.
void Camera::Restore(Renderer::IRenderer& renderer)
{
    renderer.SetProjectionMatrix(savedProjection);
    renderer.SetViewMatrix(savedView);
}

}  // namespace Engine
