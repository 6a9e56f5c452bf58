// The game object's script rows, and the "GameObject" table.

#include "framework/Zantra_GameObject_Script.h"

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_ScriptRows.h"

#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace {

using Zantra::GameObject;
namespace Rows = Zantra::ScriptRows;

template <int (*Function)(lua_State*, GameObject&)>
constexpr Core::ScriptOperation Row = Rows::Row<GameObject, Function>;

int GetMountsCount(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetMounts().size()));
    return 1;
}

int IsMounted(lua_State* state, GameObject& object)
{
    lua_pushboolean(state, object.GetMountSupport() != nullptr ? 1 : 0);
    return 1;
}

// The rows every game-object table carries.
const Core::ScriptMethodRow commonRows[] = {
    {"GetMountsCount", Row<GetMountsCount>},
    {"IsMounted", Row<IsMounted>},
    {"SetName", Row<Rows::SetName<GameObject, &GameObject::SetName>>},
    {"GetName", Row<Rows::GetName<GameObject, &GameObject::GetName>>},
    {"GetID", Row<Rows::GetNumber<GameObject, &GameObject::GetID>>},
    {"SetLifeTime", Row<Rows::SetNumber<GameObject, &GameObject::SetLifeTime>>},
    {"GetLifeTime", Row<Rows::GetNumber<GameObject, &GameObject::GetLifeTime>>},
    {"GetAge", Row<Rows::GetNumber<GameObject, &GameObject::GetAge>>},
    {"ResetAge", Row<Rows::Action<GameObject, &GameObject::ResetAge>>},
    {"SetVisible", Row<Rows::SetFlag<GameObject, &GameObject::SetVisible>>},
    {"GetVisible", Row<Rows::GetFlag<GameObject, &GameObject::GetVisible>>},
    {"Destroy", Row<Rows::Action<GameObject, &GameObject::Destroy>>},
    {"IsDestroyed", Row<Rows::GetFlag<GameObject, &GameObject::IsDestroyed>>},
    {"SetPositionX", Row<Rows::SetNumber<GameObject, &GameObject::SetPositionX>>},
    {"SetPositionY", Row<Rows::SetNumber<GameObject, &GameObject::SetPositionY>>},
    {"GetPositionX", Row<Rows::GetNumber<GameObject, &GameObject::GetPositionX>>},
    {"GetPositionY", Row<Rows::GetNumber<GameObject, &GameObject::GetPositionY>>},
    {"SetZOrder", Row<Rows::SetNumber<GameObject, &GameObject::SetZOrder>>},
    {"GetZOrder", Row<Rows::GetNumber<GameObject, &GameObject::GetZOrder>>},
    {"SetRotationAngle", Row<Rows::SetNumber<GameObject, &GameObject::SetRotationAngle>>},
    {"SetOldRotationAngle", Row<Rows::SetNumber<GameObject, &GameObject::SetOldRotationAngle>>},
    {"GetRotationAngle", Row<Rows::GetNumber<GameObject, &GameObject::GetRotationAngle>>},
    {"GetScaleX", Row<Rows::GetNumber<GameObject, &GameObject::GetScaleX>>},
    {"GetScaleY", Row<Rows::GetNumber<GameObject, &GameObject::GetScaleY>>},
    {"SetOpacity", Row<Rows::SetNumber<GameObject, &GameObject::SetOpacity>>},
    {"GetOpacity", Row<Rows::GetNumber<GameObject, &GameObject::GetOpacity>>},
    {"GetCollidedTileMap", Rows::Nothing},
};

constexpr Core::ScriptClassInfo gameObjectClass = Core::ScriptClassOf<GameObject>();

const Core::ScriptTable commonTable(Core::ScriptTableKind::Methods, nullptr, gameObjectClass, commonRows);

}  // namespace

const Core::ScriptTable Zantra::GameObjectFamilyRows(Core::ScriptTableKind::Methods, nullptr, gameObjectClass,
                                                     commonTable);
const Core::ScriptTable Zantra::SpriteInheritedRows(Core::ScriptTableKind::Methods, nullptr, gameObjectClass,
                                                    commonTable);

namespace {

const Core::ScriptTable gameObjectTable(Core::ScriptTableKind::Methods, "GameObject", gameObjectClass, commonTable);

}  // namespace

int Zantra::GameObject::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "GameObject");
}
