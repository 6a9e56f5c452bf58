// The sound game object on OpenAL Soft's null output: loading whole or streamed, playing and finishing,
// positioning, setters, destruction, cloning, the stored form and what a stored name may reach.

#include "SoundObjectsSupport.h"
#include "StreamHelpers.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Sound.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using FrameworkTest::ResourcePath;
using FrameworkTest::WaitFor;
using Zantra::Sound;
using Source = SoundEngine::Source;

// The defaults give a sound that plays once, has no place and may be streamed. The 10.0f is the
// same for each sound made here; the tests that look at the intensity set their own with
// SetIntensity first.
Core::Ptr<Sound> MakeSound(const char* literal, std::int32_t mode = Sound::NotPositioned, bool looping = false,
                           float loopPoint = 0.0f, bool forceStatic = false)
{
    return Core::Ptr<Sound>(new Sound(ResourcePath(literal), mode, 10.0f, looping, loopPoint, forceStatic));
}

// The fixture brings the engine, the hold on the mixing and baseline, the source count the checks
// start from. A sound takes a source in Play, and it is PreUpdate that gives the source of a
// finished or stopped sound back, so the counts below depend on whether an update has run.
class SoundObject : public FrameworkTest::SoundGameFixture {};

TEST_F(SoundObject, ShortFilesShareCachedDataAndLongFilesStreamOnePerObject)
{
    Core::Ptr<Sound> a = MakeSound("\\Resources\\Sounds\\Tone.wav");
    Core::Ptr<Sound> b = MakeSound("\\Resources\\Sounds\\Tone.wav");
    ASSERT_NE(a->GetData(), nullptr);
    // The pointers are compared, not the contents: only the same record shows that the second
    // sound loaded nothing of its own.
    EXPECT_EQ(a->GetData(), b->GetData());
    EXPECT_EQ(a->GetFileName(), ResourcePath("\\Resources\\Sounds\\Tone.wav"));

    Core::Ptr<Sound> longA = MakeSound("\\Resources\\Sounds\\LongTone.ogg");
    Core::Ptr<Sound> longB = MakeSound("\\Resources\\Sounds\\LongTone.ogg");
    ASSERT_NE(longA->GetData(), nullptr);
    EXPECT_NE(longA->GetData(), longB->GetData());
    ASSERT_TRUE(longA->Play(false));
    // The mode can only be read from a source, and a sound has none until Play, so each of these
    // sounds is started first.
    EXPECT_EQ(longA->GetSource()->GetMode(), Source::ModeStream);

    // A loop point or forced static loading takes the long file whole.
    Core::Ptr<Sound> introLoop = MakeSound("\\Resources\\Sounds\\LongTone.ogg", 0, true, 0.25f);
    ASSERT_TRUE(introLoop->Play(false));
    EXPECT_EQ(introLoop->GetSource()->GetMode(), Source::ModeIntroLoop);
    // Neither looping nor a loop point is given, so the last argument alone accounts for the long
    // file not being streamed.
    Core::Ptr<Sound> whole = MakeSound("\\Resources\\Sounds\\LongTone.ogg", 0, false, 0.0f, true);
    ASSERT_TRUE(whole->Play(false));
    EXPECT_EQ(whole->GetSource()->GetMode(), Source::ModeSingle);
}

TEST_F(SoundObject, PlayOnceUntilFinishedThenTheNextPlayStartsAgain)
{
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\Tone.wav");
    // The tone lasts a quarter of a second. With the mixing held it cannot end between the two
    // Play calls and the count, however slow the machine is.
    ASSERT_TRUE(mixing.Hold(*engine));
    EXPECT_TRUE(sound->Play(false));
    EXPECT_FALSE(sound->Play(false)) << "a second Play while it plays does nothing";
    ASSERT_NE(sound->GetSource(), nullptr);
    // One source for two Play calls: the refused one took none.
    EXPECT_EQ(engine->GetSourceCount(), baseline + 1);

    // The streaming thread clears the flag of the finished sound; the next update gives the source back.
    mixing.Release();
    // The flag is cleared on another thread, so it has to be polled. The sound still has its
    // source during the wait, as no PreUpdate runs until the wait is over.
    ASSERT_TRUE(WaitFor([&] { return !engine->GetPlayingFlag(sound->GetSource()); }));
    sound->PreUpdate(0.016f);
    EXPECT_EQ(sound->GetSource(), nullptr);
    EXPECT_EQ(engine->GetSourceCount(), baseline);

    // Held again, or the tone could be over before IsPlaying is asked.
    ASSERT_TRUE(mixing.Hold(*engine));
    EXPECT_TRUE(sound->Play(false));
    EXPECT_TRUE(sound->IsPlaying());
}

