// The game object's script side: attaching the script, its hooks, the managed objects, and the object's rows
// for scripts with the "GameObject" table.

#include "framework/Zantra_GameObject_Script.h"
#include "framework/Zantra_GameObject_ScriptBridge.h"

#include "collision/Collision_Engine.h"
#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_ScriptRows.h"
#include "math/Math_ScriptValues.h"
#include "script/Lua_LuaScript.h"

#include <lua.hpp>

namespace Zantra {

namespace {

// Deepest chain of managed objects searched for a cycle; a deeper chain is refused as if it were one.
constexpr int MaxManagedDepth = 64;

}  // namespace

Core::Object* GameObject::GetScript()
{
    return script.GetObject();
}

bool GameObject::ScriptRuns() const
{
    return script.Runs();
}

// Like the other hooks, it needs both the enabled flag and a running script, so a disabled object
// can keep its script attached while no hook is called.
void GameObject::OnStart()
{
    if (scriptEnabled && ScriptRuns())
        script.Call("OnStart");
}

void GameObject::OnEnd()
{
    if (scriptEnabled && ScriptRuns())
        script.Call("OnEnd");
}

// Runs the script's own "Update" with the time step passed on unchanged.
void GameObject::Update(float dt)
{
    if (scriptEnabled && ScriptRuns())
        script.Call("Update", dt);
}

// The flag is turned round for Attach: LoadScript(false) runs the script's constructor,
// LoadScript(true) doesn't. Every result but NotAttached sets scriptLoaded, and a failed attach
// leaves the flag as it was. The flag alone doesn't say that the script runs, so callers ask
// ScriptRuns as well.
void GameObject::LoadScript(bool skipConstructor)
{
    if (script.Attach(scriptFile, *this, !skipConstructor) != ScriptHost::AttachResult::NotAttached)
        scriptLoaded = true;
}

void GameObject::StartClonedScript(GameObject& source)
{
    ScriptHost::StartCopy(*this, source);
}

// scriptIsClone is set by CopyScriptFrom, so an object that never copied a script gets no
// "OnClone". The source goes to the hook as its argument.
void GameObject::CallCloneHook(GameObject& source)
{
    if (scriptEnabled && scriptIsClone)
        script.Call("OnClone", source);
}

// Searches depth first through the managed objects and, where these are game objects, through
// theirs. The top call passes depth 0, so levels 0 to 64 are searched and a chain reaching 65
// answers true, which makes AddManagedObject refuse it.
bool GameObject::Manages(const Core::Object* object, int depth) const
{
    if (depth > MaxManagedDepth)
        return true;
    for (std::size_t i = 0; i < script.GetManagedCount(); ++i) {
        if (script.GetManaged(i) == object)
            return true;
        // Only a game object can manage others here; anything else gives null and ends its branch.
        const auto* managedObject = dynamic_cast<const GameObject*>(script.GetManaged(i));
        if (managedObject != nullptr && managedObject->Manages(object, depth + 1))
            return true;
    }
    return false;
}

bool GameObject::AddManagedObject(Core::Object* object, const Core::String& managedName)
{
    // A managed object goes with this one: one that holds this object (a level, a layer, the game, or an
    // object managing it) would keep both alive for ever.
    if (object == nullptr || object == this || dynamic_cast<Level*>(object) != nullptr ||
        dynamic_cast<Layer*>(object) != nullptr || dynamic_cast<Game*>(object) != nullptr)
        return false;
    // Asks the candidate whether it already manages this object, directly or further down. If A
    // manages B and B is asked to manage A, A->Manages(B) is true and the call is refused.
    if (const auto* managedObject = dynamic_cast<const GameObject*>(object);
        managedObject != nullptr && managedObject->Manages(this, 0))
        return false;
    script.AddManaged(object, managedName);
    return true;
}

Core::Object* GameObject::GetManagedObject(std::size_t index) const
{
    return script.GetManaged(index);
}

// Copies nothing from a source whose script is disabled or absent, and then leaves the clone flag
// alone too.
void GameObject::CopyScriptFrom(const GameObject& source)
{
    if (!source.scriptEnabled || source.script.Get() == nullptr)
        return;
    scriptIsClone = true;
    script.CopyFrom(source.script);
}

void GameObject::ReleaseScript()
{
    script.Release();
}

// Writes nothing unless the script is enabled, loaded and running.
void GameObject::SaveScriptData(Core::File& file)
{
    if (scriptEnabled && scriptLoaded && ScriptRuns())
        script.SaveData(file);
}

bool GameObject::LoadScriptData(Core::File& file)
{
    // With no script to restore there is nothing to read, and that counts as success.
    if (!scriptEnabled || scriptFile.empty() || !scriptLoaded)
        return true;
    // The constructor runs before the data are read, so the saved values replace what it set up.
    LoadScript(false);
    // A script that doesn't run is no error either; only a failing LoadData gives false.
    return !ScriptRuns() || script.LoadData(file);
}

}  // namespace Zantra

