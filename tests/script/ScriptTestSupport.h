#pragma once

// A fixture with the shared script state open and the test backend installed (it records message boxes),
// and helpers that run Lua text on a script's thread and describe the results as text.

#include "core/Core_Ptr.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Ray2D.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptEngine.h"
#include "window/PAL_Messages.h"
#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace ScriptTest {

inline std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

inline std::string Pair(const Math::Vector2D& v)
{
    return Number(v.x) + " " + Number(v.y);
}

inline std::string TableField(lua_State* state, int table, const char* field)
{
    lua_getfield(state, table, field);
    const std::string text = lua_isnumber(state, -1) ? Number(lua_tonumber(state, -1)) : "?";
    lua_pop(state, 1);
    return text;
}

// One value as text: numbers with 9 significant digits, value tables and shapes with their fields.
inline std::string Describe(lua_State* state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) ? "true" : "false";
    case LUA_TNUMBER:
        return Number(lua_tonumber(state, index));
    case LUA_TSTRING:
        return std::string("'") + lua_tostring(state, index) + "'";
    case LUA_TTABLE: {
        lua_getfield(state, index, "className");
        const std::string name = lua_isstring(state, -1) ? lua_tostring(state, -1) : "table";
        lua_pop(state, 1);
        if (name == "Point2D" || name == "Vector2D")
            return name + "(" + TableField(state, index, "X") + " " + TableField(state, index, "Y") + ")";
        if (name == "Color")
            return name + "(" + TableField(state, index, "R") + " " + TableField(state, index, "G") + " " +
                   TableField(state, index, "B") + " " + TableField(state, index, "A") + ")";
        return name;
    }
    case LUA_TUSERDATA: {
        if (const auto* s = Core::ResolveValue<Math::LineSegment2D>(state, index, "LineSegment2D"))
            return "Segment(" + Pair(s->GetPointA()) + ", " + Pair(s->GetPointB()) + ")";
        if (const auto* r = Core::ResolveValue<Math::Ray2D>(state, index, "Ray2D"))
            return "Ray(" + Pair(r->GetOrigin()) + ", " + Pair(r->GetDirection()) + ")";
        if (const auto* l = Core::ResolveValue<Math::Line2D>(state, index, "Line2D"))
            return "Line(" + Pair(l->GetPoint()) + ", " + Pair(l->GetDirection()) + ")";
        if (const auto* c = Core::ResolveValue<Math::Circle2D>(state, index, "Circle2D"))
            return "Circle(" + Pair(c->GetCenter()) + ", " + Number(c->GetRadius()) + ")";
        const Core::ScriptTable* table = Core::ScriptTableOf(state, index);
        return table != nullptr ? table->GetClassName() : "userdata";
    }
    default:
        return lua_typename(state, lua_type(state, index));
    }
}

// Runs text as a chunk on the thread and describes its results joined by ", "; a failure reads
// "error: <message>" without the traceback. The thread keeps its height.
inline std::string Eval(lua_State* thread, const std::string& text)
{
    const int base = lua_gettop(thread);
    std::string out;
    if (luaL_loadbuffer(thread, text.data(), text.size(), "=test") != 0 ||
        Core::ScriptProtectedCall(thread, 0, LUA_MULTRET) != 0) {
        const std::string message = lua_tostring(thread, -1);
        out = "error: " + message.substr(0, message.find("\nstack traceback:"));
    } else {
        for (int i = base + 1; i <= lua_gettop(thread); ++i)
            out += (i > base + 1 ? ", " : "") + Describe(thread, i);
    }
    lua_settop(thread, base);
    return out;
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.Install();
        ASSERT_TRUE(ScriptEngine::Open());
    }
    void TearDown() override
    {
        scripts.clear();
        ScriptEngine::Close();
        while (!PAL::PumpMessages()) {
        }
    }

    // A script file in the test's temporary folder; returns its path.
    std::string WriteScript(const std::string& name, const std::string& text)
    {
        const std::string path = ::testing::TempDir() + "zan_script_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A new script, held until the end of the test.
    LuaScript* NewScript()
    {
        scripts.push_back(LuaScript::Create());
        return scripts.back().Get();
    }

    // A new script (held until the end of the test) with text run from a file of that name.
    LuaScript* RunScript(const std::string& name, const std::string& text)
    {
        LuaScript* script = NewScript();
        script->Run(WriteScript(name, text).c_str());
        return script;
    }

    PAL::TestBackend backend;
    std::vector<Core::Ptr<LuaScript>> scripts;
};

// One case of a table-driven test.
struct Row {
    const char* code;      // a chunk run in the script
    const char* expected;  // its results as Describe gives them
};

// A fixture whose cases run chunks on the thread of one script that SetUp starts with StartScript.
class TableFixture : public Fixture {
protected:
    void StartScript(const std::string& name, const std::string& text)
    {
        script = RunScript(name, text);
        thread = script->GetThread();
    }

    // A script global naming object.
    template <class T>
    void Set(const char* name, T& object)
    {
        object.PushToLua(thread);
        lua_setglobal(thread, name);
    }
    void SetString(const char* name, const std::string& value)
    {
        lua_pushlstring(thread, value.data(), value.size());
        lua_setglobal(thread, name);
    }
    void SetNumber(const char* name, double value)
    {
        lua_pushnumber(thread, value);
        lua_setglobal(thread, name);
    }

    void ExpectRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
            EXPECT_EQ(Eval(thread, row.code), row.expected) << row.code;
    }

    LuaScript* script = nullptr;
    lua_State* thread = nullptr;
};

}  // namespace ScriptTest
