#pragma once

struct lua_State;

// The generic property accessors of property tables (Core::ScriptPropertyRow). A getter pushes the field and
// returns 1; a setter stores the value assigned at stack position 3 and returns 0, or pushes the argument
// error and returns Core::ScriptRaise when the value cannot be stored.
namespace Core::ScriptBinding {

// A 32-bit float field: pushed as a number; set from a number the float holds (argument error otherwise).
int GetFloatField(lua_State* state, void* field);
int SetFloatField(lua_State* state, void* field);
// A one-byte flag: pushed as a boolean; set to the truth of the value (nil and false are false).
int GetBoolField(lua_State* state, void* field);
int SetBoolField(lua_State* state, void* field);
// A signed 32-bit integer field: pushed as a number; set from a number in range, truncated (argument error
// otherwise).
int GetIntField(lua_State* state, void* field);
int SetIntField(lua_State* state, void* field);

}  // namespace Core::ScriptBinding
