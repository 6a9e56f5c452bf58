// The "Viewport" table. Integers are truncated toward zero and must fit 32 bits; a setter given fewer
// arguments than it needs does nothing.

#include "framework/Zantra_Viewport.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_ScriptRows.h"

#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

#include <string_view>

namespace {

using Zantra::Viewport;
namespace Rows = Zantra::ScriptRows;

// Fixes the class to Viewport, so the rows below name just the function they call.
template <int (*Function)(lua_State*, Viewport&)>
constexpr Core::ScriptOperation Row = Rows::Row<Viewport, Function>;

// Whether a finite value truncates to an int32.
bool FitsInteger(double value)
{
    // Both bounds are exclusive because the fraction is cut off afterwards: -2147483648.9 becomes
    // -2147483648 and fits, while -2147483649.0 doesn't. At the top 2147483647.5 passes and
    // 2147483648.0 fails. NaN fails too, since its comparisons are false.
    return value > -2147483649.0 && value < 2147483648.0;
}

int Set(lua_State* state, Viewport& viewport)
{
    if (Core::ScriptArgumentCount(state) < 4)
        return 0;
    // All four values are read before the viewport is touched, so a bad third argument doesn't
    // leave it half changed. Script arguments count from 1, hence i + 1.
    std::int32_t values[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!Core::IntegerArgument(state, i + 1, values[i]))
            return Core::ScriptRaise;
    viewport.Set(values[0], values[1], values[2], values[3]);
    return 0;
}

int Get(lua_State* state, Viewport& viewport)
{
    // Pushed in the order Set takes them, so a script can pass the results straight back. The
    // returned 4 tells Lua how many values were pushed.
    lua_pushinteger(state, viewport.GetX());
    lua_pushinteger(state, viewport.GetY());
    lua_pushinteger(state, viewport.GetWidth());
    lua_pushinteger(state, viewport.GetHeight());
    return 4;
}

// A Point2D table, or two numbers; one argument that is no table does nothing.
int SetPosition(lua_State* state, Viewport& viewport)
{
    // The count picks the form: one argument is taken as a point table, two or more as separate
    // numbers, of which the first two are used.
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1)
        return 0;
    std::int32_t x = 0, y = 0;
    if (count == 1) {
        if (!lua_istable(state, 1))
            return 0;
        float fx = 0.0f, fy = 0.0f;
        if (!Core::ReadPointArgument(state, 1, 1, fx, fy))
            return Core::ScriptRaise;
        // The check has to come before the casts, because converting a float outside the int32
        // range is undefined behaviour in C++. For a value in range, the cast cuts toward zero:
        // 10.9 gives 10 and -10.9 gives -10.
        if (!FitsInteger(fx) || !FitsInteger(fy))
            return Core::ScriptArgumentError(state, 1, "integer out of range");
        x = static_cast<std::int32_t>(fx);
        y = static_cast<std::int32_t>(fy);
    } else if (!Core::IntegerArgument(state, 1, x) || !Core::IntegerArgument(state, 2, y)) {
        return Core::ScriptRaise;
    }
    viewport.SetPosition(x, y);
    return 0;
}

// Changes one coordinate by passing the current other one back to SetPosition. SetPositionY does
// the same the other way round.
int SetPositionX(lua_State* state, Viewport& viewport)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::int32_t x = 0;
    if (!Core::IntegerArgument(state, 1, x))
        return Core::ScriptRaise;
    viewport.SetPosition(x, viewport.GetY());
    return 0;
}

int SetPositionY(lua_State* state, Viewport& viewport)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::int32_t y = 0;
    if (!Core::IntegerArgument(state, 1, y))
        return Core::ScriptRaise;
    viewport.SetPosition(viewport.GetX(), y);
    return 0;
}

int GetPosition(lua_State* state, Viewport& viewport)
{
    // The point carries floats, which hold whole numbers exactly up to 16777216. Get returns the
    // same coordinates as integers.
    Core::PushScriptPoint(state, static_cast<float>(viewport.GetX()), static_cast<float>(viewport.GetY()));
    return 1;
}

