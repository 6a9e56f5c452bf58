#pragma once

// A script function kept by engine code past the call that handed it over (an event handler a script
// subscribes). The function stays in its interpreter's registry, referenced from here, and the destructor drops
// that reference.
//
// A kept function never outlives its interpreter unchecked. Each interpreter that keeps functions gets one record,
// shared by its functions and anchored in its registry by a userdata whose finaliser (run by lua_close) marks the
// record closed. From then on the functions are inert: Call does nothing and the destructor leaves the interpreter
// alone, whichever of the two goes first.
//
// Calls run on a thread of the record's own, anchored in the registry, never on the thread of the script that
// subscribed: that script may be gone long before the function is called.

#include <cstddef>
#include <memory>

struct lua_State;

namespace Core {

// Names a function of one interpreter without keeping it; equal keys name the same function.
struct ScriptFunctionKey {
    const void* interpreter = nullptr;  // the interpreter's record; null before it kept any function
    const void* function = nullptr;

    [[nodiscard]] bool operator==(const ScriptFunctionKey& other) const
    {
        return interpreter == other.interpreter && function == other.function;
    }
};

class ScriptFunction {
public:
    struct Interpreter;

    // Calls made while this many are running already fail (a handler raising its own event without end).
    static constexpr int MaxNestedCalls = 32;

    // Keeps the function at index of state; null when the value is no function. For a script method: it may raise
    // the interpreter's memory error, so the calling frames may hold no owning C++ object.
    [[nodiscard]] static std::unique_ptr<ScriptFunction> Create(lua_State* state, int index);
    // The key of the value at index (an empty function part when it is no function). Raises nothing.
    [[nodiscard]] static ScriptFunctionKey KeyOf(lua_State* state, int index);

    ~ScriptFunction();
    ScriptFunction(const ScriptFunction&) = delete;
    ScriptFunction& operator=(const ScriptFunction&) = delete;

    [[nodiscard]] const ScriptFunctionKey& GetKey() const { return key; }
    // False once the interpreter has closed.
    [[nodiscard]] bool IsAlive() const;

    // Pushes the arguments of a call on thread and returns their count; runs in protected mode.
    using PushArguments = int (*)(lua_State* thread, const void* context);
    // Calls the function with the arguments push gives, discarding its results. False when the interpreter has
    // closed (nothing is called), and false after a failure (an error in the function or in pushing, or calls
    // nested beyond MaxNestedCalls) with the message and traceback in error, cut to errorBytes - 1 bytes.
    bool Call(PushArguments push, const void* context, char* error, std::size_t errorBytes);

private:
    ScriptFunction(std::shared_ptr<Interpreter> owner, int reference, const void* function);

    std::shared_ptr<Interpreter> interpreter;
    int reference;
    ScriptFunctionKey key;
};

}  // namespace Core
