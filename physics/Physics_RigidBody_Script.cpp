// The "RigidBody" method table (no scaling: the body's own units). Angles in degrees.

#include "physics/Physics_RigidBody.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_ScriptValues.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_ScriptArguments.h"

#include <lua.hpp>

#include <iterator>

namespace {

using Physics2D::RigidBody;
using Physics2D::ScriptArguments::PushFlag;
using Physics2D::ScriptArguments::ToId;

// Stands behind SetData and GetData, which scripts can call but which neither touch the body's
// data pointer nor return a value.
int Nothing(lua_State*, RigidBody&)
{
    return 0;
}

int SetMassProperties(lua_State* state, RigidBody& body)
{
    // An argument that does not resolve to mass properties is ignored and the body keeps its
    // current values.
    if (const auto* properties = Core::ResolveValue<Physics2D::MassProperties>(state, 1, "MassProperties"))
        body.SetMassProperties(*properties);
    return 0;
}

// A new mass-properties object owning a copy of the body's values.
int GetMassProperties(lua_State* state, RigidBody& body)
{
    return Core::PushValue(state, body.GetMassProperties(), "MassProperties");
}

// SetVelocity and SetPosition: argument 1 must be a table, else nothing happens.
template <void (RigidBody::*Setter)(const Math::Vector2D&)>
int SetVector(lua_State* state, RigidBody& body)
{
    if (!lua_istable(state, 1))
        return 0;
    // The whole point is read before the setter runs, so a table that cannot be read leaves the
    // body unchanged and is reported through ScriptRaise.
    Math::Vector2D value;
    if (!Math::ReadPointArgument(state, 1, 1, value))
        return Core::ScriptRaise;
    (body.*Setter)(value);
    return 0;
}

// Same getter type as GetPoint but a different script value: velocity is pushed as a vector, while
// position and centre of mass are pushed as points. Choose by meaning, as the compiler accepts
// either.
template <const Math::Vector2D& (RigidBody::*Getter)() const>
int GetVector(lua_State* state, RigidBody& body)
{
    Math::PushScriptVector(state, (body.*Getter)());
    return 1;
}

template <const Math::Vector2D& (RigidBody::*Getter)() const>
int GetPoint(lua_State* state, RigidBody& body)
{
    Math::PushScriptPoint(state, (body.*Getter)());
    return 1;
}

// SetAngularVelocity and SetOrientation: a number the body cannot hold (not finite) changes nothing.
template <auto Setter>
constexpr auto SetNumber = Core::SetScriptNumberRow<RigidBody, Setter>;

// Bound to the getters that convert to degrees; the radian getters have no row.
template <auto Getter>
constexpr auto GetNumber = Core::GetScriptNumberRow<RigidBody, Getter>;

template <const Math::Matrix3x3& (RigidBody::*Getter)() const>
int GetMatrix(lua_State* state, RigidBody& body)
{
    Math::PushScriptMatrix(state, (body.*Getter)());
    return 1;
}

// The body's container takes a counted reference to the force.
int AddForce(lua_State* state, RigidBody& body)
{
    // An argument that is no force returns nothing to the script, not -1, because the body is
    // never asked.
    auto* force = Core::ResolveObjectArgument<Physics2D::Force>(state, 1);
    if (force == nullptr)
        return 0;
    lua_pushnumber(state, body.AddForce(Core::Ptr<Physics2D::Force>(force)));
    return 1;
}

int RemoveForce(lua_State* state, RigidBody& body)
{
    // On a failed check, result holds the value to hand back to the caller.
    if (int result = 0; !Core::CheckScriptArguments(state, 1, 1, result))
        return result;
    // The id is unsigned and the cast restores the sign: -1 becomes 4294967295, then -1 again,
    // which RemoveForce refuses, so the script gets 0. A fraction is cut off, so 2.7 removes index
    // 2.
    return PushFlag(state, body.RemoveForce(static_cast<std::int32_t>(ToId(state, 1))));
}

int RemoveAllForces(lua_State* state, RigidBody& body)
{
    return PushFlag(state, body.RemoveAllForces());
}

// Adapts a function taking a resolved body to the table's operation type. Inside these functions
// index 1 is the script's first argument, not the body.
template <int (*Function)(lua_State*, RigidBody&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<RigidBody, Function>;

// The strings are the names scripts call, so renaming one breaks those scripts. GetCenterOfMass
// returns the world position, not the local centre held in the mass properties.
const Core::ScriptMethodRow rows[] = {
    {"SetMassProperties", Row<SetMassProperties>},
    {"GetMassProperties", Row<GetMassProperties>},
    {"SetVelocity", Row<SetVector<&RigidBody::SetVelocity>>},
    {"GetVelocity", Row<GetVector<&RigidBody::GetVelocity>>},
    {"SetAngularVelocity", Row<SetNumber<&RigidBody::SetAngularVelocity>>},
    {"GetAngularVelocity", Row<GetNumber<&RigidBody::GetAngularVelocity>>},
    {"SetPosition", Row<SetVector<&RigidBody::SetPosition>>},
    {"GetPosition", Row<GetPoint<&RigidBody::GetPosition>>},
    {"SetOrientation", Row<SetNumber<&RigidBody::SetOrientation>>},
    {"GetOrientation", Row<GetNumber<&RigidBody::GetOrientation>>},
    {"GetMatrix", Row<GetMatrix<&RigidBody::GetMatrix>>},
    {"GetRotationMatrix", Row<GetMatrix<&RigidBody::GetRotationMatrix>>},
    {"GetInverseMatrix", Row<GetMatrix<&RigidBody::GetInverseMatrix>>},
    {"GetCenterOfMass", Row<GetPoint<&RigidBody::GetWorldCenterOfMass>>},
    {"SetData", Row<Nothing>},
    {"GetData", Row<Nothing>},
    {"AddForce", Row<AddForce>},
    {"RemoveForce", Row<RemoveForce>},
    {"RemoveAllForces", Row<RemoveAllForces>},
};
// Adding or removing a row stops the build until this count is changed as well.
static_assert(std::size(rows) == 19);

// The name must stay the same as the one in PushToLua and ScriptArguments::ResolveBody, or handles
// and methods no longer meet.
const Core::ScriptTable table(Core::ScriptTableKind::Methods, "RigidBody", Core::ScriptClassOf<RigidBody>(), rows);

}  // namespace

// The handle does not keep the body alive, so C++ code must still own it.
int Physics2D::RigidBody::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "RigidBody");
}
