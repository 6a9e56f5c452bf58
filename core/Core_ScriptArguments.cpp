/*
 * Checks the arguments that Lua scripts pass to C functions, and turns small tables with named
 * fields into floats and back. The Read forms answer NotNumber quietly for a value that is no
 * number, while the bool forms go through Require and make it a type error. Where an error is
 * reported, one message is left on top of the stack and the return value tells the caller;
 * lua_error is not called here. Value tables are read quietly, and ValueFieldError walks the table
 * again to word a failure. Both protected calls hold a ReleaseNesting, because a script error
 * leaves by longjmp.
 */
#include "core/Core_ScriptArguments.h"

#include "core/Core_Object.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

#include <cfloat>
#include <cmath>

namespace {

constexpr int TracebackLevels = 16;  // deeper frames are summarised as "..."

const char* const PointFields[] = {"X", "Y"};

// The address alone is the key; the 0 is never read.
const char tracebackKey = 0;  // the registry slot of the message handler (a light userdata key)

int AbsoluteIndex(lua_State* state, int index)
{
    // Positive and pseudo indices stay as they are. A relative one is fixed against the current
    // top, so later pushes do not shift it: with 5 values on the stack, -1 becomes 5.
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1;
}

// The name the running C function was called by, for argument errors; "?" when unknown.
const char* CurrentFunctionName(lua_State* state)
{
    lua_Debug info;
    if (lua_getstack(state, 0, &info) == 0 || lua_getinfo(state, "n", &info) == 0 || info.name == nullptr)
        return "?";
    return info.name;
}

// The number rule's error for a number that is not finite, reported for argument.
int NotFiniteError(lua_State* state, int argument, double number)
{
    const char* name = std::isnan(number) ? "nan" : number > 0.0 ? "inf" : "-inf";
    const char* message = lua_pushfstring(state, "finite number expected, got %s", name);
    Core::ScriptArgumentError(state, argument, message);
    // The inner message lies below the finished one; removing it leaves a single string for the
    // caller.
    lua_remove(state, -2);
    return Core::ScriptRaise;
}

// The number at index when it is one (a numeric string counts): NotNumber, Raise (after the error for a
// number that is not finite, reported for argument) or Read.
Core::ArgumentRead ReadFinite(lua_State* state, int index, int argument, double& value)
{
    if (lua_isnumber(state, index) == 0)
        return Core::ArgumentRead::NotNumber;
    // Converts without changing the stack slot, so a numeric string stays a string.
    const double number = lua_tonumber(state, index);
    if (!std::isfinite(number)) {
        NotFiniteError(state, argument, number);
        return Core::ArgumentRead::Raise;
    }
    value = number;
    return Core::ArgumentRead::Read;
}

Core::ArgumentRead ReadFloat(lua_State* state, int index, int argument, float& value)
{
    double number = 0.0;
    const Core::ArgumentRead read = ReadFinite(state, index, argument, number);
    if (read != Core::ArgumentRead::Read)
        return read;
    // Tested as a double, because converting a value outside float's range is undefined. 1e39 is
    // refused here although it is a finite double.
    if (std::fabs(number) > FLT_MAX) {
        Core::ScriptArgumentError(state, argument, "number out of range");
        return Core::ArgumentRead::Raise;
    }
    value = static_cast<float>(number);
    return Core::ArgumentRead::Read;
}

// A field of a value table: a finite number that a float holds. Reports nothing.
bool IsFiniteFloat(lua_State* state, int index, float& value)
{
    if (lua_isnumber(state, index) == 0)
        return false;
    const double number = lua_tonumber(state, index);
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
        return false;
    value = static_cast<float>(number);
    return true;
}

// The required form of a reader: the type error for a value that is no number.
template <class T>
bool Require(lua_State* state, int index, T& value, Core::ArgumentRead (*read)(lua_State*, int, T&))
{
    // The reader has already pushed its message for Raise, so only NotNumber needs an error made
    // here.
    switch (read(state, index, value)) {
    case Core::ArgumentRead::Read:
        return true;
    case Core::ArgumentRead::NotNumber:
        Core::ScriptTypeError(state, index, "number");
        return false;
    case Core::ArgumentRead::Raise:
        break;
    }
    return false;
}

}  // namespace

