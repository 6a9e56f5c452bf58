#pragma once

#include <cstdint>

struct lua_State;

// Argument reading shared by the physics method tables. A number argument is read strictly: a missing
// value or one that is not a number (a numeric string counts) is the script's error, and the number rule of
// Core_ScriptArguments.h holds. Nothing here raises a Lua error.
namespace Physics2D {
class RigidBody;
}

namespace Physics2D::ScriptArguments {

// A body id or force index, of an argument the operation has checked (Core::CheckScriptArguments): the
// number truncated toward zero to 64 bits, of which the low 32 bits are taken as an unsigned value. A value
// that is not a finite number in the 64-bit range names nothing (0).
[[nodiscard]] std::uint32_t ToId(lua_State* state, int index);
// The live body held by the script value at index with the metatable "RigidBody"; null for anything else
// (a body's "Forces" object included).
[[nodiscard]] RigidBody* ResolveBody(lua_State* state, int index);
// Pushes the result of a boolean operation as the number 0 or 1; returns 1.
int PushFlag(lua_State* state, bool value);

}  // namespace Physics2D::ScriptArguments
