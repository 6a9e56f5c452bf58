// The level's script side: the level script, its hooks and managed objects, and the "Level" table.

#include "framework/Zantra_Level.h"

#include "core/Core_File.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_ScriptRows.h"
#include "framework/Zantra_Viewport.h"
#include "math/Math_ScriptValues.h"
#include "script/Lua_LuaScript.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace Zantra {

bool Level::ScriptRuns() const
{
    return script.Runs();
}

Core::Object* Level::GetScript()
{
    return script.GetObject();
}

int Level::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Level");
}

void Level::OnStart()
{
    if (ScriptRuns())
        script.Call("OnStart");
}

void Level::OnEnd()
{
    if (ScriptRuns())
        script.Call("OnEnd");
}

void Level::Update(float dt)
{
    if (ScriptRuns())
        script.Call("Update", dt);
}

// Both the script-side RunScript and LoadScriptData come through here, so a level being loaded
// gets its script the same way as one started from a script.
void Level::RunScript()
{
    script.Attach(scriptFile, *this, true);
}

// Returns false for null and for the refused types, leaving the script's list untouched. The casts
// also catch derived classes, and they refuse every level, not just this one.
bool Level::AddManagedObject(Core::Object* object, const Core::String& managedName)
{
    // A managed object goes with the level: one that holds the level would keep both alive for ever.
    if (object == nullptr || object == this || dynamic_cast<Layer*>(object) != nullptr ||
        dynamic_cast<Game*>(object) != nullptr || dynamic_cast<Level*>(object) != nullptr)
        return false;
    script.AddManaged(object, managedName);
    return true;
}

void Level::ReleaseScript()
{
    script.Release();
}

void Level::SaveScriptData(Core::File& file)
{
    if (ScriptRuns())
        script.SaveData(file);
}

// The script has to run before its data is read, since LoadData is called on the running script.
// An empty file name, or a script that does not run afterwards, counts as success with nothing
// read here, the counterpart of SaveScriptData, which writes nothing without a running script.
bool Level::LoadScriptData(Core::File& file)
{
    if (scriptFile.empty())
        return true;
    RunScript();
    return !ScriptRuns() || script.LoadData(file);
}

}  // namespace Zantra

namespace {

using Zantra::GameObject;
using Zantra::Layer;
using Zantra::Level;
using Zantra::Viewport;
namespace Rows = Zantra::ScriptRows;

// Turns a function that takes a Level& into a table entry, so the functions below receive the
// level itself and read their own arguments from position 1.
template <int (*Function)(lua_State*, Level&)>
constexpr Core::ScriptOperation Row = Rows::Row<Level, Function>;

// Fills a new table with the objects, indexed from 1. Runs protected: an allocation failure of the
// interpreter must not unwind the caller's list.
struct ObjectList {
    // Borrowed from the caller, whose vector must stay alive until the protected call has
    // returned.
    const std::vector<GameObject*>* objects;
    // The registry reference of the finished table, set by FillObjectList as its last step;
    // LUA_NOREF until then.
    int reference;
};

int FillObjectList(lua_State* state)
{
    auto* list = static_cast<ObjectList*>(lua_touserdata(state, 1));
    const std::vector<GameObject*>& objects = *list->objects;
    // The size is only a hint for preallocation, capped at 1048576 entries; the loop still stores
    // every object when the list is longer.
    lua_createtable(state, static_cast<int>(std::min<std::size_t>(objects.size(), 1u << 20)), 0);
    const int table = lua_gettop(state);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // PushToLua has to leave the object's handle on top, because lua_rawseti stores and pops
        // the top value. The object at position 0 goes to key 1.
        objects[i]->PushToLua(state);
        lua_rawseti(state, table, static_cast<int>(i + 1));
    }
    // The table leaves through the registry because this function returns no results; luaL_ref
    // pops it and keeps it from being collected.
    list->reference = luaL_ref(state, LUA_REGISTRYINDEX);
    return 0;
}

