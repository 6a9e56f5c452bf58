// The game object on the test backend: the game's settings, the shared state (its start once per run,
// ResetProgress, not stored in saved games), the lookup of objects by name and class, the GUI root the game
// classes use, and the game's particle system.

#include "GameHarness.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MasterPS.h"
#include "game/Sugarloom_MyGame.h"

#include "app/Engine_Main.h"
#include "core/Core_ClassRegistry.h"
#include "core/Core_MemoryFile.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_Names.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Settings.h"
#include "platform/PAL_Clock.h"
#include "sound/Sound_Engine.h"
#include "window/PAL_Messages.h"
#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stays at 0.0 because no test writes to it, so the clock given to Core never moves on while a
// MyGameTest test runs.
double now = 0.0;

// A plain function because Core::SetTimeSource is given its address; the value has to live outside
// the fixture for it to be reachable from here.
double ReadClock()
{
    return now;
}

// Builds the game through the program's own creation entry, with no harness between, and puts back
// the global state that this touches.
class MyGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend goes in before any game exists, and the old time source is read before it is
        // replaced, since TearDown needs it to restore the clock.
        backend.Install();
        previousClock = Core::GetTimeSource();
        Core::SetTimeSource(&ReadClock);
    }
    void TearDown() override
    {
        // The game is released first, while the test backend and the fixed clock are still in
        // place. The loop then pumps messages until PumpMessages returns true, and only after that
        // does the previous clock come back.
        application = nullptr;
        while (!PAL::PumpMessages()) {
        }
        Core::SetTimeSource(previousClock);
        // These settings are static and outlive the fixture, so values set by one game would
        // otherwise carry over into the next test.
        Physics2D::Settings::ResetToDefaults();
    }

    // Declared first and so destroyed last: members go in reverse order, which keeps the backend
    // alive beyond the application pointer.
    PAL::TestBackend backend;
    Core::TimeSource previousClock = nullptr;
    Core::Ptr<Engine::Application> application;
};

TEST_F(MyGameTest, TheCreationEntryMakesTheGameWithItsSettings)
{
    // Fills the pointer passed by reference. The cast below then proves that the object made is a
    // MyGame and not just some Engine::Application.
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
    // The volume is compared only where the sound engine has started, so the test also passes on a
    // machine where it has not.
    if (game->GetSoundEngine()->IsInitialized()) {
        EXPECT_EQ(game->GetMasterVolume(), MyGame::MasterVolume);
    }
    // No frame has run yet, so this is the index the game was created with, not the result of a
    // level change.
    EXPECT_EQ(game->GetCurrentLevelIndex(), MyGame::FirstLevel);
}

// The game's thirteen levels, each with the three layers of a game level. A level index listed in failOnce
// is not built the first time it is asked for.
class ThreeLayerLevels : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return MyGame::LevelCount; }
    Zantra::Level* CreateLevel(std::uint32_t index) override
    {
        if (index >= GetLevelsCount())
            return nullptr;
        // The idle value of failOnce is LevelCount, which the range check above has already turned
        // away, so it can never match here. Setting it back before returning makes the next
        // request for the same index succeed.
        if (index == failOnce) {
            failOnce = MyGame::LevelCount;
            return nullptr;
        }
        // The factory keeps no pointer to the level; it passes to the caller. Its layers get the
        // indexes 0 to 2, which are the ones LayerOf and Add can use.
        auto* level = new Zantra::Level();
        for (int i = 0; i < 3; ++i)
            level->AddLayer(new Zantra::Layer(static_cast<float>(i)));
        return level;
    }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }

    std::uint32_t failOnce = MyGame::LevelCount;
};