namespace {

using Zantra::GameObject;
namespace Rows = Zantra::ScriptRows;

// Turns a function taking the object into the operation form the tables need. The function is a
// template argument, so each row gets its own wrapper and no pointer has to be stored beside it.
template <int (*Function)(lua_State*, GameObject&)>
constexpr Core::ScriptOperation Row = Rows::Row<GameObject, Function>;

// Hands the call to the object's own script, with the Lua arguments still on the stack.
int ObjectFunction(lua_State* state, GameObject& object)
{
    return LuaScript::ObjectFunction(state, object.GetLuaScript());
}

// The mounted object with the metatable "GameObject" whatever its class; nil for an index off the list.
int GetMount(lua_State* state, GameObject& object)
{
    // The return value is the number of results left on the Lua stack, so a call without an index
    // gives the script nothing, not even nil.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    double number = 0.0;
    if (!Core::NumberArgument(state, 1, number))
        return Core::ScriptRaise;
    int32_t index = -1;
    const std::vector<GameObject*>& mounts = object.GetMounts();
    // Indices start at 0: with three mounts 0, 1 and 2 are valid and 3 gives nil. The negative
    // test comes before the cast to size_t, where -1 would turn into a huge index.
    if (!Core::TruncateToInt32(number, index) || index < 0 || static_cast<std::size_t>(index) >= mounts.size()) {
        lua_pushnil(state);
        return 1;
    }
    return Core::PushHandle(state, mounts[static_cast<std::size_t>(index)], "GameObject");
}

// The valid indices for GetMount run from 0 to this count minus one.
int GetMountsCount(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetMounts().size()));
    return 1;
}

// An object counts as mounted when it has a support; objects mounted on it play no part.
int IsMounted(lua_State* state, GameObject& object)
{
    lua_pushboolean(state, object.GetMountSupport() != nullptr ? 1 : 0);
    return 1;
}

int GetMountSupport(lua_State* state, GameObject& object)
{
    // Null means the object isn't mounted, and the script gets nil for it.
    GameObject* support = object.GetMountSupport();
    if (support == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    // The support pushes itself through PushToLua, while GetMount names the metatable directly.
    return support->PushToLua(state);
}

// The layer as "Layer"; nil when the object is in none.
int GetLayer(lua_State* state, GameObject& object)
{
    return Core::PushHandle(state, object.GetLayer(), "Layer");
}

// One table (its "X" and "Y") or two numbers; a lone number does nothing.
template <void (GameObject::*Set)(const Math::Vector2D&)>
int SetPoint(lua_State* state, GameObject& object)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1)
        return 0;
    Math::Vector2D point;
    // The table is tested before the count of two, because it is a single argument and would be
    // dropped by that test.
    if (lua_istable(state, 1)) {
        if (!Math::ReadPointArgument(state, 1, 1, point))
            return Core::ScriptRaise;
    } else {
        if (count < 2)
            return 0;
        // Both numbers are read before the setter is called, so a bad second argument leaves the
        // object as it was.
        if (!Core::NumberArgument(state, 1, point.x) || !Core::NumberArgument(state, 2, point.y))
            return Core::ScriptRaise;
    }
    (object.*Set)(point);
    return 0;
}

int GetPosition(lua_State* state, GameObject& object)
{
    Math::PushScriptPoint(state, object.GetPosition());
    return 1;
}

