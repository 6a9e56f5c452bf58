// The music player on OpenAL Soft's null output: playlists, fades and cross-fades, repeat counts, repeat and
// shuffle with the engine's random generator, the level's player, the stored form and bad stored input.

#include "SoundObjectsSupport.h"
#include "StreamHelpers.h"

#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Playlist.h"
#include "platform/PAL_Random.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using FrameworkTest::ResourcePath;
using FrameworkTest::WaitFor;
using Zantra::JukeBox;
using Zantra::Playlist;

// Gives each test a new player and the full paths of five sound files. The player has no music
// until the test calls SetMusicFiles. Tests that count sources compare with the inherited
// baseline, so a result of baseline + 1 means that the current track's source is the one source
// the player still holds.
class Music : public FrameworkTest::SoundGameFixture {
protected:
    void SetUp() override
    {
        FrameworkTest::SoundGameFixture::SetUp();
        trackA = ResourcePath("\\Resources\\Music\\TrackA.ogg");
        trackB = ResourcePath("\\Resources\\Music\\TrackB.ogg");
        trackC = ResourcePath("\\Resources\\Music\\TrackC.wav");
        longTrack = ResourcePath("\\Resources\\Music\\LongTrack.ogg");
        longTone = ResourcePath("\\Resources\\Sounds\\LongTone.ogg");
        player = new JukeBox();
    }

    void TearDown() override
    {
        // The player is let go before the base fixture takes down the game and the sound engine
        // that its sources belong to.
        player = nullptr;
        FrameworkTest::SoundGameFixture::TearDown();
    }

    // Updates with a step of seconds until the current track changes, at most limit times; the new track.
    std::int32_t UpdateUntilTrackChanges(float seconds, int limit = 1)
    {
        // The track is compared after each update, so the loop ends on the first change. If the
        // limit runs out, the old track's index comes back, and a test expecting a new one fails
        // instead of hanging.
        const std::int32_t before = player->GetCurrentTrack();
        for (int i = 0; i < limit && player->GetCurrentTrack() == before; ++i)
            player->Update(seconds);
        return player->GetCurrentTrack();
    }

    Core::String trackA, trackB, trackC, longTrack, longTone;
    Core::Ptr<JukeBox> player;
};

TEST_F(Music, MusicFilesThatLoadMakeTheDefaultPlaylist)
{
    // The file begins with the Ogg signature, so it has to be rejected while its contents are read
    // and not by its first four bytes.
    const std::filesystem::path corrupt = std::filesystem::temp_directory_path() / "zan_music_corrupt_track.ogg";
    std::ofstream(corrupt, std::ios::binary) << "OggS and then nothing that decodes";
    // Of five entries the second does not exist and the fourth does not decode. The other three
    // keep their order and close up, so trackB moves from index 2 to index 1.
    player->SetMusicFiles(
        {trackA, ResourcePath("\\Resources\\Music\\Missing.ogg"), trackB, Core::String(corrupt.string()), trackC});
    std::filesystem::remove(corrupt);
    EXPECT_EQ(player->GetMusic().size(), 3u);
    ASSERT_NE(player->GetCurrentPlaylist(), nullptr);
    EXPECT_EQ(player->GetCurrentPlaylist()->GetName(), Core::String("Default"));
    const std::vector<Playlist::Track>& tracks = player->GetCurrentPlaylist()->GetTracks();
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].fileName, trackA);
    EXPECT_EQ(tracks[1].fileName, trackB);
    EXPECT_EQ(tracks[2].fileName, trackC);
    // Setting the music makes a playlist but picks no track: -1 stands for none until PlayTrack is
    // called.
    EXPECT_EQ(player->GetCurrentTrack(), -1);
    EXPECT_FALSE(player->IsSounding());
}

