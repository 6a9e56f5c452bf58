#pragma once

// The scene node that turns a place in the scene into a view: a perspective projection (vertical field of view,
// near and far distances) that Apply hands the renderer together with the inverse of the camera's world matrix as
// the view, and the view frustum in world space that drawables cull against. Restore gives the renderer back the
// matrices Apply found. A camera has no transformation of its own: it takes its parent's world matrix.

#include "core/Core_Ptr.h"
#include "engine/Engine_Node.h"
#include "math/Math_Frustum.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector3D.h"

#include <cstdint>

namespace Renderer {
class Effect;
class IRenderer;
}  // namespace Renderer

namespace Engine {

class Mesh;

class Camera : public Node {
public:
    Camera(float fieldOfViewDegrees, float nearDistance, float farDistance);
    // Shares the effect; copies the field of view, the saved matrices, the frustum and its mesh, the flags and the
    // clipping distances.
    Camera(const Camera& other);
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    Camera* Clone() const override;
    int32_t GetNodeType() const override;
    // Callback, controllers, the parent's world matrix, bounds moved by it and merged upwards.
    void Update(float frameTime) override;
    // A camera draws nothing in the render traversal.
    void Traverse(const Math::Frustum& frustum) override;
    // Queues the debug box of the bounds and the frustum when they are shown.
    void Draw() override;
    void DrawSubtree() override;

    void SetFOV(float degrees) { fieldOfView = degrees; }
    [[nodiscard]] float GetFOV() const { return fieldOfView; }
    [[nodiscard]] float GetNear() const { return nearDistance; }
    [[nodiscard]] float GetFar() const { return farDistance; }
    void SetShowFrustum(bool show) { showFrustum = show; }
    [[nodiscard]] bool IsShowingFrustum() const { return showFrustum; }

    // In world space after the last Apply.
    [[nodiscard]] const Math::Frustum& GetFrustum() const { return frustum; }
    // The origin moved by the parent's world matrix.
    [[nodiscard]] Math::Vector3D GetPosition() const;

    // Saves the renderer's projection and view, then sets this camera's and computes the world-space frustum for a
    // viewport of width x height pixels. A viewport without pixels is taken as square, so nothing divides by zero.
    void Apply(Renderer::IRenderer& renderer, int32_t width, int32_t height);
    // Puts back the projection and view that Apply found.
    void Restore(Renderer::IRenderer& renderer);
    // The frustum Apply would compute, without touching a renderer.
    void ComputeFrustum(Math::Frustum& out, int32_t width, int32_t height) const;

    [[nodiscard]] const Core::Ptr<Mesh>& GetFrustumMesh() const { return frustumMesh; }

private:
    [[nodiscard]] Math::Matrix4x4 BuildProjection(int32_t width, int32_t height) const;
    void QueueDebugMesh(const Core::Ptr<Mesh>& mesh) const;

    Core::Ptr<Renderer::Effect> effect;
    float fieldOfView;
    Math::Matrix4x4 savedProjection;
    Math::Matrix4x4 savedView;
    Math::Frustum frustum;
    Core::Ptr<Mesh> frustumMesh;
    bool showFrustum = false;
    float nearDistance;
    float farDistance;
};

}  // namespace Engine
