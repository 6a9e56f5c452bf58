// The emitters' script side: the calls into an emitter's own script ("Update", "GetPositionAndDirection")
// and the six-row method table that the base emitter and every shape emitter offer to scripts.
#include "framework/Zantra_ParticleEmitter.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptPath.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_CircleEmitter.h"
#include "framework/Zantra_DiskEmitter.h"
#include "framework/Zantra_FilledRectangleEmitter.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_RectangleEmitter.h"
#include "framework/Zantra_ScriptClone.h"
#include "script/Lua_LuaScript.h"

#include <lua.hpp>

#include <algorithm>

namespace Zantra {

int ParticleEmitter::PushToLua(lua_State* state)
{
    // The class name is virtual, so a shape emitter can reach scripts under its own method table.
    return Core::PushHandle(state, this, GetScriptClassName());
}

void ParticleEmitter::Update(float dt)
{
    if (ScriptRuns())
        script.Call("Update", dt);
}

// Asks the script on its own Lua thread. With 3 values already on the stack, dt goes to slot 4,
// and after the call the position is read from slot 4 and the direction from slot 5. If the call
// fails, both outputs keep the caller's values.
void ParticleEmitter::GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction)
{
    if (!ScriptRuns())
        return;
    // Lua code inside the call can reach RunScript on this same emitter, so the extra reference
    // keeps this script and its thread valid until the results are read.
    const Core::Ptr<LuaScript> running(script.Get());  // its thread's results are read after the call
    lua_State* thread = running->GetThread();
    const int top = lua_gettop(thread);
    lua_pushnumber(thread, dt);
    if (running->Call("GetPositionAndDirection", 1, 2)) {
        // The readers raise nothing: a result that is not a point or vector reads as (0, 0).
        position = LuaScript::ReadPoint2D(thread, top + 1);
        direction = LuaScript::ReadVector2D(thread, top + 2);
    }
    // Runs on success and on failure, so repeated calls, one per spawned particle, leave nothing
    // behind on the thread's stack.
    lua_settop(thread, top);
}

}  // namespace Zantra

namespace Zantra {

int ParticleEmitter::ScriptObjectFunction(lua_State* state)
{
    return LuaScript::ObjectFunction(state, script.Get());
}

int ParticleEmitter::ScriptGetPositionAndDirection(lua_State* state)
{
    float dt = 0.0f;
    if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, 1, dt); read != Core::ArgumentRead::Read)
        return Core::UnreadArgumentResult(read);
    // The virtual call lets a shape emitter answer with its own override. The results go out as
    // point, then vector, the same order in which an emitter's script returns them.
    Math::Vector2D position, direction;
    GetPositionAndDirection(dt, position, direction);
    LuaScript::PushPoint2D(state, position);
    LuaScript::PushVector2D(state, direction);
    return 2;
}

int ParticleEmitter::ScriptClone(lua_State* state)
{
    // Clone is virtual too, so a shape emitter can hand the script a copy of its own class.
    return PushScriptCopy(state, Clone());
}

int ParticleEmitter::ScriptSetScript(lua_State* state)
{
    // A call without arguments does nothing, while a first argument that is not a string is a type
    // error.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::size_t length = 0;
    const char* name = Core::ReadScriptString(state, 1, length);
    if (name == nullptr)
        return Core::ScriptTypeError(state, 1, "string");
    std::string_view file;
    if (!Core::CheckScriptPath(state, 1, Core::PlainFileName, std::string_view(name, length), file))
        return Core::ScriptRaise;
    // Reached only with an accepted name; a refused one leaves the old name in place. This stores
    // the name alone: a script already attached keeps running until RunScript is called.
    scriptFile = Core::String(file);
    return 0;
}

int ParticleEmitter::ScriptRunScript(lua_State*)
{
    // The result is dropped, so the calling script gets no value that tells it whether the attach
    // worked.
    RunScript();
    return 0;
}

int ParticleEmitter::ScriptAddManagedObject(lua_State* state)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    Core::Object* object = Core::ResolveAnyObject(state, 1);
    std::size_t length = 0;
    const char* name = Core::ReadScriptString(state, 2, length);
    // Missing or unusable arguments are ignored without raising an error, unlike in SetScript.
    if (object == nullptr || name == nullptr)
        return 0;
    // AddManagedObject itself refuses the emitter as its own managed object.
    AddManagedObject(object, Core::String(name, length));
    return 0;
}

}  // namespace Zantra

namespace {

using Zantra::ParticleEmitter;

// The rows are bound to members of the base class, which is why one array can serve the derived
// emitters as well.
template <int (ParticleEmitter::*Member)(lua_State*)>
constexpr Core::ScriptOperation Row = Core::ScriptMember<ParticleEmitter, Member>;

// The same six rows in the table of every emitter class.
const Core::ScriptMethodRow emitterRows[] = {
    {"ObjectFunction", Row<&ParticleEmitter::ScriptObjectFunction>},
    {"GetPositionAndDirection", Row<&ParticleEmitter::ScriptGetPositionAndDirection>},
    {"Clone", Row<&ParticleEmitter::ScriptClone>},
    {"SetScript", Row<&ParticleEmitter::ScriptSetScript>},
    {"RunScript", Row<&ParticleEmitter::ScriptRunScript>},
    {"AddManagedObject", Row<&ParticleEmitter::ScriptAddManagedObject>},
};

// The name must match what the base GetScriptClassName returns, since PushToLua passes that name
// along with the handle.
const Core::ScriptTable emitterTable(Core::ScriptTableKind::Methods, "ParticleEmitter",
                                     Core::ScriptClassOf<ParticleEmitter>(), emitterRows);
// The shape tables differ only in name and class. A new shape emitter that offers these methods
// needs a table of its own here, under the name its GetScriptClassName returns.
const Core::ScriptTable pointTable(Core::ScriptTableKind::Methods, "PointEmitter",
                                   Core::ScriptClassOf<Zantra::PointEmitter>(), emitterRows);
const Core::ScriptTable lineTable(Core::ScriptTableKind::Methods, "LineEmitter",
                                  Core::ScriptClassOf<Zantra::LineEmitter>(), emitterRows);
const Core::ScriptTable circleTable(Core::ScriptTableKind::Methods, "CircleEmitter",
                                    Core::ScriptClassOf<Zantra::CircleEmitter>(), emitterRows);
const Core::ScriptTable diskTable(Core::ScriptTableKind::Methods, "DiskEmitter",
                                  Core::ScriptClassOf<Zantra::DiskEmitter>(), emitterRows);
const Core::ScriptTable rectangleTable(Core::ScriptTableKind::Methods, "RectangleEmitter",
                                       Core::ScriptClassOf<Zantra::RectangleEmitter>(), emitterRows);
const Core::ScriptTable filledRectangleTable(Core::ScriptTableKind::Methods, "FilledRectangleEmitter",
                                             Core::ScriptClassOf<Zantra::FilledRectangleEmitter>(), emitterRows);

}  // namespace
