#pragma once

struct lua_State;

// The base, table and string functions of Lua 5.1 that a script can make crash, or loop in C beyond the
// reach of an instruction hook, by its choice of arguments; run on the shared state after its libraries
// are open, inside a protected call (it allocates).
//
//   - unpack counts its results in 64 bits: a range wider than the stack allows ("too many results to
//     unpack") no longer overflows the library's int count into pushing past the stack's end.
//   - newproxy is removed. It is the only way a script can make a userdata, and so a finaliser ("__gc"):
//     the interpreter runs finalisers with hooks off, so a looping one cannot be stopped, and one that
//     raises from a collection step outside a protected call ends the process.
//   - table.insert, table.remove, table.sort, table.foreachi and string.rep charge the length of their
//     loops (positions moved, comparisons, repetitions and bytes) to the count hook (WorkCharge) before
//     they run, so a budget kept there refuses a call that would spend it; the results are the library's.
//     string.rep of an empty string answers without its loop.
//   - string.find, string.match, string.gmatch and string.gsub are the bounded matcher's (Lua_Patterns.h).
void OpenLibraryGuards(lua_State* state);