// Words the error for a table that ReadValueTable answered with BadField. It reads the fields in
// the same order and stops at the first bad one, leaving just the message on the stack. The value
// at index must be a table, as lua_rawget does not check. The error names argument, which may
// differ from the stack index.
void Core::ValueFieldError(lua_State* state, int index, int argument, const char* const* fields, int count)
{
    const int table = AbsoluteIndex(state, index);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(state, fields[i]);
        lua_rawget(state, table);
        float value = 0.0f;
        switch (ReadFloat(state, -1, argument, value)) {
        case ArgumentRead::Read:
            lua_pop(state, 1);
            continue;
        case ArgumentRead::Raise:
            lua_remove(state, -2);  // the field's value, below the message
            return;
        case ArgumentRead::NotNumber:
            break;
        }
        const char* message = lua_pushfstring(state, "number expected, got %s", luaL_typename(state, -1));
        ScriptArgumentError(state, argument, message);
        // The stack holds the field's value, the short message and the full error; the two
        // removals leave the error.
        lua_remove(state, -2);
        lua_remove(state, -2);
        return;
    }
    // Reached when every field passes, as with a count above ReadValueTable's limit, which is
    // refused before any field is looked at.
    ScriptArgumentError(state, argument, "value table expected");
}

int Core::ScriptArgumentCount(lua_State* state)
{
    // The top equals the argument count only until the function pushes something of its own.
    return lua_gettop(state);
}

Core::ArgumentRead Core::ReadNumberArgument(lua_State* state, int index, double& value)
{
    return ReadFinite(state, index, index, value);
}

Core::ArgumentRead Core::ReadNumberArgument(lua_State* state, int index, float& value)
{
    return ReadFloat(state, index, index, value);
}

Core::ArgumentRead Core::ReadIntegerArgument(lua_State* state, int index, std::int32_t& value)
{
    double number = 0.0;
    const ArgumentRead read = ReadFinite(state, index, index, number);
    if (read != ArgumentRead::Read)
        return read;
    // The fraction is cut towards zero before the range test, so 2147483647.5 gives 2147483647
    // while 2147483648 is an error.
    if (!TruncateToInt32(number, value)) {
        ScriptArgumentError(state, index, "integer out of range");
        return ArgumentRead::Raise;
    }
    return ArgumentRead::Read;
}

Core::ArgumentRead Core::ReadUnsignedArgument(lua_State* state, int index, std::uint32_t& value)
{
    constexpr double UInt32Limit = 4294967296.0;  // 2^32: the first value outside uint32
    double number = 0.0;
    const ArgumentRead read = ReadFinite(state, index, index, number);
    if (read != ArgumentRead::Read)
        return read;
    // The test comes before the fraction is cut: -0.5 is refused rather than becoming 0, and
    // 4294967295.5 passes as 4294967295.
    if (number < 0.0 || number >= UInt32Limit) {
        ScriptArgumentError(state, index, "unsigned integer out of range");
        return ArgumentRead::Raise;
    }
    value = static_cast<std::uint32_t>(number);
    return ArgumentRead::Read;
}

Core::ArgumentRead Core::ReadLowBitsArgument(lua_State* state, int index, std::uint32_t& value)
{
    double number = 0.0;
    const ArgumentRead read = ReadFinite(state, index, index, number);
    // A finite number has no range error here: LowBitsOf wraps it or gives 0.
    if (read == ArgumentRead::Read)
        value = LowBitsOf(number);
    return read;
}

bool Core::NumberArgument(lua_State* state, int index, double& value)
{
    return Require<double>(state, index, value, ReadNumberArgument);
}

bool Core::NumberArgument(lua_State* state, int index, float& value)
{
    return Require<float>(state, index, value, ReadNumberArgument);
}

bool Core::IntegerArgument(lua_State* state, int index, std::int32_t& value)
{
    return Require<std::int32_t>(state, index, value, ReadIntegerArgument);
}

bool Core::UnsignedArgument(lua_State* state, int index, std::uint32_t& value)
{
    return Require<std::uint32_t>(state, index, value, ReadUnsignedArgument);
}

bool Core::LowBitsArgument(lua_State* state, int index, std::uint32_t& value)
{
    return Require<std::uint32_t>(state, index, value, ReadLowBitsArgument);
}

