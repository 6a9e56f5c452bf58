#pragma once

struct lua_State;

// The shared interpreter state of all scripts (LuaScript::SharedState).
//
// It opens only what scripts need: the base library (with coroutines), table, string and math. Scripts can
// be named by saved games and peers, so io, os, package and debug stay closed, dofile, loadfile and load
// are removed, and loadstring accepts text only (a crafted binary chunk can break the interpreter). The
// library functions a script could make crash or loop in C are guarded, and newproxy is removed
// (Lua_LibraryGuards.h); pattern matching is bounded (Lua_Patterns.h). Every
// registered binding table becomes a class metatable (Lua_ScriptDispatch.h), and a prelude defines the
// value constructors "CreatePoint", "CreateVector", "CreateColor" and "CreateMatrix", the collision record
// constructors ("CreateCIR_C" and its kin), "CreateSize", and the array fillers "CreateArrayTable" and
// "CreateArrayTableVar".
namespace ScriptEngine {

// Creates the shared state once; true when it exists afterwards.
bool Open();
// Detaches every script still held (LuaScript::DetachAll), then closes the shared state. Nothing when it is
// not open.
void Close();

}  // namespace ScriptEngine