// A file listed over and over is loaded once, a track for each entry: a stored list naming one file thousands of times
// costs neither a stream for each entry nor a search of a list as long for each track.
TEST_F(Music, AFileListedOverAndOverIsLoadedOnce)
{
    // 2000 entries of trackA, then trackB and trackA again: 2002 tracks but two loaded files, in
    // the order in which each was first named. The late trackA checks that a repeat is also
    // recognised when another file came in between.
    std::vector<Core::String> paths(2000, trackA);
    paths.push_back(trackB);
    paths.push_back(trackA);
    player->SetMusicFiles(paths);
    ASSERT_EQ(player->GetMusic().size(), 2u);
    EXPECT_EQ(player->GetMusic()[0]->GetFileName(), trackA);
    EXPECT_EQ(player->GetMusic()[1]->GetFileName(), trackB);
    ASSERT_NE(player->GetCurrentPlaylist(), nullptr);
    const std::vector<Playlist::Track>& tracks = player->GetCurrentPlaylist()->GetTracks();
    ASSERT_EQ(tracks.size(), paths.size());
    EXPECT_EQ(tracks[2000].fileName, trackB);
    EXPECT_EQ(tracks[2001].fileName, trackA);
}

TEST_F(Music, PlayWithoutAnIndexStartsTheFirstTrackAndFadesItIn)
{
    player->SetMusicFiles({longTrack, trackA});
    player->SetFadeTime(2.0f);
    // An index of -1 leaves the choice to the player. Without shuffle it takes track 0.
    ASSERT_TRUE(player->PlayTrack(-1));
    EXPECT_EQ(player->GetCurrentTrack(), 0);
    EXPECT_TRUE(player->IsSounding());
    // PlayTrack leaves the volume at 0, and the updates raise it: 0.5 seconds of a 2-second fade
    // give 0.5 / 2 = 0.25.
    EXPECT_EQ(player->GetMusicVolume(), 0.0f);
    player->Update(0.5f);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.25f);
    player->Update(5.0f);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 1.0f) << "the fade stops at the volume";
}

TEST_F(Music, CrossFadeStartsTheNextTrackWhenTheFadeTimeIsLeft)
{
    player->SetMusicFiles({longTone, longTrack});
    player->SetFadeTime(2.0f);
    ASSERT_TRUE(player->PlayTrack(0));
    // The length is read from the loaded data, so the steps below are worked out from it and the
    // test does not depend on the exact length of the file.
    const double duration = player->GetCurrentSource()->GetData()->GetDuration();
    ASSERT_GT(duration, 4.0);
    SoundEngine::Source* first = player->GetCurrentSource();
    // Played time comes from the updates: stop one second before the cross-fade.
    player->Update(static_cast<float>(duration) - 3.0f);
    EXPECT_EQ(player->GetCurrentTrack(), 0);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 1.0f);

    player->Update(1.0f);  // two seconds left: the next track fades in as this one fades out
    // The time left equals the fade time, so the change happens within this update. The same
    // one-second step already counts for both fades: half of 2 seconds, so the old track is down
    // to 0.5 and the new one up to 0.5.
    EXPECT_EQ(player->GetCurrentTrack(), 1);
    EXPECT_EQ(player->GetFadingSource(), first);
    EXPECT_FLOAT_EQ(first->GetGain(), 0.5f);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.5f);
    player->Update(1.0f);
    EXPECT_EQ(player->GetFadingSource(), nullptr) << "faded out to 0 and given back";
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 1.0f);
    // The faded-out source went back to the engine, which leaves the second track's.
    EXPECT_EQ(engine->GetSourceCount(), baseline + 1);
}

TEST_F(Music, WithNoFadeTimeTheNextTrackStartsWhenThisEndsAtFullVolume)
{
    player->SetMusicFiles({trackA, trackB});
    ASSERT_TRUE(player->PlayTrack(0));
    // Even a step of 0 brings the track to full volume when there is no fade time to spread it
    // over.
    player->Update(0.0f);
    EXPECT_EQ(player->GetMusicVolume(), 1.0f);
    // Each step here is 0 seconds, so no played time adds up. The change has to come from the
    // source itself reaching its end, which takes real time, hence the waiting.
    ASSERT_TRUE(WaitFor([&] {
        player->Update(0.0f);
        return player->GetCurrentTrack() == 1;
    }));
    EXPECT_EQ(player->GetMusicVolume(), 1.0f);
    EXPECT_EQ(player->GetFadingSource(), nullptr);
    EXPECT_EQ(engine->GetSourceCount(), baseline + 1);
}

