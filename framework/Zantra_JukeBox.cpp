/*
 * Plays the tracks of a playlist one after another and cross-fades between them with two source
 * handles, one for the current track and one for the track fading out. FadeOutCurrent moves a
 * source from the first slot to the second, and StartTrackSource fills the first again. Update has
 * to be called regularly with the seconds passed: it counts play time, handles repeats and track
 * ends, and moves both gains. Handles are resolved again in each call, because the engine can
 * release what they name.
 */
#include "framework/Zantra_JukeBox.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "framework/Zantra_Playlist.h"
#include "framework/Zantra_SoundPaths.h"
#include "platform/PAL_Random.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Zantra {

CORE_REGISTER_CLASS(JukeBox, "Zantra::JukeBox");

namespace {

bool SamePlayback(const SoundEngine::Source* a, const SoundEngine::Source* b)
{
    return a != nullptr && b != nullptr && a->GetData() == b->GetData();
}

// The source plays the track's data; false when the engine holds either no longer.
bool SourcePlaysData(const SoundEngine* engine, const SoundEngine::SourceHandle& source,
                     const SoundEngine::DataHandle& data)
{
    const SoundEngine::Source* held = engine->Resolve(source);
    return held != nullptr && held->GetData() == engine->Resolve(data);
}

bool ReadFlag(Core::File& file)
{
    std::uint8_t value = 0;
    file.ReadUInt8(value);
    return value == 1;
}

}  // namespace

JukeBox::JukeBox() : engines(Engines::OfRunningGame())
{}

JukeBox::~JukeBox()
{
    // The sources are given back here too: a player dropped without StopMusic would keep them until the
    // engine's next ReleaseAll, and OpenAL has few.
    if (SoundEngine* engine = Engine()) {
        ReleaseFading(engine);
        (void)engine->ReleaseSource(engine->Resolve(currentSource));
    }
    // A playlist that something else still holds outlives this player, so its back pointer is
    // cleared. The owner test leaves alone a playlist that names another player.
    for (const Core::Ptr<Playlist>& playlist : playlists) {
        if (playlist->owner == this)
            playlist->owner = nullptr;
    }
}

const char* JukeBox::GetTypeName() const
{
    return "Zantra::JukeBox";
}

std::size_t JukeBox::GetSize() const
{
    return sizeof(JukeBox);
}

void JukeBox::SetEngines(Engines* record)
{
    if (record != nullptr)
        engines = record;
}

// Null when there is no engine or the engine has released the source, so test the result each time
// and do not store it.
SoundEngine::Source* JukeBox::GetCurrentSource() const
{
    const SoundEngine* engine = Engine();
    return engine != nullptr ? engine->Resolve(currentSource) : nullptr;
}

SoundEngine::Source* JukeBox::GetFadingSource() const
{
    const SoundEngine* engine = Engine();
    return engine != nullptr ? engine->Resolve(fadingSource) : nullptr;
}

Playlist* JukeBox::GetPlaylist(std::size_t index) const
{
    return index < playlists.size() ? playlists[index].Get() : nullptr;
}

std::vector<SoundEngine::SoundData*> JukeBox::GetMusic() const
{
    std::vector<SoundEngine::SoundData*> held;
    const SoundEngine* engine = Engine();
    if (engine == nullptr)
        return held;
    for (const SoundEngine::DataHandle& handle : music) {
        if (SoundEngine::SoundData* data = engine->Resolve(handle))
            held.push_back(data);
    }
    return held;
}

// Handles the engine has dropped are skipped, so a file whose data was released counts as not
// found and SetMusicFiles loads it again.
SoundEngine::DataHandle JukeBox::FindMusic(const Core::String& fileName) const
{
    const SoundEngine* engine = Engine();
    if (engine == nullptr)
        return {};
    for (const SoundEngine::DataHandle& handle : music) {
        const SoundEngine::SoundData* data = engine->Resolve(handle);
        if (data != nullptr && data->GetFileName() == fileName)
            return handle;
    }
    return {};
}

