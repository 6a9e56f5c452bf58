// The "Control" table: position, size, skin, text, font, colours, opacity, visibility, enabled state, name, the
// rectangles and the tree. Getters of visibility, enabled state and opacity give the effective values.

#include "gui/Gui_Control.h"

#include "gui/Gui_ScriptEventHandler.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptFunction.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

namespace GUI {

namespace {

// The order is shared by ReadColour and GetColour, which fill and read their arrays as r, g, b, a,
// so slot 0 must stay red. Both pass the count 4 by hand; it has to match this list.
const char* const ColourFields[] = {"R", "G", "B", "A"};

// The string argument at 1; false (nothing to do) when absent, after pushing the type error when not a string.
bool ReadString(lua_State* L, Core::String& out, bool& raise)
{
    // Cleared first because a false return has two meanings: with raise false the argument was
    // absent and the caller returns no results, with raise true an error is already pushed and the
    // caller must return Core::ScriptRaise.
    raise = false;
    if (Core::ScriptArgumentCount(L) < 1)
        return false;
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(L, 1, length);
    if (text == nullptr) {
        raise = true;
        Core::ScriptTypeError(L, 1, "string");
        return false;
    }
    // The view carries the length the interpreter reported, so the text is not cut at an embedded
    // zero byte on the way in.
    out = Core::String(std::string_view(text, length));
    return true;
}

// The setter is a template argument, so every instantiation has the plain (lua_State*, Control&)
// signature that Row needs. The control is touched only after the string has been read.
template <void (Control::*Set)(const Core::String&)>
int SetString(lua_State* L, Control& control)
{
    Core::String value;
    bool raise = false;
    if (!ReadString(L, value, raise))
        return raise ? Core::ScriptRaise : 0;
    (control.*Set)(value);
    return 0;
}

// Adapter in the shape SetStringWith takes; the "SetSkin" row reaches Control::SetSkinName through
// it.
void SetSkin(Control& control, const Core::String& value)
{
    control.SetSkinName(value);
}

void SetName(Control& control, const Core::String& value)
{
    control.SetName(value);
}

// Same flow as SetString, but for a free function taking the control instead of a member pointer.
template <void (*Set)(Control&, const Core::String&)>
int SetStringWith(lua_State* L, Control& control)
{
    Core::String value;
    bool raise = false;
    if (!ReadString(L, value, raise))
        return raise ? Core::ScriptRaise : 0;
    Set(control, value);
    return 0;
}

// Pushes by length, so embedded zero bytes survive. The interpreter makes its own copy, so the
// pushed string does not depend on how long value lives.
int PushString(lua_State* L, const Core::String& value)
{
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

int GetText(lua_State* L, Control& c)
{
    return PushString(L, c.GetText());
}
int GetFont(lua_State* L, Control& c)
{
    return PushString(L, c.GetFontName());
}
int GetSkin(lua_State* L, Control& c)
{
    return PushString(L, c.GetSkinName());
}
int GetName(lua_State* L, Control& c)
{
    return PushString(L, c.GetName());
}

// Accepts either two numbers or one point value. Both coordinates are read before the control is
// touched, so an error leaves the position as it was.
int SetPosition(lua_State* L, Control& control)
{
    const int count = Core::ScriptArgumentCount(L);
    float x = 0.0f, y = 0.0f;
    // The type of the first argument decides, not the count alone: (10, 20) is read as two
    // numbers, while a table followed by further arguments still goes to the point branch. A lone
    // number goes there too, and raises if ReadPointArgument rejects it.
    if (count >= 2 && lua_type(L, 1) != LUA_TTABLE) {
        if (!Core::NumberArgument(L, 1, x) || !Core::NumberArgument(L, 2, y))
            return Core::ScriptRaise;
    } else if (count >= 1) {
        if (!Core::ReadPointArgument(L, 1, 1, x, y))
            return Core::ScriptRaise;
    } else {
        return 0;
    }
    control.SetPosition(Math::Vector2D(x, y));
    return 0;
}

// Changes one coordinate by copying the position, overwriting x for Axis 0 or y otherwise, and
// passing the whole vector back through Control::SetPosition, so a single-axis change takes the
// same route as a full one.
template <int Axis>
int SetPositionAxis(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::NumberArgument(L, 1, value))
        return Core::ScriptRaise;
    Math::Vector2D position = control.GetPosition();
    (Axis == 0 ? position.x : position.y) = value;
    control.SetPosition(position);
    return 0;
}

int GetPosition(lua_State* L, Control& control)
{
    return Core::PushScriptPoint(L, control.GetPosition().x, control.GetPosition().y);
}

template <int Axis>
int GetPositionAxis(lua_State* L, Control& control)
{
    lua_pushnumber(L, Axis == 0 ? control.GetPosition().x : control.GetPosition().y);
    return 1;
}

// Axis 0 is the width, otherwise the height; the other extent is passed back unchanged. On a
// control of 100 by 40, SetWidth(150) calls SetSize(150, 40) and SetHeight(60) calls SetSize(100,
// 60).
template <int Axis>
int SetExtent(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::NumberArgument(L, 1, value))
        return Core::ScriptRaise;
    control.SetSize(Axis == 0 ? value : control.GetWidth(), Axis == 0 ? control.GetHeight() : value);
    return 0;
}

template <int Axis>
int GetExtent(lua_State* L, Control& control)
{
    lua_pushnumber(L, Axis == 0 ? control.GetWidth() : control.GetHeight());
    return 1;
}

// Both extents are read before SetSize runs once, so the control never passes through a
// half-changed size and a bad argument changes nothing.
int SetControlSize(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float width = 0.0f, height = 0.0f;
    if (!ReadSize(L, 1, 1, width, height))
        return Core::ScriptRaise;
    control.SetSize(width, height);
    return 0;
}

int GetControlSize(lua_State* L, Control& control)
{
    return PushSize(L, control.GetWidth(), control.GetHeight());
}

// colour is both input and output: it is assigned only when the table was read, so on an absent
// argument or an error it keeps the caller's value. raise has the same meaning as in ReadString.
bool ReadColour(lua_State* L, Math::Color& colour, bool& raise)
{
    raise = false;
    if (Core::ScriptArgumentCount(L) < 1)
        return false;
    // The slots start from the incoming colour, so a slot that ReadValueTable leaves unwritten
    // keeps its current channel.
    float values[4] = {colour.r, colour.g, colour.b, colour.a};
    switch (Core::ReadValueTable(L, 1, ColourFields, 4, values)) {
    case Core::ValueTableRead::Read:
        colour = Math::Color(values[0], values[1], values[2], values[3]);
        return true;
    case Core::ValueTableRead::BadField:
        Core::ValueFieldError(L, 1, 1, ColourFields, 4);
        raise = true;
        return false;
    case Core::ValueTableRead::NotTable:
        break;
    }
    // Read and BadField return inside the switch; NotTable breaks out to here and is reported as a
    // wrong type rather than a bad field.
    raise = true;
    Core::ScriptTypeError(L, 1, "table");
    return false;
}

// Text picks the text colour or the control's own. The current colour is fetched first because
// ReadColour starts from it.
template <bool Text>
int SetColour(lua_State* L, Control& control)
{
    Math::Color colour = Text ? control.GetTextModulationColor() : control.GetModulationColor();
    bool raise = false;
    if (!ReadColour(L, colour, raise))
        return raise ? Core::ScriptRaise : 0;
    if (Text)
        control.SetTextModulationColor(colour);
    else
        control.SetModulationColor(colour);
    return 0;
}

template <bool Text>
int GetColour(lua_State* L, Control& control)
{
    const Math::Color& c = Text ? control.GetTextModulationColor() : control.GetModulationColor();
    const float values[4] = {c.r, c.g, c.b, c.a};
    Core::PushValueTable(L, "CreateColor", "Color", ColourFields, 4, values);
    return 1;
}

// Follows Lua's truth rule: only nil and false turn the flag off, so passing 0 or an empty string
// turns it on. A call without arguments leaves the flag alone.
template <void (Control::*Set)(bool)>
int SetFlag(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    (control.*Set)(lua_toboolean(L, 1) != 0);
    return 0;
}

// The rows choose the getter. GetVisible and GetEnabled are bound to the effective state, so
// reading right after SetVisible(true) or SetEnabled(true) can still give false.
template <bool (Control::*Get)() const>
int GetFlag(lua_State* L, Control& control)
{
    lua_pushboolean(L, (control.*Get)());
    return 1;
}

int SetOpacity(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::NumberArgument(L, 1, value))
        return Core::ScriptRaise;
    control.SetOpacity(value);
    return 0;
}

