// The player's partners: the sound manager on the real sound engine, checkpoint flags, chocolate shots, the
// key pickup, the respawn's resets, and the classes as the registry makes, clones and stores them.

#include "PlayerScene.h"

#include "../sound/SoundTestFiles.h"
#include "collision/Collision_DynamicObject.h"
#include "core/Core_ClassRegistry.h"
#include "core/Core_MemoryFile.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/Sugarloom_KeyHolder.h"
#include "game/Sugarloom_Resettable.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/mechanisms/Sugarloom_checkpointFlag.h"
#include "game/menus/Sugarloom_FPSText.h"
#include "game/menus/Sugarloom_hpText.h"
#include "game/player/Sugarloom_chocoBlock.h"
#include "game/player/Sugarloom_chocoClass.h"
#include "game/player/Sugarloom_playerCamera.h"
#include "input/Input_KeyCodes.h"
#include "platform/PAL_Paths.h"
#include "sound/Sound_Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace PlayerTest;
namespace fs = std::filesystem;

// Google Test cases that run in a small playable scene supplied by PlayerScene. A test calls
// Start, which can leave out named objects and add others through a callback, then advances the
// game with Step or StepUntil and reads the results from the live objects. The SoundManager
// fixture also puts playable effect files on disk before the scene starts. The last tests need no
// scene: they create the classes through the registry, then clone, store and reload them directly.
constexpr int KeyD = Input::KeyCode::A + ('D' - 'A');

// The sound manager's effects in the order it makes them, with their files below the effects folder.
const char* const EffectOrder[][2] = {
    {"whoosh1", "Sfx_whoosh1.ogg"},
    {"whoosh2", "Sfx_whoosh2.ogg"},
    {"whoosh3", "Sfx_whoosh3.ogg"},
    {"whoosh4", "Sfx_whoosh4.ogg"},
    {"whoosh5", "Sfx_whoosh5.ogg"},
    {"whoosh6", "Sfx_whoosh6.ogg"},
    {"boingSound", "Sfx_boing.ogg"},
    {"deathSound", "Sfx_playerdeathfast.ogg"},
    {"chocoDoorOpenSound", "Sfx_chocodooropeningfast.ogg"},
    {"switchSound", "Sfx_switch.ogg"},
    {"doorWithdraw3secSound", "Sfx_wallwithdraw3sec.ogg"},
    {"wallDropSound", "Sfx_walldrop.ogg"},
    {"playerpickupkeySound", "Sfx_playerpickupkey.ogg"},
    {"checkPointReach", "Sfx_checkPointReach.ogg"},
    {"switch2Sound", "Sfx_switch2.ogg"},
    {"munchingSound", "Sfx_puddingmunching.ogg"},
    {"shootSound", "Sfx_shoot.ogg"},
};

