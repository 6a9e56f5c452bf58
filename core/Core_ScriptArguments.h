#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

// Reading script arguments and building the value tables (points, vectors, colours, matrices) that carry
// engine values in scripts. None of these functions raises a Lua error: a reader answers what it read, and
// the error helpers push a message for the operation to return as Core::ScriptRaise.
//
// Number arguments follow one rule in every table. Numbers are accepted as Lua 5.1 does (a numeric string
// counts as a number). A number that is not finite (1/0, -1/0, 0/0) is the argument error "finite number
// expected, got inf" ("-inf", "nan"), and a finite number that its destination cannot hold is "number out
// of range" (a float), "integer out of range" or "unsigned integer out of range"; the operation then
// returns Core::ScriptRaise having changed nothing. A value that is no number at all is the row's own to
// answer: its fallback or no result (the Read forms), or the type error "number expected, got <type>"
// (the required forms).
namespace Core {

[[nodiscard]] int ScriptArgumentCount(lua_State* state);

enum class ArgumentRead {
    Read,       // the value was stored
    NotNumber,  // no number at index; the value is untouched
    Raise       // not finite, or out of the destination's range: the argument error is pushed
};

[[nodiscard]] ArgumentRead ReadNumberArgument(lua_State* state, int index, double& value);
[[nodiscard]] ArgumentRead ReadNumberArgument(lua_State* state, int index, float& value);
// Truncated toward zero to an int32.
[[nodiscard]] ArgumentRead ReadIntegerArgument(lua_State* state, int index, std::int32_t& value);
// 0 to 2^32 - 1, truncated toward zero (a negative number is out of range).
[[nodiscard]] ArgumentRead ReadUnsignedArgument(lua_State* state, int index, std::uint32_t& value);
// An id, index or bit field: the low 32 bits of the number truncated toward zero to 64 bits (so -1 gives
// 0xFFFFFFFF); a finite number outside the 64-bit range names nothing (0).
[[nodiscard]] ArgumentRead ReadLowBitsArgument(lua_State* state, int index, std::uint32_t& value);

// The required forms: a value that is no number pushes the type error as well, so false always means the
// operation returns Core::ScriptRaise.
[[nodiscard]] bool NumberArgument(lua_State* state, int index, double& value);
[[nodiscard]] bool NumberArgument(lua_State* state, int index, float& value);
[[nodiscard]] bool IntegerArgument(lua_State* state, int index, std::int32_t& value);
[[nodiscard]] bool UnsignedArgument(lua_State* state, int index, std::uint32_t& value);
[[nodiscard]] bool LowBitsArgument(lua_State* state, int index, std::uint32_t& value);
// A finite number at index, read later (lua_tonumber is then finite); as NumberArgument otherwise.
[[nodiscard]] bool CheckNumberArgument(lua_State* state, int index);

// What a row that reads no further returns for an argument it did not read: Core::ScriptRaise after the
// argument error, 0 (no result) for a value that is no number.
[[nodiscard]] int UnreadArgumentResult(ArgumentRead read);

// A finite number truncated toward zero: false (value untouched) outside the int32 range. For indices and
// codes, where a number out of range names nothing.
[[nodiscard]] bool TruncateToInt32(double number, std::int32_t& value);
// The low 32 bits of a number truncated toward zero to 64 bits; 0 for a number not finite or outside the
// 64-bit range.
[[nodiscard]] std::uint32_t LowBitsOf(double number);

// Only a string value (a number is not converted); null otherwise.
[[nodiscard]] const char* ReadScriptString(lua_State* state, int index, std::size_t& length);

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
// finite number: the type error ("number expected, got nil") or the number rule's error.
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
// lua_pcall of the function below the nargs arguments on top, with ScriptTraceback as handler. Every protected call
// the engine makes goes through this or ScriptProtectedCCall, which keep the thread's release nesting across it
// (Core::ReleaseNesting): an error may leave releases under way inside the call by longjmp.
int ScriptProtectedCall(lua_State* state, int nargs, int nresults);
// lua_cpcall of function with userdata on the state, the release nesting kept the same way.
int ScriptProtectedCCall(lua_State* state, int (*function)(lua_State*), void* userdata);

}  // namespace Core