// Not the mirror of SetOpacity, which hands its number to the control's own opacity. A script that
// writes back what it read here may therefore change that own value.
int GetOpacity(lua_State* L, Control& control)
{
    lua_pushnumber(L, control.GetEffectiveOpacity());
    return 1;
}

int Destroy(lua_State*, Control& control)
{
    control.Destroy();
    return 0;
}

int GetRectangle(lua_State* L, Control& control)
{
    return PushRectangle(L, control.GetRectangle());
}

int GetClientRectangle(lua_State* L, Control& control)
{
    return PushRectangle(L, control.GetClientRectangle());
}

// Hands the resolved child over in a Core::Ptr. The result of Control::AddControl is dropped and
// nothing is pushed, so a script cannot tell from the call whether the child was accepted.
int AddControl(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    if (Control* child = Core::ResolveObjectArgument<Control>(L, 1))
        (void)control.AddControl(Core::Ptr<Control>(child));
    return 0;
}

// What the interpreter takes as a number (a numeric string such as "2" too) is an index into the children,
// truncated toward zero (none outside the list); any other string is a child's name.
int GetControl(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    Control* found = nullptr;
    // This test must precede the string test, since lua_isnumber also accepts numeric strings: "2"
    // selects the third child, and a child actually named "2" cannot be found by name here.
    if (lua_isnumber(L, 1) != 0) {
        // Indices count from zero: 1.9 becomes 1 and gives the second child, -0.5 becomes negative
        // zero and gives the first, -1 gives none.
        const double index = std::trunc(lua_tonumber(L, 1));
        const auto& children = control.GetChildren();
        // The range is checked as a double, before the cast, because converting a negative or too
        // large value to size_t is undefined. NaN fails the comparisons and finds nothing.
        if (index >= 0.0 && index < static_cast<double>(children.size()))
            found = children[static_cast<std::size_t>(index)].Get();
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* name = lua_tolstring(L, 1, &length);
        found = control.FindChild(Core::String(std::string_view(name, length)));
    }
    // With nothing found the call returns no values, which a script sees as nil when it assigns
    // the result.
    return found != nullptr ? found->PushToLua(L) : 0;
}

