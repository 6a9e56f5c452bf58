// The "Joint" method table, carried also by the metatables of the concrete joints ("JointNail" ...
// "JointAngularMotor") and of "Contact".

#include "physics/Physics_Joint.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_JointAngularMotor.h"
#include "physics/Physics_JointFixed.h"
#include "physics/Physics_JointHinge.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_JointSlider.h"
#include "physics/Physics_JointSpring.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_ScriptArguments.h"

#include <lua.hpp>

#include <cstring>
#include <iterator>

namespace {

using Physics2D::Joint;
using Physics2D::ScriptArguments::PushFlag;

// The joint arrives as a C++ parameter, so stack index 1 is the flag. When the argument check
// fails, its result is handed back and the joint stays as it was.
int SetActive(lua_State* state, Joint& joint)
{
    if (int result = 0; !Core::CheckScriptArguments(state, 1, 1, result))
        return result;
    // lua_tonumber yields 0 for a value it cannot convert, booleans included, so only a number or
    // numeric string other than 0 activates the joint.
    joint.SetActive(lua_tonumber(state, 1) != 0);
    return 0;
}

// "IsActive" and "IsLimit" both answer the active flag.
int IsActive(lua_State* state, Joint& joint)
{
    return PushFlag(state, joint.IsActive());
}

// The getter is a template argument, which leaves GetBody with the plain signature that Row
// accepts and lets one function serve both bodies.
template <Physics2D::RigidBody* (Joint::*Getter)() const>
int GetBody(lua_State* state, Joint& joint)
{
    Physics2D::RigidBody* body = (joint.*Getter)();
    // Without a body nothing is pushed and no result is reported, which a script sees as nil on
    // assignment.
    return body != nullptr ? body->PushToLua(state) : 0;
}

// Adapts a function on a Joint reference to the operation type the method rows store.
template <int (*Function)(lua_State*, Joint&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Joint, Function>;

const Core::ScriptMethodRow rows[] = {
    {"SetActive", Row<SetActive>},
    {"IsActive", Row<IsActive>},
    {"IsLimit", Row<IsActive>},
    {"GetBody1", Row<GetBody<&Joint::GetBody1>>},
    {"GetBody2", Row<GetBody<&Joint::GetBody2>>},
};
// Adding or removing a row has to be matched here, so the table cannot change size unnoticed.
static_assert(std::size(rows) == 5);

// Must be defined before the concrete tables that take it as their base: objects at namespace
// scope are constructed in order of definition within a source file.
const Core::ScriptTable table(Core::ScriptTableKind::Methods, "Joint", Core::ScriptClassOf<Joint>(), rows);

// The concrete joints carry every row of "Joint".
const Core::ScriptMethodRow concreteRows[] = {{"IsActive", Row<IsActive>}};
// The name here and in the tables below is the registered type name after its last colon, the same
// string PushToLua derives, so renaming a class means changing both.
const Core::ScriptTable nailTable(Core::ScriptTableKind::Methods, "JointNail",
                                  Core::ScriptClassOf<Physics2D::JointNail>(), concreteRows, table);
const Core::ScriptTable hingeTable(Core::ScriptTableKind::Methods, "JointHinge",
                                   Core::ScriptClassOf<Physics2D::JointHinge>(), concreteRows, table);
const Core::ScriptTable springTable(Core::ScriptTableKind::Methods, "JointSpring",
                                    Core::ScriptClassOf<Physics2D::JointSpring>(), concreteRows, table);
const Core::ScriptTable sliderTable(Core::ScriptTableKind::Methods, "JointSlider",
                                    Core::ScriptClassOf<Physics2D::JointSlider>(), concreteRows, table);
const Core::ScriptTable fixedTable(Core::ScriptTableKind::Methods, "JointFixed",
                                   Core::ScriptClassOf<Physics2D::JointFixed>(), concreteRows, table);
const Core::ScriptTable motorTable(Core::ScriptTableKind::Methods, "JointAngularMotor",
                                   Core::ScriptClassOf<Physics2D::JointAngularMotor>(), concreteRows, table);
const Core::ScriptTable contactTable(Core::ScriptTableKind::Methods, "Contact",
                                     Core::ScriptClassOf<Physics2D::Contact>(), concreteRows, table);

}  // namespace

// Pushed with the metatable of the concrete class: its registered name without the namespace.
int Physics2D::Joint::PushToLua(lua_State* state)
{
    const char* name = GetTypeName();
    // The last colon of "Physics2D::JointNail" is the second one, so one past it starts
    // "JointNail". A name without a colon is used whole.
    const char* separator = std::strrchr(name, ':');
    return Core::PushHandle(state, this, separator != nullptr ? separator + 1 : name);
}
