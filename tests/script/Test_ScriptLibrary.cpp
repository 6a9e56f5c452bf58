// The library functions the engine replaces answer as Lua 5.1's own, which a second, plain interpreter state
// with the stock libraries supplies; the hostile calls that crash or hang the stock library end in script
// errors.

#include "ScriptTestSupport.h"

#include <string>

namespace {

using ScriptTest::Contains;

// Helpers defined in both states: every result as text, strings quoted byte for byte.
const char Helpers[] = R"(
function all(...)
    local out = {}
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        out[i] = type(v) == 'string' and string.format('%q', v) or tostring(v)
    end
    return table.concat(out, ' ')
end
function each(s, p)
    local out = {}
    for a, b, c in string.gmatch(s, p) do out[#out + 1] = all(a, b, c) end
    return table.concat(out, ' / ')
end
)";

// Runs code and gives its results (all() of them) or its error message, without a traceback.
std::string Answer(lua_State* state, const std::string& code)
{
    const int base = lua_gettop(state);
    std::string out;
    if (luaL_loadbuffer(state, code.data(), code.size(), "=test") != 0 ||
        Core::ScriptProtectedCall(state, 0, LUA_MULTRET) != 0) {
        const std::string message = lua_tostring(state, -1);
        out = "error: " + message.substr(0, message.find("\nstack traceback:"));
    } else {
        const int count = lua_gettop(state) - base;
        lua_getglobal(state, "all");
        lua_insert(state, base + 1);
        if (Core::ScriptProtectedCall(state, count, 1) == 0)
            out = lua_tostring(state, -1);
    }
    lua_settop(state, base);
    return out;
}

class ScriptLibraryTest : public ScriptTest::Fixture {
protected:
    void SetUp() override
    {
        ScriptTest::Fixture::SetUp();
        thread = NewScript()->GetThread();
        stock = luaL_newstate();
        ASSERT_NE(stock, nullptr);
        luaL_openlibs(stock);
        for (lua_State* state : {thread, stock})
            ASSERT_TRUE(luaL_loadbuffer(state, Helpers, sizeof(Helpers) - 1, "=helpers") == 0 &&
                        lua_pcall(state, 0, 0, 0) == 0);
    }
    void TearDown() override
    {
        lua_close(stock);
        ScriptTest::Fixture::TearDown();
    }

    void SetString(const char* name, const std::string& value)
    {
        for (lua_State* state : {thread, stock}) {
            lua_pushlstring(state, value.data(), value.size());
            lua_setglobal(state, name);
        }
    }

    // The code answers in the engine as in the stock library; returns the engine's answer.
    std::string Compare(const std::string& code)
    {
        const std::string ours = Answer(thread, code);
        EXPECT_EQ(ours, Answer(stock, code)) << code;
        return ours;
    }

    lua_State* thread = nullptr;
    lua_State* stock = nullptr;
};

TEST_F(ScriptLibraryTest, UnpackAnswersAsTheStockLibraryAndRefusesRangesPastTheStack)
{
    for (const char* code :
         {"return unpack({1, 2, 3})", "return unpack({1, 2, 3}, 2)", "return unpack({1, 2, 3}, -1, 1)",
          "return unpack({1, 2, 3}, 3, 2)", "return unpack({1, nil, 3}, 1, 3)", "return unpack({}, 1, 1e6)",
          "return unpack(5)", "return unpack({1}, 'x')", "return unpack({1, 2}, 1.5, 2.5)",
          "return select('#', unpack({}, 1, 200))"})
        Compare(code);
    // The stock library overflows its count here and pushes past the end of the stack.
    for (const char* code : {"return unpack({}, -2147483648, 2147483647)", "return unpack({}, -2^31, 2^31 - 1)",
                             "return unpack({}, 0, 2147483647)", "return unpack({}, -2147483647, 0)"})
        EXPECT_EQ(Answer(thread, code), "error: test:1: too many results to unpack") << code;
}

TEST_F(ScriptLibraryTest, ScriptsGetNoProxiesAndSoNoFinalisersOfTheirOwn)
{
    EXPECT_EQ(Answer(thread, "return newproxy"), "nil");
    LuaScript* script = RunScript("finaliser.lua", "local p = newproxy(true)\n"
                                                   "getmetatable(p).__gc = function() while true do end end\n");
    EXPECT_TRUE(Contains(LuaScript::GetLastError().c_str(), "attempt to call global 'newproxy' (a nil value)"));
    EXPECT_FALSE(script->IsNotRunning());
    // Tables and strings take no finaliser; engine objects hide their metatables.
    EXPECT_EQ(Answer(thread, "local t = setmetatable({}, { __gc = function() while true do end end }) t = nil "
                             "collectgarbage() return getmetatable('').__index == string"),
              "true");
}

}  // namespace