int GetParent(lua_State* L, Control& control)
{
    return control.GetParent() != nullptr ? control.GetParent()->PushToLua(L) : 0;
}

// The highest index GetControl accepts is one less than this count.
int GetControlsCount(lua_State* L, Control& control)
{
    lua_pushnumber(L, static_cast<lua_Number>(control.GetChildren().size()));
    return 1;
}

int UpdatePosition(lua_State*, Control& control)
{
    control.UpdatePosition();
    return 0;
}

int SetTabStop(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) >= 1)
        control.SetTabStop(lua_toboolean(L, 1) != 0);
    return 0;
}

int SetTabIndex(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    // Read as a double because a float cannot hold every 32-bit integer exactly.
    double value = 0.0;
    if (!Core::NumberArgument(L, 1, value))
        return Core::ScriptRaise;
    value = std::trunc(value);
    // Checked after truncation and before the cast, which is undefined out of range. 2147483647.5
    // truncates to 2147483647 and is accepted; 2147483648 or NaN is ignored without an error,
    // keeping the old index.
    if (value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX))
        control.SetTabIndex(static_cast<int32_t>(value));
    return 0;
}

int GetTabIndex(lua_State* L, Control& control)
{
    lua_pushnumber(L, control.GetTabIndex());
    return 1;
}

// The event lists scripts subscribe to, by name; the two spare events are never raised and not offered.
struct EventName {
    const char* name;
    Control::Event event;
};
// ReadHandlerArguments searches this list, so an event becomes available to scripts only through
// an entry here.
const EventName EventNames[] = {
    {"Click", Control::Click},           {"DoubleClick", Control::DoubleClick},
    {"MouseClick", Control::MouseClick}, {"MouseDoubleClick", Control::MouseDoubleClick},
    {"MouseEnter", Control::MouseEnter}, {"MouseHover", Control::MouseHover},
    {"MouseLeave", Control::MouseLeave}, {"MouseMove", Control::MouseMove},
    {"MouseUp", Control::MouseUp},       {"MouseDown", Control::MouseDown},
    {"Resize", Control::Resize},
};