void JukeBox::SetMusicFiles(const std::vector<Core::String>& paths)
{
    SoundEngine* engine = Engine();
    if (engine != nullptr) {
        ReleaseFading(engine);
        (void)engine->ReleaseSource(engine->Resolve(currentSource));
        // A file listed again is loaded once, its tracks sharing it: the list holds each file of the music folder
        // once, so a stored list naming one file over and over costs neither a stream per entry nor a search of a
        // list as long as the stored one for each track.
        for (const Core::String& path : paths) {
            if (!FindMusic(path).IsEmpty())
                continue;
            if (SoundEngine::SoundData* data = engine->LoadSound(path, StreamThresholdBytes))
                music.push_back(engine->HandleOf(data));
        }
    }
    currentSource = {};
    // Cleared first because AddPlaylist makes a new list current only when there is none; this way
    // the default list becomes the current one.
    currentPlaylist = nullptr;
    currentTrack = -1;
    repeatCounter = 0;
    Playlist* defaultList = AddPlaylist(Core::String(DefaultPlaylistName));
    for (const Core::String& path : paths)
        (void)defaultList->AddTrack(path, 0);
    volume = 1.0f;
    fadeTime = 0.0f;
    fadeInRate = 0.0f;
    elapsed = 0.0f;
    playing = false;
    repeat = false;
    shuffle = false;
}

Playlist* JukeBox::AddPlaylist(const Core::String& name)
{
    Core::Ptr<Playlist> playlist(new Playlist(name, this));
    playlists.push_back(playlist);
    if (currentPlaylist == nullptr)
        currentPlaylist = playlist.Get();
    return playlist.Get();
}

Playlist* JukeBox::FindPlaylist(const Core::String& name) const
{
    for (const Core::Ptr<Playlist>& playlist : playlists) {
        if (playlist->GetName() == name)
            return playlist.Get();
    }
    return nullptr;
}

bool JukeBox::SetCurrentPlaylist(const Core::String& name)
{
    // The name is looked up before anything stops, so an unknown name leaves the music playing.
    // The new list does not start by itself: with currentTrack at -1, NextTrack would start its
    // first track.
    Playlist* found = FindPlaylist(name);
    if (found == nullptr)
        return false;
    StopMusic();
    currentTrack = -1;
    repeatCounter = 0;
    if (currentPlaylist != nullptr)
        currentPlaylist->ResetPlayed();
    currentPlaylist = found;
    return true;
}

void JukeBox::SetFadeTime(float seconds)
{
    // Negative, NaN and infinite times become 0, which means a hard cut. The fade rates are
    // divided by this value, so it has to stay finite.
    fadeTime = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}

bool JukeBox::IsSounding() const
{
    const SoundEngine* engine = Engine();
    return engine != nullptr && engine->IsPlaying(engine->Resolve(currentSource));
}

// The gain at this moment, not the target: halfway through a fade-in from 0 to 1.0 this gives 0.5.
float JukeBox::GetMusicVolume() const
{
    const SoundEngine::Source* current = GetCurrentSource();
    return current != nullptr ? current->GetGain() : 0.0f;
}

void JukeBox::ReleaseFading(SoundEngine* engine)
{
    (void)engine->ReleaseSource(engine->Resolve(fadingSource));
    fadingSource = {};
    fadeOutRate = 0.0f;
}

void JukeBox::FadeOutCurrent(SoundEngine* engine, float seconds)
{
    // There is one fading slot, so a source still in it is cut off before the current one takes
    // its place. The current slot is then empty for the next track.
    ReleaseFading(engine);
    fadingSource = currentSource;
    currentSource = {};
    const SoundEngine::Source* fading = engine->Resolve(fadingSource);
    if (fading == nullptr) {
        fadingSource = {};
        return;
    }
    // A fade of no time, or of a silent track, would divide by 0 (a NaN rate never releases the source).
    const float gain = fading->GetGain();
    // A gain of 0.8 over 2 seconds gives a rate of -0.4 per second, which UpdateGains applies
    // until the gain reaches 0.
    if (seconds > 0.0f && gain > 0.0f)
        fadeOutRate = -gain / seconds;
    else
        ReleaseFading(engine);
}

void JukeBox::StartFade(float value, float seconds)
{
    const SoundEngine::Source* current = GetCurrentSource();
    if (current == nullptr)
        return;
    volume = value;
    // A rate of 0 means no fade, and UpdateGains then sets the volume at once. Otherwise the rate
    // starts from the present gain: from 0 to 1.0 in 4 seconds is 0.25 per second, and a lower
    // target gives a negative rate.
    fadeInRate = seconds > 0.0f ? (value - current->GetGain()) / seconds : 0.0f;
}