int SetDirection(lua_State* state, GameObject& object)
{
    Math::Vector2D direction;
    // The helper fills this in when it yields no point; after a successful set it is returned as
    // the number of results, normally 0.
    int result = 0;
    if (Rows::PointFromLastArgument(state, direction, result))
        object.SetDirection(direction.x, direction.y);
    return result;
}

// Pushed as a script vector, while the position and the center are pushed as script points.
int GetDirection(lua_State* state, GameObject& object)
{
    Math::PushScriptVector(state, object.GetDirection());
    return 1;
}

int GetDirectionX(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetDirection().x));
    return 1;
}

int GetDirectionY(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetDirection().y));
    return 1;
}

// Both numbers or nothing.
int SetScale(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    float x = 0.0f, y = 0.0f;
    // Both factors are read before either is applied, so an error never leaves just one of them
    // changed.
    if (!Core::NumberArgument(state, 1, x) || !Core::NumberArgument(state, 2, y))
        return Core::ScriptRaise;
    object.SetScale(x, y);
    return 0;
}

// SetScale takes both factors, so the vertical one is read back and passed again: scale (1, 2)
// with x = 3 becomes (3, 2).
void SetScaleX(GameObject& object, float x)
{
    object.SetScale(x, object.GetScaleY());
}

// The counterpart of SetScaleX: scale (1, 2) with y = 3 becomes (1, 3).
void SetScaleY(GameObject& object, float y)
{
    object.SetScale(object.GetScaleX(), y);
}

// Keeps the y of the present center, since SetCenter replaces both coordinates.
void SetCenterX(GameObject& object, float x)
{
    object.SetCenter(Math::Vector2D(x, object.GetCenter().y));
}

// Keeps the x of the present center.
void SetCenterY(GameObject& object, float y)
{
    object.SetCenter(Math::Vector2D(object.GetCenter().x, y));
}

// Changes a copy of the color and sets it whole, so the other channels and the alpha survive: (1,
// 1, 1, 0.5) with 0 becomes (0, 1, 1, 0.5).
void SetModulationR(GameObject& object, float value)
{
    Math::Color color = object.GetModulationColor();
    color.r = value;
    object.SetModulationColor(color);
}

// Same steps as SetModulationR, with green replaced.
void SetModulationG(GameObject& object, float value)
{
    Math::Color color = object.GetModulationColor();
    color.g = value;
    object.SetModulationColor(color);
}

// Same steps as SetModulationR, with blue replaced.
void SetModulationB(GameObject& object, float value)
{
    Math::Color color = object.GetModulationColor();
    color.b = value;
    object.SetModulationColor(color);
}

// A setter of one number through a free function.
template <void (*Set)(GameObject&, float)>
int SetWith(lua_State* state, GameObject& object)
{
    // A call without an argument changes nothing and raises no error.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::NumberArgument(state, 1, value))
        return Core::ScriptRaise;
    Set(object, value);
    return 0;
}

// Both factors together as one vector, x from the horizontal and y from the vertical scale.
int GetScale(lua_State* state, GameObject& object)
{
    Math::PushScriptVector(state, Math::Vector2D(object.GetScaleX(), object.GetScaleY()));
    return 1;
}

// Works like SetDirection: the center is set only when the helper yields a point, and otherwise
// the helper's result goes back to Lua.
int SetCenter(lua_State* state, GameObject& object)
{
    Math::Vector2D center;
    int result = 0;
    if (Rows::PointFromLastArgument(state, center, result))
        object.SetCenter(center);
    return result;
}

int GetCenter(lua_State* state, GameObject& object)
{
    Math::PushScriptPoint(state, object.GetCenter());
    return 1;
}

int GetCenterX(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetCenter().x));
    return 1;
}

int GetCenterY(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetCenter().y));
    return 1;
}

// The channel is a pointer to member given as a template argument, so one function serves the rows
// for red, green and blue.
template <float Math::Color::*Component>
int GetModulation(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetModulationColor().*Component));
    return 1;
}

// Passed as a Lua number; in the usual double form it holds every 32-bit id exactly.
int GetCollisionId(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetCollisionId()));
    return 1;
}

// Gives 0 when the object has no rigid body, the value RemovePhysicalProperties leaves behind.
int GetPhysicsId(lua_State* state, GameObject& object)
{
    lua_pushnumber(state, static_cast<lua_Number>(object.GetPhysicsId()));
    return 1;
}