// The effect files beside the program, made once where the media build has not put them: a second of tone each,
// written under a temporary name and renamed, so that a run beside this one never reads half a file.
void MakeEffectFiles()
{
    // The files go beside the running program, whereas the names compared later are built from the
    // game's directory with backslashes; the two describe the same place in different forms.
    const fs::path folder = fs::path(PAL::GetExecutableDirectory()) / "Resources" / "Sounds" / "SoundEffects";
    fs::create_directories(folder);
    // The loop walks the table the tests compare against, so a new entry there gets its file
    // without a change here.
    for (const auto& effect : EffectOrder) {
        const fs::path file = folder / effect[1];
        if (fs::exists(file))
            continue;
        // 22050 samples at a rate of 22050 per second give the one second of tone.
        const std::vector<std::uint8_t> bytes = SoundTest::MakeOgg({0.5f}, 22050, 22050);
        // The process id keeps two simultaneous runs from writing to the same temporary file. It
        // sits in the target folder, so the rename stays on one file system.
        const fs::path temporary = folder / (std::string(effect[1]) + "." + std::to_string(::getpid()));
        // The stream is an unnamed temporary: it is flushed and closed at the end of this
        // statement, before the rename below. A named stream would still be open then, possibly
        // with unwritten data.
        std::ofstream(temporary, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        fs::rename(temporary, file);
    }
}

// Filters the layer's objects by type and keeps their order, so the caller can compare the result
// with EffectOrder index by index.
std::vector<Zantra::Sound*> SoundsOf(const Zantra::Layer& layer)
{
    std::vector<Zantra::GameObject*> objects;
    layer.GetGameObjects(objects);
    std::vector<Zantra::Sound*> sounds;
    for (Zantra::GameObject* object : objects) {
        if (auto* sound = dynamic_cast<Zantra::Sound*>(object))
            sounds.push_back(sound);
    }
    return sounds;
}

// Shared by the tests that need loadable effects. The manager makes its sounds once the scene
// runs, so the files must exist before a test calls Start.
class SoundManager : public PlayerScene {
protected:
    void SetUp() override
    {
        PlayerScene::SetUp();
        MakeEffectFiles();
    }
    Zantra::Sound* Sound(const char* name) const { return Find<Zantra::Sound>(name); }
};

// Checks the freshly made sounds against the table first, while they are all silent, and only then
// starts them one by one through the manager.
TEST_F(SoundManager, MakesTheEffectsInOrderAndPlaysThemByNameOnTheSoundEngine)
{
    Start();
    ASSERT_TRUE(Game().GetSoundEngine()->IsInitialized()) << "the null output must open";
    Step(2);  // made when the manager starts, they start at the layer's next update
    const std::vector<Zantra::Sound*> sounds = SoundsOf(*Game().GetCurrentLevel()->GetLayer(1));
    // Must be an ASSERT: the loop below uses one index for both lists and would read past the end
    // of the table if there were more sounds than entries.
    ASSERT_EQ(sounds.size(), std::size(EffectOrder));
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(EffectOrder[i][0]);
        EXPECT_EQ(sounds[i]->GetName(), Core::String(EffectOrder[i][0]));
        EXPECT_EQ(std::string(sounds[i]->GetFileName().c_str()), std::string(Zantra::Game::GetDirectory()) +
                                                                     "\\Resources\\Sounds\\SoundEffects\\" +
                                                                     EffectOrder[i][1]);
        EXPECT_NE(sounds[i]->GetData(), nullptr) << "loaded";
        EXPECT_FALSE(sounds[i]->IsPlaying()) << "made silent";
        EXPECT_EQ(sounds[i]->GetPositionY(), soundManagerClass::SoundY);
        EXPECT_EQ(sounds[i]->GetVolume(), 1.0f);
        EXPECT_EQ(sounds[i]->GetPitch(), 1.0f);
        EXPECT_EQ(sounds[i]->GetIntensity(), soundManagerClass::SoundIntensity);
        EXPECT_FALSE(sounds[i]->GetLooping());
        EXPECT_EQ(sounds[i]->GetLifeTime(), 0.0f);
    }

    auto* manager = Find<soundManagerClass>("soundManager");
    // 7 and 0 lie just outside the valid whoosh numbers 1 to 6. They are tried before anything
    // else plays, so a sound started by mistake shows up in the loop below.
    manager->PlayWhoosh(7);
    manager->PlayWhoosh(0);
    for (Zantra::Sound* sound : sounds)
        EXPECT_FALSE(sound->IsPlaying()) << sound->GetName().c_str() << ": there is no whoosh7 or whoosh0";
    // Pairs a member function of the manager with the name of the sound it must start, so that one
    // loop covers the operations that take no argument.
    struct Play {
        void (soundManagerClass::*operation)();
        const char* sound;
    };
    const Play plays[] = {
        {&soundManagerClass::PlayChocoDoorOpen, "chocoDoorOpenSound"},
        {&soundManagerClass::PlaySwitch, "switchSound"},
        {&soundManagerClass::PlayDoorWithdraw, "doorWithdraw3secSound"},
        {&soundManagerClass::PlayWallDrop, "wallDropSound"},
        {&soundManagerClass::PlayPickupKey, "playerpickupkeySound"},
        {&soundManagerClass::PlayCheckpoint, "checkPointReach"},
        {&soundManagerClass::PlaySwitch2, "switch2Sound"},
        {&soundManagerClass::PlayMunching, "munchingSound"},
    };
    for (const Play& play : plays) {
        (manager->*play.operation)();
        // No Step lies between the call and this check, so the sound must count as playing as soon
        // as the operation returns.
        EXPECT_TRUE(Sound(play.sound)->IsPlaying()) << play.sound;
    }
    // Number 3 must start whoosh3 itself; the check on whoosh2 would catch a number used as a
    // zero-based index, or the reverse.
    manager->PlayWhoosh(3);
    EXPECT_TRUE(Sound("whoosh3")->IsPlaying());
    EXPECT_FALSE(Sound("whoosh2")->IsPlaying());
    EXPECT_FALSE(Sound("boingSound")->IsPlaying()) << "nothing plays the boing";
    EXPECT_FALSE(Sound("deathSound")->IsPlaying()) << "nor the death sound";
}