TEST_F(Music, StoppingWithNoFadeTimeReleasesAtOnceWithoutNaN)
{
    // Stopped in the frame it started, the track's gain is still 0: a fade of 0/0 seconds.
    player->SetMusicFiles({longTrack});
    ASSERT_TRUE(player->PlayTrack(0));
    // No update has run since PlayTrack, so there is nothing to fade: the source must be back with
    // the engine before StopMusic returns.
    player->StopMusic();
    EXPECT_EQ(player->GetFadingSource(), nullptr);
    EXPECT_EQ(engine->GetSourceCount(), baseline);
    // Later updates, one with a step of 0 among them, must neither bring the source back nor
    // divide by the fade time of 0.
    for (float dt : {0.0f, 0.016f, 1.0f})
        player->Update(dt);
    EXPECT_EQ(engine->GetSourceCount(), baseline);
    EXPECT_FALSE(std::isnan(player->GetMusicVolume()));

    // A cross-fade with no time left behaves the same.
    player->SetMusicFiles({longTone, longTrack});
    ASSERT_TRUE(player->PlayTrack(0));
    // One step far past the end of the first track. The next track starts, and the old source is
    // released in the same update and not kept for fading.
    player->Update(100.0f);
    EXPECT_EQ(player->GetCurrentTrack(), 1);
    EXPECT_EQ(player->GetFadingSource(), nullptr);
    EXPECT_FALSE(std::isnan(player->GetMusicVolume()));
}

TEST_F(Music, TrackWithRepeatCountTwoPlaysThreeTimesOnOneSource)
{
    player->SetMusicFiles({trackA, trackB});
    Playlist* looped = player->AddPlaylist(Core::String("Looped"));
    // The count is of repeats after the first play, so 2 means three plays, with the repeat
    // counter at 0, 1 and 2.
    ASSERT_TRUE(looped->AddTrack(trackA, 2));
    ASSERT_TRUE(looped->AddTrack(trackB, 0));
    EXPECT_FALSE(looped->AddTrack(trackC, 0)) << "not among the player's music";
    ASSERT_TRUE(player->SetCurrentPlaylist(Core::String("Looped")));
    ASSERT_TRUE(player->PlayTrack(0));
    // Remembered to show that the repeats go on with this very source. A new source for each play
    // would be a different pointer.
    SoundEngine::Source* source = player->GetCurrentSource();
    // A set, since the loop sees each counter value many times over while a play lasts.
    std::set<std::int32_t> counters;
    ASSERT_TRUE(WaitFor([&] {
        player->Update(0.0f);
        if (player->GetCurrentTrack() == 0) {
            // Read only while track 0 is current, so the counter of the next track does not get
            // in.
            counters.insert(player->GetRepeatCounter());
            EXPECT_EQ(player->GetCurrentSource(), source) << "no cross-fade between its plays";
        }
        return player->GetCurrentTrack() == 1;
    }));
    EXPECT_EQ(counters, (std::set<std::int32_t>{0, 1, 2}));
}

TEST_F(Music, WithoutRepeatThePlaylistRunsOutAndWithRepeatItWraps)
{
    // A fade time longer than the tracks starts each next track at the first update.
    player->SetMusicFiles({trackA, trackB, trackC});
    player->SetFadeTime(10.0f);
    ASSERT_TRUE(player->PlayTrack(0));
    // The default limit allows one update, so this also checks that the change comes at the first
    // one and not some updates later.
    EXPECT_EQ(UpdateUntilTrackChanges(0.01f), 1);
    EXPECT_EQ(UpdateUntilTrackChanges(0.01f), 2);
    // There is no track after the last one and repeat is off: the source goes away, but the player
    // still counts as playing, unlike after StopMusic.
    player->Update(0.01f);
    EXPECT_EQ(player->GetCurrentSource(), nullptr);
    EXPECT_TRUE(player->IsPlaying()) << "ran out, not stopped";

    player->SetRepeat(true);
    // Starting at index 1 takes the order past the end and back to the start: 1, 2, 0, 1.
    ASSERT_TRUE(player->PlayTrack(1));
    EXPECT_EQ(UpdateUntilTrackChanges(0.01f), 2);
    EXPECT_EQ(UpdateUntilTrackChanges(0.01f), 0);
    EXPECT_EQ(UpdateUntilTrackChanges(0.01f), 1);
}

