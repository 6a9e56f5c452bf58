// The "PhysicsEngine" method table. Bodies are named by id; the vector and point objects that the velocity
// and centre-of-mass rows read or fill in place are the script's Point2D and Vector2D tables.

#include "physics/Physics_Engine.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_ScriptValues.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_ScriptArguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

namespace {

using Physics2D::PhysicsEngine;
using Physics2D::ScriptArguments::PushFlag;
using Physics2D::ScriptArguments::ToId;

// Backs names such as CloneRigidBody and GetRigidBodyOrientation that have a row but no action
// here. It leaves the engine and the arguments alone and returns no values, so a script that uses
// the call in an expression reads nil.
int Nothing(lua_State*, PhysicsEngine&)
{
    return 0;
}

// True when the engine already lists the object: a body in two slots, or a constraint listed twice, would
// be stepped twice and make a saved game that cannot be read back.
template <class T>
bool Lists(const std::vector<Core::Ptr<T>>& list, const T* object)
{
    // Freed body slots hold null, so a null object would count as listed once a body has been
    // removed. Callers rule out null before they ask. The search is linear in the length of the
    // list.
    return std::find(list.begin(), list.end(), object) != list.end();
}

// The two overloads pick the list by constraint type, which lets AddConstraint make the same call
// for joints and contacts.
bool Listed(const PhysicsEngine& engine, const Physics2D::Joint* joint)
{
    return Lists(engine.GetJoints(), joint);
}

bool Listed(const PhysicsEngine& engine, const Physics2D::Contact* contact)
{
    return Lists(engine.GetContacts(), contact);
}

// A missing argument, an unresolved body, the static body and a body already in a slot are all
// passed over without an error. The script gets no result even on success: the new id is not
// handed back.
int AddRigidBody(lua_State* state, PhysicsEngine& engine)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    auto* body = Physics2D::ScriptArguments::ResolveBody(state, 1);
    // The null test has to come before Lists, which would match null against an empty slot. The
    // static body is kept out because it stands for the world outside the table, and Load refuses
    // a table that contains it.
    if (body != nullptr && body != engine.GetStaticBody() && !Lists(engine.GetBodyTable(), body))
        engine.AddRigidBody(Core::Ptr<Physics2D::RigidBody>(body));
    return 0;
}

int RemoveRigidBody(lua_State* state, PhysicsEngine& engine)
{
    // The argument is checked before ToId converts it, so something that is not a number raises a
    // script error instead of removing a body. Whether the id named a body is not reported.
    if (!Core::CheckNumberArgument(state, 1))
        return Core::ScriptRaise;
    engine.RemoveRigidBody(ToId(state, 1));
    return 0;
}

// AddJoint and AddContact: ids 1 and 2, the constraint 3; the constraint added, or nil.
template <class T>
int AddConstraint(lua_State* state, PhysicsEngine& engine)
{
    // When the check fails, result already holds what the row must return, so it is passed on
    // unchanged. The other rows that use this check follow the same pattern.
    if (int result = 0; !Core::CheckScriptArguments(state, 3, 2, result))
        return result;
    auto* given = Core::ResolveObjectArgument<T>(state, 3);
    // Adding a constraint that is still listed gives nil and leaves the existing entry as it is;
    // nil therefore does not prove that the constraint is absent from the engine.
    if (given == nullptr || Listed(engine, given)) {
        lua_pushnil(state);
        return 1;
    }
    // The engine's list takes its own reference; this one keeps the constraint alive through the call.
    const Core::Ptr<T> constraint(given);
    T* added = nullptr;
    // The branch must be chosen at compile time: each instantiation holds a pointer type that fits
    // only one of the two engine calls.
    if constexpr (std::is_same_v<T, Physics2D::Contact>)
        added = engine.AddContact(ToId(state, 1), ToId(state, 2), constraint);
    else
        added = engine.AddJoint(ToId(state, 1), ToId(state, 2), constraint);
    // The constraint is known to be non-null by now, so null here means that neither id named a
    // body.
    if (added == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return added->PushToLua(state);
}

int RemoveJoint(lua_State* state, PhysicsEngine& engine)
{
    if (auto* joint = Core::ResolveObjectArgument<Physics2D::Joint>(state, 1))
        engine.RemoveJoint(joint);
    return 0;
}

int RemoveContact(lua_State* state, PhysicsEngine& engine)
{
    if (auto* contact = Core::ResolveObjectArgument<Physics2D::Contact>(state, 1))
        engine.RemoveContact(contact);
    return 0;
}

int GetRigidBody(lua_State* state, PhysicsEngine& engine)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 1, 1, result))
        return result;
    const Core::Ptr<Physics2D::RigidBody> body = engine.GetRigidBody(ToId(state, 1));
    // An id without a body returns no values at all, whereas GetStaticBody pushes an explicit nil.
    return body ? body->PushToLua(state) : 0;
}

