// The "NRectangle" table. A script's rectangle is its own copy: the methods change that copy, and "Intersect"
// makes a new one from two others (the rectangle it is called on takes no part).

#include "gui/Gui_Rectangle.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace GUI {

namespace {

// One constant for pushing, resolving and registering, so the three cannot drift apart.
constexpr const char* RectangleClass = "NRectangle";
// The order matters: index 0 is the width and index 1 the height wherever a values array goes with
// these names.
const char* const SizeFields[] = {"Width", "Height"};

using Setter = void (NRectangle::*)(float);
using Getter = float (NRectangle::*)() const;

// One body serves each float setter, chosen at compile time by its member pointer. A call without
// arguments does nothing, and a bad number raises before the rectangle is touched. Setting left or
// bottom moves the rectangle rather than stretching it: with left 10 and width 5, SetLeft(20) puts
// the right edge at 25.
template <Setter Set>
int SetNumber(lua_State* L, NRectangle& r)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::NumberArgument(L, 1, value))
        return Core::ScriptRaise;
    (r.*Set)(value);
    return 0;
}

// Also serves GetRight and GetTop, which are computed from the stored values and have no setter
// row.
template <Getter Get>
int GetNumber(lua_State* L, NRectangle& r)
{
    lua_pushnumber(L, (r.*Get)());
    return 1;
}

int Zeroize(lua_State*, NRectangle& r)
{
    // A rectangle of size 0 is not valid, so IsValid gives false afterwards.
    r = NRectangle(0.0f, 0.0f, 0.0f, 0.0f);
    return 0;
}

int SetPosition(lua_State* L, NRectangle& r)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float x = 0.0f, y = 0.0f;
    if (!Core::ReadPointArgument(L, 1, 1, x, y))
        return Core::ScriptRaise;
    r.SetPosition(Math::Vector2D(x, y));
    return 0;
}

int GetPosition(lua_State* L, NRectangle& r)
{
    return Core::PushScriptPoint(L, r.GetLeft(), r.GetBottom());
}

int SetSize(lua_State* L, NRectangle& r)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float width = 0.0f, height = 0.0f;
    // An argument that is not a table is no error here: ReadSize succeeds with (0, 0), and the
    // rectangle loses its size.
    if (!ReadSize(L, 1, 1, width, height))
        return Core::ScriptRaise;
    r.SetWidth(width);
    r.SetHeight(height);
    return 0;
}

int GetSize(lua_State* L, NRectangle& r)
{
    return PushSize(L, r.GetWidth(), r.GetHeight());
}

int IsInside(lua_State* L, NRectangle& r)
{
    // With fewer than two arguments the script gets no result at all, which it sees as nil rather
    // than false.
    if (Core::ScriptArgumentCount(L) < 2)
        return 0;
    float x = 0.0f, y = 0.0f;
    if (!Core::NumberArgument(L, 1, x) || !Core::NumberArgument(L, 2, y))
        return Core::ScriptRaise;
    lua_pushboolean(L, r.IsInside(x, y));
    return 1;
}

int IsValid(lua_State* L, NRectangle& r)
{
    lua_pushboolean(L, r.IsValid());
    return 1;
}

int Translate(lua_State* L, NRectangle& r)
{
    if (Core::ScriptArgumentCount(L) < 2)
        return 0;
    float dx = 0.0f, dy = 0.0f;
    // Both offsets are read before either is applied, so a bad second argument does not leave the
    // rectangle moved halfway.
    if (!Core::NumberArgument(L, 1, dx) || !Core::NumberArgument(L, 2, dy))
        return Core::ScriptRaise;
    r.SetLeft(r.GetLeft() + dx);
    r.SetBottom(r.GetBottom() + dy);
    return 0;
}

int Intersect(lua_State* L, NRectangle&)
{
    if (Core::ScriptArgumentCount(L) < 2)
        return 0;
    const auto* a = Core::ResolveValue<NRectangle>(L, 1, RectangleClass);
    const auto* b = Core::ResolveValue<NRectangle>(L, 2, RectangleClass);
    // An argument that does not resolve to a rectangle ends the call without a result and without
    // raising an error.
    if (a == nullptr || b == nullptr)
        return 0;
    // The validity result is dropped on purpose: the script gets a rectangle even when the two do
    // not overlap, possibly with a negative size, and can ask its IsValid.
    NRectangle out;
    (void)IntersectRectangles(out, *a, *b);
    return PushRectangle(L, out);
}

// Wraps a typed function as the operation a row needs, which keeps the table below to one short
// entry per method.
template <int (*Function)(lua_State*, NRectangle&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<NRectangle, Function>;

const Core::ScriptMethodRow rectangleRows[] = {
    {"LuaZeroize", Row<Zeroize>},
    {"SetPosition", Row<SetPosition>},
    {"GetPosition", Row<GetPosition>},
    {"SetSize", Row<SetSize>},
    {"GetSize", Row<GetSize>},
    {"SetLeft", Row<SetNumber<&NRectangle::SetLeft>>},
    {"GetLeft", Row<GetNumber<&NRectangle::GetLeft>>},
    {"SetBottom", Row<SetNumber<&NRectangle::SetBottom>>},
    {"GetBottom", Row<GetNumber<&NRectangle::GetBottom>>},
    {"SetWidth", Row<SetNumber<&NRectangle::SetWidth>>},
    {"GetWidth", Row<GetNumber<&NRectangle::GetWidth>>},
    {"SetHeight", Row<SetNumber<&NRectangle::SetHeight>>},
    {"GetHeight", Row<GetNumber<&NRectangle::GetHeight>>},
    {"GetRight", Row<GetNumber<&NRectangle::GetRight>>},
    {"GetTop", Row<GetNumber<&NRectangle::GetTop>>},
    {"IsInside", Row<IsInside>},
    {"IsValid", Row<IsValid>},
    {"Translate", Row<Translate>},
    {"Intersect", Row<Intersect>},
};

const Core::ScriptTable rectangleTable(Core::ScriptTableKind::Methods, RectangleClass,
                                       Core::ScriptClassOf<NRectangle>(), rectangleRows);

}  // namespace

int PushRectangle(lua_State* state, const NRectangle& rectangle)
{
    return Core::PushValue(state, rectangle, RectangleClass);
}

bool ReadSize(lua_State* state, int index, int argument, float& width, float& height)
{
    // Zeros are the result for a value that is not a table, which shares the success path with a
    // table that was read.
    float values[2] = {0.0f, 0.0f};
    switch (Core::ReadValueTable(state, index, SizeFields, 2, values)) {
    case Core::ValueTableRead::BadField:
        // The error is pushed here, and width and height stay untouched; the caller only has to
        // return ScriptRaise.
        Core::ValueFieldError(state, index, argument, SizeFields, 2);
        return false;
    case Core::ValueTableRead::NotTable:
    case Core::ValueTableRead::Read:
        break;
    }
    width = values[0];
    height = values[1];
    return true;
}

int PushSize(lua_State* state, float width, float height)
{
    const float values[2] = {width, height};
    Core::PushValueTable(state, "CreateSize", "Size", SizeFields, 2, values);
    return 1;
}

}  // namespace GUI
