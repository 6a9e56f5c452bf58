// The "ParticleSystem" method table: the rows of the game-object family and the particle system's own.
// Setters given too few arguments change nothing; a value of the wrong type changes nothing either, except
// where a row needs its argument (the blend factors), which then raises the argument error. Numbers and value
// tables follow the number rule (Core_ScriptArguments.h).
#include "framework/Zantra_ParticleSystem.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject_Script.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_ParticleEmitter.h"
#include "framework/Zantra_ScriptClone.h"
#include "framework/Zantra_ScriptRows.h"
#include "framework/Zantra_Viewport.h"
#include "script/Lua_LuaScript.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace Zantra {

// The name selects the method table defined at the end of this file; both strings must stay the
// same.
int ParticleSystem::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "ParticleSystem");
}

}  // namespace Zantra

namespace {

using Zantra::ParticleSystem;
namespace Rows = Zantra::ScriptRows;

// Adapts a function that takes the system itself to a table row. The system arrives as a separate
// parameter, so stack index 1 in the functions below is the script's first real argument.
template <int (*Function)(lua_State*, ParticleSystem&)>
constexpr Core::ScriptOperation Row = Rows::Row<ParticleSystem, Function>;

// For setters whose argument must be present: an unreadable integer raises the argument error
// instead of being passed over. The auto parameter also accepts members inherited from
// ParticleSystemBase, whose pointers have the base class in their type.
template <auto Set>
int SetRequiredInteger(lua_State* state, ParticleSystem& system)
{
    std::int32_t value = 0;
    if (!Core::IntegerArgument(state, 1, value))
        return Core::ScriptRaise;
    (system.*Set)(value);
    return 0;
}

// The lenient counterpart of SetRequiredInteger: UnreadArgumentResult turns the kind of failed
// read into the row's result, and the setter runs only after a successful read.
template <auto Set>
int SetInteger(lua_State* state, ParticleSystem& system)
{
    std::int32_t value = 0;
    if (const Core::ArgumentRead read = Core::ReadIntegerArgument(state, 1, value); read != Core::ArgumentRead::Read)
        return Core::UnreadArgumentResult(read);
    (system.*Set)(value);
    return 0;
}

template <auto Get>
int GetInteger(lua_State* state, ParticleSystem& system)
{
    lua_pushinteger(state, (system.*Get)());
    return 1;
}

// Minimum and maximum: both numbers or no change.
template <auto Set>
int SetRange(lua_State* state, ParticleSystem& system)
{
    // Both numbers are collected before the setter runs, so a call with only a minimum leaves the
    // old range whole. They are handed over in the order given, without sorting.
    float range[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, i + 1, range[i]);
            read != Core::ArgumentRead::Read)
            return Core::UnreadArgumentResult(read);
    }
    (system.*Set)(range[0], range[1]);
    return 0;
}

// Returns two separate results, minimum first, in the order SetRange takes them, so a script can
// pass a getter's results straight to the matching setter.
template <auto Get>
int GetRange(lua_State* state, ParticleSystem& system)
{
    const Zantra::FloatRange& range = (system.*Get)();
    lua_pushnumber(state, range.minimum);
    lua_pushnumber(state, range.maximum);
    return 2;
}

// Two colour tables or no change.
template <auto Set>
int SetColors(lua_State* state, ParticleSystem& system)
{
    // An argument that is not a table is passed over quietly, while a table whose contents cannot
    // be read as a colour raises an error. Both are read into locals first, so a bad second colour
    // does not leave the first one applied.
    if (!lua_istable(state, 1) || !lua_istable(state, 2))
        return 0;
    Math::Color colors[2];
    if (!Math::ReadColorArgument(state, 1, 1, colors[0]) || !Math::ReadColorArgument(state, 2, 2, colors[1]))
        return Core::ScriptRaise;
    (system.*Set)(colors[0], colors[1]);
    return 0;
}

// Get must return a pointer to at least two colours, as GetColorRange and GetEndColorRange do with
// their member arrays.
template <auto Get>
int GetColors(lua_State* state, ParticleSystem& system)
{
    const Math::Color* colors = (system.*Get)();
    LuaScript::PushColor(state, colors[0]);
    LuaScript::PushColor(state, colors[1]);
    return 2;
}

