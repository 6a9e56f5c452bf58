// The "Forces" method table. A body's force container lives inside the body, so the script object is a
// weak handle to that body: it fails cleanly once the body is gone.

#include "physics/Physics_Forces.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_ScriptArguments.h"

#include <lua.hpp>

#include <iterator>

namespace {

using Physics2D::RigidBody;
using Physics2D::ScriptArguments::PushFlag;
using Physics2D::ScriptArguments::ToId;

// The container's body link is not counted and serves only the body that holds the container: linking it
// to another body would leave it dangling once that body goes, so only the owner is accepted.
int SetBody(lua_State* state, RigidBody& owner)
{
    if (Physics2D::ScriptArguments::ResolveBody(state, 1) == &owner)
        owner.GetForces().SetBody(&owner);
    return 0;
}

int GetBody(lua_State* state, RigidBody& owner)
{
    RigidBody* body = owner.GetForces().GetBody();
    return body != nullptr ? body->PushToLua(state) : 0;
}

// The container takes a counted reference.
int AddForce(lua_State* state, RigidBody& owner)
{
    auto* force = Core::ResolveObjectArgument<Physics2D::Force>(state, 1);
    if (force == nullptr)
        return 0;
    lua_pushnumber(state, owner.GetForces().AddForce(Core::Ptr<Physics2D::Force>(force)));
    return 1;
}

int RemoveForce(lua_State* state, RigidBody& owner)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 1, 1, result))
        return result;
    return PushFlag(state, owner.GetForces().RemoveForce(ToId(state, 1)));
}

int RemoveAllForces(lua_State* state, RigidBody& owner)
{
    return PushFlag(state, owner.GetForces().RemoveAllForces());
}

int UpdateForces(lua_State*, RigidBody&)
{
    return 0;
}

template <int (*Function)(lua_State*, RigidBody&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<RigidBody, Function>;

const Core::ScriptMethodRow rows[] = {
    {"SetBody", Row<SetBody>},
    {"GetBody", Row<GetBody>},
    {"AddForce", Row<AddForce>},
    {"RemoveForce", Row<RemoveForce>},
    {"RemoveAllForces", Row<RemoveAllForces>},
    {"UpdateForces", Row<UpdateForces>},
};
static_assert(std::size(rows) == 6);

const Core::ScriptTable table(Core::ScriptTableKind::Methods, "Forces", Core::ScriptClassOf<RigidBody>(), rows);

}  // namespace

int Physics2D::Forces::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, body, "Forces");
}
