// The "Force" method table, carried also by the metatables of the concrete forces ("ConstantForce",
// "GravityForce", "DragForce").

#include "physics/Physics_Force.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_ScriptValues.h"
#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_DragForce.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_ScriptArguments.h"

#include <lua.hpp>

#include <cstring>
#include <iterator>

namespace {

using Physics2D::Force;
using Physics2D::RigidBody;

bool HoldsForce(const RigidBody& body, const Force& force)
{
    const Physics2D::Forces& forces = body.GetForces();
    for (std::size_t i = 0; i < forces.GetSlotCount(); ++i) {
        if (forces.GetForce(i) == &force)
            return true;
    }
    return false;
}

// The force's body link is not counted: the body's container clears it when it drops the force. So the
// force is bound only to a body whose container holds it; any other body could go and leave it dangling.
int Initialize(lua_State* state, Force& force)
{
    auto* body = Physics2D::ScriptArguments::ResolveBody(state, 1);
    if (body != nullptr && HoldsForce(*body, force))
        force.Initialize(body);
    return 0;
}

// Evaluate and Update: a step that is not finite changes nothing.
constexpr auto Evaluate = Core::SetScriptNumberRow<Force, &Force::Evaluate>;
constexpr auto Update = Core::SetScriptNumberRow<Force, &Force::Update>;

int SetPosition(lua_State* state, Force& force)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Math::Vector2D position;
    if (!Math::ReadPointArgument(state, 1, 1, position))
        return Core::ScriptRaise;
    force.SetPosition(position);
    return 0;
}

int GetPosition(lua_State* state, Force& force)
{
    Math::PushScriptPoint(state, force.GetPosition());
    return 1;
}

template <const Math::Vector2D& (Force::*Getter)() const>
int GetVector(lua_State* state, Force& force)
{
    Math::PushScriptVector(state, (force.*Getter)());
    return 1;
}

int GetBody(lua_State* state, Force& force)
{
    RigidBody* body = force.GetBody();
    return body != nullptr ? body->PushToLua(state) : 0;
}

template <auto Getter>
constexpr auto GetNumber = Core::GetScriptNumberRow<Force, Getter>;

template <int (*Function)(lua_State*, Force&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Force, Function>;

const Core::ScriptMethodRow rows[] = {
    {"Initialize", Row<Initialize>},
    {"Evaluate", Row<Evaluate>},
    {"Update", Row<Update>},
    {"SetPosition", Row<SetPosition>},
    {"GetPosition", Row<GetPosition>},
    {"GetVector", Row<GetVector<&Force::GetVector>>},
    {"GetBody", Row<GetBody>},
    {"GetTime", Row<GetNumber<&Force::GetTime>>},
    {"SetTimeToLive", Row<Core::SetScriptNumberRow<Force, &Force::SetTimeToLive>>},
    {"GetTimeToLive", Row<GetNumber<&Force::GetTimeToLive>>},
    {"GetEvaluatedForce", Row<GetVector<&Force::GetEvaluatedForce>>},
    {"GetEvaluatedTorque", Row<GetNumber<&Force::GetEvaluatedTorque>>},
};
static_assert(std::size(rows) == 12);

const Core::ScriptTable table(Core::ScriptTableKind::Methods, "Force", Core::ScriptClassOf<Force>(), rows);

// The concrete forces carry every row of "Force"; each lists the one whose work is its own.
const Core::ScriptMethodRow concreteRows[] = {{"Evaluate", Row<Evaluate>}};
const Core::ScriptTable constantTable(Core::ScriptTableKind::Methods, "ConstantForce",
                                      Core::ScriptClassOf<Physics2D::ConstantForce>(), concreteRows, table);
const Core::ScriptTable gravityTable(Core::ScriptTableKind::Methods, "GravityForce",
                                     Core::ScriptClassOf<Physics2D::GravityForce>(), concreteRows, table);
const Core::ScriptTable dragTable(Core::ScriptTableKind::Methods, "DragForce",
                                  Core::ScriptClassOf<Physics2D::DragForce>(), concreteRows, table);

}  // namespace

// Pushed with the metatable of the concrete class: its registered name without the namespace.
int Physics2D::Force::PushToLua(lua_State* state)
{
    const char* name = GetTypeName();
    const char* separator = std::strrchr(name, ':');
    return Core::PushHandle(state, this, separator != nullptr ? separator + 1 : name);
}
