// The game object on the test backend: the game's settings, and the stand-in factory's one empty level built
// by the first frame.

#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_StandInLevelFactory.h"

#include "app/Engine_Main.h"
#include "framework/Zantra_Level.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Settings.h"
#include "platform/PAL_Clock.h"
#include "sound/Sound_Engine.h"
#include "window/PAL_Messages.h"
#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>

namespace {

double now = 0.0;

double ReadClock()
{
    return now;
}

class MyGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.Install();
        previousClock = Core::GetTimeSource();
        Core::SetTimeSource(&ReadClock);
    }
    void TearDown() override
    {
        application = nullptr;
        while (!PAL::PumpMessages()) {
        }
        Core::SetTimeSource(previousClock);
        Physics2D::Settings::ResetToDefaults();
    }

    PAL::TestBackend backend;
    Core::TimeSource previousClock = nullptr;
    Core::Ptr<Engine::Application> application;
};

TEST_F(MyGameTest, TheCreationEntryMakesTheGameWithItsSettings)
{
    CreateGameInstance(application, "");
    auto* game = dynamic_cast<MyGame*>(application.Get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Zantra::Game::GetGame(), game);
    EXPECT_EQ(game->GetDesiredFrameRate(), MyGame::FramesPerSecond);
    EXPECT_TRUE(game->IsFrameRateLocked());
    EXPECT_EQ(game->GetTitle(), Core::String("Sugarloom"));
    EXPECT_EQ(game->GetResolutionWidth(), MyGame::Width);
    EXPECT_EQ(game->GetResolutionHeight(), MyGame::Height);
    EXPECT_EQ(Physics2D::PhysicsEngine::GetScale(), MyGame::PhysicsScale);
    EXPECT_EQ(game->GetPhysicsEngine()->GetAccuracy(), MyGame::PhysicsAccuracy);
    if (game->GetSoundEngine()->IsInitialized()) {
        EXPECT_EQ(game->GetMasterVolume(), MyGame::MasterVolume);
    }
    // The stand-in factory knows one level, so the splash level's index starts the game at level 0.
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0u);
}

TEST_F(MyGameTest, TheFirstFrameBuildsTheStandInFactorysEmptyLevel)
{
    CreateGameInstance(application, "");
    auto* game = dynamic_cast<MyGame*>(application.Get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetCurrentLevel(), nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        game->Frame();  // not EndFrame: its frame-rate lock waits on this clock, which only the test moves
        now += 1000.0 / 60.0;
    }
    Zantra::Level* level = game->GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), Core::String("empty"));
    EXPECT_TRUE(level->GetClearBackBuffer());
    EXPECT_EQ(level->GetLayersCount(), 0u);
    game->RestartLevel();
    game->Frame();
    EXPECT_NE(game->GetCurrentLevel(), nullptr);
}

TEST(StandInLevelFactory, KnowsOneLevelByIndexAndName)
{
    Core::Ptr<StandInLevelFactory> factory(new StandInLevelFactory());
    EXPECT_EQ(factory->GetLevelsCount(), 1u);
    EXPECT_EQ(factory->CreateLevel(1), nullptr);
    std::uint32_t index = 7;
    EXPECT_FALSE(factory->GetLevelIndex(Core::String("splash"), index));
    EXPECT_EQ(index, 7u);
    EXPECT_TRUE(factory->GetLevelIndex(Core::String("empty"), index));
    EXPECT_EQ(index, 0u);
}

}  // namespace
