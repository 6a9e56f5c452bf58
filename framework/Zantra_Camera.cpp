/*
 * Wraps an engine camera as a game object by hanging it under the object's own node, so the node's
 * transformation places the view. Two pieces of state are shared by all cameras: the active
 * listener, which the first camera built while there is none claims, and one free-camera pose that
 * UpdateFromKeyboard changes from held keys and writes to the node of the camera it is called on.
 * Saving covers each camera's released flag and field of view; the listener is saved and loaded
 * separately, as a reference to an object.
 */
#include "framework/Zantra_Camera.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_TransformationGroup.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Quaternion.h"
#include "math/Math_Vector3D.h"

namespace Zantra {

CORE_REGISTER_CLASS(Camera, "Zantra::Camera");

// Not an owning pointer, so release and destruction must clear it or it would dangle.
Camera* Camera::activeListener = nullptr;

namespace {

// Applied per call without regard to elapsed time: 60 calls with a key held move 240 units.
constexpr float FreeCameraStep = 4.0f;  // units per step
constexpr float FreeCameraTurn = 4.0f;  // degrees per step
// Engine key codes of the free camera's keys.
constexpr int KeyLeft = 32, KeyUp = 33, KeyRight = 34, KeyDown = 35;
constexpr int KeyQ = 69, KeyA = 53, KeyZ = 78, KeyX = 76, KeyW = 75, KeyS = 71, KeyV = 74, KeyC = 55, KeyR = 70;

struct FreeCameraPose {
    Math::Vector3D position;
    Math::Quaternion orientation;
};

Math::Quaternion InitialOrientation()
{
    Math::Quaternion orientation;
    // A turn of 0 degrees leaves directions unchanged, so the free camera starts out looking along
    // -z.
    orientation.FromAxisAngle(Math::Vector3D(0.0f, 0.0f, -1.0f), 0.0f);
    return orientation;
}

FreeCameraPose& FreeCamera()
{
    // Built at the first call and kept between calls, so switching cameras carries the pose over.
    static FreeCameraPose pose{Math::Vector3D(0.0f, 0.0f, 0.0f), InitialOrientation()};
    return pose;
}

// The unit vector that rotation turns direction into.
Math::Vector3D Axis(const Math::Matrix4x4& rotation, const Math::Vector3D& direction)
{
    // Subtracting the image of the origin cancels any translation in the matrix and leaves a pure
    // direction.
    const Math::Vector3D origin = rotation * Math::Vector3D(0.0f, 0.0f, 0.0f);
    const Math::Vector3D tip = rotation * direction;
    Math::Vector3D axis(tip.x - origin.x, tip.y - origin.y, tip.z - origin.z);
    axis.Normalize();
    return axis;
}

void Move(Math::Vector3D& position, const Math::Vector3D& axis, float amount)
{
    // A negative amount goes backwards: from the origin along (0, 0, -1), 4 gives z = -4 and -4
    // gives z = 4.
    position = Math::Vector3D(position.x + axis.x * amount, position.y + axis.y * amount, position.z + axis.z * amount);
}

void Turn(Math::Quaternion& orientation, const Math::Vector3D& axis, float degrees)
{
    Math::Quaternion turn;
    turn.FromAxisAngle(axis, degrees);
    orientation *= turn;
    // Repeated products pile up rounding error; normalizing keeps the quaternion a pure rotation.
    orientation.Normalize();
}

}  // namespace

void Camera::ResetFreeCamera()
{
    FreeCamera() = FreeCameraPose{Math::Vector3D(0.0f, 0.0f, 0.0f), InitialOrientation()};
}

void Camera::UpdateFromKeyboard()
{
    FreeCameraPose& pose = FreeCamera();
    pose.orientation.Normalize();
    Math::Matrix4x4 rotation;
    pose.orientation.ToMatrix(rotation);
    // The axes are taken once, before the keys are read, so turns made below alter neither this
    // call's moves nor its rotation matrix; they show from the next call.
    const Math::Vector3D forward = Axis(rotation, Math::Vector3D(0.0f, 0.0f, -1.0f));
    const Math::Vector3D right = Axis(rotation, Math::Vector3D(1.0f, 0.0f, 0.0f));
    const Math::Vector3D up = Axis(rotation, Math::Vector3D(0.0f, 1.0f, 0.0f));

    const Input::Keyboard* keyboard = GetEngines().keyboard;
    // Without a keyboard the stored pose is still applied to the node.
    if (keyboard != nullptr) {
        const auto held = [keyboard](int code) { return keyboard->IsPressed(code); };
        // Each key is tested on its own, so keys combine and opposite ones cancel: up and down
        // together add 4 and -4.
        if (held(KeyUp))
            Move(pose.position, forward, FreeCameraStep);
        if (held(KeyDown))
            Move(pose.position, forward, -FreeCameraStep);
        if (held(KeyQ))
            Move(pose.position, up, FreeCameraStep);
        if (held(KeyA))
            Move(pose.position, up, -FreeCameraStep);
        if (held(KeyZ))
            Move(pose.position, right, -FreeCameraStep);
        if (held(KeyX))
            Move(pose.position, right, FreeCameraStep);
        if (held(KeyW))
            Turn(pose.orientation, right, -FreeCameraTurn);
        if (held(KeyS))
            Turn(pose.orientation, right, FreeCameraTurn);
        if (held(KeyRight))
            Turn(pose.orientation, up, FreeCameraTurn);
        if (held(KeyLeft))
            Turn(pose.orientation, up, -FreeCameraTurn);
        if (held(KeyV))
            Turn(pose.orientation, forward, FreeCameraTurn);
        if (held(KeyC))
            Turn(pose.orientation, forward, -FreeCameraTurn);
        // Tested last so that it overrides the moves above; pose refers to the same object, so the
        // position used below is already zero.
        if (held(KeyR))
            ResetFreeCamera();
    }
    // The rotation acts first and the translation second, so the position is not itself rotated.
    GetNode()->SetTransformation(Math::TranslationMatrix(pose.position.x, pose.position.y, pose.position.z) * rotation);
}

Camera::Camera(float fieldOfViewDegrees)
    : cameraNode(new Engine::Camera(fieldOfViewDegrees, NearPlane, FarPlane)), fieldOfView(fieldOfViewDegrees)
{
    GetNode()->AddChild(Core::Ptr<Engine::Node>(cameraNode.Get()));
    if (activeListener == nullptr)
        activeListener = this;
}

// Clones the engine camera so that a later SetFOV on one object leaves the other alone. Unlike the
// constructor above, a copy does not become the listener, even when there is none.
Camera::Camera(const Camera& source)
    : GameObject(source), cameraNode(source.cameraNode->Clone()), fieldOfView(source.fieldOfView),
      cameraReleased(source.cameraReleased)
{
    GetNode()->AddChild(Core::Ptr<Engine::Node>(cameraNode.Get()));
    CallCloneHook(const_cast<Camera&>(source));
}

Camera::~Camera()
{
    Camera::ReleaseObject();
    // A camera stored as released, then made the listener by a saved game, must not stay it.
    if (activeListener == this)
        activeListener = nullptr;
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

// The flag limits the listener step to the first call, while the base release runs on every call,
// including the one from the destructor.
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
    // Kept here as well because Save writes this value; both must change together.
    fieldOfView = degrees;
    cameraNode->SetFOV(degrees);
}

void Camera::ComputeFrustum(Math::Frustum& frustum, int width, int height) const
{
    cameraNode->ComputeFrustum(frustum, width, height);
}

// Load reads the fields in this same order, base part first.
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
    // Checked before anything is assigned, so a failed read leaves the flag, the field of view and
    // the listener as they were.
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
    // A null object is valid and means no listener; an object of another class fails the load and
    // keeps the current listener.
    if (object != nullptr && camera == nullptr)
        return false;
    activeListener = camera;
    return true;
}

}  // namespace Zantra

int Zantra::Camera::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Camera");
}
