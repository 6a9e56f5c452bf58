// The "StaticCollisionCircle" and "StaticCollisionLineSegment" tables: methods and the shape property. A
// shape given by a script is a value of the script's own: its numbers are copied into the static shape's
// own geometry, which the static shape alone owns and deletes.

#include "collision/Collision_ScriptBinding.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"

#include <lua.hpp>

#include <cstdint>

namespace {

using Collision2D::StaticCollisionCircle;
using Collision2D::StaticCollisionLineSegment;

// The group keeps the low 8 bits.
template <class Static>
void ApplyZCollision(Static& object, std::uint32_t group)
{
    // The cast drops the higher bits, so group 300 is stored as 44.
    object.SetZCollision(static_cast<std::uint8_t>(group));
}

// Wraps the plain setter in the form Row expects, a function taking the Lua state and the object;
// SetUserId below is built the same way.
template <class Static>
constexpr auto SetZCollision = Core::SetScriptLowBitsRow<Static, ApplyZCollision<Static>>;

template <class Static>
int GetZCollision(lua_State* state, Static& object)
{
    lua_pushnumber(state, object.GetZCollision());
    return 1;
}

template <class Static>
void ApplyUserId(Static& object, std::uint32_t userId)
{
    object.SetUserId(userId);
}

template <class Static>
constexpr auto SetUserId = Core::SetScriptLowBitsRow<Static, ApplyUserId<Static>>;

template <class Static>
int GetUserId(lua_State* state, Static& object)
{
    lua_pushnumber(state, object.GetUserId());
    return 1;
}

template <class Static>
int GetId(lua_State* state, Static& object)
{
    // The id is signed and Load does not check its range; the cast makes a negative one appear as
    // a large positive number, -1 as 4294967295.
    lua_pushnumber(state, static_cast<std::uint32_t>(object.GetId()));
    return 1;
}

// Copies the given shape value (a userdata of className at index) into the object's own shape.
template <class Static, class Shape>
bool CopyShape(lua_State* state, int index, Static& object, const char* className)
{
    // Null means the value is not a shape of the wanted class; the object then keeps its present
    // shape.
    const auto* given = Core::ResolveValue<Shape>(state, index, className);
    if (given == nullptr)
        return false;
    // An existing shape is overwritten in place, so pointers obtained from GetShape stay valid;
    // only an object without one gets a new allocation, which SetShape takes over.
    if (Shape* shape = object.GetShape())
        *shape = *given;
    else
        object.SetShape(new Shape(*given));
    return true;
}

// The shape is the method's first argument, at index 1. The result of the copy is dropped on
// purpose: a wrong argument changes nothing and raises no error here.
template <class Static, class Shape, const char* ClassName>
int SetShape(lua_State* state, Static& object)
{
    static_cast<void>(CopyShape<Static, Shape>(state, 1, object, ClassName));
    return 0;
}

// A copy of the shape; nothing when the object has none.
template <class Static>
int GetShape(lua_State* state, Static& object)
{
    const auto* shape = object.GetShape();
    if (shape == nullptr)
        return 0;
    // The script receives a copy, so changing it does not move the static shape; the script has to
    // hand the changed value back through the setter.
    auto copy(*shape);
    return copy.PushToLua(state);
}

// The shape property: the object itself stands for its field, as the shape may be replaced.
template <class Static>
void* SelfField(void* self)
{
    // Returns the Static pointer itself as void*, because both property accessors cast it straight
    // back to Static*. It is null when the anchor stands for another class, and the accessors do
    // not test for that.
    return Collision2D::ScriptBinding::AnchoredSelf<Static>(self);
}

// Unlike the GetShape method, which returns no value for a missing shape, a property read gives an
// explicit nil.
template <class Static>
int GetShapeProperty(lua_State* state, void* field)
{
    const auto* shape = static_cast<Static*>(field)->GetShape();
    if (shape == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    auto copy(*shape);
    return copy.PushToLua(state);
}

// A value that is not a shape of the matching class is ignored.
template <class Static, class Shape, const char* ClassName>
int SetShapeProperty(lua_State* state, void* field)
{
    // Lua calls a property write with the table, the key and the new value, so the shape is at
    // index 3 rather than 1.
    static_cast<void>(CopyShape<Static, Shape>(state, 3, *static_cast<Static*>(field), ClassName));
    return 0;
}

// These are named arrays because a string literal cannot be a template argument. The text must
// equal the class name under which the shape values are pushed, or CopyShape will refuse them.
constexpr char CircleClass[] = "Circle2D";
constexpr char LineSegmentClass[] = "LineSegment2D";

// Binds a typed function to the untyped self of a row: Method resolves the anchor first and
// returns no values when the object is gone or of another class, so the functions above can rely
// on a live reference.
template <class Static, int (*Function)(lua_State*, Static&)>
constexpr Core::ScriptOperation Row = Collision2D::ScriptBinding::Method<Static, Function>;

using Circle = StaticCollisionCircle;
using Segment = StaticCollisionLineSegment;

// The strings are the names scripts use and do not always match the C++ names, as in
// GetZ_Collision; renaming one breaks the scripts that call it.
const Core::ScriptMethodRow circleRows[] = {
    {"SetZCollision", Row<Circle, SetZCollision<Circle>>},
    {"GetZ_Collision", Row<Circle, GetZCollision<Circle>>},
    {"SetUserId", Row<Circle, SetUserId<Circle>>},
    {"GetUserId", Row<Circle, GetUserId<Circle>>},
    {"GetId", Row<Circle, GetId<Circle>>},
    {"SetCircle", Row<Circle, SetShape<Circle, Math::Circle2D, CircleClass>>},
    {"GetCircle", Row<Circle, GetShape<Circle>>},
};
const Core::ScriptTable circleTable(Core::ScriptTableKind::Functions, "StaticCollisionCircle",
                                    Collision2D::ScriptBinding::AnchoredClass, circleRows);
// Each row gives the name, the setter, the getter and the function that finds the field, in that
// order.
const Core::ScriptPropertyRow circleProperties[] = {
    {"circle", SetShapeProperty<Circle, Math::Circle2D, CircleClass>, GetShapeProperty<Circle>, SelfField<Circle>},
};
const Core::ScriptTable circlePropertyTable("StaticCollisionCircle", Collision2D::ScriptBinding::AnchoredClass,
                                            circleProperties);

// Uses the same templates as the circle rows with Segment in place of Circle; an operation meant
// for both shapes has to be added to both arrays.
const Core::ScriptMethodRow segmentRows[] = {
    {"SetZCollision", Row<Segment, SetZCollision<Segment>>},
    {"GetZ_Collision", Row<Segment, GetZCollision<Segment>>},
    {"SetUserId", Row<Segment, SetUserId<Segment>>},
    {"GetUserId", Row<Segment, GetUserId<Segment>>},
    {"GetId", Row<Segment, GetId<Segment>>},
    {"SetLineSegment", Row<Segment, SetShape<Segment, Math::LineSegment2D, LineSegmentClass>>},
    {"GetLineSegment", Row<Segment, GetShape<Segment>>},
};
const Core::ScriptTable segmentTable(Core::ScriptTableKind::Functions, "StaticCollisionLineSegment",
                                     Collision2D::ScriptBinding::AnchoredClass, segmentRows);
const Core::ScriptPropertyRow segmentProperties[] = {
    {"lineSegment", SetShapeProperty<Segment, Math::LineSegment2D, LineSegmentClass>, GetShapeProperty<Segment>,
     SelfField<Segment>},
};
const Core::ScriptTable segmentPropertyTable("StaticCollisionLineSegment", Collision2D::ScriptBinding::AnchoredClass,
                                             segmentProperties);

}  // namespace

// Push takes its type tag from the static type of *this, here the concrete class. AnchoredSelf
// compares that same tag, so pushing through a base class reference would make each row find
// nothing.
int Collision2D::StaticCollisionCircle::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "StaticCollisionCircle");
}

int Collision2D::StaticCollisionLineSegment::PushToLua(lua_State* state)
{
    // The name has to match the one given to the two segment tables above, since it selects the
    // metatable of the handle.
    return scriptAnchor.Push(state, *this, "StaticCollisionLineSegment");
}