std::int32_t JukeBox::DrawUnplayedTrack() const
{
    // Callers make sure that a track is unplayed, so the draw ends.
    const std::vector<Playlist::Track>& tracks = currentPlaylist->GetTracks();
    const std::int32_t count = static_cast<std::int32_t>(tracks.size());
    std::int32_t index = 0;
    do {
        index = PAL::Random() % count;
    } while (tracks[static_cast<std::size_t>(index)].played);
    return index;
}

bool JukeBox::StartTrackSource(SoundEngine* engine, std::int32_t index)
{
    const Playlist::Track& track = currentPlaylist->GetTracks()[static_cast<std::size_t>(index)];
    SoundEngine::Source* source = engine->CreateSource(engine->Resolve(track.data), true, false);
    if (source == nullptr || !engine->Play(source)) {
        (void)engine->ReleaseSource(source);
        return false;
    }
    // The handle has to be stored before StartFade, which looks the source up through it. The gain
    // goes to 0 first as well, because StartFade measures its rate from the gain it finds.
    currentSource = engine->HandleOf(source);
    (void)source->SetGain(0.0f);
    StartFade(volume, fadeTime);
    elapsed = 0.0f;
    currentTrack = index;
    return true;
}

bool JukeBox::PlayTrack(std::int32_t index)
{
    SoundEngine* engine = Engine();
    if (engine == nullptr || currentPlaylist == nullptr || currentPlaylist->GetTrackCount() == 0)
        return false;
    std::vector<Playlist::Track>& tracks = currentPlaylist->GetTracks();
    // A list that has run out starts over, which also gives DrawUnplayedTrack an unplayed track to
    // find.
    if (currentPlaylist->AllPlayed())
        currentPlaylist->ResetPlayed();
    // An index out of range, such as the -1 of a stopped player, leaves the choice open: a random
    // unplayed track with shuffle, otherwise the first.
    if (index < 0 || index >= currentPlaylist->GetTrackCount())
        index = shuffle ? DrawUnplayedTrack() : 0;
    tracks[static_cast<std::size_t>(index)].played = false;
    if (SourcePlaysData(engine, currentSource, tracks[static_cast<std::size_t>(index)].data)) {
        // The same music again: no cross-fade with itself.
        ReleaseFading(engine);
        (void)engine->ReleaseSource(engine->Resolve(currentSource));
        currentSource = {};
    }
    FadeOutCurrent(engine, fadeTime);
    if (!StartTrackSource(engine, index))
        return false;
    repeatCounter = 0;
    playing = true;
    return true;
}

// With a fade time above 0 the sound is not cut: it moves to the fading slot, and Update has to go
// on running for it to fade and be released.
void JukeBox::StopMusic()
{
    if (SoundEngine* engine = Engine())
        FadeOutCurrent(engine, fadeTime);
    if (currentPlaylist != nullptr)
        currentPlaylist->ResetPlayed();
    repeatCounter = 0;
    playing = false;
    elapsed = 0.0f;
    currentTrack = -1;
}

// A stopped player has currentTrack -1, so this starts track 0. At the last track nothing happens:
// there is no wrap here even with repeat, and shuffle is not consulted.
void JukeBox::NextTrack()
{
    if (currentPlaylist != nullptr && currentTrack + 1 < currentPlaylist->GetTrackCount())
        (void)PlayTrack(currentTrack + 1);
}

void JukeBox::PreviousTrack()
{
    // At track 0 or when stopped the index would be negative, which PlayTrack takes as an open
    // choice; the test prevents that.
    if (currentPlaylist != nullptr && currentTrack - 1 >= 0)
        (void)PlayTrack(currentTrack - 1);
}

void JukeBox::PauseMusic()
{
    if (SoundEngine* engine = Engine())
        (void)engine->Pause(engine->Resolve(currentSource));
}

void JukeBox::RewindMusic()
{
    if (SoundEngine::Source* current = GetCurrentSource()) {
        (void)Engine()->Rewind(current);
        // Update works out the time left from elapsed, so it must restart with the sound;
        // otherwise the cross-fade would begin too early.
        elapsed = 0.0f;
    }
}