TEST_F(Music, ShuffleDrawsFromTheEnginesGeneratorAndPlaysEveryTrackOncePerRound)
{
    player->SetMusicFiles({trackA, trackB, trackC, longTrack});
    player->SetShuffle(true);
    player->SetRepeat(true);
    // Longer than any of the tracks, so a cross-fade is due at each update and twelve picks need
    // no real playing time.
    player->SetFadeTime(100.0f);
    constexpr std::uint32_t Seed = 1234;
    // A fixed seed makes the order repeatable and lets the end of the test draw the same first
    // number again.
    PAL::SeedRandom(Seed);
    ASSERT_TRUE(player->PlayTrack(-1));
    std::vector<std::int32_t> order{player->GetCurrentTrack()};
    // Eleven picks after the first make twelve, three rounds of four tracks. With its limit of 1
    // each call makes exactly one update, so a round that opened with the track just played would
    // still give one entry.
    for (int i = 1; i < 12; ++i)
        order.push_back(UpdateUntilTrackChanges(0.01f));
    for (int round = 0; round < 3; ++round) {
        // Rounds are entries 0 to 3, 4 to 7 and 8 to 11. A set drops repeats, so a size of 4 means
        // that each of the four tracks came up once.
        const std::set<std::int32_t> played(order.begin() + round * 4, order.begin() + round * 4 + 4);
        EXPECT_EQ(played.size(), 4u) << "round " << round;
    }
    // The first pick is the generator's first draw.
    PAL::SeedRandom(Seed);
    // Seeding again puts the generator back where it was before PlayTrack. The match also shows
    // that nothing was drawn before the first pick.
    EXPECT_EQ(order[0], PAL::Random() % 4);
}

TEST_F(Music, NextAndPreviousStopAtTheEndsOfThePlaylist)
{
    player->SetMusicFiles({trackA, trackB, trackC});
    ASSERT_TRUE(player->PlayTrack(2));
    SoundEngine::Source* last = player->GetCurrentSource();
    // Already at the last track with repeat off: the call must not even restart it, which the
    // unchanged source pointer shows. PreviousTrack on track 0 below is the same case at the other
    // end.
    player->NextTrack();
    EXPECT_EQ(player->GetCurrentTrack(), 2);
    EXPECT_EQ(player->GetCurrentSource(), last);
    player->PreviousTrack();
    EXPECT_EQ(player->GetCurrentTrack(), 1);
    player->PreviousTrack();
    SoundEngine::Source* first = player->GetCurrentSource();
    player->PreviousTrack();
    EXPECT_EQ(player->GetCurrentTrack(), 0);
    EXPECT_EQ(player->GetCurrentSource(), first);
}

TEST_F(Music, UnknownPlaylistChangesNothingAndAKnownOneStopsTheMusic)
{
    player->SetMusicFiles({trackA, trackB});
    player->AddPlaylist(Core::String("Other"));
    ASSERT_TRUE(player->PlayTrack(1));
    // The name is looked up before anything is stopped, so a wrong name leaves track 1 sounding.
    EXPECT_FALSE(player->SetCurrentPlaylist(Core::String("Nope")));
    EXPECT_EQ(player->GetCurrentTrack(), 1);
    EXPECT_TRUE(player->IsSounding());
    EXPECT_TRUE(player->SetCurrentPlaylist(Core::String("Other")));
    // Indices belong to a playlist, so changing to another one also drops the current track.
    EXPECT_EQ(player->GetCurrentTrack(), -1);
    EXPECT_FALSE(player->IsSounding());
    EXPECT_FALSE(player->PlayTrack(0)) << "an empty playlist plays nothing";
}

TEST_F(Music, ThePlayerOutlivingTheEnginesReleaseStaysSilent)
{
    player->SetMusicFiles({longTrack});
    ASSERT_TRUE(player->PlayTrack(0));
    // The engine takes back its sources and sound data while the player still had both in use. The
    // next update must notice this and not go on with the released source.
    engine->ReleaseAll();
    player->Update(0.016f);
    EXPECT_EQ(player->GetCurrentSource(), nullptr);
    EXPECT_TRUE(player->GetMusic().empty());
    // With its music gone the player refuses to start a track, and the count below stays at 0.
    EXPECT_FALSE(player->PlayTrack(0));
    EXPECT_EQ(engine->GetSourceCount(), 0u);
}

