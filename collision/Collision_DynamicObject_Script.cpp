// The "DynamicObject" method table. Setters do nothing without the arguments they need; numbers follow the
// number rule (Core_ScriptArguments.h); integers are truncated, groups and indices keep their low 8 bits.

#include "collision/Collision_DynamicObject.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicCollisionCircle.h"
#include "collision/Collision_DynamicCollisionHotSpot.h"
#include "collision/Collision_DynamicCollisionLineSegment.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_ScriptBinding.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

#include <cstdint>

namespace {

using Collision2D::CollisionFrame;
using Collision2D::DynamicObject;
using Collision2D::ScriptBinding::ResolveArgument;

// Argument index as a byte (a group or an index): the low 8 bits of the truncated number. False after
// pushing the argument error.
bool ReadByte(lua_State* state, int index, std::uint8_t& value)
{
    // Starts at zero so the variable is defined even when the read fails; callers get a value only
    // on the true path.
    std::uint32_t bits = 0;
    if (!Core::LowBitsArgument(state, index, bits))
        return false;
    // The cast keeps bits 0 to 7, so no number is refused for its size: 300.7 is truncated to 300
    // and arrives as 44, and 256 arrives as 0.
    value = static_cast<std::uint8_t>(bits);
    return true;
}

// Argument index as an int32 animation or frame index. A number outside the int32 range names no frame
// (-1). False after pushing the argument error.
bool ReadIndex(lua_State* state, int index, std::int32_t& value)
{
    double number = 0.0;
    if (!Core::NumberArgument(state, index, number))
        return false;
    // An out-of-range number is still a number, so this path reports success and passes -1 on.
    // Only an argument that cannot be read as a number makes the function return false.
    if (!Core::TruncateToInt32(number, value))
        value = -1;
    return true;
}

// The count is checked before the read, and the order matters: a missing argument is a quiet
// no-op, while one that is present but unreadable raises a script error. The handlers below keep
// to the same split.
int SetZCollision(lua_State* state, DynamicObject& object)
{
    std::uint8_t group = 0;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!ReadByte(state, 1, group))
        return Core::ScriptRaise;
    object.SetZCollision(group);
    return 0;
}

// SetPosition and SetOldPosition: the point is the last argument.
template <void (DynamicObject::*Setter)(const Math::Vector2D&)>
int SetPoint(lua_State* state, DynamicObject& object)
{
    // The count doubles as the stack index of the last argument, so zero has to be turned away
    // first: Lua stack slots start at 1.
    const int last = Core::ScriptArgumentCount(state);
    if (last < 1)
        return 0;
    Math::Vector2D point;
    if (!Math::ReadPointArgument(state, last, last, point))
        return Core::ScriptRaise;
    (object.*Setter)(point);
    return 0;
}

// SetOrientation, SetOldOrientation and SetCollisionThickness.
template <auto Setter>
constexpr auto SetNumber = Core::SetScriptNumberRow<DynamicObject, Setter>;

// The argument is judged by Lua truth, where only nil and false are false. A script that passes
// the number 0 therefore switches the flag on.
template <void (DynamicObject::*Setter)(bool)>
int SetFlag(lua_State* state, DynamicObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    (object.*Setter)(lua_toboolean(state, 1) != 0);
    return 0;
}

// Reduces the argument to 1 or 0 by Lua truth, so the numbers 2 and 0 both select type 1, and only
// nil or false select type 0.
int SetCollisionType(lua_State* state, DynamicObject& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    object.SetCollisionType(lua_toboolean(state, 1) != 0 ? 1 : 0);
    return 0;
}

// The actor (argument 1) with an optional animation and frame (0 when absent). The object only points at
// the actor; the game's assets own it.
int AddCollisionData(lua_State* state, DynamicObject& object)
{
    // The actor is resolved before the indices are read, so a call without a usable actor returns
    // quietly even if its indices are bad. SetCollisionActor checks in the opposite order.
    auto* actor = ResolveArgument<Collision2D::CollisionActor>(state, 1, "CollisionActor");
    if (actor == nullptr)
        return 0;
    std::int32_t animation = 0;
    std::int32_t frame = 0;
    const int count = Core::ScriptArgumentCount(state);
    // Each index is read only if the count says it was given, otherwise its zero stands.
    // Short-circuiting stops at the first failed read, so at most one error message is pushed.
    if ((count >= 2 && !ReadIndex(state, 2, animation)) || (count >= 3 && !ReadIndex(state, 3, frame)))
        return Core::ScriptRaise;
    // The setter's result is dropped, so the script gets no return value and cannot tell from the
    // call whether the frame was accepted.
    static_cast<void>(object.SetCollisionFrame(actor, animation, frame));
    return 0;
}

// Changes the current frame, which every object of that actor shares.
int SetBoundingRectangle(lua_State* state, DynamicObject& object)
{
    // Both the rectangle and a current frame are needed. Without either one the call changes
    // nothing and raises no error.
    const auto* rectangle = Core::ResolveValue<Collision2D::ZanRect>(state, 1, "ZanRect");
    CollisionFrame* frame = object.GetCurrentFrame();
    if (rectangle == nullptr || frame == nullptr)
        return 0;
    // Leaving out the second argument means true. A script has to pass false or nil explicitly to
    // get an unmirrored rectangle.
    const bool mirrored = Core::ScriptArgumentCount(state) < 2 || lua_toboolean(state, 2) != 0;
    frame->SetBoundingRectangle(*rectangle, mirrored);
    return 0;
}

