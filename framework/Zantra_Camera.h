#pragma once
// The game object that carries a perspective camera node (near plane 0.1, far plane 10000) under its
// transformation group. Viewports draw the scene through a camera, and one camera at a time is the active
// listener, at which the level places the sound listener: the first camera made while there is none, until it
// is released or another is made the listener.
//
// Stored form: the game-object part, uint8 released, float field of view (degrees).
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"

namespace Core {
class File;
}
namespace Engine {
class Camera;
}
namespace Math {
class Frustum;
}

namespace Zantra {

class Camera : public GameObject {
public:
    static constexpr float DefaultFieldOfView = 45.0f;
    static constexpr float NearPlane = 0.1f;
    static constexpr float FarPlane = 10000.0f;

    explicit Camera(float fieldOfView = DefaultFieldOfView);
    Camera(const Camera& source);
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    Camera* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    int PushToLua(lua_State* state) override;
    // Stops being the active listener, then releases the game-object part; runs once.
    void ReleaseObject() override;

    void SetFOV(float degrees);
    [[nodiscard]] float GetFOV() const { return fieldOfView; }
    [[nodiscard]] Engine::Camera* GetCameraNode() const { return cameraNode.Get(); }
    void ComputeFrustum(Math::Frustum& frustum, int width, int height) const;

    // One step of the keyboard-driven free camera, whose one pose all cameras share: while held, Up/Down move
    // 4 units along the forward axis, Q/A along up, X/Z along right; W/S turn 4 degrees about the right axis,
    // Right/Left about up, V/C about forward; R returns to the start. The object's group takes the pose as it
    // was at the start of the step.
    void UpdateFromKeyboard();
    // Puts the shared free-camera pose back at the origin, looking down -Z.
    static void ResetFreeCamera();

    void MakeActiveListener() { activeListener = this; }
    [[nodiscard]] bool IsActiveListener() const { return activeListener == this; }
    [[nodiscard]] static Camera* GetActiveListener() { return activeListener; }
    // The active listener as an object reference, for saved games; loading makes what it reads (null
    // included) the active listener.
    static void SaveActiveListener(Core::File& file);
    static bool LoadActiveListener(Core::File& file);

private:
    static Camera* activeListener;

    Core::Ptr<Engine::Camera> cameraNode;
    float fieldOfView = DefaultFieldOfView;
    bool cameraReleased = false;
};

}  // namespace Zantra