// Callers turn Absent into no results, Raise into Core::ScriptRaise and Unknown into a pushed
// false; only Read lets them go on to the event list.
enum class HandlerArguments { Absent, Read, Unknown, Raise };

// The event named at 1 and the function at 2: absent when fewer than two arguments were passed, the argument
// error for a name that is not a string or a function that is not one, unknown for a name no event has.
HandlerArguments ReadHandlerArguments(lua_State* L, Control::Event& event)
{
    if (Core::ScriptArgumentCount(L) < 2)
        return HandlerArguments::Absent;
    std::size_t length = 0;
    const char* name = Core::ReadScriptString(L, 1, length);
    if (name == nullptr) {
        Core::ScriptTypeError(L, 1, "string");
        return HandlerArguments::Raise;
    }
    // Checked before the name is looked up, so an unknown event name paired with a non-function
    // raises instead of yielding false.
    if (lua_type(L, 2) != LUA_TFUNCTION) {
        Core::ScriptTypeError(L, 2, "function");
        return HandlerArguments::Raise;
    }
    for (const EventName& known : EventNames) {
        // Compares whole names by length and case: "Click" matches, "click" ends as Unknown.
        if (std::string_view(known.name) == std::string_view(name, length)) {
            // event is written only on this path; with any other outcome it still holds the
            // caller's starting value and must not be used.
            event = known.event;
            return HandlerArguments::Read;
        }
    }
    return HandlerArguments::Unknown;
}

// The probe is built from the function's key alone and serves just for the comparison, so asking
// does not create a kept ScriptFunction.
bool IsSubscribed(EventList& list, lua_State* L, int index)
{
    const ScriptEventHandler probe(Core::ScriptFunction::KeyOf(L, index));
    return list.Contains(probe);
}

// Pushes true when the function now handles the event; false for an unknown event or a function already
// subscribed to it.
int AddEventHandler(lua_State* L, Control& control)
{
    Control::Event event = Control::Click;
    const HandlerArguments read = ReadHandlerArguments(L, event);
    if (read == HandlerArguments::Absent || read == HandlerArguments::Raise)
        return read == HandlerArguments::Raise ? Core::ScriptRaise : 0;
    bool added = false;
    // Looking for a duplicate first means a repeated subscription creates nothing and simply
    // reports false.
    if (read == HandlerArguments::Read && !IsSubscribed(control.GetEvent(event), L, 2)) {
        // The interpreter's work first: it may raise its memory error, before anything here owns memory.
        std::unique_ptr<Core::ScriptFunction> kept = Core::ScriptFunction::Create(L, 2);
        // Create may yield null, which leaves added false. Otherwise ownership moves into the
        // handler, and the handler into the event's list.
        if (kept != nullptr)
            added = control.GetEvent(event).Add(std::make_unique<ScriptEventHandler>(std::move(kept)));
    }
    lua_pushboolean(L, added);
    return 1;
}

// Pushes true when the function was subscribed to the event and is no longer.
int RemoveEventHandler(lua_State* L, Control& control)
{
    Control::Event event = Control::Click;
    const HandlerArguments read = ReadHandlerArguments(L, event);
    if (read == HandlerArguments::Absent || read == HandlerArguments::Raise)
        return read == HandlerArguments::Raise ? Core::ScriptRaise : 0;
    bool removed = false;
    if (read == HandlerArguments::Read) {
        // Matches by the same key as IsSubscribed, so a function that AddEventHandler would refuse
        // as a duplicate is the one removed here.
        const ScriptEventHandler probe(Core::ScriptFunction::KeyOf(L, 2));
        removed = control.GetEvent(event).Remove(probe);
    }
    lua_pushboolean(L, removed);
    return 1;
}

// Any live engine object; anything else changes nothing.
int SetUserData(lua_State* L, Control& control)
{
    if (Core::ScriptArgumentCount(L) < 1)
        return 0;
    // An argument that does not resolve, such as nil, does not clear an object set earlier.
    if (Core::Object* object = Core::ResolveAnyObject(L, 1))
        control.SetUserData(object);
    return 0;
}

