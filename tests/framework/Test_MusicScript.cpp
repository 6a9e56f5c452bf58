// The "Sound" and "JukeBox" script tables on real Lua 5.1, driving real sources on the null output.

#include "../script/ScriptTestSupport.h"
#include "SoundObjectsSupport.h"

#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Sound.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FrameworkTest::ResourcePath;
using ScriptTest::Eval;

// Gives every test a Lua thread with two globals: "sound" for a sound that is not playing yet, and
// "box" for a player with three tracks and an extra playlist named "Empty". The fixture keeps its
// own pointers to both objects, so tests can check or release them from the C++ side.
class MusicScript : public FrameworkTest::SoundGameFixture {
protected:
    void SetUp() override
    {
        FrameworkTest::SoundGameFixture::SetUp();
        // If this fails, the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(ScriptEngine::Open());
        script = LuaScript::Create();
        thread = script->GetThread();
        sound = new Zantra::Sound(ResourcePath("\\Resources\\Sounds\\LongTone.ogg"), Zantra::Sound::NotPositioned,
                                  10.0f, false, 0.0f, false);
        // The push leaves the object on top of the Lua stack, and lua_setglobal pops it, so the
        // stack ends as it began.
        sound->PushToLua(thread);
        lua_setglobal(thread, "sound");
        player = new Zantra::JukeBox();
        player->SetMusicFiles({ResourcePath("\\Resources\\Music\\LongTrack.ogg"),
                               ResourcePath("\\Resources\\Music\\TrackA.ogg"),
                               ResourcePath("\\Resources\\Music\\TrackB.ogg")});
        player->AddPlaylist(Core::String("Empty"));
        player->PushToLua(thread);
        lua_setglobal(thread, "box");
    }

    void TearDown() override
    {
        // Goes backwards through the setup: the script is released before the script engine
        // closes, and the sound and player go while the base fixture's game still exists.
        script = nullptr;
        ScriptEngine::Close();
        sound = nullptr;
        player = nullptr;
        FrameworkTest::SoundGameFixture::TearDown();
    }

    Core::Ptr<LuaScript> script;
    lua_State* thread = nullptr;
    Core::Ptr<Zantra::Sound> sound;
    Core::Ptr<Zantra::JukeBox> player;
};

// The rows share one sound and build on each other, so their order matters: the 0.5 set in the
// second row is still expected when the sound plays in the sixth. A negative or missing volume and
// a pitch of 0 leave the old value, while a negative intensity is accepted.
TEST_F(MusicScript, SoundRowsPlayAndTuneTheSound)
{
    const struct {
        const char* code;
        const char* expected;
    } rows[] = {
        {"return sound:IsPlaying(), sound:GetVolume(), sound:GetPitch(), sound:GetLooping()", "false, 1, 1, false"},
        {"sound:SetVolume(0.5); sound:SetVolume(-1); sound:SetVolume(); return sound:GetVolume()", "0.5"},
        {"sound:SetPitch(2); sound:SetPitch(0); return sound:GetPitch()", "2"},
        {"sound:SetIntensity(-3); return sound:GetIntensity()", "-3"},
        {"sound:SetLooping(true); return sound:GetLooping()", "true"},
        {"sound:Play(); return sound:IsPlaying(), sound:GetVolume()", "true, 0.5"},
        {"sound:Pause(); return sound:IsPlaying()", "false"},
        {"sound:Play(true); return sound:IsPlaying()", "true"},
        {"sound:Rewind(); sound:Stop(); return sound:IsPlaying()", "false"},
        {"sound:SetPositionX(4); return sound:GetPositionX()", "4"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Eval(thread, row.code), row.expected) << row.code;
    const std::string name = Eval(thread, "return sound:GetFileName()");
    EXPECT_TRUE(ScriptTest::Contains(name, "LongTone.ogg")) << name;
    // A table raises an error in place of being ignored like the bad numbers above, and the volume
    // stays at 0.5.
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "sound:SetVolume({})"), "number expected"));
    EXPECT_EQ(sound->GetVolume(), 0.5f);
}

// These rows also run in sequence on one player. Three calls of NextTrack from track 0 end at 2,
// so the last track does not wrap to the first even with repeat on. An unknown playlist returns
// false and keeps the track, while switching to the empty one succeeds and leaves no track, shown
// as -1.
TEST_F(MusicScript, JukeBoxRowsDriveThePlayer)
{
    const struct {
        const char* code;
        const char* expected;
    } rows[] = {
        {"return box:IsPlaying(), box:GetCurrentTrack(), box:GetMusicVolume()", "false, -1, 0"},
        {"box:SetMusicVolume(0.5); return box:GetMusicVolume()", "0"},
        {"box:SetFadeTime(-1); return box:GetFadeTime()", "0"},
        {"box:SetFadeTime(2); return box:GetFadeTime()", "2"},
        {"box:SetRepeat(1); box:SetShuffle(false); return box:GetRepeat(), box:GetShuffle()", "true, false"},
        {"box:PlayMusic(); return box:IsPlaying(), box:GetCurrentTrack(), box:GetMusicVolume()", "true, 0, 0"},
        {"box:NextTrack(); box:NextTrack(); box:NextTrack(); return box:GetCurrentTrack()", "2"},
        {"box:PreviousTrack(); return box:GetCurrentTrack()", "1"},
        {"box:PlayMusic(0); box:PauseMusic(); return box:IsPlaying()", "false"},
        {"box:RewindMusic(); return box:GetCurrentTrack()", "0"},
        {"return box:SetCurrentPlaylist('Nope'), box:GetCurrentTrack()", "false, 0"},
        {"return box:SetCurrentPlaylist()", ""},
        {"return box:SetCurrentPlaylist('Empty'), box:GetCurrentTrack()", "true, -1"},
        {"box:PlayMusic(); box:StopMusic(); return box:IsPlaying()", "false"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Eval(thread, row.code), row.expected) << row.code;
    // The volume reaches the track at the player's next update.
    EXPECT_EQ(Eval(thread,
                   "box:SetFadeTime(0); box:SetCurrentPlaylist('Default'); box:PlayMusic(1); box:SetMusicVolume(0.8)"),
              "");
    player->Update(0.0f);
    // The volume is kept as a float, and the nearest float to 0.8 prints this way; 0.5 is exact
    // and prints short.
    EXPECT_EQ(Eval(thread, "return box:GetMusicVolume()"), "0.800000012");
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "box:PlayMusic('x')"), "number expected"));
    // The second argument is checked as well, although the first is valid.
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "box:SetMusicVolume(1, {})"), "number expected"));
    // A number is refused here, although Lua itself would readily turn it into a string.
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "box:SetCurrentPlaylist(3)"), "string expected"));
}

TEST_F(MusicScript, CloneGivesASilentSoundOfTheSameFile)
{
    sound->SetVolume(0.25f);
    // The copy takes over the file and volume but not the playing state, even though the original
    // has just been started.
    EXPECT_EQ(Eval(thread, "sound:Play(); local copy = sound:Clone(); "
                           "return copy:GetFileName() == sound:GetFileName(), copy:IsPlaying(), copy:GetVolume()"),
              "true, false, 0.25");
    EXPECT_EQ(Eval(thread, "return sound:Clone()"), "Sound");
}

// The Lua globals outlive the objects, since a script's handle does not keep its object alive.
// Once the fixture lets go, a call must end in a Lua error and not touch freed memory.
TEST_F(MusicScript, ReleasedObjectsGiveACleanError)
{
    sound = nullptr;
    player = nullptr;
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "return sound:Play()"), "destroyed"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "return box:PlayMusic()"), "destroyed"));
}

}  // namespace