// A plain file name of the scripts folder.
int SetScript(lua_State* state, GameObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::string_view file;
    // Only 1 means that a name was read; any other value is handed back to Lua as this function's
    // own result.
    if (const int read = Rows::ReadPath(state, 1, Core::PlainFileName, file); read != 1)
        return read;
    // A string_view owns no text, so the name is copied into a string of its own here.
    object.SetScriptFile(Core::String(file));
    return 0;
}

// Attaches the file set by SetScript and runs its constructor. The script gets no result, so it
// can't see from this call whether the attach worked.
int RunScript(lua_State*, GameObject& object)
{
    object.LoadScript(false);
    return 0;
}

// The rows every game-object table carries, with those of the collision and physics bridge and of the network
// identity (GameObjectBridgeRows) as their base.
const Core::ScriptMethodRow commonRows[] = {
    {"ObjectFunction", Row<ObjectFunction>},
    {"AddManagedObject", Row<Rows::AddManagedObject<GameObject>>},
    {"Mount", Row<Rows::WithObject<GameObject, GameObject, &GameObject::Mount>>},
    {"GetMount", Row<GetMount>},
    {"UnMount", Row<Rows::WithObject<GameObject, GameObject, &GameObject::UnMount>>},
    {"GetMountsCount", Row<GetMountsCount>},
    {"IsMounted", Row<IsMounted>},
    {"GetMountSupport", Row<GetMountSupport>},
    {"GetLayer", Row<GetLayer>},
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
    {"SetPosition", Row<SetPoint<&GameObject::SetPosition>>},
    {"SetPositionX", Row<Rows::SetNumber<GameObject, &GameObject::SetPositionX>>},
    {"SetPositionY", Row<Rows::SetNumber<GameObject, &GameObject::SetPositionY>>},
    {"GetPosition", Row<GetPosition>},
    {"GetPositionX", Row<Rows::GetNumber<GameObject, &GameObject::GetPositionX>>},
    {"GetPositionY", Row<Rows::GetNumber<GameObject, &GameObject::GetPositionY>>},
    {"SetOldPosition", Row<SetPoint<&GameObject::SetOldPosition>>},
    {"SetZOrder", Row<Rows::SetNumber<GameObject, &GameObject::SetZOrder>>},
    {"GetZOrder", Row<Rows::GetNumber<GameObject, &GameObject::GetZOrder>>},
    {"SetRotationAngle", Row<Rows::SetNumber<GameObject, &GameObject::SetRotationAngle>>},
    {"SetOldRotationAngle", Row<Rows::SetNumber<GameObject, &GameObject::SetOldRotationAngle>>},
    {"GetRotationAngle", Row<Rows::GetNumber<GameObject, &GameObject::GetRotationAngle>>},
    {"SetDirection", Row<SetDirection>},
    {"SetDirectionX", Row<Rows::SetNumber<GameObject, &GameObject::SetDirectionX>>},
    {"SetDirectionY", Row<Rows::SetNumber<GameObject, &GameObject::SetDirectionY>>},
    {"GetDirection", Row<GetDirection>},
    {"GetDirectionX", Row<GetDirectionX>},
    {"GetDirectionY", Row<GetDirectionY>},
    {"SetScale", Row<SetScale>},
    {"SetScaleX", Row<SetWith<SetScaleX>>},
    {"SetScaleY", Row<SetWith<SetScaleY>>},
    {"GetScale", Row<GetScale>},
    {"GetScaleX", Row<Rows::GetNumber<GameObject, &GameObject::GetScaleX>>},
    {"GetScaleY", Row<Rows::GetNumber<GameObject, &GameObject::GetScaleY>>},
    {"SetCenter", Row<SetCenter>},
    {"SetCenterX", Row<SetWith<SetCenterX>>},
    {"SetCenterY", Row<SetWith<SetCenterY>>},
    {"GetCenter", Row<GetCenter>},
    {"GetCenterX", Row<GetCenterX>},
    {"GetCenterY", Row<GetCenterY>},
    {"SetModulationColor", Row<Rows::SetColorFromLast<GameObject, &GameObject::SetModulationColor>>},
    {"SetModulationR", Row<SetWith<SetModulationR>>},
    {"SetModulationG", Row<SetWith<SetModulationG>>},
    {"SetModulationB", Row<SetWith<SetModulationB>>},
    {"GetModulationColor", Row<Rows::GetColor<GameObject, &GameObject::GetModulationColor>>},
    {"GetModulationR", Row<GetModulation<&Math::Color::r>>},
    {"GetModulationG", Row<GetModulation<&Math::Color::g>>},
    {"GetModulationB", Row<GetModulation<&Math::Color::b>>},
    {"SetOpacity", Row<Rows::SetNumber<GameObject, &GameObject::SetOpacity>>},
    {"GetOpacity", Row<Rows::GetNumber<GameObject, &GameObject::GetOpacity>>},
    {"GetCollisionId", Row<GetCollisionId>},
    {"GetPhysicsId", Row<GetPhysicsId>},
    {"GetCollidedTileMap", Rows::Nothing},
    {"SetScript", Row<SetScript>},
    {"RunScript", Row<RunScript>},
};

