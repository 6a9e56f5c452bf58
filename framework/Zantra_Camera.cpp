#include "framework/Zantra_Camera.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_TransformationGroup.h"

namespace Zantra {

CORE_REGISTER_CLASS(Camera, "Zantra::Camera");

Camera* Camera::activeListener = nullptr;

Camera::Camera(float fieldOfViewDegrees)
    : cameraNode(new Engine::Camera(fieldOfViewDegrees, NearPlane, FarPlane)), fieldOfView(fieldOfViewDegrees)
{
    GetNode()->AddChild(Core::Ptr<Engine::Node>(cameraNode.Get()));
    if (activeListener == nullptr)
        activeListener = this;
}

Camera::Camera(const Camera& source)
    : GameObject(source), cameraNode(source.cameraNode->Clone()), fieldOfView(source.fieldOfView),
      cameraReleased(source.cameraReleased)
{
    GetNode()->AddChild(Core::Ptr<Engine::Node>(cameraNode.Get()));
}

Camera::~Camera()
{
    Camera::ReleaseObject();
}

Camera* Camera::Clone() const
{
    return new Camera(*this);
}

const char* Camera::GetTypeName() const
{
    return "Zantra::Camera";
}

std::size_t Camera::GetSize() const
{
    return sizeof(Camera);
}

void Camera::ReleaseObject()
{
    if (!cameraReleased) {
        if (activeListener == this)
            activeListener = nullptr;
        cameraReleased = true;
    }
    GameObject::ReleaseObject();
}

void Camera::SetFOV(float degrees)
{
    fieldOfView = degrees;
    cameraNode->SetFOV(degrees);
}

void Camera::ComputeFrustum(Math::Frustum& frustum, int width, int height) const
{
    cameraNode->ComputeFrustum(frustum, width, height);
}

void Camera::Save(Core::File& file)
{
    GameObject::Save(file);
    file.WriteBool(cameraReleased);
    file.WriteFloat(fieldOfView);
}

bool Camera::Load(Core::File& file)
{
    if (!GameObject::Load(file))
        return false;
    std::uint8_t releasedFlag = 0;
    float degrees = DefaultFieldOfView;
    file.ReadUInt8(releasedFlag);
    file.ReadFloat(degrees);
    if (file.HasFailed())
        return false;
    // A released camera can no longer be the listener; a loaded one is only made it by the saved game.
    if (releasedFlag != 0 && activeListener == this)
        activeListener = nullptr;
    cameraReleased = releasedFlag != 0;
    SetFOV(degrees);
    return true;
}

void Camera::SaveActiveListener(Core::File& file)
{
    file.WriteObject(activeListener);
}

bool Camera::LoadActiveListener(Core::File& file)
{
    Core::Object* object = file.ReadObject();
    if (file.HasFailed())
        return false;
    auto* camera = dynamic_cast<Camera*>(object);
    if (object != nullptr && camera == nullptr)
        return false;
    activeListener = camera;
    return true;
}

}  // namespace Zantra
