/*
 * Lets a Lua function serve as a control's event handler. Invoke packs the event into Arguments,
 * PushArguments puts it on the Lua stack during the call, and a failure's message goes to stderr
 * and to one buffer shared by all handlers.
 */
#include "gui/Gui_ScriptEventHandler.h"

#include "core/Core_ScriptArguments.h"
#include "gui/Gui_Control.h"

#include <lua.hpp>

#include <cstdio>

namespace GUI {

namespace {

char lastError[ScriptEventHandler::MaxErrorBytes] = "";

// Borrowed pointers on Invoke's stack, valid only during the call.
struct Arguments {
    Control* sender;
    const MouseEventArgs* mouse;
};

// Runs in protected mode on the interpreter's calling thread.
int PushArguments(lua_State* thread, const void* context)
{
    const auto* arguments = static_cast<const Arguments*>(context);
    arguments->sender->PushToLua(thread);
    if (arguments->mouse == nullptr)
        return 1;
    lua_pushnumber(thread, arguments->mouse->button);
    Core::PushScriptPoint(thread, arguments->mouse->position.x, arguments->mouse->position.y);
    // Must equal the values pushed: sender, button and point, or the sender alone without mouse
    // data.
    return 3;
}

}  // namespace

ScriptEventHandler::ScriptEventHandler(std::unique_ptr<Core::ScriptFunction> kept) : function(std::move(kept))
{
    // Tests the member, because kept is empty after the move.
    if (function != nullptr)
        key = function->GetKey();
}

void ScriptEventHandler::Invoke(Control* sender, const MouseEventArgs* args)
{
    if (function == nullptr || sender == nullptr)
        return;
    const Arguments arguments{sender, args};
    char error[MaxErrorBytes];
    error[0] = '\0';
    // A failure that leaves no message is not reported.
    if (function->Call(PushArguments, &arguments, error, sizeof(error)) || error[0] == '\0')
        return;
    std::snprintf(lastError, sizeof(lastError), "%s", error);
    std::fprintf(stderr, "Script error (GUI event handler): %s\n", error);
}

bool ScriptEventHandler::SameAs(const EventHandler& other) const
{
    const auto* same = dynamic_cast<const ScriptEventHandler*>(&other);
    // Handlers match by key, so a separate object with the same key counts as equal.
    return same != nullptr && same->key == key;
}

const char* ScriptEventHandler::GetLastError()
{
    // Keeps the latest failure even after later successful calls; the next failure overwrites it.
    return lastError;
}

}  // namespace GUI