// Needs both the group and the flag; a call with the group alone is ignored instead of taking a
// default. The group wraps at 256, so 257 changes group 1.
int SetCanCollid(lua_State* state, DynamicObject& object)
{
    std::uint8_t group = 0;
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    if (!ReadByte(state, 1, group))
        return Core::ScriptRaise;
    object.SetCanCollid(group, lua_toboolean(state, 2) != 0);
    return 0;
}

// All three arguments are required, with no defaults as in AddCollisionData. The indices are read
// first, so a bad index raises an error even when the actor does not resolve; an unresolved actor
// with good indices does nothing.
int SetCollisionActor(lua_State* state, DynamicObject& object)
{
    if (Core::ScriptArgumentCount(state) < 3)
        return 0;
    std::int32_t animation = 0;
    std::int32_t frame = 0;
    if (!ReadIndex(state, 2, animation) || !ReadIndex(state, 3, frame))
        return Core::ScriptRaise;
    if (auto* actor = ResolveArgument<Collision2D::CollisionActor>(state, 1, "CollisionActor"))
        static_cast<void>(object.SetCollisionActor(actor, animation, frame));
    return 0;
}

// The two indices must be numbers, while the last two arguments are taken by Lua truth and cannot
// fail. Fewer than four arguments leave the current frame as it was.
int SetCurrentCollisionFrame(lua_State* state, DynamicObject& object)
{
    if (Core::ScriptArgumentCount(state) < 4)
        return 0;
    std::int32_t animation = 0;
    std::int32_t frame = 0;
    if (!ReadIndex(state, 1, animation) || !ReadIndex(state, 2, frame))
        return Core::ScriptRaise;
    object.SetCurrentCollisionFrame(animation, frame, lua_toboolean(state, 3) != 0, lua_toboolean(state, 4) != 0);
    return 0;
}

// Without an argument the script receives no value at all, not a zero point. The index wraps to a
// byte, so asking for 256 gives hot spot 0.
int GetCurrentHotSpot(lua_State* state, DynamicObject& object)
{
    std::uint8_t index = 0;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!ReadByte(state, 1, index))
        return Core::ScriptRaise;
    Math::PushScriptPoint(state, object.GetCurrentHotSpot(index));
    return 1;
}

// GetBoundingRectangle and GetCurrentBoundingRectangle: copies the script owns.
int GetBoundingRectangle(lua_State* state, DynamicObject& object)
{
    return object.GetBoundingRectangle().PushToLua(state);
}

int GetCurrentBoundingRectangle(lua_State* state, DynamicObject& object)
{
    return object.GetCurrentBoundingRectangle().PushToLua(state);
}

int GetBoundingRectangleCheckingTileMap(lua_State* state, DynamicObject& object)
{
    lua_pushboolean(state, object.GetBoundingRectangleCheckingTileMap());
    return 1;
}

// A call without a group returns nothing, which a script condition treats like false although no
// group was looked up.
int GetCanCollid(lua_State* state, DynamicObject& object)
{
    std::uint8_t group = 0;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!ReadByte(state, 1, group))
        return Core::ScriptRaise;
    lua_pushboolean(state, object.GetCanCollid(group));
    return 1;
}

