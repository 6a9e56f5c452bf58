// The "Game" script table: every row with a game on the test backend, read through real Lua 5.1.

#include "FrameworkFixture.h"

#include "framework/Zantra_ContactBridge.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptEngine.h"
#include "sound/Sound_Engine.h"
#include "tests/script/ScriptTestSupport.h"
#include "window/PAL_Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string code;      // a chunk run in the script
    const char* expected;  // its results as ScriptTest::Describe gives them
};

class GameScript : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(ScriptEngine::Open());
        const std::string path = ::testing::TempDir() + "zan_game_script.lua";
        std::ofstream(path, std::ios::binary) << "-- the game's table\n";
        script = LuaScript::Create();
        script->Run(path.c_str());
        script->SetGlobalObject("game", *game);
    }
    void TearDown() override
    {
        Zantra::ContactBridge::SetOneWayCollision(false);
        ScriptEngine::Close();
        GameFixture::TearDown();
    }

    void ExpectRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
            EXPECT_EQ(ScriptTest::Eval(script->GetThread(), row.code), row.expected) << row.code;
    }

    LuaScript* script = nullptr;
};

TEST_F(GameScript, SettingsAndPaths)
{
    ExpectRows({
        {"game:SetTitle('Sugarloom'); return game:GetTitle()", "'Sugarloom'"},
        {"game:SetTitle(); game:SetTitle(5); game:SetTitle({}); return game:GetTitle()", "'Sugarloom'"},
        {"game:SetIcon('nowhere.ico'); return game:GetIcon()", "'nowhere.ico'"},
        {"return game:GetDirectory() == '" + std::string(Zantra::Game::GetDirectory()) + "'", "true"},
        {"return game:GetExecutableName(), game:GetExecutableNameNoExtension()", "'test_framework', 'test_framework'"},
        {"return game:GetResolutionWidth(), game:GetResolutionHeight()", "1024, 768"},
        {"return game:GetSoundEngine()", ""},
        {"return game:GetSceneGraph()", ""},
        {"return game:ObjectFunction('Update', 1)", ""},
        {"return game:IsNetworkGame(), game:IsServer(), game:NetworkShutdown()", "false, false, false"},
        {"return game:GetKeyboard(), game:GetMouse()", "KeyboardImp, MouseImp"},
        {"game:SetDesiredFrameRate(30); game:SetDesiredFrameRate(0); game:SetDesiredFrameRate('x');"
         " return game:GetDesiredFrameRate()",
         "30"},
        {"game:LockFrameRate(true); game:LockFrameRate(0); return game:IsFrameRateLocked()", "true"},
        {"game:LockFrameRate(false); return game:IsFrameRateLocked()", "false"},
        {"game:ToggleFullScreen(true); return game:IsFullScreen()", "true"},
        {"game:AutoToggleFullScreen(); return game:IsFullScreen()", "false"},
        {"return game:GetCurrentFrameRate()", "0"},
    });
    EXPECT_EQ(game->GetTitle(), Core::String("Sugarloom"));
    if (game->GetSoundEngine()->IsInitialized()) {
        ExpectRows({
            {"game:SetMasterVolume(12); return game:GetMasterVolume()", "10"},
            {"game:SetMasterVolume(-1); return game:GetMasterVolume()", "0"},
            {"game:SetMasterVolume(0.5); game:SetMasterVolume(); game:SetMasterVolume('loud');"
             " return game:GetMasterVolume()",
             "0.5"},
        });
    }
    ExpectRows({{"game:SetOneWayCollision(true)", ""}});
    EXPECT_TRUE(Zantra::ContactBridge::GetOneWayCollision());
    ExpectRows({{"game:SetOneWayCollision(); game:SetOneWayCollision(0)", ""}});
    EXPECT_TRUE(Zantra::ContactBridge::GetOneWayCollision());

    ExpectRows({{"game:Exit()", ""}});
    EXPECT_FALSE(PAL::PumpMessages()) << "the quit message was posted";
}

TEST_F(GameScript, LevelNavigation)
{
    ExpectRows({
        {"return game:GetLevelsCount(), game:GetCurrentLevelIndex()", "13, 9"},
        {"return game:GetCurrentLevel()", ""},  // none before the first frame
        {"game:GoToLevel(3)", ""},
    });
    EXPECT_TRUE(game->IsLevelChangePending());
    EXPECT_EQ(game->GetNextLevelIndex(), 3u);
    ExpectRows({{"game:GoToLevel(-1); game:GoToLevel(13); game:GoToLevel('nowhere'); game:GoToLevel({})", ""}});
    EXPECT_EQ(game->GetNextLevelIndex(), 3u);
    const std::pair<const char*, std::uint32_t> requests[] = {
        {"game:GoToNextLevel()", 10}, {"game:GoToPreviousLevel()", 8}, {"game:GoToLastLevel()", 12},
        {"game:GoToFirstLevel()", 0}, {"game:GoToStartingLevel()", 9}, {"game:RestartLevel()", 9},
        {"game:GoToLevel('5')", 9},  // a string names a level, and this factory knows none
    };
    for (const auto& [code, next] : requests) {
        EXPECT_EQ(ScriptTest::Eval(script->GetThread(), code), "") << code;
        EXPECT_EQ(game->GetNextLevelIndex(), next) << code;
    }
}

}  // namespace
