// The "MassProperties" function table. Scripts hold mass properties as values of their own.

#include "physics/Physics_MassProperties.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_ScriptValues.h"
#include "physics/Physics_ScriptArguments.h"

#include <lua.hpp>

#include <iterator>

namespace {

using Physics2D::MassProperties;

// SetMass and SetInertia: the inverse is kept with the value (0 for 0); a value that is not finite changes
// nothing.
template <auto Setter>
constexpr auto SetNumber = Core::SetScriptNumberRow<MassProperties, Setter>;

// Turns a getter into a table operation at compile time, as SetNumber does for the setters.
template <auto Getter>
constexpr auto GetNumber = Core::GetScriptNumberRow<MassProperties, Getter>;

int SetCenterOfMass(lua_State* state, MassProperties& properties)
{
    // A call without arguments is ignored, whereas an argument that cannot be read as a point
    // returns ScriptRaise.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // Read into a local, so a failed read leaves the properties unchanged.
    Math::Vector2D centre;
    if (!Math::ReadPointArgument(state, 1, 1, centre))
        return Core::ScriptRaise;
    properties.SetCenterOfMass(centre);
    return 0;
}

int GetCenterOfMass(lua_State* state, MassProperties& properties)
{
    Math::PushScriptPoint(state, properties.GetCenterOfMass());
    return 1;
}

template <int (*Function)(lua_State*, MassProperties&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<MassProperties, Function>;

// The inverses can be read but not set: they follow from SetMass and SetInertia, which keeps each
// pair consistent for scripts.
const Core::ScriptMethodRow rows[] = {
    {"SetMass", Row<SetNumber<&MassProperties::SetMass>>},
    {"GetMass", Row<GetNumber<&MassProperties::GetMass>>},
    {"GetInverseMass", Row<GetNumber<&MassProperties::GetInverseMass>>},
    {"SetInertia", Row<SetNumber<&MassProperties::SetInertia>>},
    {"GetInertia", Row<GetNumber<&MassProperties::GetInertia>>},
    {"GetInverseInertia", Row<GetNumber<&MassProperties::GetInverseInertia>>},
    {"SetCenterOfMass", Row<SetCenterOfMass>},
    {"GetCenterOfMass", Row<GetCenterOfMass>},
};
// Has to be changed together with the rows above.
static_assert(std::size(rows) == 8);

// PushToLua passes the same name for the values it pushes, so the two strings must stay equal.
const Core::ScriptTable table(Core::ScriptTableKind::Functions, "MassProperties", Core::ScriptClassOf<MassProperties>(),
                              rows);

}  // namespace

int Physics2D::MassProperties::PushToLua(lua_State* state)
{
    // The script gets its own copy, so its later changes do not reach the object pushed here.
    return Core::PushValue(state, *this, "MassProperties");
}
