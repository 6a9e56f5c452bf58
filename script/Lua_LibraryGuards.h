#pragma once

struct lua_State;

// The base library functions of Lua 5.1 that a script can make crash or hang by its choice of arguments;
// run on the shared state after its libraries are open, inside a protected call (it allocates).
//
//   - unpack counts its results in 64 bits: a range wider than the stack allows ("too many results to
//     unpack") no longer overflows the library's int count into pushing past the stack's end.
//   - newproxy is removed. It is the only way a script can make a userdata, and so a finaliser ("__gc"):
//     the interpreter runs finalisers with hooks off, so a looping one cannot be stopped, and one that
//     raises from a collection step outside a protected call ends the process.
void OpenLibraryGuards(lua_State* state);
