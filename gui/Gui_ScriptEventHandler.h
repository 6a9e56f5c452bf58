#pragma once

// An event subscriber that is a script function (the "AddEventHandler" row). It is called with the control and,
// for the mouse events that carry a record (MouseMove, MouseUp, MouseDown), the button (0 left, 1 middle, 2 right,
// 3 none) and the GUI mouse position as a point. An error in the function is reported on stderr and kept as the
// last error; the event goes on to the next subscriber. Once the interpreter has closed, the handler does nothing.
// Event lists are not saved, so a loaded GUI has no script handlers until scripts subscribe again.

#include "core/Core_ScriptFunction.h"
#include "gui/Gui_EventList.h"

#include <memory>

namespace GUI {

class ScriptEventHandler final : public EventHandler {
public:
    static constexpr std::size_t MaxErrorBytes = 1024;  // longer messages are cut

    explicit ScriptEventHandler(std::unique_ptr<Core::ScriptFunction> kept);
    // A handler that only names a function, to find it in a list.
    explicit ScriptEventHandler(const Core::ScriptFunctionKey& name) : key(name) {}

    void Invoke(Control* sender, const MouseEventArgs* args) override;
    [[nodiscard]] bool SameAs(const EventHandler& other) const override;
    [[nodiscard]] const void* GetTarget() const override { return key.function; }

    // The message of the last failed handler (empty before any failure).
    [[nodiscard]] static const char* GetLastError();

private:
    std::unique_ptr<Core::ScriptFunction> function;
    Core::ScriptFunctionKey key;
};

}  // namespace GUI
