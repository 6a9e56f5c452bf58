// The "Line2D" function table. A shape argument of another class counts as no argument (no results).

#include "math/Math_Line2D.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

namespace {

using Math::Line2D;
using Math::Vector2D;

// The return value is the number of results pushed for the script, as in the other functions of
// the table; the setters can return Core::ScriptRaise instead.
int GetPoint(lua_State* state, Line2D& line)
{
    Math::PushScriptPoint(state, line.GetPoint());
    return 1;
}

int SetPoint(lua_State* state, Line2D& line)
{
    Vector2D point;
    // A call without arguments changes nothing and gives no results. An argument that cannot be
    // read leaves through ScriptRaise before SetPoint runs, so the line keeps its old point.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!Math::ReadPointArgument(state, 1, 1, point))
        return Core::ScriptRaise;
    line.SetPoint(point);
    return 0;
}

int GetDirection(lua_State* state, Line2D& line)
{
    Math::PushScriptVector(state, line.GetDirection());
    return 1;
}

int SetDirection(lua_State* state, Line2D& line)
{
    Vector2D direction;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!Math::ReadPointArgument(state, 1, 1, direction))
        return Core::ScriptRaise;
    // Stored as read, without normalising. A zero direction is accepted too, and the later tests
    // then answer with their codes for a line without direction.
    line.SetDirection(direction);
    return 0;
}

int ClassifyToLine(lua_State* state, Line2D& line)
{
    const auto* other = Core::ResolveValue<Line2D>(state, 1, "Line2D");
    if (other == nullptr)
        return 0;
    // The point is pushed whatever the code is, so the script gets two results each time. Only
    // code 0 writes it; with 19 or 20 it is still the default Vector2D, so scripts have to look at
    // the code first.
    Vector2D point;
    const int code = line.ClassifyToLine(*other, point);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    return 2;
}

// The direction tests take a line or a ray.
template <class Answer>
int CompareDirections(lua_State* state, const Line2D& line, Answer answer)
{
    // The answer must push exactly one value, since 1 is returned on its behalf. It is
    // instantiated for both classes, so a test used here needs an overload for Line2D and one for
    // Ray2D.
    if (const auto* other = Core::ResolveValue<Line2D>(state, 1, "Line2D")) {
        answer(line, *other);
        return 1;
    }
    if (const auto* ray = Core::ResolveValue<Math::Ray2D>(state, 1, "Ray2D")) {
        answer(line, *ray);
        return 1;
    }
    return 0;
}

int Perpendicular(lua_State* state, Line2D& line)
{
    // The generic parameter lets overload resolution pick the line or the ray version; the Lua
    // state is captured because the answer is handed the shapes only.
    return CompareDirections(
        state, line, [state](const Line2D& l, const auto& other) { lua_pushboolean(state, l.Perpendicular(other)); });
}

int Parallel(lua_State* state, Line2D& line)
{
    return CompareDirections(
        state, line, [state](const Line2D& l, const auto& other) { lua_pushboolean(state, l.Parallel(other)); });
}

int AngleBetween(lua_State* state, Line2D& line)
{
    // Degrees, unlike the same-named function of LineSegment2D, which gives radians.
    return CompareDirections(
        state, line, [state](const Line2D& l, const auto& other) { lua_pushnumber(state, l.AngleBetween(other)); });
}

int ClassifyToCircle(lua_State* state, Line2D& line)
{
    const auto* circle = Core::ResolveValue<Math::Circle2D>(state, 1, "Circle2D");
    if (circle == nullptr)
        return 0;
    // Both points go to the script in fixed positions: code 0 fills the two, 13 only the first, 1
    // neither.
    Vector2D points[2];
    const int code = line.ClassifyToCircle(*circle, points);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, points[0]);
    Math::PushScriptPoint(state, points[1]);
    return 3;
}

int Tangent(lua_State* state, Line2D& line)
{
    const auto* circle = Core::ResolveValue<Math::Circle2D>(state, 1, "Circle2D");
    if (circle == nullptr)
        return 0;
    Vector2D point;
    // When this is false, the point pushed after it carries no information.
    const bool touching = line.Tangent(*circle, point);
    lua_pushboolean(state, touching);
    Math::PushScriptPoint(state, point);
    return 2;
}

int ClassifyToRay(lua_State* state, Line2D& line)
{
    const auto* ray = Core::ResolveValue<Math::Ray2D>(state, 1, "Ray2D");
    if (ray == nullptr)
        return 0;
    Vector2D point;
    const int code = line.ClassifyToRay(*ray, point);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    return 2;
}

int ClassifyToLineSegment(lua_State* state, Line2D& line)
{
    const auto* segment = Core::ResolveValue<Math::LineSegment2D>(state, 1, "LineSegment2D");
    if (segment == nullptr)
        return 0;
    Vector2D point;
    // Code 19 needs no overlap result, because a segment on an infinite line lies on it as a
    // whole.
    const int code = line.ClassifyToLineSegment(*segment, point);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    return 2;
}

// Turns a function taking a Line2D into the operation type the rows store, so the functions above
// need not resolve their own object.
template <int (*Function)(lua_State*, Line2D&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Line2D, Function>;

// The strings are the names the table offers to scripts; changing one breaks the scripts that call
// it.
const Core::ScriptMethodRow rows[] = {
    {"GetPoint", Row<GetPoint>},
    {"SetPoint", Row<SetPoint>},
    {"GetDirection", Row<GetDirection>},
    {"SetDirection", Row<SetDirection>},
    {"ClassifyToLine", Row<ClassifyToLine>},
    {"Perpendicular", Row<Perpendicular>},
    {"Parallel", Row<Parallel>},
    {"AngleBetween", Row<AngleBetween>},
    {"ClassifyToCircle", Row<ClassifyToCircle>},
    {"Tangent", Row<Tangent>},
    {"ClassifyToRay", Row<ClassifyToRay>},
    {"ClassifyToLineSegment", Row<ClassifyToLineSegment>},
};

// Uses the same class name as Line2D::PushToLua and the ResolveValue calls; keep them in step.
const Core::ScriptTable table(Core::ScriptTableKind::Functions, "Line2D", Core::ScriptClassOf<Line2D>(), rows);

}  // namespace