void JukeBox::Advance(SoundEngine* engine)
{
    std::vector<Playlist::Track>& tracks = currentPlaylist->GetTracks();
    const std::int32_t count = currentPlaylist->GetTrackCount();
    if (count == 0)
        return;
    // Marked before the AllPlayed test, so that finishing the last unplayed track makes the test
    // true.
    if (currentTrack >= 0 && currentTrack < count)
        tracks[static_cast<std::size_t>(currentTrack)].played = true;
    if (currentPlaylist->AllPlayed()) {
        if (!repeat)
            return;  // the playlist has run out
        currentPlaylist->ResetPlayed();
    }
    std::int32_t next = shuffle ? DrawUnplayedTrack() : currentTrack + 1;
    // In a list of three, track 2 is followed by 3, which repeat turns into 0. Without repeat the
    // list ends there, even if earlier tracks were skipped.
    if (repeat && next >= count)
        next = 0;
    if (next >= count)
        return;
    // The next track may be the music still fading out, as in a list of one track on repeat. That
    // source is cut so that the music is not heard twice.
    if (SourcePlaysData(engine, fadingSource, tracks[static_cast<std::size_t>(next)].data))
        ReleaseFading(engine);
    (void)StartTrackSource(engine, next);
}

void JukeBox::UpdateGains(SoundEngine* engine, float seconds)
{
    SoundEngine::Source* current = engine->Resolve(currentSource);
    if (current != nullptr) {
        float gain = volume;
        if (fadeInRate != 0.0f) {
            const float moved = current->GetGain() + fadeInRate * seconds;
            // The step is clamped at the target, so a long frame cannot overshoot: 0.9 moved by
            // 0.25 stops at a volume of 1.0. The rate stays set afterwards, and later steps clamp
            // to the same value.
            gain = fadeInRate > 0.0f ? std::min(moved, volume) : std::max(moved, volume);
        }
        (void)current->SetGain(gain);
    }
    SoundEngine::Source* fading = engine->Resolve(fadingSource);
    if (fading == nullptr) {
        fadingSource = {};
        return;
    }
    // A rate that is not below 0 would never bring the gain down to 0, so the source is released
    // here. Writing the test negated catches NaN too.
    if (SamePlayback(fading, current) || !(fadeOutRate < 0.0f)) {
        ReleaseFading(engine);
        return;
    }
    const float gain = fading->GetGain() + fadeOutRate * seconds;
    if (gain <= 0.0f) {
        ReleaseFading(engine);
        return;
    }
    (void)fading->SetGain(gain);
}

void JukeBox::Update(float seconds)
{
    SoundEngine* engine = Engine();
    if (engine == nullptr)
        return;
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    // Worked out before currentTrack can change below. A repeatCount of 2 gives two replays, three
    // plays in all: the counter goes 0, 1, 2, and 2 > 2 is false.
    const bool repeatsLeft = [&] {
        if (currentPlaylist == nullptr || currentTrack < 0 || currentTrack >= currentPlaylist->GetTrackCount())
            return false;
        return currentPlaylist->GetTracks()[static_cast<std::size_t>(currentTrack)].repeatCount > repeatCounter;
    }();
    SoundEngine::Source* current = engine->Resolve(currentSource);
    if (current == nullptr) {
        currentSource = {};
        elapsed = 0.0f;
    } else if (!engine->GetPlayingFlag(current)) {
        // The track has ended, or was stopped.
        if (!playing) {
            (void)engine->ReleaseSource(current);
            currentSource = {};
            return;
        }
        if (repeatsLeft) {
            ++repeatCounter;
            (void)engine->Play(current);
            (void)current->SetGain(volume);
            elapsed = 0.0f;
            return;
        }
        repeatCounter = 0;
        (void)engine->ReleaseSource(current);
        currentSource = {};
        elapsed = 0.0f;
        if (currentPlaylist != nullptr)
            Advance(engine);
    } else if (playing && engine->IsPlaying(current)) {
        elapsed += seconds;
        // With a track of 180 seconds and a fade time of 4, this falls to 4 after 176 seconds and
        // the cross-fade starts.
        const float remaining = static_cast<float>(current->GetData()->GetDuration()) - elapsed;
        if (!repeatsLeft && remaining <= fadeTime) {
            // The cross-fade: this track fades out over what is left of it while the next fades in.
            FadeOutCurrent(engine, remaining);
            elapsed = 0.0f;
            repeatCounter = 0;
            if (currentPlaylist != nullptr)
                Advance(engine);
        }
    }
    // Comes after any track change and looks both sources up again, since the source that current
    // points to may have been released by then.
    UpdateGains(engine, seconds);
}