// The hold the sound checks rely on: a started quarter-second tone still plays after twice its length of wall
// time (the only way to show that the mixing stood still), and plays out once the hold is released. An engine
// without a device holds nothing.
TEST_F(SoundObject, HeldMixingKeepsAShortSoundPlayingUntilReleased)
{
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\Tone.wav");
    ASSERT_TRUE(mixing.Hold(*engine));
    ASSERT_TRUE(sound->Play(false));
    PAL::SleepMilliseconds(500);
    EXPECT_TRUE(sound->IsPlaying());
    mixing.Release();
    // The hold ends at once, but the tone still has its remaining part to play, so its end is
    // waited for and not checked directly.
    EXPECT_FALSE(mixing.IsHeld());
    EXPECT_TRUE(WaitFor([&] { return !sound->IsPlaying(); }));

    SoundEngine closed;
    TestSupport::MixingHold none;
    EXPECT_FALSE(none.Hold(closed));
    EXPECT_FALSE(none.IsHeld());
}

TEST_F(SoundObject, PlayWithRewindRestartsAPlayingSound)
{
    // The long file is still playing at the second Play without any hold on the mixing.
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\LongTone.ogg");
    ASSERT_TRUE(sound->Play(false));
    Source* source = sound->GetSource();
    // With false this call would be refused while the sound plays; the rewind is what makes it
    // succeed.
    EXPECT_TRUE(sound->Play(true));
    EXPECT_EQ(sound->GetSource(), source) << "the same source starts again";
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(SoundObject, PausedSoundKeepsItsSourceAndAStoppedOneLosesIt)
{
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\LongTone.ogg");
    ASSERT_TRUE(sound->Play(false));
    sound->Pause();
    sound->PreUpdate(0.016f);
    // A paused sound is not playing, just like a finished one, so PreUpdate has to tell the two
    // apart. The second update shows that the source is not given back a frame later either.
    sound->PreUpdate(0.016f);
    ASSERT_NE(sound->GetSource(), nullptr);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(sound->Play(false)) << "Play resumes a paused sound";
    // Stop leaves the source with the sound; the PreUpdate after it hands the source back.
    sound->Stop();
    sound->PreUpdate(0.016f);
    EXPECT_EQ(sound->GetSource(), nullptr);
    EXPECT_EQ(engine->GetSourceCount(), baseline);
}

TEST_F(SoundObject, SettersIgnoreValuesOutOfRangeAndReachThePlayingSource)
{
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\LongTone.ogg");
    // There is no source yet, so these values stay in the object until Play passes them on.
    sound->SetVolume(0.5f);
    sound->SetPitch(1.5f);
    // Every ordered comparison with NaN is false, so a plain check for values below zero would let
    // it through. It therefore has a case of its own here and for the pitch, where zero is refused
    // too.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
        sound->SetVolume(bad);
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
        sound->SetPitch(bad);
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_EQ(sound->GetPitch(), 1.5f);

    ASSERT_TRUE(sound->Play(false));
    EXPECT_EQ(sound->GetSource()->GetGain(), 0.5f);
    EXPECT_EQ(sound->GetSource()->GetPitch(), 1.5f);
    // From here on the sound has a source, and the setters must change it directly: no PreUpdate
    // runs before the values are read back.
    sound->SetVolume(0.25f);
    sound->SetLooping(true);
    EXPECT_EQ(sound->GetSource()->GetGain(), 0.25f);
    EXPECT_TRUE(sound->GetSource()->GetLooping());
}

// One positioning mode with what the source must report for it. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct PositionCase {
    const char* name;
    std::int32_t mode;
    bool relative;
    Math::Vector3D expected;
};

class SoundPositioning : public FrameworkTest::SoundGameFixture, public ::testing::WithParamInterface<PositionCase> {};