// One class description shared by all the tables below, so their rows expect the same kind of
// object.
constexpr Core::ScriptClassInfo gameObjectClass = Core::ScriptClassOf<GameObject>();

// The bottom table of this file, with GameObjectBridgeRows beneath it. It has no name of its own
// and reaches scripts as the base of other tables. It must stay above those that take it, since
// objects at namespace scope are initialised from top to bottom within a file.
const Core::ScriptTable commonTable(Core::ScriptTableKind::Methods, nullptr, gameObjectClass, commonRows,
                                    Zantra::GameObjectBridgeRows);

// The collision-data readers: rows of "GameObject" and "Sprite", not of the other family tables.
const Core::ScriptMethodRow dataReaderRows[] = {
    {"GetCollidedCircleData", Row<Zantra::GameObjectScript::GetCollidedCircleData>},
    {"GetCollidedLineSegmentData", Row<Zantra::GameObjectScript::GetCollidedLineSegmentData>},
    {"GetCollidedTileMapData", Row<Zantra::GameObjectScript::GetCollidedTileMapData>},
    {"GetCollidedSpriteData", Row<Zantra::GameObjectScript::GetCollidedSpriteData>},
};

// Adds the collision-data readers on top of the common rows. "GameObject" and the sprite rows
// build on this table, while GameObjectFamilyRows goes straight to commonTable and so doesn't have
// them.
const Core::ScriptTable dataReaderTable(Core::ScriptTableKind::Methods, nullptr, gameObjectClass, dataReaderRows,
                                        commonTable);

// The script's own network values: rows of the family tables and "Sprite", not of "GameObject".
const Core::ScriptMethodRow networkDataRows[] = {
    {"SaveNetworkData", Row<Zantra::GameObjectScript::SaveNetworkData>},
    {"LoadNetworkData", Row<Zantra::GameObjectScript::LoadNetworkData>},
};

// Only "GameObject" offers it.
const Core::ScriptMethodRow gameObjectOnlyRows[] = {
    {"ChangeNetworkOwner", Row<Zantra::GameObjectScript::ChangeNetworkOwner>},
};

}  // namespace

// The base for the family tables: the script's network values and the common rows, without the
// collision-data readers. A row added to commonRows shows up here as well.
const Core::ScriptTable Zantra::GameObjectFamilyRows(Core::ScriptTableKind::Methods, nullptr, gameObjectClass,
                                                     networkDataRows, commonTable);
// Differs from GameObjectFamilyRows only in its base: through dataReaderTable, sprites get the
// collision-data readers as well.
const Core::ScriptTable Zantra::SpriteInheritedRows(Core::ScriptTableKind::Methods, nullptr, gameObjectClass,
                                                    networkDataRows, dataReaderTable);

namespace {

// The only table here with a name. Its chain runs from ChangeNetworkOwner through the data readers
// and the common rows to the bridge rows, and leaves out SaveNetworkData and LoadNetworkData.
const Core::ScriptTable gameObjectTable(Core::ScriptTableKind::Methods, "GameObject", gameObjectClass,
                                        gameObjectOnlyRows, dataReaderTable);

}  // namespace

// The name must match that of gameObjectTable, where the handle's methods are found.
int Zantra::GameObject::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "GameObject");
}
