// The "Camera" table: the game object's family rows and the camera's own.

#include "framework/Zantra_Camera.h"

#include "framework/Zantra_GameObject_Script.h"
#include "framework/Zantra_ScriptClone.h"
#include "framework/Zantra_ScriptRows.h"

#include <lua.hpp>

namespace {

using Zantra::Camera;
namespace Rows = Zantra::ScriptRows;

// Fixes the object type to Camera, so each row below names only the function that serves it,
// called with the Lua state and the camera as a reference.
template <int (*Function)(lua_State*, Camera&)>
constexpr Core::ScriptOperation Row = Rows::Row<Camera, Function>;

// The number, flag and action rows are built from member pointers, so a changed signature in
// Camera must still fit its row template. Clone binds for GameObject instead, through the shared
// ScriptClone.
const Core::ScriptMethodRow cameraRows[] = {
    {"SetFOV", Row<Rows::SetNumber<Camera, &Camera::SetFOV>>},
    {"GetFOV", Row<Rows::GetNumber<Camera, &Camera::GetFOV>>},
    {"UpdateFromKeyboard", Row<Rows::Action<Camera, &Camera::UpdateFromKeyboard>>},
    {"MakeActiveListener", Row<Rows::Action<Camera, &Camera::MakeActiveListener>>},
    {"IsActiveListener", Row<Rows::GetFlag<Camera, &Camera::IsActiveListener>>},
    {"Clone", Rows::Row<Zantra::GameObject, Zantra::ScriptClone>},
};

const Core::ScriptTable cameraTable(Core::ScriptTableKind::Methods, "Camera", Core::ScriptClassOf<Camera>(), cameraRows,
                                    Zantra::GameObjectFamilyRows);

}  // namespace
