#pragma once
// A level's music player. It keeps the music files it was given, plays the tracks of its current playlist in
// order or shuffled (with the engine's own random generator), repeats a track as often as the track asks,
// wraps to the first track when repeat is on, and cross-fades over the fade time: the next track fades in
// while the last one fades out over what is left of it. Sources come from the sound engine of its record of the
// engines (Zantra_Engines.h); the player holds at most two, the current track and the one fading out.
//
// The player keeps engine handles to its music, track data and sources and has the engine resolve them at each
// use, so after the engine's ReleaseAll it finds nothing of them and stays silent.
//
// Stored form: int32 n + n music paths from "\resources" or "\Resources" on; int32 m + m playlist references;
// current playlist reference; int32 current track, repeat counter; uint8 playing, repeat, shuffle; floats
// volume, fade time, fade-in rate, fade-out rate, elapsed; uint8 sounding (the current track plays). A loaded
// player that was sounding starts its current track again from the beginning.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_Engines.h"
#include "sound/Sound_Engine.h"

#include <cstdint>
#include <vector>

struct lua_State;

namespace Zantra {

class Playlist;

class JukeBox : public Core::Object {
public:
    // Music files with at least this many bytes of decoded samples are streamed.
    static constexpr std::uint32_t StreamThresholdBytes = 262144;
    static constexpr const char* DefaultPlaylistName = "Default";

    JukeBox();
    ~JukeBox() override;
    JukeBox(const JukeBox&) = delete;
    JukeBox& operator=(const JukeBox&) = delete;

    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Pushes a weak handle with the "JukeBox" metatable.
    int PushToLua(lua_State* state) override;

    // Loads each file not loaded yet (those that fail are left out), makes a fresh "Default" playlist of the list's
    // files in its order, a track for each entry, the current one, and resets the playing state and settings.
    void SetMusicFiles(const std::vector<Core::String>& paths);
    // A new playlist of this player; it becomes current when there is none.
    Playlist* AddPlaylist(const Core::String& name);
    [[nodiscard]] Playlist* FindPlaylist(const Core::String& name) const;
    // Stops the music and makes the named playlist current with every track unplayed; false, changing
    // nothing, when no playlist has that name.
    bool SetCurrentPlaylist(const Core::String& name);
    // The first music of exactly that file name that the engine still holds; empty when there is none.
    [[nodiscard]] SoundEngine::DataHandle FindMusic(const Core::String& fileName) const;

    // Plays a track of the current playlist from its beginning; an index outside the playlist picks the first
    // track, or with shuffle a random one not yet played. False when nothing could be played.
    bool PlayTrack(std::int32_t index);
    // The current track fades out over the fade time (at once with a fade time of 0) and nothing plays.
    void StopMusic();
    // Moves the current track's gain to volume over the given seconds (at once for 0 or less).
    void StartFade(float volume, float seconds);
    void NextTrack();
    void PreviousTrack();
    void PauseMusic();
    void RewindMusic();
    // Once per frame: advances fades, repeats and the playlist.
    void Update(float seconds);

    // True while the current track's source is playing.
    [[nodiscard]] bool IsSounding() const;
    // The current track's gain; 0 without one.
    [[nodiscard]] float GetMusicVolume() const;
    void SetRepeat(bool value) { repeat = value; }
    [[nodiscard]] bool GetRepeat() const { return repeat; }
    void SetShuffle(bool value) { shuffle = value; }
    [[nodiscard]] bool GetShuffle() const { return shuffle; }
    // A negative fade time is stored as 0.
    void SetFadeTime(float seconds);
    [[nodiscard]] float GetFadeTime() const { return fadeTime; }
    [[nodiscard]] std::int32_t GetCurrentTrack() const { return currentTrack; }
    [[nodiscard]] std::int32_t GetRepeatCounter() const { return repeatCounter; }
    [[nodiscard]] bool IsPlaying() const { return playing; }
    [[nodiscard]] float GetVolume() const { return volume; }
    [[nodiscard]] Playlist* GetCurrentPlaylist() const { return currentPlaylist; }
    [[nodiscard]] std::size_t GetPlaylistCount() const { return playlists.size(); }
    [[nodiscard]] Playlist* GetPlaylist(std::size_t index) const;
    // The music, in the order given, that the engine still holds.
    [[nodiscard]] std::vector<SoundEngine::SoundData*> GetMusic() const;
    // Null once given back, or released by the engine.
    [[nodiscard]] SoundEngine::Source* GetCurrentSource() const;
    [[nodiscard]] SoundEngine::Source* GetFadingSource() const;

    // True only while Load reads this player's playlists: the playlists read then may name it their owner.
    [[nodiscard]] bool IsReadingPlaylists() const { return readingPlaylists; }

    // The running game's record when the player was made; its level's once a level takes it. Null changes
    // nothing.
    void SetEngines(Engines* record);

private:
    [[nodiscard]] SoundEngine* Engine() const { return engines->sound; }
    // Moves the current source to fading, giving back any source that fades already; it fades out over
    // seconds, or goes at once when there is no time or nothing audible left to fade.
    void FadeOutCurrent(SoundEngine* engine, float seconds);
    void ReleaseFading(SoundEngine* engine);
    // Picks and starts the track after the current one; false when the playlist has run out.
    void Advance(SoundEngine* engine);
    [[nodiscard]] std::int32_t DrawUnplayedTrack() const;
    void UpdateGains(SoundEngine* engine, float seconds);
    // Starts the source of the track at index at gain 0 and fades it in; false when it cannot play.
    bool StartTrackSource(SoundEngine* engine, std::int32_t index);

    Core::Ptr<Engines> engines;  // never null
    std::vector<SoundEngine::DataHandle> music;
    std::vector<Core::Ptr<Playlist>> playlists;
    Playlist* currentPlaylist = nullptr;  // one of playlists, or null
    std::int32_t currentTrack = -1;
    std::int32_t repeatCounter = 0;
    SoundEngine::SourceHandle currentSource;
    SoundEngine::SourceHandle fadingSource;
    bool playing = false;
    bool repeat = false;
    bool shuffle = false;
    bool readingPlaylists = false;
    float volume = 1.0f;
    float fadeTime = 0.0f;     // seconds
    float fadeInRate = 0.0f;   // gain per second; 0 sets the volume at once
    float fadeOutRate = 0.0f;  // gain per second, negative while fading
    float elapsed = 0.0f;      // seconds the current track has played since it (re)started
};

}  // namespace Zantra