TEST_F(SoundManager, ASecondManagerAddsWhooshesButNoSecondSetOfTheNamedEffects)
{
    // The empty list leaves the scene's own manager in place, and the callback adds another under
    // the same name. Whooshes then exist twice, while shootSound and checkPointReach, sampled from
    // the named effects, stay single.
    Start({{}, [](Zantra::Level&, Zantra::Layer& layer) {
               auto* second = new soundManagerClass(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
               second->SetName(Core::String("soundManager"));
               layer.AddGameObject(second, false, nullptr);
           }});
    Step();
    EXPECT_EQ(CountNamed("whoosh1"), 2);
    EXPECT_EQ(CountNamed("whoosh6"), 2);
    EXPECT_EQ(CountNamed("shootSound"), 1);
    EXPECT_EQ(CountNamed("checkPointReach"), 1);
}

// Walks the player right into the flag instead of calling the flag directly, so the real collision
// path is what raises it.
TEST_F(SoundManager, TheFirstTouchRaisesTheFlagAndPlaysItsSoundOnce)
{
    Start();
    StepUntilControl();
    Hold(KeyD, true);
    auto* flag = Find<checkpointFlag>("checkpointFlag");
    // StepUntil gives the number of updates it needed, so a result equal to the limit of 200 means
    // the condition never came true.
    ASSERT_LT(StepUntil([flag] { return flag->reached; }, 200), 200);
    Hold(KeyD, false);
    EXPECT_TRUE(flag->soundPlayed);
    EXPECT_TRUE(Sound("checkPointReach")->IsPlaying());
    EXPECT_EQ(flag->GetCollisionObject()->GetZCollision(), checkpointFlag::RaisedGroup);
    EXPECT_EQ(flag->flagX, FlagX);
    EXPECT_EQ(flag->flagY, FlagY);
    // Touching it again changes nothing: the respawn point stays the flag's even when moved elsewhere.
    Player()->respawnX = 7.0f;
    // The 7 set above is a marker: if the flag wrote the respawn point again during these updates,
    // the marker would be lost.
    Step(10);
    EXPECT_EQ(Player()->respawnX, 7.0f);
}

TEST_F(SoundManager, WithoutTheManagerThePlayOperationsPlayNothing)
{
    // The list names what Start leaves out, here the manager, so no effect sounds are made and
    // lookups by name find neither the manager nor its sounds.
    Start({{"soundManager"}, nullptr});
    Step();
    EXPECT_EQ(CountNamed("checkPointReach"), 0);
    // This call and the two on the local manager, which was never added to a layer, have no result
    // to compare. The test passes if they return normally.
    soundManagerClass::PlayByName(*game->GetEngines(), "checkPointReach");
    soundManagerClass manager;
    manager.PlayPickupKey();
    manager.PlayWhoosh(1);
}

// ---- Keys and the respawn's resets ----

class CountingKeys : public Zantra::Sprite, public KeyHolder {
public:
    using Zantra::Sprite::Sprite;
    // Reached through the KeyHolder interface, so the pickup can be tested without the real key
    // master. It counts calls, which makes a key counted twice visible.
    void AddKey() override { ++keys; }
    int keys = 0;
};

class ResetCounter : public Zantra::Sprite, public Resettable {
public:
    using Zantra::Sprite::Sprite;
    // Only counts, so a test can tell a partner that was reset once from one that was skipped or
    // reset repeatedly.
    void Reset() override { ++resets; }
    int resets = 0;
};

class PlayerPartners : public PlayerScene {};

// Replaces the scene's key master by a counter and sets out two keys of the same name, so that
// taking the first key found by name, instead of the one touched, would fail.
TEST_F(PlayerPartners, PickingUpAKeyTakesTheKeyTouchedAndCountsIt)
{
    // Declared outside the callback, which fills them by reference, so the test can still examine
    // the objects after Start has returned.
    Core::Ptr<CountingKeys> counter;
    std::vector<Core::Ptr<Zantra::Sprite>> keys;
    Start({{"chocoKeyMaster"}, [&](Zantra::Level&, Zantra::Layer& layer) {
               counter = new CountingKeys(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
               counter->SetName(Core::String("chocoKeyMaster"));
               layer.AddGameObject(counter.Get(), false, nullptr);
               // Two keys: the far one was added first, so it is the first found by name.
               for (float x : {900.0f, 100.0f}) {
                   // The loop runs over 900 and then 100, so keys[0] is the far key and keys[1]
                   // the near one that the player reaches walking right.
                   Core::Ptr<Zantra::Sprite> key(new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
                   key->SetName(Core::String("_chocoKey"));
                   key->SetPosition(x, -60.0f);
                   AddCollision(*key, layer, 49, 0, 1, {0, 1}, false);
                   layer.AddGameObject(key.Get(), false, nullptr);
                   // The extra reference keeps the key alive after the pickup, so its destroy flag
                   // can still be read when the layer has let it go.
                   keys.push_back(key);
               }
           }});
    StepUntilControl();
    Hold(KeyD, true);
    ASSERT_LT(StepUntil([&] { return counter->keys > 0; }, 200), 200);
    Hold(KeyD, false);
    Step(5);
    // Five more updates have passed since the pickup, so a key that went on being counted while
    // still in contact would give more than 1.
    EXPECT_EQ(counter->keys, 1);
    EXPECT_TRUE(keys[1]->IsDestroyRequested()) << "the key touched goes";
    EXPECT_FALSE(keys[0]->IsDestroyRequested()) << "the other one stays";
    EXPECT_TRUE(Find<Zantra::Sound>("playerpickupkeySound") != nullptr);
    counter = nullptr;
    keys.clear();
}

TEST_F(PlayerPartners, TheRespawnResetsResettablePartnersByNameAndRemovesShotsAndBlocks)
{
    std::vector<Core::Ptr<ResetCounter>> partners;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               // The order matters: the checks below address the partners by index, from 0 for
               // pipes to 3 for poppingEnemy.
               for (const char* name : {"pipes", "puddingEnemy", "lollipopEnemy", "poppingEnemy"}) {
                   Core::Ptr<ResetCounter> partner(new ResetCounter(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
                   partner->SetName(Core::String(name));
                   partner->SetPosition(-1800.0f, 800.0f);
                   layer.AddGameObject(partner.Get(), false, nullptr);
                   partners.push_back(partner);
               }
               for (const char* name : {"_fchoco", "_choco", "_chocoBlock", "_poppingProjectile"}) {
                   auto* leftover = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
                   leftover->SetName(Core::String(name));
                   layer.AddGameObject(leftover, false, nullptr);
               }
           }});
    StepUntilControl();
    // Called directly, with no Step before the checks, so the resets and removals must be done by
    // the time it returns.
    Player()->Respawn();
    // Stage 1: pipes and puddings; lollipops and popping enemies only in stages 3 and 4.
    EXPECT_EQ(partners[0]->resets, 1);
    EXPECT_EQ(partners[1]->resets, 1);
    EXPECT_EQ(partners[2]->resets, 0);
    EXPECT_EQ(partners[3]->resets, 0);
    EXPECT_EQ(CountNamed("_fchoco"), 0);
    EXPECT_EQ(CountNamed("_choco"), 0);
    EXPECT_EQ(CountNamed("_chocoBlock"), 0);
    // Stays in this stage, which shows that the respawn removes particular names and does not
    // clear everything loose from the layer.
    EXPECT_EQ(CountNamed("_poppingProjectile"), 1);
    partners.clear();
}

// ---- Chocolate shots ----

TEST_F(PlayerPartners, AShotOnSpikesSticksAndSettlesIntoGroundAfterThreeSeconds)
{
    Start();
    Step();
    // Clone hands back a plain pointer to the base class; the cast is valid because the source was
    // found as a chocoClass. The Ptr keeps the shot readable whatever the layer does with it.
    Core::Ptr<chocoClass> shot(static_cast<chocoClass*>(Find<chocoClass>("chocolate_bits")->Clone()));
    shot->SetName(Core::String("_choco"));
    // Starts 30 units above the floor over the spikes, and the negative vertical velocity sends it
    // down onto them.
    shot->SetPosition(SpikesX, FloorY + 30.0f);
    shot->SetVelocity(Math::Vector2D(0.0f, -10.0f));
    // A limited life is set on purpose: without it, the later check that sticking makes the life
    // unlimited (0) would prove nothing.
    shot->SetLifeTime(playerClass::ShotLifeTime);
    Game().GetCurrentLevel()->GetLayer(1)->AddGameObject(shot.Get(), false, nullptr);
    ASSERT_LT(StepUntil([&] { return shot->stuck; }, 60), 60);
    EXPECT_EQ(shot->GetName(), Core::String("_fchoco"));
    EXPECT_EQ(shot->GetCollisionObject()->GetZCollision(), chocoClass::StuckGroup);
    EXPECT_TRUE(shot->GetCollisionObject()->GetCanCollid(chocoClass::SceneryGroup));
    Step();
    EXPECT_EQ(shot->GetLifeTime(), 0.0f) << "a stuck shot lives on";
    EXPECT_EQ(shot->GetCurrentFrameIndex(), chocoClass::StuckFrame);
    // At 60 updates per second, three seconds take about 180 updates; the limit of 200 leaves a
    // small margin.
    ASSERT_LT(StepUntil([&] { return shot->settled; }, 200), 200);
    EXPECT_GT(shot->stuckTime, chocoClass::SettleSeconds);
    EXPECT_EQ(shot->GetCurrentFrameIndex(), chocoClass::SettledFrame);
    EXPECT_EQ(shot->GetPhysicsId(), 0u);
    // 360 updates are six seconds, longer than the five a flying shot lives, so a leftover life
    // limit would have ended the shot by now.
    Step(6 * 60);
    EXPECT_FALSE(shot->IsDestroyRequested());
}

TEST_F(PlayerPartners, AShotOnAHazardLineIsDestroyed)
{
    Start();
    Step();
    Core::Ptr<chocoClass> shot(static_cast<chocoClass*>(Find<chocoClass>("chocolate_bits")->Clone()));
    shot->SetName(Core::String("_choco"));
    shot->SetPosition(400.0f, FloorY + 30.0f);
    shot->SetVelocity(Math::Vector2D(0.0f, -10.0f));
    Game().GetCurrentLevel()->GetLayer(1)->AddGameObject(shot.Get(), false, nullptr);
    EXPECT_LT(StepUntil([&] { return shot->IsDestroyRequested(); }, 60), 60);
    // Tells the two outcomes of a landing apart: here the shot must go without first having stuck
    // as it does on spikes.
    EXPECT_FALSE(shot->stuck);
}

// ---- The classes by name ----

TEST(PlayerClasses, TheRegistryMakesEachClassByItsNameAndClonesKeepTheClass)
{
    const char* const names[] = {"playerClass",    "chocoClass",   "chocoBlock", "soundManagerClass",
                                 "checkpointFlag", "playerCamera", "hpText",     "FPSText"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Core::Ptr<Core::Object> made(Core::CreateObjectByName(name));
        // Must stop the test here, since the next line calls through the pointer.
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetTypeName(), name);
        auto* object = dynamic_cast<Zantra::GameObject*>(made.Get());
        ASSERT_NE(object, nullptr);
        Core::Ptr<Zantra::GameObject> copy(object->Clone());
        // A class that merely inherited its parent's Clone would yield a copy of the parent type,
        // and the type name would reveal it.
        EXPECT_STREQ(copy->GetTypeName(), name);
    }
    Core::Ptr<Core::Object> camera(Core::CreateObjectByName("playerCamera"));
    EXPECT_EQ(static_cast<Zantra::Camera*>(camera.Get())->GetFOV(), 45.0f);
    Core::Ptr<Core::Object> player(Core::CreateObjectByName("playerClass"));
    ASSERT_NE(static_cast<playerClass*>(player.Get())->machine, nullptr) << "built with its machine";
}

// Covers both ways of duplicating a player, cloning and storing. In each case the machine must
// keep its state but belong to the new player.
TEST(PlayerClasses, APlayerStoresItsMachineAfterTheSpriteAndACloneRunsItsOwnMachine)
{
    Core::Ptr<playerClass> player(new playerClass());
    player->machine->SetState("Left");
    // One tick takes the machine past the start of its state, so the reloaded one can be checked
    // for IsStarting being false.
    player->machine->Tick(FrameSeconds);
    Core::Ptr<playerClass> clone(player->Clone());
    EXPECT_NE(clone->machine, player->machine);
    // A machine still owned by the original would act on that player instead of on the clone.
    EXPECT_EQ(clone->machine->GetOwner(), clone.Get());
    EXPECT_EQ(clone->machine->GetCurrentStateName(), Core::String("Left"));

    Core::MemoryFile file;
    file.WriteObject(player.Get());
    // A second file over the written bytes reads them from the beginning, independently of the
    // first one's position.
    Core::MemoryFile reading(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
    Core::Ptr<Core::Object> read(reading.ReadObject());
    ASSERT_FALSE(reading.HasFailed());
    auto* loaded = dynamic_cast<playerClass*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->machine->GetCurrentStateName(), Core::String("Left"));
    EXPECT_FALSE(loaded->machine->IsStarting());
    EXPECT_EQ(loaded->machine->GetOwner(), loaded);

    // A record cut inside the machine's part is refused.
    const auto size = static_cast<std::size_t>(file.GetBuffer().GetSize());
    // The machine is stored after the sprite, so dropping the last three bytes damages its part
    // and leaves the sprite's data whole.
    Core::MemoryFile cut(file.GetBuffer().GetData(), size - 3);
    Core::Ptr<Core::Object> partial(cut.ReadObject());
    // Either sign of refusal is accepted: the failure flag on the file or no object returned.
    EXPECT_TRUE(cut.HasFailed() || partial == nullptr);
}

}  // namespace