// Leaves one table on the stack, or hands ScriptRaise back as a return value, so that the caller's
// vector is destroyed on the normal way out.
int PushObjectList(lua_State* state, const std::vector<GameObject*>& objects)
{
    ObjectList list{&objects, LUA_NOREF};
    if (Core::ScriptProtectedCCall(state, FillObjectList, &list) != 0)
        return Core::ScriptRaise;  // the message is on top
    // Push first, then free the reference: once luaL_unref has run, the stack slot is what keeps
    // the table alive.
    lua_rawgeti(state, LUA_REGISTRYINDEX, list.reference);
    luaL_unref(state, LUA_REGISTRYINDEX, list.reference);
    return 1;
}

// A level without a script answers nothing; the function name is required.
int ObjectFunction(lua_State* state, Level& level)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return Core::ScriptArgumentError(state, 1, "function name expected");
    std::size_t length = 0;
    // Only the type is checked here; the text is discarded and the name stays at argument 1 for
    // LuaScript::ObjectFunction.
    if (Core::ReadScriptString(state, 1, length) == nullptr)
        return Core::ScriptTypeError(state, 1, "string");
    return LuaScript::ObjectFunction(state, level.GetLuaScript());
}

// A layer already in the level is not added again: it would be updated twice a frame.
int AddLayer(lua_State* state, Level& level)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Layer* layer = nullptr;
    // A result of 1 means that layer was read; any other value is already the answer for the
    // interpreter and is passed on.
    if (const int read = Rows::ReadObject(state, 1, layer); read != 1)
        return read;
    for (std::uint32_t i = 0; i < level.GetLayersCount(); ++i)
        if (level.GetLayer(i) == layer)
            return 0;
    level.AddLayer(layer);
    return 0;
}

int GetLayersCount(lua_State* state, Level& level)
{
    lua_pushnumber(state, static_cast<lua_Number>(level.GetLayersCount()));
    return 1;
}

// An index (a number, or a string of digits), else a name: found is the item, or null. Returns 0, or
// Core::ScriptRaise after the argument error of a number that is not finite.
template <class T, std::uint32_t (Level::*Count)() const, T* (Level::*Get)(std::uint32_t) const>
int FindItem(lua_State* state, Level& level, T*& found)
{
    found = nullptr;
    double number = 0.0;
    // Numbers are tried before names, so the string "2" asks for index 2 even when an item is
    // called "2"; an item with such a name can be reached by its index only.
    if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, 1, number);
        read != Core::ArgumentRead::NotNumber) {
        int32_t index = 0;
        // Negative values are dropped before the cast, which would turn -1 into 4294967295. The
        // upper bound is left to Get, whose null means not found.
        if (read == Core::ArgumentRead::Read && Core::TruncateToInt32(number, index) && index >= 0)
            found = (level.*Get)(static_cast<std::uint32_t>(index));
        return Core::UnreadArgumentResult(read);
    }
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(state, 1, length);
    if (text == nullptr)
        return 0;
    const Core::String searched(text, length);
    for (std::uint32_t i = 0; i < (level.*Count)(); ++i) {
        T* item = (level.*Get)(i);
        // The first match in index order wins when several items share a name.
        if (item != nullptr && item->GetName() == searched) {
            found = item;
            return 0;
        }
    }
    return 0;
}

int GetLayer(lua_State* state, Level& level)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Layer* layer = nullptr;
    // The result matters only when nothing was found: 0 answers the script with no value,
    // ScriptRaise passes the argument error on.
    if (const int result = FindItem<Layer, &Level::GetLayersCount, &Level::GetLayer>(state, level, layer);
        layer == nullptr)
        return result;
    return Core::PushHandle(state, layer, "Layer");
}

int GetViewportsCount(lua_State* state, Level& level)
{
    lua_pushnumber(state, static_cast<lua_Number>(level.GetViewportsCount()));
    return 1;
}

int GetViewport(lua_State* state, Level& level)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Viewport* viewport = nullptr;
    if (const int result = FindItem<Viewport, &Level::GetViewportsCount, &Level::GetViewport>(state, level, viewport);
        viewport == nullptr)
        return result;
    return Core::PushHandle(state, viewport, "Viewport");
}

// The level's jukebox becomes the one given, replacing the previous one.
int CreateJukeBox(lua_State* state, Level& level)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Zantra::JukeBox* player = nullptr;
    if (const int read = Rows::ReadObject(state, 1, player); read != 1)
        return read;
    level.SetJukeBox(player);
    return 0;
}