// The sound's layer and the camera's layer get different depths, 3 and 7, so the z of the source
// tells which of the two it was taken from.
TEST_P(SoundPositioning, PlacesTheSourceEachUpdate)
{
    const PositionCase& c = GetParam();
    Core::Ptr<Zantra::Layer> soundLayer(new Zantra::Layer(3.0f));
    Core::Ptr<Zantra::Layer> cameraLayer(new Zantra::Layer(7.0f));
    Core::Ptr<Zantra::Camera> camera(new Zantra::Camera());
    cameraLayer->AddGameObject(camera.Get());
    camera->MakeActiveListener();
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\LongTone.ogg", c.mode);
    // Differs from the 10 that MakeSound passes, so the reference distance below can only come
    // from this call.
    sound->SetIntensity(42.0f);
    soundLayer->AddGameObject(sound.Get());
    soundLayer->Update(0.0f);
    sound->SetPosition(12.0f, -5.0f);
    ASSERT_TRUE(sound->Play(false));
    sound->PreUpdate(0.016f);

    const Source* source = sound->GetSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->IsRelative(), c.relative);
    EXPECT_EQ(source->GetReferenceDistance(), 42.0f);
    // Exact comparison is fine here: the coordinates are small whole numbers, which a float holds
    // exactly.
    EXPECT_EQ(source->GetPosition().x, c.expected.x);
    EXPECT_EQ(source->GetPosition().y, c.expected.y);
    EXPECT_EQ(source->GetPosition().z, c.expected.z);
    soundLayer->Unload();
    cameraLayer->Unload();
}