bool Core::CheckNumberArgument(lua_State* state, int index)
{
    // The value is discarded; only the check and its error message matter.
    double number = 0.0;
    return NumberArgument(state, index, number);
}

int Core::UnreadArgumentResult(ArgumentRead read)
{
    // As a C function's result, 0 means that no values are returned, so a quiet NotNumber ends the
    // call without an error.
    return read == ArgumentRead::Raise ? ScriptRaise : 0;
}

bool Core::TruncateToInt32(double number, std::int32_t& value)
{
    const double truncated = std::trunc(number);
    // The condition is written negated so that NaN, which fails every comparison, is refused too.
    // Both int32 limits are exact as doubles.
    if (!(truncated >= static_cast<double>(INT32_MIN) && truncated <= static_cast<double>(INT32_MAX)))
        return false;
    value = static_cast<std::int32_t>(truncated);
    return true;
}

std::uint32_t Core::LowBitsOf(double number)
{
    constexpr double Int64Limit = 9223372036854775808.0;  // 2^63: the first value outside int64
    const double truncated = std::trunc(number);
    // Refuses NaN and whatever int64 cannot hold, for which the cast below would be undefined.
    if (!(truncated < Int64Limit && truncated >= -Int64Limit))
        return 0;
    // Going through int64 wraps modulo 2^32: -1 gives 4294967295, and 4294967301 gives 5.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(truncated)));
}

const char* Core::ReadScriptString(lua_State* state, int index, std::size_t& length)
{
    length = 0;
    // Numbers are turned away because lua_tolstring would convert them to strings in place on the
    // stack. The pointer returned for a string belongs to Lua and holds while that string is still
    // referenced there.
    if (lua_type(state, index) != LUA_TSTRING)
        return nullptr;
    return lua_tolstring(state, index, &length);
}

int Core::ScriptArgumentError(lua_State* state, int index, const char* message)
{
    const char* name = CurrentFunctionName(state);
    // Level 1 is the caller of the running C function, so the message starts with the script's
    // position, or with nothing when that is unknown.
    luaL_where(state, 1);
    lua_pushfstring(state, "bad argument #%d to '%s' (%s)", index, name, message);
    lua_concat(state, 2);
    return ScriptRaise;
}

int Core::ScriptTypeError(lua_State* state, int index, const char* expected)
{
    const char* message = lua_pushfstring(state, "%s expected, got %s", expected, luaL_typename(state, index));
    ScriptArgumentError(state, index, message);
    lua_remove(state, -2);
    return ScriptRaise;
}

Core::ValueTableRead Core::ReadValueTable(lua_State* state, int index, const char* const* fields, int count,
                                          float* values)
{
    if (lua_type(state, index) != LUA_TTABLE)
        return ValueTableRead::NotTable;
    const int table = AbsoluteIndex(state, index);
    constexpr int MaxFields = 16;  // the largest value table is a 3x3 matrix
    float read[MaxFields];
    // Keeps the loop within the local array.
    if (count > MaxFields)
        return ValueTableRead::BadField;
    for (int i = 0; i < count; ++i) {
        lua_pushstring(state, fields[i]);
        // A raw read runs no metamethod, so no script code can raise an error or change the table
        // midway.
        lua_rawget(state, table);
        const bool ok = IsFiniteFloat(state, -1, read[i]);
        lua_pop(state, 1);
        if (!ok)
            return ValueTableRead::BadField;
    }
    // Copied only once all fields have passed, so a bad field leaves the caller's values
    // untouched.
    for (int i = 0; i < count; ++i)
        values[i] = read[i];
    return ValueTableRead::Read;
}

bool Core::ReadPointArgument(lua_State* state, int index, int argument, float& x, float& y)
{
    float values[2] = {0.0f, 0.0f};
    // A value that is no table is not an error: values keeps its zeros and the point becomes 0, 0.
    // Only a bad field returns false, with its message pushed and x and y unchanged.
    const ValueTableRead read = ReadValueTable(state, index, PointFields, 2, values);
    if (read == ValueTableRead::BadField) {
        ValueFieldError(state, index, argument, PointFields, 2);
        return false;
    }
    x = values[0];
    y = values[1];
    return true;
}