// Two vector tables or no change.
template <auto Set>
int SetVectors(lua_State* state, ParticleSystem& system)
{
    // Works as in SetColors: the type of both arguments is tested before either is read, and the
    // setter sees both vectors or neither.
    if (!lua_istable(state, 1) || !lua_istable(state, 2))
        return 0;
    Math::Vector2D vectors[2];
    if (!Math::ReadPointArgument(state, 1, 1, vectors[0]) || !Math::ReadPointArgument(state, 2, 2, vectors[1]))
        return Core::ScriptRaise;
    (system.*Set)(vectors[0], vectors[1]);
    return 0;
}

template <auto Get>
int GetVectors(lua_State* state, ParticleSystem& system)
{
    const Math::Vector2D* vectors = (system.*Get)();
    LuaScript::PushVector2D(state, vectors[0]);
    LuaScript::PushVector2D(state, vectors[1]);
    return 2;
}

// Takes a viewport index or a viewport handle. An argument of another type, or an index that names
// no viewport, returns no result at all, which is different from the false given for a viewport
// that does not show the system.
int IsInViewport(lua_State* state, ParticleSystem& system)
{
    const Zantra::Viewport* viewport = nullptr;
    // The exact type is tested because Lua's own number check would also accept a numeric string.
    if (lua_type(state, 1) == LUA_TNUMBER) {
        double number = 0.0;
        if (!Core::NumberArgument(state, 1, number))
            return Core::ScriptRaise;
        const double index = std::trunc(number);
        // A number names a viewport of the level the game runs, not an engine: only the global game knows it.
        const Zantra::Game* game = Zantra::Game::GetGame();
        const Zantra::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
        // The condition is written as a negated range so that NaN, which fails every comparison,
        // is refused before the cast to an unsigned integer. With two viewports, 1.9 was truncated
        // to 1 and passes, while 2 is refused; -0.5 becomes negative zero and names viewport 0.
        if (level == nullptr || !(index >= 0.0 && index < static_cast<double>(level->GetViewportsCount())))
            return 0;
        viewport = level->GetViewport(static_cast<std::uint32_t>(index));
    } else if (lua_type(state, 1) == LUA_TUSERDATA) {
        // If this yields null, IsInViewport below still accepts it and answers false.
        viewport = Core::ResolveObjectArgument<Zantra::Viewport>(state, 1);
    } else {
        return 0;
    }
    lua_pushboolean(state, system.IsInViewport(viewport) ? 1 : 0);
    return 1;
}

// Since only a resolved emitter is assigned, passing nil does not clear the current one; emission
// cannot be stopped through this row by removing the emitter.
int SetEmitter(lua_State* state, ParticleSystem& system)
{
    // Only an emitter: a handle to any other object leaves the emitter as it is.
    if (Zantra::ParticleEmitter* emitter = Core::ResolveObjectArgument<Zantra::ParticleEmitter>(state, 1))
        system.AssignEmitter(emitter);
    return 0;
}

int GetEmitter(lua_State* state, ParticleSystem& system)
{
    // The emitter pushes its own handle, so the script gets an emitter and not a particle system.
    // With none assigned the call returns no result.
    Zantra::ParticleEmitter* emitter = system.GetEmitter();
    return emitter != nullptr ? emitter->PushToLua(state) : 0;
}

int SetGravity(lua_State* state, ParticleSystem& system)
{
    if (!lua_istable(state, 1))
        return 0;
    // Read into a local so that a table with unusable contents raises the error with the system's
    // gravity unchanged.
    Math::Vector2D gravity;
    if (!Math::ReadPointArgument(state, 1, 1, gravity))
        return Core::ScriptRaise;
    system.SetGravity(gravity);
    return 0;
}

int GetGravity(lua_State* state, ParticleSystem& system)
{
    LuaScript::PushVector2D(state, system.GetGravity());
    return 1;
}

int WarmUp(lua_State* state, ParticleSystem& system)
{
    float seconds = 0.0f;
    if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, 1, seconds); read != Core::ArgumentRead::Read)
        return Core::UnreadArgumentResult(read);
    // The steps run inside this call, so its cost grows with the argument: at 0.01 s a step, 10
    // seconds means about 1000 simulation steps before the script continues.
    system.WarmUp(seconds);
    return 0;
}

