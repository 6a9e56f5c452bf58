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

class ScriptGameFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Under the test backend the renderer has no real GL state: a texture that fails to load (a missing
        // font page or background) reaches GL calls that need one, so tests that load such files go without
        // a game.
        if (!WithGame())
            game = nullptr;
        ASSERT_TRUE(ScriptEngine::Open());
        script = LuaScript::Create();
        ASSERT_NE(script, nullptr);
        thread = script->GetThread();
    }
    void TearDown() override
    {
        held.clear();
        for (const std::string& path : files)
            std::remove(path.c_str());
        ScriptEngine::Close();
        GameFixture::TearDown();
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

    LuaScript* script = nullptr;
    lua_State* thread = nullptr;
    std::vector<Core::Ptr<Core::Object>> held;
    std::vector<std::string> files;
};

}  // namespace FrameworkTest