// The order is the format: Load reads the same fields in the same sequence. The music count comes
// from the data still held, not from the handle list, so it matches the paths that follow.
void JukeBox::Save(Core::File& file)
{
    const std::vector<SoundEngine::SoundData*> held = GetMusic();
    file.WriteInt32(static_cast<std::int32_t>(held.size()));
    for (const SoundEngine::SoundData* data : held)
        file << SoundPaths::StoredMusicPath(data->GetFileName());
    file.WriteInt32(static_cast<std::int32_t>(playlists.size()));
    for (const Core::Ptr<Playlist>& playlist : playlists)
        file.WriteObject(playlist.Get());
    file.WriteObject(currentPlaylist);
    file.WriteInt32(currentTrack);
    file.WriteInt32(repeatCounter);
    file.WriteBool(playing);
    file.WriteBool(repeat);
    file.WriteBool(shuffle);
    file.WriteFloat(volume);
    file.WriteFloat(fadeTime);
    file.WriteFloat(fadeInRate);
    file.WriteFloat(fadeOutRate);
    file.WriteFloat(elapsed);
    file.WriteBool(IsSounding());
}

bool JukeBox::Load(Core::File& file)
{
    std::int32_t musicCount = 0;
    file.ReadInt32(musicCount);
    // Each path takes at least its length.
    if (musicCount < 0 || static_cast<std::uint64_t>(musicCount) > file.GetBytesRemaining() / 4)
        return false;
    std::vector<Core::String> paths;
    for (std::int32_t i = 0; i < musicCount; ++i) {
        Core::String stored;
        file >> stored;
        Core::String path;
        if (SoundPaths::MusicPathFromStored(stored, path))
            paths.push_back(path);
    }
    if (file.HasFailed())
        return false;
    // Resets the player before the playlists are read, so a false return after this point leaves
    // the player changed.
    SetMusicFiles(paths);

    std::int32_t playlistCount = 0;
    file.ReadInt32(playlistCount);
    if (playlistCount < 0 || static_cast<std::uint64_t>(playlistCount) > file.GetBytesRemaining())
        return false;
    // Only playlists that name this player their owner are listed: one read elsewhere (or still being read
    // further up the stream) is left out.
    readingPlaylists = true;
    for (std::int32_t i = 0; i < playlistCount; ++i) {
        Playlist* playlist = nullptr;
        if (!Core::ReadOwnedRef(file, playlist)) {
            // The flag has to be lowered on this exit too, or it would outlast the load.
            readingPlaylists = false;
            return false;
        }
        if (playlist != nullptr && playlist->GetOwner() == this)
            playlists.emplace_back(playlist);
    }
    readingPlaylists = false;
    Playlist* current = nullptr;
    if (!Core::ReadObjectRef(file, current))
        return false;
    // The stored current playlist is accepted only if this player lists it. Below, current is
    // dereferenced only when listed, which also rules out null.
    const bool listed = std::any_of(playlists.begin(), playlists.end(),
                                    [current](const Core::Ptr<Playlist>& held) { return held.Get() == current; });
    std::int32_t track = -1;
    file.ReadInt32(track);
    file.ReadInt32(repeatCounter);
    playing = ReadFlag(file);
    repeat = ReadFlag(file);
    shuffle = ReadFlag(file);
    // In the order Save writes them: volume, fade time, fade-in rate, fade-out rate, elapsed time.
    // They are checked together before one is used, since a NaN would spread through the gains.
    float values[5] = {};
    for (float& value : values)
        file.ReadFloat(value);
    const bool sounding = ReadFlag(file);
    if (file.HasFailed() ||
        !std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); }))
        return false;
    currentPlaylist = listed ? current : nullptr;
    currentTrack = listed && track >= 0 && track < current->GetTrackCount() ? track : -1;
    volume = values[0];
    SetFadeTime(values[1]);
    fadeInRate = values[2];
    fadeOutRate = values[3];
    elapsed = values[4];
    // A track that starts here plays from its beginning: PlayTrack sets elapsed and repeatCounter
    // back to 0 and works out a new fade-in rate, replacing the values just read.
    if (sounding)
        (void)PlayTrack(currentTrack);
    return true;
}

}  // namespace Zantra