// Builds a table keyed by body id, not a dense list. With slots 0 and 2 filled and slot 1 freed,
// the keys are 1 and 3; ipairs would stop after 1, so scripts need pairs to see both bodies.
int GetRigidBodyList(lua_State* state, PhysicsEngine& engine)
{
    lua_newtable(state);
    const auto& bodies = engine.GetBodyTable();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (!bodies[i])
            continue;
        bodies[i]->PushToLua(state);
        // Relies on PushToLua having left exactly one value on top, which puts the new table at
        // -2. lua_rawseti pops that value, so the stack does not grow with the number of bodies.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// One body serves both directions. Reading fills the MassProperties object the script passed as
// argument 2, so the return value is only a success flag in either case.
template <bool Set>
int MassPropertiesOfBody(lua_State* state, PhysicsEngine& engine)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 2, 1, result))
        return result;
    auto* properties = Core::ResolveValue<Physics2D::MassProperties>(state, 2, "MassProperties");
    if (properties == nullptr)
        return PushFlag(state, false);
    if constexpr (Set)
        return PushFlag(state, engine.SetMassProperties(ToId(state, 1), *properties));
    else
        return PushFlag(state, engine.GetMassProperties(ToId(state, 1), *properties));
}

// SetRigidBodyOrientation and SetRigidBodyAngularVelocity: id and a number.
template <bool (PhysicsEngine::*Setter)(std::uint32_t, float)>
int SetBodyNumber(lua_State* state, PhysicsEngine& engine)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 2, 1, result))
        return result;
    float value = 0.0f;
    // The number is read before the engine is touched, so a bad value raises an error and leaves
    // the body unchanged. A refusal by the setter itself comes back as a false flag instead.
    if (!Core::NumberArgument(state, 2, value))
        return Core::ScriptRaise;
    return PushFlag(state, (engine.*Setter)(ToId(state, 1), value));
}

int SetRigidBodyVelocity(lua_State* state, PhysicsEngine& engine)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 2, 1, result))
        return result;
    // An argument that is not a table gives false, while a table that cannot be read as a point
    // raises an error below.
    if (!lua_istable(state, 2))
        return PushFlag(state, false);
    Math::Vector2D velocity;
    if (!Math::ReadPointArgument(state, 2, 2, velocity))
        return Core::ScriptRaise;
    // The engine applies the scale, so the vector is passed on in game units: at a scale of 2, an
    // X of 3 is stored as 6 and GetRigidBodyVelocity gives 3 again.
    return PushFlag(state, engine.SetRigidBodyVelocity(ToId(state, 1), velocity));
}