int GetJukeBox(lua_State* state, Level& level)
{
    Zantra::JukeBox* player = level.GetJukeBox();
    // A level without a jukebox answers nil, which is one value, whereas GetLayer and GetViewport
    // answer no value at all when they find nothing.
    if (player == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return player->PushToLua(state);
}

// Ignored unless the argument is a table.
int SetClearColor(lua_State* state, Level& level)
{
    if (Core::ScriptArgumentCount(state) < 1 || !lua_istable(state, 1))
        return 0;
    Math::Color color;
    if (!Math::ReadColorArgument(state, 1, 1, color))
        return Core::ScriptRaise;
    level.SetClearColor(color);
    return 0;
}

int GetClearColor(lua_State* state, Level& level)
{
    Math::PushScriptColor(state, level.GetClearColor());
    return 1;
}

// Every object, or with a name only those of that name.
int GetGameObjects(lua_State* state, Level& level)
{
    std::vector<GameObject*> objects;
    // An explicit nil counts as no name, so GetGameObjects(nil) lists every object. Any other
    // value that does not read as text is a type error.
    if (Core::ScriptArgumentCount(state) >= 1 && !lua_isnil(state, 1)) {
        Core::String searched;
        if (!Rows::ReadText(state, 1, searched))
            return Core::ScriptTypeError(state, 1, "string");
        level.GetGameObjectsByName(searched, objects);
    } else {
        level.GetGameObjects(objects);
    }
    return PushObjectList(state, objects);
}

int GetGameObjectsByName(lua_State* state, Level& level)
{
    // Without an argument this answers no value, unlike GetGameObjects, which then lists
    // everything.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Core::String searched;
    if (!Rows::ReadText(state, 1, searched))
        return Core::ScriptTypeError(state, 1, "string");
    std::vector<GameObject*> objects;
    level.GetGameObjectsByName(searched, objects);
    return PushObjectList(state, objects);
}

// A plain file name of the scripts folder.
int SetScript(lua_State* state, Level& level)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::string_view file;
    if (const int read = Rows::ReadPath(state, 1, Core::PlainFileName, file); read != 1)
        return read;
    level.SetScriptFile(Core::String(file));
    return 0;
}

int RunScript(lua_State*, Level& level)
{
    level.RunScript();
    return 0;
}

// "CreateJukeBox" and "GetJukeBox" come with the level's jukebox.
const Core::ScriptMethodRow levelRows[] = {
    {"ObjectFunction", Row<ObjectFunction>},
    {"AddManagedObject", Row<Rows::AddManagedObject<Level>>},
    {"SetName", Row<Rows::SetName<Level, &Level::SetName>>},
    {"GetName", Row<Rows::GetName<Level, &Level::GetName>>},
    {"AddLayer", Row<AddLayer>},
    {"GetLayersCount", Row<GetLayersCount>},
    {"GetLayer", Row<GetLayer>},
    {"AddViewport", Row<Rows::WithObject<Level, Viewport, &Level::AddViewport>>},
    {"RemoveViewport", Row<Rows::WithObject<Level, Viewport, &Level::RemoveViewport>>},
    {"GetViewportsCount", Row<GetViewportsCount>},
    {"GetViewport", Row<GetViewport>},
    {"SetClearBackBuffer", Row<Rows::SetFlag<Level, &Level::SetClearBackBuffer>>},
    {"GetClearBackBuffer", Row<Rows::GetFlag<Level, &Level::GetClearBackBuffer>>},
    {"SetClearColor", Row<SetClearColor>},
    {"GetClearColor", Row<GetClearColor>},
    {"GetGameObjects", Row<GetGameObjects>},
    {"GetGameObjectsByName", Row<GetGameObjectsByName>},
    {"SetScript", Row<SetScript>},
    {"RunScript", Row<RunScript>},
    {"CreateJukeBox", Row<CreateJukeBox>},
    {"GetJukeBox", Row<GetJukeBox>},
};

// Ties levelRows to the Level class under the script name "Level", the same name that PushToLua
// gives its handles.
const Core::ScriptTable levelTable(Core::ScriptTableKind::Methods, "Level", Core::ScriptClassOf<Level>(), levelRows);

}  // namespace
