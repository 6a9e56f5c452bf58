// The "LineSegment2D" function table. Shapes live in scripts as copies; a shape argument of another class
// counts as no argument (no results).

#include "math/Math_LineSegment2D.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

namespace {

using Math::LineSegment2D;
using Math::Vector2D;

// Pushes one result and reports that count; like the other functions here, it works on the segment
// the script called it on.
int GetPointA(lua_State* state, LineSegment2D& segment)
{
    Math::PushScriptPoint(state, segment.GetPointA());
    return 1;
}

int SetPointA(lua_State* state, LineSegment2D& segment)
{
    Vector2D point;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // The segment is only touched after a successful read, so a raised error leaves A as it was.
    if (!Math::ReadPointArgument(state, 1, 1, point))
        return Core::ScriptRaise;
    segment.SetPointA(point);
    return 0;
}

int GetPointB(lua_State* state, LineSegment2D& segment)
{
    Math::PushScriptPoint(state, segment.GetPointB());
    return 1;
}

int SetPointB(lua_State* state, LineSegment2D& segment)
{
    Vector2D point;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!Math::ReadPointArgument(state, 1, 1, point))
        return Core::ScriptRaise;
    // Moving one end also changes the direction and length, which are derived from both points
    // when asked for.
    segment.SetPointB(point);
    return 0;
}

// The other segment: a segment object, or (with two arguments) its two points.
int ClassifyToLineSegment(lua_State* state, LineSegment2D& segment)
{
    // Both argument forms end up in this local segment, so one classification call serves them.
    // The object form is tried first.
    LineSegment2D other;
    if (const auto* given = Core::ResolveValue<LineSegment2D>(state, 1, "LineSegment2D")) {
        other = *given;
    } else if (Core::ScriptArgumentCount(state) >= 2) {
        Vector2D a, b;
        // The points come from arguments 1 and 2. The first that cannot be read ends the call with
        // ScriptRaise, before anything is pushed.
        if (!Math::ReadPointArgument(state, 1, 1, a) || !Math::ReadPointArgument(state, 2, 2, b))
            return Core::ScriptRaise;
        other = LineSegment2D(a, b);
    } else {
        // A single argument that is not a segment ends here, even if it is a point: two points are
        // needed to make one.
        return 0;
    }
    // All three results are pushed for every code, which keeps their positions fixed. Code 0 fills
    // the point and 19 the overlap; whatever was not written is pushed with its default value.
    Vector2D point;
    LineSegment2D overlap;
    const int code = segment.ClassifyToLineSegment(other, point, overlap);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    overlap.PushToLua(state);
    return 3;
}

// Shared by the tests that compare two segments. The answer must push exactly one value, matching
// the 1 returned after it.
template <class Answer>
int CompareWithSegment(lua_State* state, const LineSegment2D& segment, Answer answer)
{
    const auto* other = Core::ResolveValue<LineSegment2D>(state, 1, "LineSegment2D");
    if (other == nullptr)
        return 0;
    answer(segment, *other);
    return 1;
}

int Perpendicular(lua_State* state, LineSegment2D& segment)
{
    return CompareWithSegment(state, segment, [state](const LineSegment2D& s, const LineSegment2D& o) {
        lua_pushboolean(state, s.Perpendicular(o));
    });
}

int Parallel(lua_State* state, LineSegment2D& segment)
{
    return CompareWithSegment(state, segment, [state](const LineSegment2D& s, const LineSegment2D& o) {
        lua_pushboolean(state, s.Parallel(o));
    });
}

int Alligned(lua_State* state, LineSegment2D& segment)
{
    // Stricter than Parallel: two parallel segments side by side give true there and false here.
    return CompareWithSegment(state, segment, [state](const LineSegment2D& s, const LineSegment2D& o) {
        lua_pushboolean(state, s.Alligned(o));
    });
}

int AngleBetween(lua_State* state, LineSegment2D& segment)
{
    // Radians, whereas AngleBetween of the Line2D table gives degrees; a script mixing the two has
    // to convert.
    return CompareWithSegment(state, segment, [state](const LineSegment2D& s, const LineSegment2D& o) {
        lua_pushnumber(state, s.AngleBetween(o));
    });
}

int ClassifyToCircle(lua_State* state, LineSegment2D& segment)
{
    const auto* circle = Core::ResolveValue<Math::Circle2D>(state, 1, "Circle2D");
    if (circle == nullptr)
        return 0;
    // The code says how many points count: none for 1, the first for 13 and 14, both for 15. The
    // script receives two points in each case.
    Vector2D points[2];
    const int code = segment.ClassifyToCircle(*circle, points);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, points[0]);
    Math::PushScriptPoint(state, points[1]);
    return 3;
}

int Tangent(lua_State* state, LineSegment2D& segment)
{
    const auto* circle = Core::ResolveValue<Math::Circle2D>(state, 1, "Circle2D");
    if (circle == nullptr)
        return 0;
    Vector2D point;
    // On false the pushed point is merely the default one, also when the circle is touched beyond
    // the segment's ends.
    const bool touching = segment.Tangent(*circle, point);
    lua_pushboolean(state, touching);
    Math::PushScriptPoint(state, point);
    return 2;
}

int ClassifyToRay(lua_State* state, LineSegment2D& segment)
{
    const auto* ray = Core::ResolveValue<Math::Ray2D>(state, 1, "Ray2D");
    if (ray == nullptr)
        return 0;
    // A collinear segment that reaches the ray only at its origin comes back as code 0 with the
    // point, so scripts should not expect an overlap from every collinear contact.
    Vector2D point;
    LineSegment2D overlap;
    const int code = segment.ClassifyToRay(*ray, point, overlap);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    overlap.PushToLua(state);
    return 3;
}

int ClassifyToLine(lua_State* state, LineSegment2D& segment)
{
    const auto* line = Core::ResolveValue<Math::Line2D>(state, 1, "Line2D");
    if (line == nullptr)
        return 0;
    Vector2D point;
    // With 19 the whole segment is on the line, so there is no single point to report and the
    // pushed one has no meaning.
    const int code = segment.ClassifyToLine(*line, point);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    return 2;
}

// Adapts a function that takes the resolved segment to the operation type stored in the rows.
template <int (*Function)(lua_State*, LineSegment2D&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<LineSegment2D, Function>;

// Scripts call the functions by these strings, so the spelling "Alligned" is part of the script
// interface and has to stay as it is.
const Core::ScriptMethodRow rows[] = {
    {"GetPointA", Row<GetPointA>},
    {"SetPointA", Row<SetPointA>},
    {"GetPointB", Row<GetPointB>},
    {"SetPointB", Row<SetPointB>},
    {"ClassifyToLineSegment", Row<ClassifyToLineSegment>},
    {"Perpendicular", Row<Perpendicular>},
    {"Parallel", Row<Parallel>},
    {"Alligned", Row<Alligned>},
    {"AngleBetween", Row<AngleBetween>},
    {"ClassifyToCircle", Row<ClassifyToCircle>},
    {"Tangent", Row<Tangent>},
    {"ClassifyToRay", Row<ClassifyToRay>},
    {"ClassifyToLine", Row<ClassifyToLine>},
};

// The class name matches the one in LineSegment2D::PushToLua and in the ResolveValue calls; a
// change must be made in all of them together.
const Core::ScriptTable table(Core::ScriptTableKind::Functions, "LineSegment2D", Core::ScriptClassOf<LineSegment2D>(),
                              rows);

}  // namespace
