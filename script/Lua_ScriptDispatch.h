#pragma once

struct lua_State;

// Turns every registered Core::ScriptTable into the metatable of its script class, kept in the registry
// under the class name. Must run inside a protected call (it allocates through the interpreter).
//
// Method and function tables: "__index" is a table of one closure per row. A call resolves the object from
// its userdata (a clean error when it is of another class or destroyed), removes it from the stack and runs
// the row's operation; an operation's Core::ScriptRaise is raised only after the operation has returned.
// Property tables: "__index" tries the methods, then the property getters; "__newindex" runs the setters.
// "__metatable" hides the metatable from scripts (getmetatable answers the class name).
void RegisterScriptTables(lua_State* state);
