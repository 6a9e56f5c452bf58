// The "ParticleSystem" method table: the game-object rows and the particle system's own.
#include "framework/Zantra_ParticleSystem.h"

#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace Zantra {

int ParticleSystem::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "ParticleSystem");
}

}  // namespace Zantra