int GetUserData(lua_State* L, Control& control)
{
    Core::Object* object = control.GetUserData();
    return object != nullptr ? object->PushToLua(L) : 0;
}

// Adapts a function of this file to the operation type the rows hold. The functions receive the
// control as a reference and count script arguments from 1.
template <int (*Function)(lua_State*, Control&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Control, Function>;

const Core::ScriptMethodRow controlRows[] = {
    {"SetPosition", Row<SetPosition>},
    {"SetPositionX", Row<SetPositionAxis<0>>},
    {"SetPositionY", Row<SetPositionAxis<1>>},
    {"GetPosition", Row<GetPosition>},
    {"GetPositionX", Row<GetPositionAxis<0>>},
    {"GetPositionY", Row<GetPositionAxis<1>>},
    {"SetWidth", Row<SetExtent<0>>},
    {"SetHeight", Row<SetExtent<1>>},
    {"GetWidth", Row<GetExtent<0>>},
    {"GetHeight", Row<GetExtent<1>>},
    {"SetControlSize", Row<SetControlSize>},
    {"GetControlSize", Row<GetControlSize>},
    {"SetSkin", Row<SetStringWith<SetSkin>>},
    {"GetSkin", Row<GetSkin>},
    {"SetText", Row<SetString<&Control::SetText>>},
    {"GetText", Row<GetText>},
    {"SetVisible", Row<SetFlag<&Control::SetVisible>>},
    {"GetVisible", Row<GetFlag<&Control::IsEffectivelyVisible>>},
    {"SetFont", Row<SetString<&Control::SetFont>>},
    {"GetFont", Row<GetFont>},
    {"SetModulationColor", Row<SetColour<false>>},
    {"GetModulationColor", Row<GetColour<false>>},
    {"SetTextModulationColor", Row<SetColour<true>>},
    {"GetTextModulationColor", Row<GetColour<true>>},
    {"SetOpacity", Row<SetOpacity>},
    {"GetOpacity", Row<GetOpacity>},
    {"SetEnabled", Row<SetFlag<&Control::SetEnabled>>},
    {"GetEnabled", Row<GetFlag<&Control::IsEffectivelyEnabled>>},
    {"SetName", Row<SetStringWith<SetName>>},
    {"GetName", Row<GetName>},
    {"SetTabStop", Row<SetTabStop>},
    {"GetTabStop", Row<GetFlag<&Control::GetTabStop>>},
    {"SetTabIndex", Row<SetTabIndex>},
    {"GetTabIndex", Row<GetTabIndex>},
    {"Destroy", Row<Destroy>},
    {"GetRectangle", Row<GetRectangle>},
    {"GetClientRectangle", Row<GetClientRectangle>},
    {"GetFocused", Row<GetFlag<&Control::GetFocused>>},
    {"SetUserData", Row<SetUserData>},
    {"GetUserData", Row<GetUserData>},
    {"AddControl", Row<AddControl>},
    {"GetControl", Row<GetControl>},
    {"GetParent", Row<GetParent>},
    {"GetControlsCount", Row<GetControlsCount>},
    {"AddEventHandler", Row<AddEventHandler>},
    {"RemoveEventHandler", Row<RemoveEventHandler>},
};

// Has no name of its own and must be defined before controlTable, which takes it as its last
// argument; objects in one source file are initialised in order of definition.
const Core::ScriptTable sharedTable(Core::ScriptTableKind::Methods, nullptr, Core::ScriptClassOf<Control>(),
                                    controlRows);

// A plain control's own row; the form's table has none.
const Core::ScriptMethodRow updateRows[] = {{"UpdatePosition", Row<UpdatePosition>}};

const Core::ScriptTable controlTable(Core::ScriptTableKind::Methods, "Control", Core::ScriptClassOf<Control>(),
                                     updateRows, sharedTable);

}  // namespace

// Gives other source files access to the shared rows, which sit in the unnamed namespace.
// UpdatePosition is not among them.
const Core::ScriptTable& ControlScriptRows = sharedTable;

// Makes the file-local UpdatePosition callable from outside, so a table built on the shared rows
// can offer it through a row of its own.
int ScriptUpdatePosition(lua_State* L, Control& control)
{
    return UpdatePosition(L, control);
}

}  // namespace GUI
