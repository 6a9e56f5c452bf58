// The tables of a frame's shapes: "DynamicCollisionLineSegment" and "DynamicCollisionCircle" (their flip
// variants as properties, and the user id), and "DynamicCollisionHotSpot" (its variants as points). A
// variant read by a script is a copy; assigning one copies the given shape's numbers into the variant.

#include "collision/Collision_DynamicCollisionCircle.h"
#include "collision/Collision_DynamicCollisionHotSpot.h"
#include "collision/Collision_DynamicCollisionLineSegment.h"
#include "collision/Collision_ScriptBinding.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

#include <cstdint>

namespace {

using Collision2D::DynamicCollisionCircle;
using Collision2D::DynamicCollisionHotSpot;
using Collision2D::DynamicCollisionLineSegment;
using Collision2D::FlipVariant;
using Collision2D::ScriptBinding::AnchoredSelf;

// The user id: the low 32 bits of the truncated number; read back as unsigned.
template <class Shape>
void ApplyUserId(Shape& shape, std::uint32_t userId)
{
    // The cast keeps the bit pattern: 4294967295 is stored as -1.
    shape.userId = static_cast<std::int32_t>(userId);
}

// Binds the setter to one shape class at compile time, so segments and circles share the same
// conversion.
template <class Shape>
constexpr auto SetUserId = Core::SetScriptLowBitsRow<Shape, ApplyUserId<Shape>>;

template <class Shape>
int GetUserId(lua_State* state, Shape& shape)
{
    // Going through unsigned first undoes the cast in ApplyUserId: a stored -1 is pushed as
    // 4294967295, not as -1.
    lua_pushnumber(state, static_cast<std::uint32_t>(shape.userId));
    return 1;
}

// A variant as a property field.
template <class Shape, FlipVariant Variant>
void* VariantField(void* self)
{
    // The result points into the shape's own variant array, so it is valid just as long as the
    // shape. GetVariant and SetVariant use it without a test, so a null field must not be passed
    // on to them.
    Shape* shape = AnchoredSelf<Shape>(self);
    return shape != nullptr ? static_cast<void*>(&shape->Variant(Variant)) : nullptr;
}

template <class Value>
int GetVariant(lua_State* state, void* field)
{
    // The copy cuts the link to the shape: a script that changes the value it got must assign it
    // back to affect collisions.
    Value copy(*static_cast<Value*>(field));
    return copy.PushToLua(state);
}

// A value that is not a shape of the variant's class is ignored.
template <class Value, const char* ClassName>
int SetVariant(lua_State* state, void* field)
{
    // Index 3 is the assigned value, after the object and the key. The class name is checked
    // before the numbers are copied, so a circle cannot be written into a segment.
    if (const auto* given = Core::ResolveValue<Value>(state, 3, ClassName))
        *static_cast<Value*>(field) = *given;
    return 0;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char LineSegmentClass[] = "LineSegment2D";
constexpr char CircleClass[] = "Circle2D";

template <FlipVariant Variant>
constexpr Core::ScriptPropertyRow SegmentVariant(const char* name)
{
    // Getter and setter cast the untyped field back to their value class, so that class must be
    // the one the shape's Variant returns. A mismatch would still compile.
    return {name, SetVariant<Math::LineSegment2D, LineSegmentClass>, GetVariant<Math::LineSegment2D>,
            VariantField<DynamicCollisionLineSegment, Variant>};
}

template <FlipVariant Variant>
constexpr Core::ScriptPropertyRow CircleVariant(const char* name)
{
    return {name, SetVariant<Math::Circle2D, CircleClass>, GetVariant<Math::Circle2D>,
            VariantField<DynamicCollisionCircle, Variant>};
}

// The function is a template argument, so each row is a plain function pointer that carries no
// state.
template <class Shape, int (*Function)(lua_State*, Shape&)>
constexpr Core::ScriptOperation Row = Collision2D::ScriptBinding::Method<Shape, Function>;

using Segment = DynamicCollisionLineSegment;
using Circle = DynamicCollisionCircle;
using HotSpot = DynamicCollisionHotSpot;

const Core::ScriptMethodRow segmentRows[] = {
    {"SetUserId", Row<Segment, SetUserId<Segment>>},
    {"GetUserId", Row<Segment, GetUserId<Segment>>},
};
// The class name here must equal the one PushToLua gives to the anchor slot, or pushed objects
// would not find these rows.
const Core::ScriptTable segmentTable(Core::ScriptTableKind::Functions, "DynamicCollisionLineSegment",
                                     Collision2D::ScriptBinding::AnchoredClass, segmentRows);
const Core::ScriptPropertyRow segmentProperties[] = {
    SegmentVariant<Collision2D::NoFlip>("lineSegmentNoFlip"),
    SegmentVariant<Collision2D::HVFlip>("lineSegmentHVFlip"),
    SegmentVariant<Collision2D::HFlip>("lineSegmentHFlip"),
    SegmentVariant<Collision2D::VFlip>("lineSegmentVFlip"),
};
// The properties go under the same class name as the method table, so one object offers both.
const Core::ScriptTable segmentPropertyTable("DynamicCollisionLineSegment", Collision2D::ScriptBinding::AnchoredClass,
                                             segmentProperties);

const Core::ScriptMethodRow circleRows[] = {
    {"SetUserId", Row<Circle, SetUserId<Circle>>},
    {"GetUserId", Row<Circle, GetUserId<Circle>>},
};
const Core::ScriptTable circleTable(Core::ScriptTableKind::Functions, "DynamicCollisionCircle",
                                    Collision2D::ScriptBinding::AnchoredClass, circleRows);
const Core::ScriptPropertyRow circleProperties[] = {
    CircleVariant<Collision2D::NoFlip>("circleNoFlip"),
    CircleVariant<Collision2D::HVFlip>("circleHVFlip"),
    CircleVariant<Collision2D::HFlip>("circleHFlip"),
    CircleVariant<Collision2D::VFlip>("circleVFlip"),
};
const Core::ScriptTable circlePropertyTable("DynamicCollisionCircle", Collision2D::ScriptBinding::AnchoredClass,
                                            circleProperties);

// The variant is fixed at compile time, so one body serves the four getters and no index from a
// script has to be checked.
template <FlipVariant Variant>
int GetHotSpot(lua_State* state, HotSpot& hotSpot)
{
    Math::PushScriptPoint(state, hotSpot.Variant(Variant));
    return 1;
}

// With at least one argument; a value that is not a table reads as (0, 0).
template <FlipVariant Variant>
int SetHotSpot(lua_State* state, HotSpot& hotSpot)
{
    // A call without arguments leaves the point as it is instead of moving it to (0, 0).
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // Read into a local first, so a failed read returns before the variant is touched.
    Math::Vector2D point;
    if (!Math::ReadPointArgument(state, 1, 1, point))
        return Core::ScriptRaise;
    hotSpot.Variant(Variant) = point;
    return 0;
}

// Each setter changes one variant and mirrors nothing. A script that moves the unflipped point
// must also set the other three if the sprite can be flipped.
const Core::ScriptMethodRow hotSpotRows[] = {
    {"GetHotSpotNoFlip", Row<HotSpot, GetHotSpot<Collision2D::NoFlip>>},
    {"GetHotSpotHVFlip", Row<HotSpot, GetHotSpot<Collision2D::HVFlip>>},
    {"GetHotSpotHFlip", Row<HotSpot, GetHotSpot<Collision2D::HFlip>>},
    {"GetHotSpotVFlip", Row<HotSpot, GetHotSpot<Collision2D::VFlip>>},
    {"SetHotSpotNoFlip", Row<HotSpot, SetHotSpot<Collision2D::NoFlip>>},
    {"SetHotSpotHVFlip", Row<HotSpot, SetHotSpot<Collision2D::HVFlip>>},
    {"SetHotSpotHFlip", Row<HotSpot, SetHotSpot<Collision2D::HFlip>>},
    {"SetHotSpotVFlip", Row<HotSpot, SetHotSpot<Collision2D::VFlip>>},
};
const Core::ScriptTable hotSpotTable(Core::ScriptTableKind::Functions, "DynamicCollisionHotSpot",
                                     Collision2D::ScriptBinding::AnchoredClass, hotSpotRows);

}  // namespace

int Collision2D::DynamicCollisionLineSegment::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "DynamicCollisionLineSegment");
}

int Collision2D::DynamicCollisionCircle::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "DynamicCollisionCircle");
}

int Collision2D::DynamicCollisionHotSpot::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "DynamicCollisionHotSpot");
}