// The sound is at (12, -5) in each case. Unpositioned, it sits at the origin relative to the
// listener; in the listener's plane it keeps x and y but takes the camera layer's 7; at its object
// it takes its own layer's 3.
INSTANTIATE_TEST_SUITE_P(Modes, SoundPositioning,
                         ::testing::Values(PositionCase{"AtListener", Sound::NotPositioned, true, {0, 0, 0}},
                                           PositionCase{"ListenerPlane", Sound::ListenerPlane, false, {12, -5, 7}},
                                           PositionCase{"OwnLayer", Sound::AtObject, false, {12, -5, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundObject, AThousandSoundsDestroyedWhilePlayingLeaveNoSourceBehind)
{
    // OpenAL Soft gives 256 sources: a destroyed sound that kept its source would exhaust them.
    Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
    // Nearly four times the 256 sources, so if each sound kept its source, Play would fail about a
    // quarter of the way through and the message would name the sound.
    for (int i = 0; i < 1000; ++i) {
        // Looping, so that no sound reaches its end by itself and each is still playing when it is
        // destroyed.
        Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\Tone.wav", Sound::NotPositioned, true);
        layer->AddGameObject(sound.Get());
        ASSERT_TRUE(sound->Play(false)) << "sound " << i;
        sound->Destroy();
        // Drops the test's own reference, so that the layer's update lets go of the last one and
        // the sound's destruction has to return the source.
        sound = nullptr;
        layer->Update(0.016f);  // removes and releases it before any PreUpdate could give the source back
    }
    EXPECT_EQ(layer->GetGameObjectsCount(), 0u);
    EXPECT_EQ(engine->GetSourceCount(), baseline);
    layer->Unload();
}

TEST_F(SoundObject, MissingOrCorruptFilesLeaveASilentObject)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zan_music_corrupt";
    std::filesystem::create_directories(folder);
    const std::string truncatedWav = (folder / "Truncated.wav").string();
    std::ofstream(truncatedWav, std::ios::binary) << "RIFF\x24\x00\x00\x00WAVEfmt ";
    const std::string garbageOgg = (folder / "Garbage.ogg").string();
    // Begins with the four letters of a real Ogg page, so looking at those alone would not be
    // enough to turn the file down.
    std::ofstream(garbageOgg, std::ios::binary) << "OggS this is not a Vorbis stream at all";

    for (const Core::String& path : {ResourcePath("\\Resources\\Sounds\\Missing.wav"), Core::String(truncatedWav),
                                     Core::String(garbageOgg), Core::String()}) {
        SCOPED_TRACE(path.c_str());
        Core::Ptr<Sound> sound(new Sound(path, Sound::AtObject, 10.0f, true, 0.0f, false));
        EXPECT_EQ(sound->GetData(), nullptr);
        // A failed load leaves no name behind either, so an empty name goes together with missing
        // data.
        EXPECT_TRUE(sound->GetFileName().empty());
        // Play, PreUpdate and Stop are all called on a sound without data or source, and each has
        // to cope with that.
        EXPECT_FALSE(sound->Play(true));
        sound->PreUpdate(0.016f);
        sound->Stop();
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_EQ(engine->GetSourceCount(), baseline);
    }
    // The loop uses only EXPECT checks, which do not leave the test, so the folder is removed even
    // when one of them fails.
    std::filesystem::remove_all(folder);
}

TEST_F(SoundObject, CloneCopiesTheSettingsButDoesNotPlay)
{
    Core::Ptr<Sound> music = MakeSound("\\Resources\\Sounds\\Tone.wav", Sound::AtObject, true);
    music->SetName(Core::String("sound1"));
    music->SetPosition(0.0f, -500.0f);
    music->SetVolume(0.75f);
    // The original has to be playing, or the clone's missing source would prove nothing.
    ASSERT_TRUE(music->Play(false));

    Core::Ptr<Sound> clone(music->Clone());
    EXPECT_EQ(clone->GetData(), music->GetData());
    EXPECT_EQ(clone->GetName(), Core::String("sound1"));
    EXPECT_EQ(clone->GetPositionY(), -500.0f);
    EXPECT_EQ(clone->GetVolume(), 0.75f);
    EXPECT_TRUE(clone->GetLooping());
    EXPECT_EQ(clone->GetPositioningMode(), Sound::AtObject);
    EXPECT_EQ(clone->GetSource(), nullptr);
    EXPECT_EQ(clone->GetLayer(), nullptr);
}

TEST_F(SoundObject, SoundsOutlivingTheEnginesReleaseStaySilent)
{
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\LongTone.ogg");
    ASSERT_TRUE(sound->Play(false));
    // Frees the source and the data while the sound still refers to both. From here on it must
    // answer null and refuse to play instead of using what it remembers.
    engine->ReleaseAll();
    // Whatever the engine makes next may reuse the freed records' addresses.
    Core::Ptr<Sound> other = MakeSound("\\Resources\\Sounds\\LongTone.ogg");
    ASSERT_TRUE(other->Play(false));
    EXPECT_EQ(sound->GetSource(), nullptr);
    EXPECT_EQ(sound->GetData(), nullptr);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->Play(false));
    sound->PreUpdate(0.016f);
    sound = nullptr;
    EXPECT_TRUE(other->IsPlaying()) << "the old sound's release must not reach the new source";
}

// ---- Stored form ----

Core::Ptr<Sound> RoundTrip(Sound* sound)
{
    // Gives null when nothing could be read or when the object is not a Sound. The local pointer
    // keeps the object alive until the returned one holds it.
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(FrameworkTest::Stream(sound));
    return Core::Ptr<Sound>(dynamic_cast<Sound*>(read.Get()));
}

TEST_F(SoundObject, StoredSoundKeepsItsSettingsAndPlaysAgainFromTheStart)
{
    // Forced to load whole, as only whole data is shared; a streamed sound would come back with
    // data of its own and the pointer check below would fail.
    Core::Ptr<Sound> sound =
        MakeSound("\\Resources\\Sounds\\SoundEffects\\Blip.ogg", Sound::ListenerPlane, true, 0.0f, true);
    sound->SetVolume(0.5f);
    sound->SetPitch(1.25f);
    sound->SetIntensity(3.0f);
    ASSERT_TRUE(sound->Play(false));

    Core::Ptr<Sound> loaded = RoundTrip(sound.Get());
    ASSERT_NE(loaded.Get(), nullptr);
    // The subfolder below the sounds folder is kept, so the effect is found again.
    EXPECT_EQ(loaded->GetFileName(), sound->GetFileName());
    EXPECT_EQ(loaded->GetData(), sound->GetData()) << "whole sounds come from the cache";
    EXPECT_EQ(loaded->GetPositioningMode(), Sound::ListenerPlane);
    EXPECT_TRUE(loaded->GetLooping());
    EXPECT_TRUE(loaded->GetForceStatic());
    EXPECT_EQ(loaded->GetVolume(), 0.5f);
    EXPECT_EQ(loaded->GetPitch(), 1.25f);
    EXPECT_EQ(loaded->GetIntensity(), 3.0f);
    // Nobody calls Play on the loaded sound: that it was playing is part of the stored form, and
    // reading starts it.
    EXPECT_TRUE(loaded->IsPlaying());

    // No update follows, so the sound still has its source while it is stored. What counts for the
    // stored form is whether it plays, not whether it has a source.
    sound->Stop();
    Core::Ptr<Sound> silent = RoundTrip(sound.Get());
    ASSERT_NE(silent.Get(), nullptr);
    EXPECT_EQ(silent->GetSource(), nullptr);
}

TEST_F(SoundObject, StoredNameKeepsNoFolderAboveTheSoundsFolder)
{
    Core::Ptr<Sound> effect = MakeSound("\\Resources\\Sounds\\SoundEffects\\Blip.ogg");
    std::vector<std::uint8_t> bytes = FrameworkTest::Stream(effect.Get());
    // The text is replaced by itself, so this serves as a search: it succeeds only if the name is
    // stored in this form.
    EXPECT_TRUE(FrameworkTest::ReplaceStoredString(bytes, "SoundEffects\\Blip.ogg", "SoundEffects\\Blip.ogg"))
        << "stored from the sounds folder on";
    const std::string directory = PAL::GetExecutableDirectory();
    // The program's folder must not appear anywhere in the bytes, so stored data does not depend
    // on where the program is installed.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), directory.begin(), directory.end()), bytes.end());

    // A file outside the sounds folder keeps only its name, and a bare name loads from the sounds folder.
    Core::Ptr<Sound> music = MakeSound("\\Resources\\Music\\TrackA.ogg");
    bytes = FrameworkTest::Stream(music.Get());
    ASSERT_TRUE(FrameworkTest::ReplaceStoredString(bytes, "TrackA.ogg", "Tone.wav"));
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    // Only borrowed: the object lives as long as read does.
    auto* loaded = dynamic_cast<Sound*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    // The stored sound came from the music folder, yet the bare name is looked up in the sounds
    // folder, because the folder it came from was not stored.
    EXPECT_EQ(loaded->GetFileName(), ResourcePath("\\Resources\\Sounds\\Tone.wav"));
}

// A name is judged by its form and not by where it ends up: "SoundEffects/../Tone.wav" leads back
// to a file inside the sounds folder and is refused all the same, as is a doubled separator. The
// other cases climb out of the folder or give a full path.
TEST_F(SoundObject, StoredNamesThatLeaveTheSoundsFolderLoadNothing)
{
    const std::filesystem::path outside = std::filesystem::path(PAL::GetExecutableDirectory()) / "Outside.wav";
    // Overwrites what an earlier run may have left behind: a failed ASSERT in the loop leaves the
    // test before the file is removed.
    std::filesystem::copy_file(std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources/Sounds/Tone.wav",
                               outside, std::filesystem::copy_options::overwrite_existing);
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\Tone.wav");
    const std::vector<std::uint8_t> stored = FrameworkTest::Stream(sound.Get());
    // Each names a file that exists.
    for (const std::string& name : {std::string("..\\..\\Outside.wav"), std::string("..\\Music\\TrackA.ogg"),
                                    std::string("\\..\\..\\Outside.wav"), std::string(outside.string()),
                                    std::string("SoundEffects/../Tone.wav"), std::string("SoundEffects\\\\Blip.ogg")}) {
        SCOPED_TRACE(name);
        // A fresh copy for each case, since the replacement changes the bytes and the next case
        // has to find "Tone.wav" again.
        std::vector<std::uint8_t> bytes = stored;
        ASSERT_TRUE(FrameworkTest::ReplaceStoredString(bytes, "Tone.wav", name));
        Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
        auto* loaded = dynamic_cast<Sound*>(read.Get());
        ASSERT_NE(loaded, nullptr) << "the object itself stays readable";
        EXPECT_EQ(loaded->GetData(), nullptr);
        EXPECT_TRUE(loaded->GetFileName().empty());
        EXPECT_FALSE(loaded->Play(false));
    }
    std::filesystem::remove(outside);
}

TEST_F(SoundObject, CorruptStoredSoundsFailCleanly)
{
    Core::Ptr<Sound> sound = MakeSound("\\Resources\\Sounds\\LongTone.ogg", Sound::AtObject, true);
    ASSERT_TRUE(sound->Play(false));
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(sound.Get());
    sound->Stop();
    // Tries every length from nothing up to one byte short of the whole. The full length is left
    // out, as that one is valid.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(FrameworkTest::Unstream(prefix).Get(), nullptr) << "cut at " << cut;
    }
    // An unknown positioning mode: the int32 right after the stored name.
    std::vector<std::uint8_t> badMode = bytes;
    const std::string name = "LongTone.ogg";
    auto at = std::search(badMode.begin(), badMode.end(), name.begin(), name.end());
    ASSERT_NE(at, badMode.end());
    // The name has 12 characters, so at[12] is the first byte after it. Changing this one byte of
    // the int32 is enough to make the mode unknown.
    at[static_cast<std::ptrdiff_t>(name.size())] = 9;
    EXPECT_EQ(FrameworkTest::Unstream(badMode).Get(), nullptr);
    // Also shows that none of the failed reads kept a source, even where the data broke off near
    // its end. The original still has its own because no PreUpdate followed its Stop.
    EXPECT_EQ(engine->GetSourceCount(), baseline + 1) << "only the original's stopped source";
}

}  // namespace