// GetRigidBodyVelocity and GetRigidBodyCenterOfMass: the table at argument 2 receives "X" and "Y".
template <bool (PhysicsEngine::*Getter)(std::uint32_t, Math::Vector2D&) const>
int GetBodyVector(lua_State* state, PhysicsEngine& engine)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 2, 1, result))
        return result;
    if (!lua_istable(state, 2))
        return PushFlag(state, false);
    Math::Vector2D value;
    const bool found = (engine.*Getter)(ToId(state, 1), value);
    // The table is written only on success, so after a false result it still holds its earlier X
    // and Y. Index 2 is absolute and stays valid while values are pushed; lua_setfield pops each
    // one.
    if (found) {
        lua_pushnumber(state, value.x);
        lua_setfield(state, 2, "X");
        lua_pushnumber(state, value.y);
        lua_setfield(state, 2, "Y");
    }
    return PushFlag(state, found);
}

int RemoveRigidBodyForce(lua_State* state, PhysicsEngine& engine)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 2, 2, result))
        return result;
    // The force index takes the same conversion as an id, then is cast to the signed type the
    // engine expects.
    return PushFlag(state, engine.RemoveRigidBodyForce(ToId(state, 1), static_cast<std::int32_t>(ToId(state, 2))));
}

int RemoveAllRigidBodyForces(lua_State* state, PhysicsEngine& engine)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 1, 1, result))
        return result;
    return PushFlag(state, engine.RemoveAllRigidBodyForces(ToId(state, 1)));
}

// Update and PostCollisionUpdate can share this adapter because each takes a single float. A
// script must keep the frame order: Update, collision detection, then PostCollisionUpdate.
template <auto Step>
constexpr auto StepEngine = Core::SetScriptNumberRow<PhysicsEngine, Step>;

// Ids start again at 1 afterwards, so an id a script kept from before the reset may name a
// different body.
int Reset(lua_State*, PhysicsEngine& engine)
{
    engine.Reset();
    return 0;
}

// These settings are static and process-wide, so the engine the script calls through does not
// affect the answer.
template <float (*Getter)()>
int PushSetting(lua_State* state, PhysicsEngine&)
{
    lua_pushnumber(state, Getter());
    return 1;
}

// SetMaximumSimulationStep and SetScale: the engine refuses the values it cannot use (a scale of 0; a step not above
// 0 or too short for a finite inverse).
template <void (*Setter)(float)>
int SetSetting(lua_State* state, PhysicsEngine&)
{
    float value = 0.0f;
    if (!Core::NumberArgument(state, 1, value))
        return Core::ScriptRaise;
    // A refused value is dropped without an error or a flag; a script can tell only by reading the
    // setting back.
    Setter(value);
    return 0;
}

// Iterations below the minimum, or beyond 32 bits, are clamped.
int SetAccuracy(lua_State* state, PhysicsEngine& engine)
{
    // Read as a double because a float cannot hold every 32-bit count: 16777217 would become
    // 16777216.
    double number = 0.0;
    if (!Core::NumberArgument(state, 1, number))
        return Core::ScriptRaise;
    const double iterations = std::trunc(number);
    // Both limits are tested before the cast, since converting an out-of-range double to an
    // unsigned integer is undefined. For example, 12.9 is truncated to 12, -3 becomes 10 and 5e9
    // becomes UINT32_MAX.
    if (iterations < PhysicsEngine::MinimumAccuracy)
        engine.SetAccuracy(PhysicsEngine::MinimumAccuracy);
    else if (iterations > static_cast<double>(UINT32_MAX))
        engine.SetAccuracy(UINT32_MAX);
    else
        engine.SetAccuracy(static_cast<std::uint32_t>(iterations));
    return 0;
}

int GetAccuracy(lua_State* state, PhysicsEngine& engine)
{
    lua_pushnumber(state, engine.GetAccuracy());
    return 1;
}