// ---- The level's player ----

TEST_F(Music, TheLevelUpdatesItsPlayerAndStopsItWhenUnloaded)
{
    Core::Ptr<Zantra::Level> level(new Zantra::Level());
    level->SetJukeBox(player.Get());
    player->SetMusicFiles({longTrack});
    player->SetFadeTime(1.0f);
    ASSERT_TRUE(player->PlayTrack(0));
    // The level passes its own step on to the player: 0.5 of a 1-second fade gives a volume of
    // 0.5.
    level->UpdateLayers(0.5f);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.5f);
    // Unloading stops the player as StopMusic does, with the fade time in force. As the volume is
    // 0.5 and not 0, the source stays on as the fading one.
    level->Unload();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetCurrentTrack(), -1);
    EXPECT_NE(player->GetFadingSource(), nullptr) << "the track fades out";
}

TEST_F(Music, StoredLevelKeepsItsPlayer)
{
    Core::Ptr<Zantra::Level> level(new Zantra::Level());
    level->SetJukeBox(player.Get());
    player->SetMusicFiles({trackA, trackB});
    // The player is stored as part of the level, so reading the level alone has to bring back the
    // player and both of its files.
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(FrameworkTest::Stream(level.Get()));
    auto* loaded = dynamic_cast<Zantra::Level*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetJukeBox(), nullptr);
    EXPECT_EQ(loaded->GetJukeBox()->GetMusic().size(), 2u);
}

// ---- Stored form ----

Core::Ptr<JukeBox> RoundTrip(const std::vector<std::uint8_t>& bytes)
{
    // The object is held by read until the returned pointer has taken its own hold. A failed read,
    // or an object of another type, gives a null result, which the tests on damaged input rely on.
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    return Core::Ptr<JukeBox>(dynamic_cast<JukeBox*>(read.Get()));
}

TEST_F(Music, StoredPlayerKeepsPlaylistsAndRestartsTheTrackThatPlayed)
{
    player->SetMusicFiles({trackA, trackB, longTrack});
    Playlist* looped = player->AddPlaylist(Core::String("Looped"));
    ASSERT_TRUE(looped->AddTrack(longTrack, 3));
    // A negative repeat count is accepted here but comes back as 0 after the round trip, as
    // checked below.
    ASSERT_TRUE(looped->AddTrack(trackA, -2));
    ASSERT_TRUE(player->SetCurrentPlaylist(Core::String("Looped")));
    player->SetRepeat(true);
    player->SetFadeTime(1.5f);
    ASSERT_TRUE(player->PlayTrack(0));
    // Stored while track 0 plays, so the bytes carry the current track as well as the settings.
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(player.Get());

    Core::Ptr<JukeBox> loaded = RoundTrip(bytes);
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(loaded->GetMusic().size(), 3u);
    // A fresh "Default" first, then the stored playlists.
    ASSERT_EQ(loaded->GetPlaylistCount(), 3u);
    EXPECT_EQ(loaded->GetPlaylist(0)->GetName(), Core::String("Default"));
    EXPECT_EQ(loaded->GetPlaylist(1)->GetName(), Core::String("Default"));
    // The current playlist is matched by its place, not by name: two lists called "Default" stand
    // before it.
    EXPECT_EQ(loaded->GetCurrentPlaylist(), loaded->GetPlaylist(2));
    const std::vector<Playlist::Track>& tracks = loaded->GetPlaylist(2)->GetTracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].repeatCount, 3);
    EXPECT_EQ(tracks[1].repeatCount, 0);
    // The owner must be the loaded player. A link to the player that was stored would let the two
    // share state.
    EXPECT_EQ(loaded->GetPlaylist(2)->GetOwner(), loaded.Get());
    EXPECT_TRUE(loaded->GetRepeat());
    EXPECT_EQ(loaded->GetFadeTime(), 1.5f);
    EXPECT_EQ(loaded->GetCurrentTrack(), 0);
    EXPECT_TRUE(loaded->IsSounding()) << "the track that played starts again";

    // The same player stored again after a stop: no track is current, so the loaded one has
    // nothing to restart.
    player->StopMusic();
    Core::Ptr<JukeBox> silent = RoundTrip(FrameworkTest::Stream(player.Get()));
    ASSERT_NE(silent.Get(), nullptr);
    EXPECT_FALSE(silent->IsSounding());
    EXPECT_EQ(silent->GetCurrentTrack(), -1);
}

