#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct lua_State;

// One script attached to a game object, a level or a particle emitter: a coroutine thread of the shared
// interpreter state (see Lua_ScriptEngine.h) whose table of globals is its own and falls back to the shared
// globals, so a script reads every library function, binding table and value constructor but keeps what it
// assigns ("self", "Update", its variables) to itself.
//
// A script file is compiled once: its bytecode is kept (without debug information), and further objects
// using the same path run a copy (RunCopy) instead of reading and compiling the file again.
//
// Lifetime: a counted object (Core::Ptr), made by Create and held by its owner (Zantra::ScriptHost for the
// framework's objects); the last reference ends it. Its thread is anchored in the registry and released with
// it. Each call into the script holds a reference of its own, so a script whose owner lets go of it while one
// of its calls runs goes when that call returns. The list of live scripts (FindByPath, GetCount) holds no
// reference. Closing the shared state detaches the scripts still held: they keep no thread and run nothing.
// Everything runs on the main thread.
class LuaScript : public Core::Object {
public:
    // The interpreter state shared by all scripts; null until ScriptEngine::Open.
    static lua_State* SharedState;

    // A new script in the list of live scripts; null when there is no shared state.
    [[nodiscard]] static Core::Ptr<LuaScript> Create();
    // Detaches every live script from the shared state and empties the list (before the state is closed).
    static void DetachAll();
    // The first live script started by Run with exactly this path; null when none (and for "").
    [[nodiscard]] static LuaScript* FindByPath(const Core::String& path);
    [[nodiscard]] static std::size_t GetCount();

    // The path of a script file named by a script, saved game or peer: the executable directory followed by
    // "\Resources\Scripts\" and the name. False (path untouched) for a name that would leave that folder.
    [[nodiscard]] static bool MakeScriptPath(const char* name, Core::String& path);

    // Compiles the file at path and runs its chunk; null, or a detached script, does nothing. A file that
    // cannot be read or compiled shows "Script Error" and asks the application to quit; the script then stays
    // not running.
    void Run(const char* path);
    // Loads and compiles the file, keeping its bytecode; the chunk is left on the thread's stack. False after
    // the "Script Error" report.
    bool Compile(const char* path);
    // Runs a copy of source's bytecode under the chunk name "loaded_chunk" and keeps that copy; the path
    // stays as it was. Nothing when source has no bytecode.
    void RunCopy(const LuaScript& source);

    // False once a chunk was started, until the script is detached.
    [[nodiscard]] bool IsNotRunning() const { return running != 1; }
    // Null once detached.
    [[nodiscard]] lua_State* GetThread() const { return thread; }
    [[nodiscard]] const Core::String& GetPath() const { return path; }
    [[nodiscard]] const std::vector<uint8_t>& GetBytecode() const { return bytecode; }

    // Sets the script global name to object (pushed with its PushToLua), as owners set "self".
    void SetGlobalObject(const char* name, Core::Base& object);
    // Calls the script global name in protected mode with the nargs values the caller pushed on the thread,
    // leaving nresults results. A global that is not a function is skipped silently (scripts define only the
    // hooks they need); an error is reported. False, with the arguments removed and nothing pushed, when no
    // call completed (always for a detached script).
    bool Call(const char* name, int nargs, int nresults);
    // Call with one argument and no result: a number, or an object pushed with its PushToLua.
    bool CallWithNumber(const char* name, double number);
    bool CallWithObject(const char* name, Core::Base& argument);

    // Values. The readers never raise: a table lacking a field reads as the fallback below.
    // (0, 0) unless the value is a table with finite numbers in "X" and "Y".
    [[nodiscard]] static Math::Vector2D ReadVector2D(lua_State* state, int index);
    [[nodiscard]] static Math::Vector2D ReadPoint2D(lua_State* state, int index);
    // (0, 0, 0, 1) unless the value is a table with finite numbers in "R", "G", "B" and "A".
    [[nodiscard]] static Math::Color ReadColor(lua_State* state, int index);
    // Push a new value table made by "CreateVector", "CreatePoint" or "CreateColor"; return its position.
    static int PushVector2D(lua_State* state, const Math::Vector2D& vector);
    static int PushPoint2D(lua_State* state, const Math::Vector2D& point);
    static int PushColor(lua_State* state, const Math::Color& color);

    // Copies values from one thread's stack to another's and returns how many were pushed. With skip, the
    // source positions 3 and up (the arguments after a function name and a result count); otherwise the top
    // wanted values when the stack holds more, else positions 1 to wanted. Nil, booleans, light userdata,
    // numbers and strings are copied; point, vector and colour tables are rebuilt through the destination's
    // constructors; engine objects and shapes are pushed again; everything else (functions, threads, other
    // tables, destroyed objects, value tables with bad fields) is passed over and not counted. The source
    // keeps its height.
    static int CopyValue(lua_State* source, lua_State* destination, bool skip, int wanted);

    // The script method "ObjectFunction" of every class whose objects carry a script, run on caller with
    // its arguments (function name, result count, the function's arguments): calls that function of the
    // object's script and copies back its results. No results without a script, for a function that fails
    // (the failure is reported) or when the script is not ready; a result count that breaks the number rule
    // (Core_ScriptArguments.h), or a point, vector or colour argument with a bad field, is the caller's
    // argument error (Core::ScriptRaise), with or without a script.
    static int ObjectFunction(lua_State* caller, LuaScript* script);

    // The message of the last script failure reported (compile, run or call); empty when none.
    [[nodiscard]] static const Core::String& GetLastError();

private:
    LuaScript(lua_State* thread, int threadReference);
    ~LuaScript() override;
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Releases the thread's anchor; from then on the script has no thread and is not running.
    void Detach();

    // Runs the chunk on top of the thread; the script runs from now on, also when the chunk fails.
    void Start();
    // A protected call of the function below nargs arguments; reports a failure. The caller holds a
    // reference to the script for the call.
    int ProtectedCall(int nargs, int nresults);

    lua_State* thread;              // null once detached
    int threadReference;            // the thread's anchor in the registry
    int32_t running = 0;            // 1 once a chunk was started
    std::vector<uint8_t> bytecode;  // the compiled chunk without debug information
    Core::String path;
};