// The current frame's shapes of one kind, each by its own PushToLua; nothing without a current frame.
template <class Shape, std::size_t (CollisionFrame::*Count)() const, Shape& (CollisionFrame::*At)(std::size_t)>
int PushFrameShapes(lua_State* state, CollisionFrame* frame)
{
    // No frame gives zero results, which a script sees as nil, while a frame without shapes gives
    // an empty table. Scripts that loop over the result have to tell the two apart.
    if (frame == nullptr)
        return 0;
    lua_newtable(state);
    for (std::size_t i = 0; i < (frame->*Count)(); ++i) {
        (frame->*At)(i).PushToLua(state);
        // PushToLua has left the shape on top with the table just below it at -2. Storing pops the
        // shape, so the stack is level again for the next turn. The key is i + 1 because Lua
        // arrays start at 1.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Builds an array from a list that is only read: each element is copied into a local and the local
// is pushed. The result is a table in every case, empty for an empty list, unlike PushFrameShapes,
// which may return nothing.
template <class Shape>
int PushShapeCopies(lua_State* state, const std::vector<Shape>& shapes)
{
    lua_newtable(state);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        Shape copy(shapes[i]);
        copy.PushToLua(state);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Turns a member function into the plain function of state and object that Row takes, so the
// members can sit in the table beside the free handlers.
template <int (DynamicObject::*Push)(lua_State*)>
int PushShapes(lua_State* state, DynamicObject& object)
{
    return (object.*Push)(state);
}

// A separate template is needed for const members: a pointer to a const member function has a
// different type and does not match the parameter of PushShapes.
template <int (DynamicObject::*Push)(lua_State*) const>
int PushWorldShapes(lua_State* state, DynamicObject& object)
{
    return (object.*Push)(state);
}

// The handlers take the object by reference, so they do no null check of their own and rely on the
// binding to supply a valid object.
template <int (*Function)(lua_State*, DynamicObject&)>
constexpr Core::ScriptOperation Row = Collision2D::ScriptBinding::Method<DynamicObject, Function>;

// The strings are the names scripts call, so changing one breaks scripts. GetCircles, GetHotSpots
// and GetLineSegments read the shapes of the current frame, while their GetCurrent counterparts
// read the lists held by the object itself.
const Core::ScriptMethodRow rows[] = {
    {"SetZCollision", Row<SetZCollision>},
    {"SetPosition", Row<SetPoint<&DynamicObject::SetPosition>>},
    {"SetOldPosition", Row<SetPoint<&DynamicObject::SetOldPosition>>},
    {"SetOrientation", Row<SetNumber<&DynamicObject::SetOrientation>>},
    {"SetOldOrientation", Row<SetNumber<&DynamicObject::SetOldOrientation>>},
    {"SetUpdateOnIdle", Row<SetFlag<&DynamicObject::SetUpdateOnIdle>>},
    {"AddCollisionData", Row<AddCollisionData>},
    {"SetBoundingRectangle", Row<SetBoundingRectangle>},
    {"SetCollisionType", Row<SetCollisionType>},
    {"SetCanCollid", Row<SetCanCollid>},
    {"SetCollisionActor", Row<SetCollisionActor>},
    {"SetCurrentCollisionFrame", Row<SetCurrentCollisionFrame>},
    {"SetCollisionThickness", Row<SetNumber<&DynamicObject::SetCollisionThickness>>},
    {"SetBoundingRectangleCheckingTileMap", Row<SetFlag<&DynamicObject::SetBoundingRectangleCheckingTileMap>>},
    {"GetCurrentHotSpot", Row<GetCurrentHotSpot>},
    {"GetBoundingRectangle", Row<GetBoundingRectangle>},
    {"GetBoundingRectangleCheckingTileMap", Row<GetBoundingRectangleCheckingTileMap>},
    {"GetCanCollid", Row<GetCanCollid>},
    {"GetCircles", Row<PushShapes<&DynamicObject::PushFrameCircles>>},
    {"GetCurrentBoundingRectangle", Row<GetCurrentBoundingRectangle>},
    {"GetCurrentCircles", Row<PushWorldShapes<&DynamicObject::PushCurrentCircles>>},
    {"GetCurrentHotSpots", Row<PushWorldShapes<&DynamicObject::PushCurrentHotSpots>>},
    {"GetCurrentLineSegments", Row<PushWorldShapes<&DynamicObject::PushCurrentLineSegments>>},
    {"GetHotSpots", Row<PushShapes<&DynamicObject::PushFrameHotSpots>>},
    {"GetLineSegments", Row<PushShapes<&DynamicObject::PushFrameLineSegments>>},
};

// Stands after rows because objects at namespace scope in one source file are initialised in the
// order they are defined. The class name must stay the same as the one PushToLua uses below.
const Core::ScriptTable table(Core::ScriptTableKind::Functions, "DynamicObject",
                              Collision2D::ScriptBinding::AnchoredClass, rows);

}  // namespace

int Collision2D::DynamicObject::PushFrameLineSegments(lua_State* state)
{
    return PushFrameShapes<DynamicCollisionLineSegment, &CollisionFrame::GetLineSegmentCount,
                           &CollisionFrame::GetLineSegment>(state, currentFrame);
}

int Collision2D::DynamicObject::PushFrameCircles(lua_State* state)
{
    return PushFrameShapes<DynamicCollisionCircle, &CollisionFrame::GetCircleCount, &CollisionFrame::GetCircle>(
        state, currentFrame);
}

int Collision2D::DynamicObject::PushFrameHotSpots(lua_State* state)
{
    return PushFrameShapes<DynamicCollisionHotSpot, &CollisionFrame::GetHotSpotCount, &CollisionFrame::GetHotSpot>(
        state, currentFrame);
}

// Reads the object's own list and never looks at currentFrame, so it returns a table even when no
// frame is set.
int Collision2D::DynamicObject::PushCurrentLineSegments(lua_State* state) const
{
    return PushShapeCopies(state, currentLineSegments);
}

int Collision2D::DynamicObject::PushCurrentCircles(lua_State* state) const
{
    return PushShapeCopies(state, currentCircles);
}

// Hot spots are held as bare points, so they are pushed as script points instead of through
// PushShapeCopies. The table is always returned, possibly empty.
int Collision2D::DynamicObject::PushCurrentHotSpots(lua_State* state) const
{
    lua_newtable(state);
    for (std::size_t i = 0; i < currentHotSpots.size(); ++i) {
        Math::PushScriptPoint(state, currentHotSpots[i]);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Passes the object itself to its anchor, not a copy, under the class name that the method table
// above is registered with.
int Collision2D::DynamicObject::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "DynamicObject");
}