class SharedStateTest : public GameHarness::GameOnTestBackend {
protected:
    void SetUp() override
    {
        GameOnTestBackend::SetUp();
        factory = new ThreeLayerLevels();
        // No frame is run here, so each test begins with a game that has no level yet and calls
        // Frame itself when it needs one.
        MakeGame(factory, MyGame::FirstLevel);
    }
    // Frames until the level changes: a frame right after a level was built measures no time and runs no
    // update, so a request may wait a frame or two.
    void FramesUntilLevelChange()
    {
        // Compares pointers, so a change that leaves no level also ends the loop, because nullptr
        // differs from the old level. The limit of four frames lets a change that never comes show
        // up as a failed expectation instead of an endless loop.
        const Zantra::Level* before = game->GetCurrentLevel();
        for (int frame = 0; frame < 4 && game->GetCurrentLevel() == before; ++frame)
            Frame();
    }
    Zantra::Layer* LayerOf(std::uint32_t index) { return game->GetCurrentLevel()->GetLayer(index); }
    template <class T>
    Core::Ptr<T> Add(std::uint32_t layer, const char* name)
    {
        // The caller gets a Ptr to the same object the layer receives, so a test can rename or
        // destroy it later and compare lookup results with it. A current level must exist.
        Core::Ptr<T> object(new T());
        object->SetName(Core::String(name));
        LayerOf(layer)->AddGameObject(object.Get());
        return object;
    }

    ThreeLayerLevels* factory = nullptr;  // owned by the game
};

TEST_F(SharedStateTest, FirstLevelStartsTheSharedStateOncePerRun)
{
    EXPECT_EQ(MyGame::GetInstance(), game.Get());
    // Creating the game does not start the shared state: the flag is false and the key is 0 until
    // the first frame builds the first level.
    EXPECT_FALSE(game->IsGameStateInitialised());
    EXPECT_EQ(game->jumpKey, 0);
    Frame();
    ASSERT_NE(game->GetCurrentLevel(), nullptr);
    ASSERT_TRUE(game->IsGameStateInitialised());
    EXPECT_EQ(game->volume, 0.5f);
    EXPECT_TRUE(game->fullScreen);
    EXPECT_EQ(game->volumeKnobX, 340);
    EXPECT_EQ(game->jumpKey, 75);   // W
    EXPECT_EQ(game->leftKey, 53);   // A
    EXPECT_EQ(game->rightKey, 56);  // D
    EXPECT_EQ(game->stageProgress, 0);
    EXPECT_EQ(game->mapIndicatorX, -379.0f);
    EXPECT_EQ(game->mapIndicatorY, -44.0f);
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(game->ending, MyGame::EndingNone);
    EXPECT_FALSE(game->muted);
    if (game->GetSoundEngine()->IsInitialized()) {
        EXPECT_EQ(game->GetMasterVolume(), 0.5f);
    }

    // Level changes keep what the run has chosen, also when a change builds no level and the next frame
    // builds the game's first level anew.
    game->jumpKey = 27;
    // Key 27, this ending and the pause all differ from the starting values 75, EndingNone and
    // false, so a second start of the state would show in the last three checks.
    game->SetEndingKing();
    game->paused = true;
    game->GoToLevel(MyGame::FirstStageLevel);
    FramesUntilLevelChange();
    EXPECT_EQ(game->GetCurrentLevelIndex(), MyGame::FirstStageLevel);
    // Index 12 is the last of the thirteen levels. The request gets nullptr and failOnce becomes
    // 13, so the frame after it can build a level again.
    factory->failOnce = 12;
    game->GoToLevel(12u);
    FramesUntilLevelChange();
    ASSERT_EQ(game->GetCurrentLevel(), nullptr);
    Frame();
    ASSERT_NE(game->GetCurrentLevel(), nullptr);
    EXPECT_EQ(game->jumpKey, 27);
    EXPECT_EQ(game->ending, MyGame::EndingKing);
    EXPECT_TRUE(game->paused);
}

