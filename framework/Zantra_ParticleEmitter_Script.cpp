// The emitters' script side: the calls into an emitter's own script ("Update", "GetPositionAndDirection")
// and the six-row method table that the base emitter and every shape emitter offer to scripts.
#include "framework/Zantra_ParticleEmitter.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_CircleEmitter.h"
#include "framework/Zantra_DiskEmitter.h"
#include "framework/Zantra_FilledRectangleEmitter.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_RectangleEmitter.h"
#include "script/Lua_LuaScript.h"

#include <lua.hpp>

namespace Zantra {

int ParticleEmitter::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, GetScriptClassName());
}

void ParticleEmitter::Update(float dt)
{
    LuaScript* running = scriptEnabled ? RunningScript() : nullptr;
    if (running == nullptr)
        return;
    lua_pushnumber(running->GetThread(), dt);
    running->Call("Update", 1, 0);
}

void ParticleEmitter::GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction)
{
    LuaScript* running = scriptEnabled ? RunningScript() : nullptr;
    if (running == nullptr)
        return;
    lua_State* thread = running->GetThread();
    const int top = lua_gettop(thread);
    lua_pushnumber(thread, dt);
    if (running->Call("GetPositionAndDirection", 1, 2)) {
        // The readers raise nothing: a result that is not a point or vector reads as (0, 0).
        position = LuaScript::ReadPoint2D(thread, top + 1);
        direction = LuaScript::ReadVector2D(thread, top + 2);
    }
    lua_settop(thread, top);
}

}  // namespace Zantra
