#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

// Reading script arguments and building the value tables (points, vectors, colours, matrices) that carry
// engine values in scripts. None of these functions raises a Lua error: a reader answers false for a value
// it cannot use, and the error helpers push a message for the operation to return as Core::ScriptRaise.
//
// Numbers are accepted as Lua 5.1 does (a numeric string counts as a number) and must be finite; a value
// outside the 32-bit range of the destination is refused, never converted with undefined results.
namespace Core {

[[nodiscard]] int ScriptArgumentCount(lua_State* state);

[[nodiscard]] bool ReadScriptNumber(lua_State* state, int index, double& value);
[[nodiscard]] bool ReadScriptNumber(lua_State* state, int index, float& value);
// A number in the int32 range, truncated toward zero.
[[nodiscard]] bool ReadScriptInteger(lua_State* state, int index, int32_t& value);
// An id, index or bit field: the number truncated toward zero to 64 bits, of which the low 32 bits are kept
// (so -1 gives 0xFFFFFFFF). A number that is not finite or lies outside the 64-bit range gives 0.
[[nodiscard]] bool ReadScriptLowBits(lua_State* state, int index, uint32_t& value);
// Only a string value (a number is not converted); null otherwise.
[[nodiscard]] const char* ReadScriptString(lua_State* state, int index, std::size_t& length);

// A strict number argument: true when the value at index is a number (a numeric string counts); otherwise
// pushes the argument error "number expected, got <type>" and answers false (the operation returns
// Core::ScriptRaise).
[[nodiscard]] bool CheckScriptNumber(lua_State* state, int index);

// Pushes "bad argument #index to 'name' (message)", prefixed with the calling script's position, and
// returns Core::ScriptRaise. index counts the method's own arguments from 1.
int ScriptArgumentError(lua_State* state, int index, const char* message);
// The argument error "<expected> expected, got <type of the value at index>".
int ScriptTypeError(lua_State* state, int index, const char* expected);

// Value tables. A value table is read through raw field access, so no script code runs while it is read.
enum class ValueTableRead {
    Read,      // every field was a finite number
    NotTable,  // the value is not a table; the outputs keep what the caller put there
    BadField   // a field is missing or not a finite number; the outputs keep what the caller put there
};

// Reads count fields of the table at index, named by fields, into values.
ValueTableRead ReadValueTable(lua_State* state, int index, const char* const* fields, int count, float* values);

// Pushes the argument error for the first of the fields of the table at index that is missing or not a
// finite number ("number expected, got nil").
void ValueFieldError(lua_State* state, int index, int argument, const char* const* fields, int count);

// The point or vector at index ("X", "Y"): (0, 0) when it is not a table. False after pushing the argument
// error (for the method's argument argument) when a field is missing or not a finite number.
[[nodiscard]] bool ReadPointArgument(lua_State* state, int index, int argument, float& x, float& y);

// Pushes the table made by the script global constructor (a value or record constructor of the prelude),
// called in protected mode with no arguments. When the global is missing, fails or returns no table, a new
// plain table stands in (carrying className unless it is null), so exactly one table is always pushed.
// Returns its stack position.
int PushConstructedTable(lua_State* state, const char* constructor, const char* className);

// Pushes a new value table made by the script global constructor ("CreatePoint" and its kin), called in
// protected mode, and sets its fields. When the global is missing, fails or returns no table, a plain table
// carrying className stands in, so exactly one table is always pushed. Returns its stack position.
int PushValueTable(lua_State* state, const char* constructor, const char* className, const char* const* fields,
                   int count, const float* values);
int PushScriptPoint(lua_State* state, float x, float y);
int PushScriptVector(lua_State* state, float x, float y);

// The message handler of every protected call the engine makes: turns an error into its message followed by
// the stack traceback of the failing thread.
int ScriptTraceback(lua_State* state);
// lua_pcall of the function below the nargs arguments on top, with ScriptTraceback as handler.
int ScriptProtectedCall(lua_State* state, int nargs, int nresults);

}  // namespace Core