TEST_F(SharedStateTest, ResetProgressPutsTheMarkerAtItsResetPlaceNotTheStartOfRun)
{
    Frame();
    // Every value set here differs from both the starting and the reset values, so each check
    // below shows whether ResetProgress touched that field.
    game->SetStageProgress(7);
    game->SetMapIndicatorPosition(120.0f, 33.0f);
    game->SetEndingExit();
    game->jumpKey = 27;
    game->ResetProgress();
    EXPECT_EQ(game->stageProgress, 0);
    // The start of a run puts the marker at -379, -44, while a reset puts it at -413, -39; the two
    // pairs must not be merged.
    EXPECT_EQ(game->mapIndicatorX, -413.0f);
    EXPECT_EQ(game->mapIndicatorY, -39.0f);
    // Progress only: the settings and the ending stay.
    EXPECT_EQ(game->jumpKey, 27);
    EXPECT_EQ(game->ending, MyGame::EndingExit);
}

TEST_F(SharedStateTest, SavedGamesHoldNoneOfTheSharedState)
{
    Frame();
    game->jumpKey = 27;
    game->SetStageProgress(6);
    Core::MemoryFile record;
    game->Save(record);
    // Changed again after saving, so that a Load which restored these fields would bring back 27
    // and 6 in place of 30 and 8.
    game->jumpKey = 30;
    game->SetStageProgress(8);
    // A second file object reads the recorded bytes from their start; record stays in scope for as
    // long as it is used.
    Core::MemoryFile reading(record.GetBuffer().GetData(), record.GetBuffer().GetSize());
    ASSERT_TRUE(game->Load(reading)) << game->GetLastSaveFailure().c_str();
    EXPECT_EQ(game->jumpKey, 30);
    EXPECT_EQ(game->stageProgress, 8);
    EXPECT_TRUE(game->IsGameStateInitialised());
}

TEST_F(SharedStateTest, FindGameObjectSearchesLayersInOrderThenObjectsInOrderOfAddition)
{
    EXPECT_EQ(FindGameObject<Zantra::GameObject>("anything"), nullptr);  // no level yet
    Frame();
    // Of two objects of one name, each class finds its own.
    Core::Ptr<Zantra::Sprite> stateSprite = Add<Zantra::Sprite>(1, "stateText");
    Core::Ptr<Zantra::Text> stateText = Add<Zantra::Text>(1, "stateText");
    // Both objects are in layer 1 and the sprite was added first. A search for Text passes over
    // the sprite although its name matches, while a search for the common base class stops at it.
    EXPECT_EQ(FindGameObject<Zantra::Text>(Names::StateText), stateText.Get());
    EXPECT_EQ(FindGameObject<Zantra::Sprite>(Names::StateText), stateSprite.Get());
    EXPECT_EQ(FindGameObject<Zantra::GameObject>(Names::StateText), stateSprite.Get());
    // Layer 0 comes first whatever the order of addition; a class found only in a later layer is still found.
    Core::Ptr<Zantra::Text> later = Add<Zantra::Text>(2, "shared");
    Core::Ptr<Zantra::Sprite> early = Add<Zantra::Sprite>(0, "shared");
    EXPECT_EQ(FindGameObject<Zantra::GameObject>("shared"), early.Get());
    EXPECT_EQ(FindGameObject<Zantra::Text>("shared"), later.Get());
    // Derived classes count; names compare whole and case-sensitively.
    Core::Ptr<MasterPS> jump = Add<MasterPS>(1, "jump");
    EXPECT_EQ(FindGameObject<Zantra::ParticleSystem>(Names::JumpEffect), jump.Get());
    EXPECT_EQ(FindGameObject<Zantra::Sprite>(Names::JumpEffect), nullptr);
    EXPECT_EQ(FindGameObject<Zantra::GameObject>("Jump"), nullptr);
    EXPECT_EQ(FindGameObject<Zantra::GameObject>("jum"), nullptr);

    // A rename moves the object at once; a destroyed object is gone at once.
    stateSprite->SetName(Core::String("_chocoBlock"));
    // No frame runs between the rename and the lookups, so a name index refreshed only once per
    // frame would fail here.
    EXPECT_EQ(FindGameObject<Zantra::Sprite>(Names::ChocoBlock), stateSprite.Get());
    EXPECT_EQ(FindGameObject<Zantra::Sprite>(Names::StateText), nullptr);
    EXPECT_EQ(FindGameObject<Zantra::GameObject>(Names::StateText), stateText.Get());
    // The test's own Ptr still refers to the object, so the lookup must leave out destroyed
    // objects even while something holds them. The search then goes on to the match in layer 2.
    early->Destroy();
    EXPECT_EQ(FindGameObject<Zantra::GameObject>("shared"), later.Get());
    later->Destroy();
    EXPECT_EQ(FindGameObject<Zantra::GameObject>("shared"), nullptr);
}