int GetStaticBody(lua_State* state, PhysicsEngine& engine)
{
    Physics2D::RigidBody* body = engine.GetStaticBody();
    if (body == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return body->PushToLua(state);
}

// Adapts a handler to the table's operation type. Handlers receive the engine as a reference, and
// their own arguments are numbered from 1.
template <int (*Function)(lua_State*, PhysicsEngine&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<PhysicsEngine, Function>;

const Core::ScriptMethodRow rows[] = {
    {"AddRigidBody", Row<AddRigidBody>},
    {"CloneRigidBody", Row<Nothing>},
    {"RemoveRigidBody", Row<RemoveRigidBody>},
    {"AddJoint", Row<AddConstraint<Physics2D::Joint>>},
    {"RemoveJoint", Row<RemoveJoint>},
    {"AddContact", Row<AddConstraint<Physics2D::Contact>>},
    {"RemoveContact", Row<RemoveContact>},
    {"GetRigidBody", Row<GetRigidBody>},
    {"GetRigidBodyList", Row<GetRigidBodyList>},
    {"SetMassProperties", Row<MassPropertiesOfBody<true>>},
    {"GetMassProperties", Row<MassPropertiesOfBody<false>>},
    {"SetRigidBodyOrientation", Row<SetBodyNumber<&PhysicsEngine::SetRigidBodyOrientation>>},
    {"GetRigidBodyOrientation", Row<Nothing>},
    {"SetRigidBodyVelocity", Row<SetRigidBodyVelocity>},
    {"GetRigidBodyVelocity", Row<GetBodyVector<&PhysicsEngine::GetRigidBodyVelocity>>},
    {"SetRigidBodyAngularVelocity", Row<SetBodyNumber<&PhysicsEngine::SetRigidBodyAngularVelocity>>},
    {"GetRigidBodyAngularVelocity", Row<Nothing>},
    {"GetRigidBodyCenterOfMass", Row<GetBodyVector<&PhysicsEngine::GetRigidBodyCenterOfMass>>},
    {"AddRigidBodyForce", Row<Nothing>},
    {"RemoveRigidBodyForce", Row<RemoveRigidBodyForce>},
    {"RemoveAllRigidBodyForces", Row<RemoveAllRigidBodyForces>},
    {"Update", Row<StepEngine<&PhysicsEngine::Update>>},
    {"PostCollisionUpdate", Row<StepEngine<&PhysicsEngine::PostCollisionUpdate>>},
    {"SetContactListUpdate", Row<Nothing>},
    {"SetContactListUpdateData", Row<Nothing>},
    {"GetContactListUpdateData", Row<Nothing>},
    {"Reset", Row<Reset>},
    {"GetPlusInfinity", Row<PushSetting<&PhysicsEngine::GetPlusInfinity>>},
    {"GetMinusInfinity", Row<PushSetting<&PhysicsEngine::GetMinusInfinity>>},
    {"GetSimulationStep", Row<PushSetting<&PhysicsEngine::GetSimulationStep>>},
    {"GetSimulationInverseStep", Row<PushSetting<&PhysicsEngine::GetSimulationInverseStep>>},
    {"SetMaximumSimulationStep", Row<SetSetting<&PhysicsEngine::SetMaximumSimulationStep>>},
    {"GetMaximumSimulationStep", Row<PushSetting<&PhysicsEngine::GetMaximumSimulationStep>>},
    {"SetAccuracy", Row<SetAccuracy>},
    {"GetAccuracy", Row<GetAccuracy>},
    {"SetScale", Row<SetSetting<&PhysicsEngine::SetScale>>},
    {"GetScale", Row<PushSetting<&PhysicsEngine::GetScale>>},
    {"GetEpsilon", Row<PushSetting<&PhysicsEngine::GetEpsilon>>},
    {"GetStaticBody", Row<GetStaticBody>},
};
// Adding or dropping a row stops the build until this count is changed too, so the script
// interface cannot change size by accident.
static_assert(std::size(rows) == 39);

// The name given here must stay equal to the one PushToLua passes to PushHandle, because that is
// how a pushed engine finds these methods.
const Core::ScriptTable table(Core::ScriptTableKind::Methods, "PhysicsEngine", Core::ScriptClassOf<PhysicsEngine>(),
                              rows);

}  // namespace

// The handle is weak: a script that holds one does not keep the engine alive.
int Physics2D::PhysicsEngine::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "PhysicsEngine");
}
