// The library functions the engine replaces (pattern matching, unpack) answer as Lua 5.1's own, which a
// second, plain interpreter state with the stock libraries supplies; the hostile calls that crash or hang
// the stock library end in script errors.

#include "ScriptTestSupport.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

TEST_F(ScriptLibraryTest, PatternFunctionsAnswerAsTheStockLibrary)
{
    const char* const finds[] = {
        // plain searches, start positions, embedded zeros
        "'hello world', 'o w'",
        "'hello', 'l+'",
        "'hello', 'l+', 4",
        "'hello', 'l+', -2",
        "'hello', 'xyz'",
        "'hello', '', 10",
        "'hello', '', -100",
        "'hello', 'h', 0",
        "'hello', 'o', 2^53",
        "'a.b', '.', 1, true",
        "'a+b', '+', 1, true",
        "'a\\0b', '\\0'",
        "'a\\0zc', 'a\\0z'",
        "'abc', 'b\\0.%'",
        "'ab.', '[.]\\0x'",
        "'a\\0b', '%z'",
        "12345, 3",
        "'', ''",
        "'abc', 'c', 3, nil",
        // anchors
        "'hello', '^h'",
        "'hello', '^e'",
        "'hello', 'o$'",
        "'hello', 'l$'",
        "'a$b', '$b'",
        "'a^b', 'a^b'",
        "'hello', '^'",
        "'hello', '$'",
        "'', '^$'",
        "'x', '^$'",
        "'hello', '^l', 3",
        "'aaa', '^a-$'",
        // captures, position captures, back references
        "'key = value', '(%w+)%s*=%s*(%w+)'",
        "'hello', '()ll()'",
        "'hello', '(h)(e)(l)(l)(o)'",
        "'abc', '((a)(b))'",
        "'abc', '(a'",
        "'abc', 'a)'",
        "'abc', '%1'",
        "'abab', '(ab)%1'",
        "'abcabc', '(a(b)c).-%2'",
        "'aa', '()%1'",
        "'abc', '(a)%0'",
        "'xx', '(x)%2'",
        "'abab', '(a)(b)%1%2'",
        "'a', ('()'):rep(33)",
        "'', ('()'):rep(32)",
        "'abc', '(()b)'",
        // classes and sets
        "'x%y', '%%'",
        "'a.b', '%.'",
        "'Q', '%Q'",
        "'aq', '%g'",
        "'ab1', '%A'",
        "'[a]', '[]]'",
        "'a]', '[^]]'",
        "'x-', '[a-]'",
        "'-x', '[-a]'",
        "'a]', '[%]]'",
        "'b-', '[a%-z]+'",
        "'m', '[z-a]'",
        "'a 1!', '[^%d%s]+'",
        "'abc', '['",
        "'abc', '[a'",
        "'abc', '[%'",
        "'abc', '[^'",
        "'ab]c', '[]abc]+'",
        "'\\200\\255', '[\\128-\\255]+'",
        "'abc', '%'",
        "'ab', '[%a-]+'",
        "'z-a', '[%w-]+'",
        // quantifiers
        "'aaab', 'a*'",
        "'aaab', 'a+'",
        "'aaab', 'a-b'",
        "'aaab', 'a?a?a?a?b'",
        "'ab', 'a?ab'",
        "'xaby', '.-b'",
        "'xabyb', '.*b'",
        "'', 'a*'",
        "'', 'a+'",
        "'', 'a-'",
        "'', 'a?'",
        "'abc', '*'",
        "'a*', 'a*%*'",
        "'ab', 'a+-'",
        // balances and frontiers
        "'f(a(b)c) d', '%b()'",
        "'x', '%b'",
        "'x', '%bx'",
        "'[[x]]', '%b[]'",
        "'aaa', '%baa'",
        "'(', '%b()'",
        "'a(b)', '%b()*'",
        "'THE (quick) fox', '%f[%a]%a+'",
        "'hello', '%f[%l]'",
        "'hello', '%f[%z]'",
        "'x', '%f'",
        "'x', '%fx'",
        "'abc', '%f[%a]', 2",
        "'aXb', '%f[%u]'",
        "'a b', '%f[^%s]%S+', 2",
        // idioms that backtrack over whole subjects: trimming, a greedy and a lazy search for a missing character
        "'x' .. (' '):rep(2000) .. 'x', '^%s*(.-)%s*$'",
        "('a'):rep(6000), '(.*)x'",
        "('a'):rep(10000), '.-y'",
        "('a'):rep(10) .. 'x' .. ('a'):rep(10), '(.*)x'",
        "'axbxc', '(a.-)(x)(.-)x'",
        // malformed items the search does or does not reach
        "'abc', 'x['",
        "'abc', 'b%'",
        "'acc', 'b%'",
        "'abc', 'c(%1)'",
        "'abc', 'z%b'",
        "'abc', 'a%f'",
        // argument errors
        "",
        "'a'",
        "'a', {}",
        "nil, 'a'",
        "'abc', 'b', '2'",
        "'abc', 'b', 'x'",
        "'abc', 'b', {}",
    };
    for (const char* arguments : finds) {
        for (const char* function : {"string.find", "string.match"})
            Compare(std::string("return ") + function + "(" + arguments + ")");
        Compare(std::string("return each(") + arguments + ")");
    }

    const char* const substitutions[] = {
        "'hello world', 'o', '0'",
        "'hello world', 'o', '0', 1",
        "'hello', '', '-'",
        "'hello', 'l*', '-'",
        "'abc', '%w', '%0%0'",
        "'abc', '(%w)', '%1-'",
        "'abc', '%w', '%1'",
        "'abc', '%w', '%2'",
        "'abc', '%w', '%%'",
        "'abc', '%w', '%'",
        "'abc', '%w', '%x'",
        "'abc', '^%w', 'X'",
        "'abc', '%w', 5",
        "'abc', '%w', true",
        "'abc', '%w'",
        "'abc', 'b', 'x', -1",
        "'abc', 'b', 'x', 0",
        "'abc', 'b', 'x', 'z'",
        "'abc', '(b', 'x'",
        "'abc', '(b', '%1'",
        "'abc', '()', '%1'",
        "'abc', 'b', 'x', 1.9",
        "123, 2, 9",
        "'a,b,,c', ',', ';', 2",
        "'$name is $age', '%$(%w+)', {name = 'Bob', age = 30}",
        "'$x', '%$(%w+)', {}",
        "'x', 'x', {x = 1.5}",
        "'hello', '(l)(l)', {l = 'L'}",
        "'ab', '()', {[1] = 'one', [3] = 'three'}",
        "'abc', '%w', string.upper",
        "'abc', '%w', function() return false end",
        "'abc', '%w', function() return {} end",
        "'abc', '(%w)(%w)', function(a, b) return b .. a end",
        "'abc', '%w', function(c) return c == 'b' and 7 or nil end",
        "'abc', '', function() return '.' end",
        "'abc', '(a', function(x) return x end",
        "'a b', '%s*', '_'",
        "'abc', '.-', '<%0>'",
        "'abc', 'x*', '-'",
        "'abc', '$', '!'",
        "'abc', '^', '!'",
        "'a\\0b', '%z', '0'",
        "'a.b', '%.', '%%'",
        "'x' .. (' '):rep(2000) .. 'x', '^%s*(.-)%s*$', '[%1]'",
        "('a'):rep(6000), '(.*)x', '%1'",
        "'a,b,,c', '([^,]*),', '<%1>'",
    };
    for (const char* arguments : substitutions)
        Compare(std::string("return string.gsub(") + arguments + ")");

    // Every class escape and its complement, over every byte.
    Compare(R"(
local bytes = {}
for i = 0, 255 do bytes[#bytes + 1] = string.char(i) end
local subject, counts = table.concat(bytes), {}
for c in ('acdlpsuwxzACDLPSUWXZ'):gmatch('.') do
    counts[#counts + 1] = select(2, string.gsub(subject, '%' .. c, ''))
    counts[#counts + 1] = select(2, string.gsub(subject, '[%' .. c .. ']', ''))
end
return table.concat(counts, ',')
)");
    // Method calls and the iterator's state between calls.
    Compare("local s = 'one two' return s:find('two'), s:match('%a+'), s:gsub('o', 'O'), ('x'):rep(3):gsub('x', 'y')");
    Compare("local it = ('a1b2'):gmatch('%a(%d)') return it(), it(), it(), it()");
    Compare("return ('abc'):find(nil)");

    // A few answers spelled out, so that a fault shared by both states cannot hide.
    EXPECT_EQ(Compare("return string.find('key = value', '(%w+)%s*=%s*(%w+)')"), "1 11 \"key\" \"value\"");
    EXPECT_EQ(Compare("return string.gsub('hello world', '(o)', '[%1]')"), "\"hell[o] w[o]rld\" 2");
    EXPECT_EQ(Compare("return string.match('f(a(b)c) d', '()%b()()')"), "2 9");
}

// Random patterns and subjects: the matcher explores alternatives in the library's order (passing over
// those a plain character after a quantifier rules out), so every result, capture and error agrees.
TEST_F(ScriptLibraryTest, RandomPatternsAnswerAsTheStockLibrary)
{
    const std::vector<const char*> everyItem = {"a",    "b",      ".", "%a", "%d", "%s", "%W", "[ab]", "[^a]", "[a-c]",
                                                "%b()", "%f[%w]", "(", ")",  "()", "%1", "x",  "1",    "[",    "%"};
    // plain characters after quantifiers, over long subjects of few letters
    const std::vector<const char*> plainItems = {"a", "b", ".", ".", "x", "y", "(", ")", "%1", "[ab]", "%a", "$", "^"};
    struct Draw {
        const std::vector<const char*>& items;
        const char* alphabet;
        std::size_t longestSubject;
        int rounds;
    };
    const Draw draws[] = {{everyItem, "ab c1()x", 12, 1500}, {plainItems, "aabxy$^", 80, 600}};
    const char* const quantifiers[] = {"", "", "", "*", "+", "-", "?"};
    std::mt19937 random(77);
    const auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    for (const Draw& draw : draws) {
        for (int round = 0; round < draw.rounds; ++round) {
            std::string pattern = pick(4) == 0 ? "^" : "";
            for (std::size_t n = 1 + pick(6); n > 0; --n) {
                pattern += draw.items[pick(draw.items.size())];
                pattern += quantifiers[pick(std::size(quantifiers))];
            }
            if (pick(4) == 0)
                pattern += "$";
            std::string subject;
            for (std::size_t n = pick(draw.longestSubject); n > 0; --n)
                subject += draw.alphabet[pick(std::strlen(draw.alphabet))];
            SetString("s", subject);
            SetString("p", pattern);
            SetString("i", std::to_string(static_cast<int>(pick(16)) - 8));
            Compare("return string.find(s, p, i)");
            Compare("return string.match(s, p)");
            Compare("return string.gsub(s, p, '<%0>')");
            Compare("return each(s, p)");
        }
    }
}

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

// A count hook as an instruction budget: once spent, every instruction raises.
long spentInstructions = 0;
long instructionBudget = 0;
constexpr long TestBudget = 1000000;
constexpr int TestHookInterval = 1000;

void SpendInstructions(lua_State* state, lua_Debug*)
{
    spentInstructions += TestHookInterval;
    if (spentInstructions > instructionBudget) {
        lua_sethook(state, SpendInstructions, LUA_MASKCOUNT, 1);
        luaL_error(state, "instruction budget spent");
    }
}

// Gives state, and the threads made from it afterwards, a fresh budget.
void SetBudget(lua_State* state, long budget)
{
    spentInstructions = 0;
    instructionBudget = budget;
    lua_sethook(state, SpendInstructions, LUA_MASKCOUNT, TestHookInterval);
}

// Searches that take the stock library a fraction of a second, though they backtrack over millions of steps
// or keep tens of thousands of choices pending, get its answers, with or without a budget that allows them.
TEST_F(ScriptLibraryTest, LongSearchesAnswerAsTheStockLibrary)
{
    const char* const searches[] = {
        "return string.match(('a'):rep(1500), '(.*)%d')",
        "return string.gsub(('a'):rep(1500), '%a*%d', '')",
        "return string.find(('a'):rep(1500), '(a*)%1b')",
        "local n = 0 for w in string.gmatch(('a'):rep(1500), '[%w_]*%.') do n = n + 1 end return n",
        "return string.find(('a'):rep(80000), ('a?'):rep(80000))",
    };
    for (const char* code : searches)
        Compare(code);
    SetBudget(thread, 1L << 40);
    Compare(searches[0]);
    Compare(searches[3]);
    lua_sethook(thread, nullptr, 0, 0);
}

// Run through the engine's own loader: each is a script error (the state then closes in TearDown), where the
// stock library crashes or backtracks for longer than anyone waits. Without a count hook a search ends at
// the step cap, seconds into the call; a budget kept in one ends it as soon as it is spent.
TEST_F(ScriptLibraryTest, HostilePatternsEndInAScriptError)
{
    struct Case {
        const char* name;
        const char* text;
        bool budget;  // run under TestBudget
        const char* error;
    };
    const Case cases[] = {
        {"starred", "string.find(('a'):rep(3000), ('a*'):rep(30) .. 'b')", true, "instruction budget spent"},
        {"lazy", "local s = ('abc'):rep(2000) string.match(s, '(.-)a(.-)b(.-)c(.-)d')", true,
         "instruction budget spent"},
        {"gsub", "string.gsub(('x'):rep(20000), '(.-)(.-)(.-)(.-)y', '')", true, "instruction budget spent"},
        {"gmatch", "for a in string.gmatch(('x'):rep(20000), '(.-)(.-)(.-)(.-)y') do end", true,
         "instruction budget spent"},
        // The stock matcher recurses once per item and runs out of C stack.
        {"deep", "string.find(('a'):rep(300000), ('a?'):rep(300000))", false, "pattern too complex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.budget)
            SetBudget(LuaScript::SharedState, TestBudget);
        RunScript(std::string(c.name) + ".lua", c.text);
        lua_sethook(LuaScript::SharedState, nullptr, 0, 0);
        EXPECT_TRUE(Contains(LuaScript::GetLastError().c_str(), c.error)) << LuaScript::GetLastError();
    }
    // Patterns of many items still match where a path keeps few choices.
    EXPECT_EQ(Answer(thread, "return string.find(('a'):rep(20000), ('a?'):rep(20000))"), "1 20000");
    EXPECT_EQ(Answer(thread, "return #string.gsub(('ab '):rep(100000), '%s+', '')"), "200000");
}

// The library's C loops reach an instruction budget kept by a count hook; without the charges each of these
// runs for minutes inside one call.
TEST_F(ScriptLibraryTest, AnInstructionBudgetCoversTheLibrarysLoops)
{
    // A table whose length reads 2^29 while it holds 30 elements.
    std::string sparse = "sparse = {1";
    for (int bit = 1; bit <= 29; ++bit)
        sparse += ", [" + std::to_string(1 << bit) + "] = 1";
    ASSERT_EQ(Answer(thread, sparse + "} return #sparse"), "536870912");

    const char* const hostile[] = {
        "string.find(('a'):rep(3000), ('a*'):rep(30) .. 'b')",
        "while true do pcall(string.match, ('x'):rep(100000), '(.-)a(.-)b(.-)c(.-)d') end",
        "string.gsub(('a'):rep(3000), '(.*)%d', '')",
        // work beside the search: a replacement's text for each match, and a plain search's bytes
        "string.gsub(('y'):rep(1000), '(x*)', ('%1'):rep(20000))",
        "local s = 'x' for i = 1, 20 do s = s .. s end for i = 1, 100 do s:find('y', 1, true) end",
        "table.insert({}, -2^31, 1)",
        "table.insert(sparse, 1, 1)",
        "table.remove(sparse, 1)",
        "table.sort(sparse, rawequal)",
        "table.foreachi(sparse, select)",
        "string.rep('x', 2^30)",
    };
    for (const char* code : hostile) {
        SetBudget(thread, TestBudget);
        EXPECT_TRUE(Contains(Answer(thread, code), "instruction budget spent")) << code;
    }

    // Within the budget the functions answer as the library does.
    SetBudget(thread, TestBudget);
    Compare("local t = {3, 1, 2} table.insert(t, 1, 9) table.insert(t, 5) local r = table.remove(t, 2) "
            "table.sort(t) local seen = {} table.foreachi(t, function(i, v) seen[i] = v end) "
            "return r, table.concat(t, ','), table.concat(seen, ','), ('ab'):rep(3), ('x'):rep(0), (''):rep(9)");
    Compare("return table.insert({}, 1, 2, 3)");
    Compare("return table.remove({}), table.remove({1}, 5), table.sort({}), table.insert(nil, 1)");
    Compare("return string.rep('x'), string.rep(5, 2), string.rep('ab', -1)");
    lua_sethook(thread, nullptr, 0, 0);
}

}  // namespace