int Core::PushConstructedTable(lua_State* state, const char* constructor, const char* className)
{
    lua_getglobal(state, constructor);
    // A failed call leaves an error message and a successful one a single result, so one pop
    // clears either before the plain table takes its place. A missing constructor fails the same
    // way, as a call of nil.
    if (ScriptProtectedCall(state, 0, 1) != 0 || lua_type(state, -1) != LUA_TTABLE) {
        lua_pop(state, 1);
        lua_newtable(state);
        if (className != nullptr) {
            lua_pushstring(state, "className");
            lua_pushstring(state, className);
            lua_rawset(state, -3);
        }
    }
    return lua_gettop(state);
}

int Core::PushValueTable(lua_State* state, const char* constructor, const char* className, const char* const* fields,
                         int count, const float* values)
{
    // The index is absolute, so it still names the table while keys and values are pushed above
    // it.
    const int table = PushConstructedTable(state, constructor, className);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(state, fields[i]);
        lua_pushnumber(state, values[i]);
        lua_rawset(state, table);
    }
    return table;
}

int Core::PushScriptPoint(lua_State* state, float x, float y)
{
    const float values[2] = {x, y};
    return PushValueTable(state, "CreatePoint", "Point2D", PointFields, 2, values);
}

int Core::PushScriptVector(lua_State* state, float x, float y)
{
    const float values[2] = {x, y};
    return PushValueTable(state, "CreateVector", "Vector2D", PointFields, 2, values);
}

int Core::ScriptTraceback(lua_State* state)
{
    // Strings and numbers can be concatenated; any other error object is replaced by a fixed text.
    if (lua_type(state, 1) != LUA_TSTRING && lua_type(state, 1) != LUA_TNUMBER) {
        lua_settop(state, 0);
        lua_pushliteral(state, "(error object is not a string)");
    } else {
        lua_settop(state, 1);
    }
    lua_pushliteral(state, "\nstack traceback:");
    lua_Debug info;
    // Level 0 is this handler itself. Levels 1 to 16 are listed, and a 17th becomes the dots.
    for (int level = 1; lua_getstack(state, level, &info) != 0; ++level) {
        if (level > TracebackLevels) {
            lua_pushliteral(state, "\n\t...");
            break;
        }
        lua_getinfo(state, "Snl", &info);
        lua_pushfstring(state, "\n\t%s:", info.short_src);
        // C functions have no current line and report -1.
        if (info.currentline > 0)
            lua_pushfstring(state, "%d:", info.currentline);
        if (info.name != nullptr)
            lua_pushfstring(state, " in function '%s'", info.name);
        else if (*info.what == 'm')
            lua_pushliteral(state, " in main chunk");
        else
            lua_pushliteral(state, " in function <?>");
        // Joining after each frame keeps one string on the stack, however many levels are listed.
        lua_concat(state, lua_gettop(state));
    }
    lua_concat(state, lua_gettop(state));
    return 1;
}

int Core::ScriptProtectedCall(lua_State* state, int nargs, int nresults)
{
    // With 5 values on the stack and 2 arguments, the function is at 3. The handler is inserted
    // there and moves the function to 4; removing it afterwards puts the results, or the error
    // message, where the function was.
    const int function = lua_gettop(state) - nargs;
    // One handler closure per state, kept in the registry: making a closure per call would allocate.
    lua_pushlightuserdata(state, const_cast<char*>(&tracebackKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 1);
        lua_pushcfunction(state, ScriptTraceback);
        lua_pushlightuserdata(state, const_cast<char*>(&tracebackKey));
        // The registry takes a copy, since lua_rawset pops key and value and the call below still
        // needs the handler.
        lua_pushvalue(state, -2);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    lua_insert(state, function);
    int status = 0;
    {
        const ReleaseNesting nesting;
        status = lua_pcall(state, nargs, nresults, function);
    }
    lua_remove(state, function);
    return status;
}

int Core::ScriptProtectedCCall(lua_State* state, int (*function)(lua_State*), void* userdata)
{
    // No traceback handler is installed, so the error object arrives as raised. The function gets
    // userdata as its one argument, and its results are discarded.
    const ReleaseNesting nesting;
    return lua_cpcall(state, function, userdata);
}
