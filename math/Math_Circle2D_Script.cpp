// The "Circle2D" function table. A shape argument of another class counts as no argument (no results).

#include "math/Math_Circle2D.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

namespace {

using Math::Circle2D;
using Math::Vector2D;

int GetCenter(lua_State* state, Circle2D& circle)
{
    Math::PushScriptPoint(state, circle.GetCenter());
    return 1;
}

int SetCenter(lua_State* state, Circle2D& circle)
{
    Vector2D center;
    // A missing argument leaves the circle as it is and returns nothing, whereas an argument that
    // is present but cannot be read raises an error. SetRadius follows the same rule.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!Math::ReadPointArgument(state, 1, 1, center))
        return Core::ScriptRaise;
    circle.SetCenter(center);
    return 0;
}

int GetRadius(lua_State* state, Circle2D& circle)
{
    lua_pushnumber(state, circle.GetRadius());
    return 1;
}

int SetRadius(lua_State* state, Circle2D& circle)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    float radius = 0.0f;
    if (!Core::NumberArgument(state, 1, radius))
        return Core::ScriptRaise;
    circle.SetRadius(radius);
    return 0;
}

// The other circle: a circle object, or (with two arguments) its centre and radius.
int ClassifyToCircle(lua_State* state, Circle2D& circle)
{
    Circle2D other;
    // The object form is tried first, so further arguments after a circle object are ignored. The
    // circle is copied into other, which lets both forms share the call below.
    if (const auto* given = Core::ResolveValue<Circle2D>(state, 1, "Circle2D")) {
        other = *given;
    } else if (Core::ScriptArgumentCount(state) >= 2) {
        Vector2D center;
        float radius = 0.0f;
        if (!Math::ReadPointArgument(state, 1, 1, center) || !Core::NumberArgument(state, 2, radius))
            return Core::ScriptRaise;
        other = Circle2D(center, radius);
    } else {
        return 0;
    }
    Vector2D points[2];
    // With this circle at (0, 0) and the other at (6, 0), both of radius 5, the chord lies 3 along
    // and reaches 4 to each side, giving code 15 with (3, 4) and (3, -4).
    const int code = circle.ClassifyToCircle(other, points);
    lua_pushinteger(state, code);
    // Both points are pushed whatever the code is, so the script gets three results each time.
    // Only code 15 sets both; 27 and 28 set the first, and the other codes set neither, so a
    // script must look at the code before using a point.
    Math::PushScriptPoint(state, points[0]);
    Math::PushScriptPoint(state, points[1]);
    return 3;
}

int ClassifyToLineSegment(lua_State* state, Circle2D& circle)
{
    // Unlike the circle query, this one has no form that takes plain numbers: the segment must be
    // an object.
    const auto* segment = Core::ResolveValue<Math::LineSegment2D>(state, 1, "LineSegment2D");
    if (segment == nullptr)
        return 0;
    Vector2D points[2];
    const int code = circle.ClassifyToLineSegment(*segment, points);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, points[0]);
    Math::PushScriptPoint(state, points[1]);
    return 3;
}

template <int (*Function)(lua_State*, Circle2D&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Circle2D, Function>;

// Save and Load have no row, so scripts cannot reach them through this table.
const Core::ScriptMethodRow rows[] = {
    {"GetCenter", Row<GetCenter>},
    {"SetCenter", Row<SetCenter>},
    {"GetRadius", Row<GetRadius>},
    {"SetRadius", Row<SetRadius>},
    {"ClassifyToCircle", Row<ClassifyToCircle>},
    {"ClassifyToLineSegment", Row<ClassifyToLineSegment>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Functions, "Circle2D", Core::ScriptClassOf<Circle2D>(), rows);

}  // namespace