int SetClearColor(lua_State* state, Viewport& viewport)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // Starts from the present colour, so a component that the reader doesn't write keeps its
    // value.
    Math::Color color = viewport.GetClearColor();
    // Only a colour that was read is applied. An argument that is no table returns without a
    // change, and a raised error leaves the switch for the return below it.
    switch (Rows::ColorArgument(state, 1, color)) {
    case Rows::TableArgument::Read:
        viewport.SetClearColor(color);
        return 0;
    case Rows::TableArgument::NotTable:
        return 0;
    case Rows::TableArgument::Raise:
        break;
    }
    return Core::ScriptRaise;
}

int GetClearColor(lua_State* state, Viewport& viewport)
{
    return Rows::PushColor(state, viewport.GetClearColor());
}

// A value that is no userdata changes nothing; a userdata must hold a live camera.
int SetCamera(lua_State* state, Viewport& viewport)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Zantra::Camera* camera = nullptr;
    // A result of 1 means that a camera was read. Other results are handed back unchanged as this
    // function's own return value, and the viewport keeps its camera.
    if (const int read = Rows::ReadObject(state, 1, camera); read != 1)
        return read;
    viewport.SetCamera(camera);
    return 0;
}

int GetCamera(lua_State* state, Viewport& viewport)
{
    Zantra::Camera* camera = viewport.GetCamera();
    // Without a camera no value is pushed, and a script that assigns the result gets nil.
    return camera != nullptr ? camera->PushToLua(state) : 0;
}

// The folder of the background images a script may set.
constexpr Core::ScriptFolder BackgroundFiles{"\\Resources\\Viewports Backgrounds\\", true};

// The background keeps the image's engine path.
int SetBackground(lua_State* state, Viewport& viewport)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // ReadPath yields the part relative to the background folder, and ScriptFolderPath turns it
    // into the path that is set. If the reading doesn't give 1, the old background stays.
    std::string_view relative;
    if (const int read = Rows::ReadPath(state, 1, BackgroundFiles, relative); read != 1)
        return read;
    viewport.SetBackground(Core::ScriptFolderPath(BackgroundFiles, relative));
    return 0;
}

// Plain getters and setters use the shared row templates. The functions above are for methods that
// take several values, accept more than one form or deal with tables and objects.
const Core::ScriptMethodRow viewportRows[] = {
    {"GetWidth", Row<Rows::GetInteger<Viewport, &Viewport::GetWidth>>},
    {"GetHeight", Row<Rows::GetInteger<Viewport, &Viewport::GetHeight>>},
    {"Set", Row<Set>},
    {"Get", Row<Get>},
    {"SetWidth", Row<Rows::SetInteger<Viewport, &Viewport::SetWidth>>},
    {"SetHeight", Row<Rows::SetInteger<Viewport, &Viewport::SetHeight>>},
    {"SetPosition", Row<SetPosition>},
    {"SetPositionX", Row<SetPositionX>},
    {"SetPositionY", Row<SetPositionY>},
    {"GetPosition", Row<GetPosition>},
    {"GetPositionX", Row<Rows::GetInteger<Viewport, &Viewport::GetX>>},
    {"GetPositionY", Row<Rows::GetInteger<Viewport, &Viewport::GetY>>},
    {"SetClearColor", Row<SetClearColor>},
    {"GetClearColor", Row<GetClearColor>},
    {"SetCamera", Row<SetCamera>},
    {"GetCamera", Row<GetCamera>},
    {"SetName", Row<Rows::SetName<Viewport, &Viewport::SetName>>},
    {"GetName", Row<Rows::GetName<Viewport, &Viewport::GetName>>},
    {"SetBackground", Row<SetBackground>},
    {"GetBackground", Row<Rows::GetName<Viewport, &Viewport::GetBackground>>},
};

// Constructed during static initialisation. PushToLua uses the same "Viewport" name, so the two
// have to change together.
const Core::ScriptTable viewportTable(Core::ScriptTableKind::Methods, "Viewport", Core::ScriptClassOf<Viewport>(),
                                      viewportRows);

}  // namespace

int Zantra::Viewport::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Viewport");
}
