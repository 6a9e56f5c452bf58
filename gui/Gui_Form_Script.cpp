// The "Form" table: closing, modal mode, the frame's sizes and flags, the picture and the inactive colour, and the
// control's rows. A picture is named by its path below the executable's directory, inside "Resources".

#include "gui/Gui_Form.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "gui/Gui_Resources.h"

#include <lua.hpp>

#include <string_view>

namespace GUI {

namespace {

// The order must match the r, g, b, a order of the value arrays below, since names and values are
// paired by index.
const char* const ColourFields[] = {"R", "G", "B", "A"};

// The returned number is how many results Lua receives, here and in the functions below;
// Core::ScriptRaise reports an error instead.
int Close(lua_State*, Form& form)
{
    form.Close();
    return 0;
}

// One body for the boolean setters, with the member function as template argument. A call without
// an argument changes nothing. Lua's own truth rule applies: nil and false clear the flag, while 0
// sets it.
template <void (Form::*Set)(bool)>
int SetFlag(lua_State* L, Form& form)
{
    if (Core::ScriptArgumentCount(L) >= 1)
        (form.*Set)(lua_toboolean(L, 1) != 0);
    return 0;
}

template <bool (Form::*Get)() const>
int GetFlag(lua_State* L, Form& form)
{
    lua_pushboolean(L, (form.*Get)());
    return 1;
}

// A missing argument is ignored, but one that fails the number conversion raises an error before
// the form is touched.
template <void (Form::*Set)(float)>
int SetSize(lua_State* L, Form& form)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::NumberArgument(L, 1, value))
        return Core::ScriptRaise;
    (form.*Set)(value);
    return 0;
}

template <float (Form::*Get)() const>
int GetSize(lua_State* L, Form& form)
{
    lua_pushnumber(L, (form.*Get)());
    return 1;
}

// Only a picture inside the resources folder: a path that leaves it, or names another folder, changes nothing.
int SetPicture(lua_State* L, Form& form)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(L, 1, length);
    if (text == nullptr) {
        Core::ScriptTypeError(L, 1, "string");
        return Core::ScriptRaise;
    }
    // Built with the explicit length, because a Lua string may contain null characters.
    const std::string_view stored(text, length);
    const Core::String resources = GetResourcesFolderName();
    const std::string_view prefix(resources.data(), resources.size());
    Core::String path;
    // The size test comes first so that reading the character after the prefix stays in range.
    // Requiring a backslash there stops a longer folder name from matching: with the prefix
    // "Resources", "Resources\a.png" goes on to FromStoredPath, while "Resources2\a.png" and plain
    // "Resources" are dropped.
    if (stored.size() > prefix.size() && stored.substr(0, prefix.size()) == prefix && stored[prefix.size()] == '\\' &&
        FromStoredPath(Core::String(stored), path))
        form.SetPicture(path);
    return 0;
}

// Returns the stored form of the path rather than the full one, so a script can hand a picture
// from the resources folder back to SetPicture.
int GetPicture(lua_State* L, Form& form)
{
    const Core::String stored = ToStoredPath(form.GetPicture());
    lua_pushlstring(L, stored.data(), stored.size());
    return 1;
}

int SetInactiveColour(lua_State* L, Form& form)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    const Math::Color& current = form.GetInactiveModulationColor();
    // The array starts from the current colour, and the form is changed only after the whole table
    // has been read.
    float values[4] = {current.r, current.g, current.b, current.a};
    switch (Core::ReadValueTable(L, 1, ColourFields, 4, values)) {
    case Core::ValueTableRead::Read:
        form.SetInactiveModulationColor(Math::Color(values[0], values[1], values[2], values[3]));
        return 0;
    // A table with an unusable field gets an error about the field; an argument that is no table
    // leaves the switch for the type error below.
    case Core::ValueTableRead::BadField:
        Core::ValueFieldError(L, 1, 1, ColourFields, 4);
        return Core::ScriptRaise;
    case Core::ValueTableRead::NotTable:
        break;
    }
    Core::ScriptTypeError(L, 1, "table");
    return Core::ScriptRaise;
}

int GetInactiveColour(lua_State* L, Form& form)
{
    const Math::Color& c = form.GetInactiveModulationColor();
    const float values[4] = {c.r, c.g, c.b, c.a};
    Core::PushValueTable(L, "CreateColor", "Color", ColourFields, 4, values);
    return 1;
}

// Adapts a function taking the state and a Form to the operation type the table stores.
template <int (*Function)(lua_State*, Form&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Form, Function>;

// Setter and getter templates are instantiated per row, so another flag or size needs only its two
// rows here.
const Core::ScriptMethodRow formRows[] = {
    {"Close", Row<Close>},
    {"SetModal", Row<SetFlag<&Form::SetModal>>},
    {"GetModal", Row<GetFlag<&Form::GetModal>>},
    {"SetShowOnlyControls", Row<SetFlag<&Form::SetShowOnlyControls>>},
    {"GetShowOnlyControls", Row<GetFlag<&Form::GetShowOnlyControls>>},
    {"SetPicture", Row<SetPicture>},
    {"GetPicture", Row<GetPicture>},
    {"SetInactiveModulationColor", Row<SetInactiveColour>},
    {"GetInactiveModulationColor", Row<GetInactiveColour>},
    {"SetCloseButtonVisible", Row<SetFlag<&Form::SetCloseButtonVisible>>},
    {"GetCloseButtonVisible", Row<GetFlag<&Form::GetCloseButtonVisible>>},
    {"SetCaptionHeight", Row<SetSize<&Form::SetCaptionHeight>>},
    {"GetCaptionHeight", Row<GetSize<&Form::GetCaptionHeight>>},
    {"SetBottomBorderHeight", Row<SetSize<&Form::SetBottomBorderHeight>>},
    {"GetBottomBorderHeight", Row<GetSize<&Form::GetBottomBorderHeight>>},
    {"SetLeftBorderWidth", Row<SetSize<&Form::SetLeftBorderWidth>>},
    {"GetLeftBorderWidth", Row<GetSize<&Form::GetLeftBorderWidth>>},
    {"SetRightBorderWidth", Row<SetSize<&Form::SetRightBorderWidth>>},
    {"GetRightBorderWidth", Row<GetSize<&Form::GetRightBorderWidth>>},
};

// No "UpdatePosition": the form's table carries only the shared control rows.
const Core::ScriptTable formTable(Core::ScriptTableKind::Methods, "Form", Core::ScriptClassOf<Form>(), formRows,
                                  ControlScriptRows);

}  // namespace

}  // namespace GUI