// The strings are the names scripts call, and several differ from the C++ members behind them:
// SetParticleStartingColor reaches SetColorRange, and SetParticleDirection reaches
// SetDirectionMode. Clone is bound through the GameObject row because ScriptClone is shared by
// game objects and does not take a ParticleSystem.
const Core::ScriptMethodRow particleRows[] = {
    {"SetSrcBlendFactor", Row<SetRequiredInteger<&ParticleSystem::SetSrcBlendFactor>>},
    {"GetSrcBlendFactor", Row<GetInteger<&ParticleSystem::GetSrcBlendFactor>>},
    {"SetDstBlendFactor", Row<SetRequiredInteger<&ParticleSystem::SetDstBlendFactor>>},
    {"GetDstBlendFactor", Row<GetInteger<&ParticleSystem::GetDstBlendFactor>>},
    {"IsInViewport", Row<IsInViewport>},
    {"SetHUDObject", Row<Rows::SetFlag<ParticleSystem, &ParticleSystem::SetHUDObject>>},
    {"IsHUDObject", Row<Rows::GetFlag<ParticleSystem, &ParticleSystem::IsHUDObject>>},
    {"SetUseLocalCoordinates", Row<Rows::SetFlag<ParticleSystem, &ParticleSystem::SetUseLocalCoordinates>>},
    {"GetUseLocalCoordinates", Row<Rows::GetFlag<ParticleSystem, &ParticleSystem::GetUseLocalCoordinates>>},
    {"SetEmitter", Row<SetEmitter>},
    {"GetEmitter", Row<GetEmitter>},
    {"SetGravity", Row<SetGravity>},
    {"GetGravity", Row<GetGravity>},
    {"SetEmissionRate", Row<SetRange<&ParticleSystem::SetEmissionRate>>},
    {"GetEmissionRate", Row<GetRange<&ParticleSystem::GetEmissionRate>>},
    {"SetRecycleParticles", Row<Rows::SetFlag<ParticleSystem, &ParticleSystem::SetRecycleParticles>>},
    {"GetRecycleParticles", Row<Rows::GetFlag<ParticleSystem, &ParticleSystem::GetRecycleParticles>>},
    {"SetDestroyIfNotRecycling", Row<Rows::SetFlag<ParticleSystem, &ParticleSystem::SetDestroyIfNotRecycling>>},
    {"GetDestroyIfNotRecycling", Row<Rows::GetFlag<ParticleSystem, &ParticleSystem::GetDestroyIfNotRecycling>>},
    {"SetParticleStartingColor", Row<SetColors<&ParticleSystem::SetColorRange>>},
    {"GetParticleStartingColor", Row<GetColors<&ParticleSystem::GetColorRange>>},
    {"SetParticleEndingColor", Row<SetColors<&ParticleSystem::SetEndColorRange>>},
    {"GetParticleEndingColor", Row<GetColors<&ParticleSystem::GetEndColorRange>>},
    {"SetParticleLifeTime", Row<SetRange<&ParticleSystem::SetLifeTimeRange>>},
    {"GetParticleLifeTime", Row<GetRange<&ParticleSystem::GetLifeTimeRange>>},
    {"SetParticleRotationSpeed", Row<SetRange<&ParticleSystem::SetRotationSpeedRange>>},
    {"GetParticleRotationSpeed", Row<GetRange<&ParticleSystem::GetRotationSpeedRange>>},
    {"SetParticleSpeed", Row<SetRange<&ParticleSystem::SetSpeedRange>>},
    {"GetParticleSpeed", Row<GetRange<&ParticleSystem::GetSpeedRange>>},
    {"SetParticleStartingScale", Row<SetVectors<&ParticleSystem::SetScaleRange>>},
    {"GetParticleStartingScale", Row<GetVectors<&ParticleSystem::GetScaleRange>>},
    {"SetParticleEndingScale", Row<SetVectors<&ParticleSystem::SetEndScaleRange>>},
    {"GetParticleEndingScale", Row<GetVectors<&ParticleSystem::GetEndScaleRange>>},
    {"SetParticleDirection", Row<SetInteger<&ParticleSystem::SetDirectionMode>>},
    {"GetParticleDirection", Row<GetInteger<&ParticleSystem::GetDirectionMode>>},
    {"Reset", Row<Rows::Action<ParticleSystem, &ParticleSystem::Reset>>},
    {"Clone", Rows::Row<Zantra::GameObject, Zantra::ScriptClone>},
    {"WarmUp", Row<WarmUp>},
};

// Nothing in this file refers to this object again; constructing it is what ties the rows to the
// class. It stands after particleRows because statics of one source file are initialised in the
// order they are defined. The game-object rows are passed along, so methods common to game objects
// need no entry above.
const Core::ScriptTable particleTable(Core::ScriptTableKind::Methods, "ParticleSystem",
                                      Core::ScriptClassOf<ParticleSystem>(), particleRows,
                                      Zantra::GameObjectFamilyRows);

}  // namespace