TEST_F(Music, StoredMusicPathsStayInsideTheResourcesFolder)
{
    player->SetMusicFiles({trackA, trackB});
    const std::vector<std::uint8_t> stored = FrameworkTest::Stream(player.Get());
    std::vector<std::uint8_t> probe = stored;
    // Tried on a copy first: if the path were stored in some other form, the replacements below
    // would find nothing to replace.
    ASSERT_TRUE(FrameworkTest::ReplaceStoredString(probe, "\\Resources\\Music\\TrackA.ogg", "x"))
        << "stored from \\Resources on";
    // Each names a file that exists, by a way out of the resources folder or from outside it.
    for (const std::string& path :
         {std::string("\\Resources\\..\\Resources\\Music\\TrackA.ogg"),
          std::string("\\Music\\..\\Resources\\Music\\TrackA.ogg"), std::string("Resources\\Music\\TrackA.ogg"),
          std::string("\\Resources/Music/TrackA.ogg"), std::string(trackA.c_str()), std::string()}) {
        SCOPED_TRACE(path);
        // Each case starts from the untouched bytes, so one bad path is tested at a time.
        std::vector<std::uint8_t> bytes = stored;
        ASSERT_TRUE(FrameworkTest::ReplaceStoredString(bytes, "\\Resources\\Music\\TrackA.ogg", path));
        Core::Ptr<JukeBox> loaded = RoundTrip(bytes);
        ASSERT_NE(loaded.Get(), nullptr);
        // A refused path costs its own file and not the whole player: the stream still reads, and
        // trackB is the music that is left.
        ASSERT_EQ(loaded->GetMusic().size(), 1u);
        EXPECT_EQ(loaded->GetMusic()[0]->GetFileName(), trackB);
    }
}

TEST_F(Music, CorruptStoredPlayersFailCleanly)
{
    player->SetMusicFiles({trackA, trackB});
    player->AddPlaylist(Core::String("Second"))->AddTrack(trackB, 1);
    player->SetFadeTime(0.5f);
    ASSERT_TRUE(player->PlayTrack(1));
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(player.Get());
    // The player gives up its own source, so the count at the end shows what the failed reads left
    // behind.
    player->StopMusic();
    // Tries each shorter length, from no bytes to all but the last. No cut may give a half-filled
    // player, so even the final byte is needed.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(RoundTrip(prefix).Get(), nullptr) << "cut at " << cut;
    }
    // A NaN fade time (the float after the three flags near the end).
    std::vector<std::uint8_t> nan = bytes;
    // Counted from the end: one last byte, before it five fields of 4 bytes, and the fade time is
    // the second of these. For a stream of 500 bytes that is 500 - 1 - 20 + 4 = 483.
    const std::size_t fadeTimeAt = nan.size() - 1 - 5 * 4 + 4;
    const float quietNaN = std::nanf("");
    // Copied as bytes, since the offset need not be a multiple of 4 as a float pointer would
    // require.
    std::memcpy(nan.data() + fadeTimeAt, &quietNaN, 4);
    EXPECT_EQ(RoundTrip(nan).Get(), nullptr);
    // The stored player had a track playing, so a read that started it before failing would show
    // here as an extra source.
    EXPECT_EQ(engine->GetSourceCount(), baseline);
}

TEST_F(Music, PlaylistReadOutsideItsPlayerKeepsNoOwner)
{
    player->SetMusicFiles({trackA});
    // A second hold on the player's own playlist, so that it can be stored by itself without the
    // player around it.
    Core::Ptr<Playlist> list(player->GetPlaylist(0));
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(FrameworkTest::Stream(list.Get()));
    auto* loaded = dynamic_cast<Playlist*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    // The stored list had an owner and one track. Read alone it keeps its name but has neither, as
    // there is no player whose music the track could belong to.
    EXPECT_EQ(loaded->GetOwner(), nullptr);
    EXPECT_EQ(loaded->GetTrackCount(), 0);
    EXPECT_EQ(loaded->GetName(), Core::String("Default"));
}

}  // namespace
