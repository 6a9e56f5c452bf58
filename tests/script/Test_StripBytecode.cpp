/*
 * Compiles a small Lua source, dumps it to bytecode and checks what StripBytecode does with the
 * dump. Stripped code must run with the same results while debug names and line numbers are gone,
 * and damaged input must be refused with an empty output. SetUp only compiles and dumps; the
 * functions exist as globals once RunAndCall has run a chunk.
 */
#include "script/Lua_StripBytecode.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

// lua_dump calls this once per piece, so the bytes are appended; returning 0 tells it to go on.
int Collect(lua_State*, const void* bytes, size_t size, void* out)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(), first,
                                                    first + size);
    return 0;
}

const char* const Source = R"(
local scale = 2.5
local names = { "a", "b", true, false, nil }
function Outer(x)
    local function Inner(y) return y * scale end
    return Inner(x) + #names
end
function Fail() local here = 1; error("failed") end
)";

class StripBytecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_EQ(luaL_loadbuffer(state, Source, std::strlen(Source), "@scripts/stripped.lua"), 0);
        ASSERT_EQ(lua_dump(state, Collect, &dump), 0);
        lua_pop(state, 1);
    }
    void TearDown() override { lua_close(state); }

    // Loads and runs bytecode, then calls the global function with one number argument; the result or the
    // error message as text.
    std::string RunAndCall(const std::vector<uint8_t>& bytecode, const char* function)
    {
        // Running the chunk defines Outer and Fail again, so the call below uses the functions of
        // this bytecode and not those of an earlier one.
        if (luaL_loadbuffer(state, reinterpret_cast<const char*>(bytecode.data()), bytecode.size(), "copy") != 0 ||
            lua_pcall(state, 0, 0, 0) != 0) {
            std::string message = lua_tostring(state, -1);
            lua_pop(state, 1);
            return "load error: " + message;
        }
        lua_getglobal(state, function);
        lua_pushnumber(state, 4);
        const int status = lua_pcall(state, 1, 1, 0);
        // The text is copied before the pop, after which Lua may free it.
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return status == 0 ? text : "error: " + text;
    }

    lua_State* state = nullptr;
    std::vector<uint8_t> dump;
};

TEST_F(StripBytecodeTest, KeepsTheCodeAndDropsNamesAndLines)
{
    std::vector<uint8_t> stripped;
    ASSERT_TRUE(StripBytecode(dump, stripped));
    EXPECT_LT(stripped.size(), dump.size());
    const std::string text(stripped.begin(), stripped.end());
    // Outer and Fail are not listed: they are global names, which the code itself needs as
    // constants.
    for (const char* name : {"stripped.lua", "scale", "here", "Inner"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;
    EXPECT_EQ(RunAndCall(stripped, "Outer"), "14");
    EXPECT_EQ(RunAndCall(stripped, "Fail"), "error: failed");  // no line to report
    EXPECT_EQ(RunAndCall(dump, "Fail"), "error: scripts/stripped.lua:8: failed");
}

TEST_F(StripBytecodeTest, RefusesEveryTruncationAndForeignBytes)
{
    // Starts non-empty, so the first refusal already proves that the output is cleared.
    std::vector<uint8_t> stripped{1, 2, 3};
    for (size_t size = 0; size < dump.size(); ++size) {
        const std::vector<uint8_t> part(dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_FALSE(StripBytecode(part, stripped)) << size;
        EXPECT_TRUE(stripped.empty());
    }
    std::vector<uint8_t> longer(dump);
    longer.push_back(0);
    EXPECT_FALSE(StripBytecode(longer, stripped));
    std::vector<uint8_t> otherVersion(dump);
    // Byte 4 holds the version, right after the four signature bytes.
    otherVersion[4] = 0x52;
    EXPECT_FALSE(StripBytecode(otherVersion, stripped));
    // The code count of the main function claims far more instructions than follow.
    std::vector<uint8_t> hugeCount(dump);
    const size_t sourceLength = 22;  // "@scripts/stripped.lua" and its terminator
    // Skips the header, the source name with its 8-byte length, two 4-byte line numbers and four
    // single-byte fields: 12 + 8 + 22 + 8 + 4 = 54.
    const size_t codeCount = 12 + 8 + sourceLength + 8 + 4;
    hugeCount[codeCount + 3] = 0x7f;
    EXPECT_FALSE(StripBytecode(hugeCount, stripped));
}

}  // namespace
