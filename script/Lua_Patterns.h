#pragma once

struct lua_State;

// string.find, string.match, string.gmatch and string.gsub with the pattern language of Lua 5.1, in bounded
// time and memory. The library's own matcher backtracks in C, where no instruction hook reaches, without end
// for patterns such as ("a*"):rep(30) .. "b", and recurses once per pattern item until the C stack runs out;
// these give the same results (values, captures, positions, error messages, even for malformed patterns that
// the search never reaches) but keep their pending alternatives on a bounded stack of their own and count
// their steps:
//
//   - a call ends with the error "pattern too complex" past MatchStepsBase + MatchStepsPerByte steps for
//     each byte of the subject (gmatch: each call of its iterator), or when more than MaxPendingChoices
//     quantified items wait on one path through the pattern;
//   - each step is charged to the thread's count hook (WorkCharge), so an instruction budget kept there
//     covers matching too.
//
// A step is one pattern item tried or one byte tested against a single-character class (a set costs its
// length). A plain find (no magic characters, or the plain flag) searches in linear time and counts nothing.
//
// Replaces the four functions in the global "string" table; runs inside a protected call (it allocates).
void OpenBoundedPatterns(lua_State* state);
