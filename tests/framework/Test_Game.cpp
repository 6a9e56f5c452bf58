// The game's construction: the one game, the engines it owns and the stand-ins, and their end at shutdown.

#include "FrameworkFixture.h"

#include "collision/Collision_Engine.h"
#include "framework/Zantra_NetObject.h"
#include "gui/Gui_HUD.h"
#include "physics/Physics_Engine.h"
#include "sound/Sound_Engine.h"

namespace {

using FrameworkTest::CountingFactory;
using FrameworkTest::GameFixture;
using FrameworkTest::GameSettings;

// Covers the state a game has straight after construction: it is registered as the one game, and
// its engines, HUD and scene graph exist before any frame runs.
TEST_F(GameFixture, ConstructionMakesTheOneGameWithItsEngines)
{
    EXPECT_EQ(Zantra::Game::GetGame(), game.Get());
    // These checks abort the test instead of merely noting a failure, because the sound and
    // collision engines are dereferenced further down.
    ASSERT_NE(game->GetCollisionEngine(), nullptr);
    ASSERT_NE(game->GetPhysicsEngine(), nullptr);
    ASSERT_NE(game->GetSoundEngine(), nullptr);
    ASSERT_NE(game->GetNetworkEngine(), nullptr);
    ASSERT_NE(game->GetHud(), nullptr);
    ASSERT_NE(game->GetSceneGraph(), nullptr);
    EXPECT_EQ(game->GetSoundEngine()->GetDistanceModel(), Zantra::Game::SoundDistanceModel);
    EXPECT_EQ(game->GetCollisionEngine()->GetLayerCount(), 0);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 9u);
    EXPECT_EQ(game->GetResolutionWidth(), 1024);
    EXPECT_EQ(game->GetResolutionHeight(), 768);
    EXPECT_FALSE(game->IsNetworkGame());
    EXPECT_FALSE(game->IsServer());
}

TEST_F(GameFixture, StartLevelOutsideTheFactoryStartsAtLevelZero)
{
    // Each pair is the requested start level and the expected one. The factory has 13 levels, so
    // 12 is the last valid index and stays, while 13 and 400 fall back to 0.
    const std::uint32_t cases[][2] = {{12, 12}, {13, 0}, {400, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // Let go of the old game first: the right-hand side of the next assignment is built before
        // the pointer changes, so two games would otherwise exist at once.
        game = nullptr;
        game = new Zantra::Game(new CountingFactory(13), GameSettings(), c[0]);
        EXPECT_EQ(game->GetStartLevelIndex(), c[1]);
        EXPECT_EQ(game->GetCurrentLevelIndex(), c[1]);
    }
}

TEST_F(GameFixture, ShutdownDeletesTheEnginesAndTheGameEndsAsTheOneGame)
{
    // The test holds its own reference so that the factory outlives the game's hold on it and its
    // count can still be read after shutdown.
    Core::Ptr<CountingFactory> factory(new CountingFactory(3));
    game = nullptr;
    EXPECT_EQ(Zantra::Game::GetGame(), nullptr);
    game = new Zantra::Game(factory.Get(), GameSettings(), 1);
    // One reference is the test's and one the game's.
    EXPECT_EQ(factory->GetReferenceCount(), 2);
    // Shutdown empties the game without ending it: the object stays alive, its getters answer null
    // and its factory reference is dropped, taking the count from 2 to 1.
    game->Shutdown();
    EXPECT_EQ(game->GetHud(), nullptr);
    EXPECT_EQ(game->GetNetworkEngine(), nullptr);
    EXPECT_EQ(game->GetSoundEngine(), nullptr);
    EXPECT_EQ(game->GetPhysicsEngine(), nullptr);
    EXPECT_EQ(game->GetCollisionEngine(), nullptr);
    EXPECT_EQ(factory->GetReferenceCount(), 1);
    // Must still answer although the network engine is already gone.
    EXPECT_FALSE(game->IsNetworkGame());
    game = nullptr;
    EXPECT_EQ(Zantra::Game::GetGame(), nullptr);
}

}  // namespace
