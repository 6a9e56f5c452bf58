#pragma once

#include <cstdint>

struct lua_State;
struct lua_Debug;

// Work done inside a C library function, charged to the count hook of the thread that runs it. The
// interpreter calls a count hook only between instructions, so a budget kept by one (lua_sethook with
// LUA_MASKCOUNT) never sees a long loop in C; charged steps reach that hook as instructions would: one call
// per hook count of steps, with the event LUA_HOOKCOUNT. Without a count hook nothing is charged.
//
// The hook may raise a Lua error, so whoever charges holds no owning C++ object (string, container, lock)
// while it does. A step is meant to cost about what one instruction does: a character tested, a table slot
// moved.
class WorkCharge {
public:
    explicit WorkCharge(lua_State* state);

    void Add(std::uint64_t steps)
    {
        pending += steps;
        if (pending >= interval)
            Flush();
    }

private:
    using Hook = void (*)(lua_State*, lua_Debug*);

    void ReadHook();
    void Flush();

    lua_State* state;
    Hook hook = nullptr;
    std::uint64_t interval = UINT64_MAX;  // steps between two hook calls; the maximum without a count hook
    std::uint64_t pending = 0;
};