TEST_F(SharedStateTest, GuiRootIsTheGamesWithItsCursorSwitchAndTheScreenSize)
{
    GUI::HUD* hud = GUI::HUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud, game->GetHud());
    EXPECT_TRUE(hud->GetShowDefaultCursor());
    hud->SetShowDefaultCursor(false);
    EXPECT_FALSE(hud->GetShowDefaultCursor());
    EXPECT_EQ(GUI::GetScreenWidth(), MyGame::Width);
    EXPECT_EQ(GUI::GetScreenHeight(), MyGame::Height);
    // Dropping the game clears both static instances, so code that runs after it gets nullptr from
    // them and not a stale pointer.
    game = nullptr;
    EXPECT_EQ(GUI::HUD::GetInstance(), nullptr);
    EXPECT_EQ(MyGame::GetInstance(), nullptr);
}

TEST(MasterPSTest, ClonesAndStoredCopiesAreMasterPSWithTheTemplatesSettings)
{
    Core::Ptr<MasterPS> jump(
        new MasterPS(Core::String("Particle_Texture.png"), 40, 256.0f, Math::Vector2D(0.0f, -9.0f)));
    jump->SetName(Core::String("jump"));
    jump->SetEmissionRate(30.0f, 45.0f);
    jump->SetLifeTimeRange(0.25f, 0.5f);
    jump->SetRecycleParticles(false);
    // The system gets an emitter so that the clone can be checked for having one of its own;
    // sharing it would tie the two systems together.
    jump->AssignEmitter(new Zantra::PointEmitter());

    Core::Ptr<Zantra::GameObject> clone(jump->Clone());
    // The cast fails if Clone builds only the base particle system, which is what a class derived
    // from MasterPS's base would yield without its own override.
    auto* copy = dynamic_cast<MasterPS*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetTypeName(), "MasterPS");
    EXPECT_EQ(copy->GetGravity().y, -9.0f);
    EXPECT_EQ(copy->GetEmissionRate().maximum, 45.0f);
    EXPECT_EQ(copy->GetLifeTimeRange().minimum, 0.25f);
    EXPECT_FALSE(copy->GetRecycleParticles());
    // The clone has its full set of 40 particles, the count given to the constructor above,
    // without any update having run.
    EXPECT_EQ(copy->GetParticles().size(), 40u);
    ASSERT_NE(copy->GetEmitter(), nullptr);
    EXPECT_NE(copy->GetEmitter(), jump->GetEmitter());

    Core::MemoryFile file;
    file.WriteObject(jump.Get());
    Core::MemoryFile reading(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
    Core::Ptr<Core::Object> read(reading.ReadObject());
    // Checked before the cast, so that a failed read is reported as such and not as an object of
    // the wrong class.
    ASSERT_FALSE(reading.HasFailed());
    auto* stored = dynamic_cast<MasterPS*>(read.Get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetEmissionRate().minimum, 30.0f);
    EXPECT_EQ(stored->GetName(), Core::String("jump"));

    // The class must also be creatable from its name alone, without a template object or
    // constructor arguments.
    Core::Ptr<Core::Object> made(Core::CreateObjectByName("MasterPS"));
    EXPECT_NE(dynamic_cast<MasterPS*>(made.Get()), nullptr);
}

}  // namespace
