// The "Ray2D" function table. A shape argument of another class counts as no argument (no results).

#include "math/Math_Ray2D.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

namespace {

using Math::Ray2D;
using Math::Vector2D;

// Results go out as a Point2D table here, while GetDirection pushes a Vector2D table with the same
// X and Y fields.
int GetOrigin(lua_State* state, Ray2D& ray)
{
    Math::PushScriptPoint(state, ray.GetOrigin());
    return 1;
}

// Called without an argument it leaves the origin alone; a first argument that is not a table
// reads as (0, 0) and moves the origin there.
int SetOrigin(lua_State* state, Ray2D& ray)
{
    Vector2D origin;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // On a bad field the error value is already on the stack, so ScriptRaise must be returned at
    // once, before the ray is touched.
    if (!Math::ReadPointArgument(state, 1, 1, origin))
        return Core::ScriptRaise;
    ray.SetOrigin(origin);
    return 0;
}

int GetDirection(lua_State* state, Ray2D& ray)
{
    Math::PushScriptVector(state, ray.GetDirection());
    return 1;
}

// Reads argument 1 whether or not it was passed: without one the direction becomes (0, 0).
int SetDirection(lua_State* state, Ray2D& ray)
{
    Vector2D direction;
    if (!Math::ReadPointArgument(state, 1, 1, direction))
        return Core::ScriptRaise;
    ray.SetDirection(direction);
    return 0;
}

// Returns four values in a fixed order: code, point, segment, overlapping ray. All four are pushed
// whatever the code is, so a script has to look at the code first; a shape the test did not fill
// still arrives as it was constructed.
int ClassifyToRay(lua_State* state, Ray2D& ray)
{
    const auto* other = Core::ResolveValue<Ray2D>(state, 1, "Ray2D");
    if (other == nullptr)
        return 0;
    Vector2D point;
    Math::LineSegment2D segment;
    Ray2D overlap;
    const int code = ray.ClassifyToRay(*other, point, segment, overlap);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    segment.PushToLua(state);
    overlap.PushToLua(state);
    return 4;
}

// The direction tests take a ray or a line.
template <class Answer>
int CompareDirections(lua_State* state, const Ray2D& ray, Answer answer)
{
    // Ray2D is tried first, then Line2D. The answer callable must push exactly one value, because
    // 1 is returned without checking the stack.
    if (const auto* other = Core::ResolveValue<Ray2D>(state, 1, "Ray2D")) {
        answer(ray, *other);
        return 1;
    }
    if (const auto* line = Core::ResolveValue<Math::Line2D>(state, 1, "Line2D")) {
        answer(ray, *line);
        return 1;
    }
    return 0;
}

// The generic lambda is instantiated once for Ray2D and once for Line2D, so Ray2D needs a
// Perpendicular overload for both; the same holds for Parallel and AngleBetween.
int Perpendicular(lua_State* state, Ray2D& ray)
{
    return CompareDirections(
        state, ray, [state](const Ray2D& r, const auto& other) { lua_pushboolean(state, r.Perpendicular(other)); });
}

int Parallel(lua_State* state, Ray2D& ray)
{
    return CompareDirections(state, ray,
                             [state](const Ray2D& r, const auto& other) { lua_pushboolean(state, r.Parallel(other)); });
}

int AngleBetween(lua_State* state, Ray2D& ray)
{
    return CompareDirections(
        state, ray, [state](const Ray2D& r, const auto& other) { lua_pushnumber(state, r.AngleBetween(other)); });
}

int ClassifyToCircle(lua_State* state, Ray2D& ray)
{
    const auto* circle = Core::ResolveValue<Math::Circle2D>(state, 1, "Circle2D");
    // No results means a script that assigns the call gets nil instead of a code number.
    if (circle == nullptr)
        return 0;
    // Both points start as (0, 0) and both are pushed, so the result count stays 3 however many of
    // them ClassifyToCircle sets.
    Vector2D points[2];
    const int code = ray.ClassifyToCircle(*circle, points);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, points[0]);
    Math::PushScriptPoint(state, points[1]);
    return 3;
}

int Tangent(lua_State* state, Ray2D& ray)
{
    const auto* circle = Core::ResolveValue<Math::Circle2D>(state, 1, "Circle2D");
    if (circle == nullptr)
        return 0;
    Vector2D point;
    // The point is pushed even when touching is false, so a script should test the boolean before
    // using it.
    const bool touching = ray.Tangent(*circle, point);
    lua_pushboolean(state, touching);
    Math::PushScriptPoint(state, point);
    return 2;
}

int ClassifyToLineSegment(lua_State* state, Ray2D& ray)
{
    const auto* segment = Core::ResolveValue<Math::LineSegment2D>(state, 1, "LineSegment2D");
    if (segment == nullptr)
        return 0;
    Vector2D point;
    // Receives the shared stretch and is pushed as the third result in every case, after the code
    // and the point.
    Math::LineSegment2D overlap;
    const int code = ray.ClassifyToLineSegment(*segment, point, overlap);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    overlap.PushToLua(state);
    return 3;
}

// Returns just a code and a point, with no overlap shape as the ray and segment tests have.
int ClassifyToLine(lua_State* state, Ray2D& ray)
{
    const auto* line = Core::ResolveValue<Math::Line2D>(state, 1, "Line2D");
    if (line == nullptr)
        return 0;
    Vector2D point;
    const int code = ray.ClassifyToLine(*line, point);
    lua_pushinteger(state, code);
    Math::PushScriptPoint(state, point);
    return 2;
}

// Wraps a function of this file as a table operation at compile time. The function's signature
// must match exactly, with the ray as a reference and the script's own arguments counted from 1.
template <int (*Function)(lua_State*, Ray2D&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Ray2D, Function>;

// The strings are the method names scripts call, so renaming one breaks scripts even though the
// C++ still compiles.
const Core::ScriptMethodRow rows[] = {
    {"GetOrigin", Row<GetOrigin>},
    {"SetOrigin", Row<SetOrigin>},
    {"GetDirection", Row<GetDirection>},
    {"SetDirection", Row<SetDirection>},
    {"ClassifyToRay", Row<ClassifyToRay>},
    {"Perpendicular", Row<Perpendicular>},
    {"Parallel", Row<Parallel>},
    {"AngleBetween", Row<AngleBetween>},
    {"ClassifyToCircle", Row<ClassifyToCircle>},
    {"Tangent", Row<Tangent>},
    {"ClassifyToLineSegment", Row<ClassifyToLineSegment>},
    {"ClassifyToLine", Row<ClassifyToLine>},
};

// Nothing else here names this object: constructing it is what hands the rows over, so it has to
// stay although it looks unreferenced. It comes after rows, which it takes as an argument.
const Core::ScriptTable table(Core::ScriptTableKind::Functions, "Ray2D", Core::ScriptClassOf<Ray2D>(), rows);

}  // namespace
