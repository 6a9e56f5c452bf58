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
//     each byte of the subject (gmatch: each call of its iterator), seconds of work, far beyond any
//     call the library answers within a second; or when more than MaxPendingChoices quantified items wait on
//     one path through the pattern, more than the library's recursion survives;
//   - each step is charged to the thread's count hook (WorkCharge) as it is taken, so an instruction budget
//     kept there covers matching too and ends a long search far sooner.
//
// A step is one pattern item tried or decoded (a set: each character), one byte tested against a
// single-character class (a set: each member read), 32 bytes of a back reference compared, or, in gsub, one
// character of the replacement read or one byte added to the result. A plain find (no magic characters, or
// the plain flag) searches in linear time; the bytes it searches are charged to the hook but need no cap.
//
// Replaces the four functions in the global "string" table; runs inside a protected call (it allocates).
void OpenBoundedPatterns(lua_State* state);
