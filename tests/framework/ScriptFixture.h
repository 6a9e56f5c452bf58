#pragma once
// A game on the test backend with the shared script state open, and one script whose thread runs the test's
// Lua text. Objects the test made are dropped before the script state and the game go.
#include "FrameworkFixture.h"

#include "../script/ScriptTestSupport.h"
#include "../support/ImageFiles.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace FrameworkTest {

// A script text and what it must give: its results, or a part of the error text after "error: ".
struct ScriptCase {
    const char* code;
    const char* expected;
};

inline void RunScriptCases(lua_State* thread, const ScriptCase* begin, const ScriptCase* end)
{
    for (const ScriptCase* row = begin; row != end; ++row) {
        const std::string result = ScriptTest::Eval(thread, row->code);
        if (std::string(row->expected).rfind("error: ", 0) == 0)
            EXPECT_TRUE(ScriptTest::Contains(result, row->expected + 7)) << row->code << " -> " << result;
        else
            EXPECT_EQ(result, row->expected) << row->code;
    }
}

// The script state over any game fixture (Base): GameFixture, or one that also builds a scene.
template <class Base>
class ScriptFixtureOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // Under the test backend the renderer has no real GL state: a texture that fails to load (a missing
        // font page or background) reaches GL calls that need one, so tests that load such files go without
        // a game.
        if (!WithGame())
            this->game = nullptr;
        ASSERT_TRUE(ScriptEngine::Open());
        script = LuaScript::Create();
        ASSERT_NE(script, nullptr);
        thread = script->GetThread();
    }
    void TearDown() override
    {
        held.clear();
        script = nullptr;
        for (const std::string& path : files)
            std::remove(path.c_str());
        ScriptEngine::Close();
        Base::TearDown();
    }

    [[nodiscard]] virtual bool WithGame() const { return true; }

    // Keeps object alive for the test and sets it as the script global name.
    template <class T>
    T* Global(const char* name, T* object)
    {
        held.emplace_back(object);
        object->PushToLua(thread);
        lua_setglobal(thread, name);
        return object;
    }
    std::string Eval(const std::string& text) { return ScriptTest::Eval(thread, text); }
    template <std::size_t N>
    void Run(const ScriptCase (&rows)[N])
    {
        RunScriptCases(thread, rows, rows + N);
    }

    // A grey BMP sprite sheet of that size in the temporary folder, removed at the end of the test.
    Core::String Sheet(int width, int height)
    {
        const std::string path = ::testing::TempDir() + "script_sheet_" + std::to_string(::getpid()) + "_" +
                                 std::to_string(files.size()) + ".bmp";
        const TestImages::Bytes samples(static_cast<std::size_t>(width * height * 3), 0x80);
        const TestImages::Bytes bmp = TestImages::EncodeBmp(width, height, 24, samples);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        files.push_back(path);
        return Core::String(path.c_str());
    }

    Core::Ptr<LuaScript> script;
    lua_State* thread = nullptr;
    std::vector<Core::Ptr<Core::Object>> held;
    std::vector<std::string> files;
};

using ScriptGameFixture = ScriptFixtureOn<GameFixture>;

}  // namespace FrameworkTest
