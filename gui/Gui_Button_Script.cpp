// The "Button" table: its "UpdatePosition" and the control's rows, which reach the button's own position,
// visibility, colour, opacity and enabled operations through the control's virtual operations.

#include "gui/Gui_Button.h"

#include "core/Core_ScriptTable.h"

namespace GUI {

namespace {

const Core::ScriptMethodRow buttonRows[] = {
    {"UpdatePosition", Core::ScriptMethod<Control, ScriptUpdatePosition>},
};

const Core::ScriptTable buttonTable(Core::ScriptTableKind::Methods, "Button", Core::ScriptClassOf<Button>(), buttonRows,
                                    ControlScriptRows);

}  // namespace

}  // namespace GUI
