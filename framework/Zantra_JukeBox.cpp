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
        (void)engine->ReleaseSource(currentSource);
    }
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

SoundEngine* JukeBox::Engine()
{
    SoundEngine* engine = engines->sound;
    if (engine == nullptr || engine->GetEpoch() != engineEpoch)
        DropEnginePointers();
    if (engine != nullptr)
        engineEpoch = engine->GetEpoch();
    return engine;
}

const SoundEngine* JukeBox::LiveEngine() const
{
    const SoundEngine* engine = engines->sound;
    return engine != nullptr && engine->GetEpoch() == engineEpoch ? engine : nullptr;
}

void JukeBox::DropEnginePointers()
{
    currentSource = nullptr;
    fadingSource = nullptr;
    music.clear();
    for (const Core::Ptr<Playlist>& playlist : playlists) {
        for (Playlist::Track& track : playlist->tracks)
            track.data = nullptr;
    }
}

Playlist* JukeBox::GetPlaylist(std::size_t index) const
{
    return index < playlists.size() ? playlists[index].Get() : nullptr;
}

SoundEngine::SoundData* JukeBox::FindMusic(const Core::String& fileName) const
{
    for (SoundEngine::SoundData* data : music) {
        if (data->GetFileName() == fileName)
            return data;
    }
    return nullptr;
}

void JukeBox::SetMusicFiles(const std::vector<Core::String>& paths)
{
    SoundEngine* engine = Engine();
    if (engine != nullptr) {
        ReleaseFading(engine);
        (void)engine->ReleaseSource(currentSource);
        for (const Core::String& path : paths) {
            if (SoundEngine::SoundData* data = engine->LoadSound(path, StreamThresholdBytes))
                music.push_back(data);
        }
    }
    currentSource = nullptr;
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
    fadeTime = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}

bool JukeBox::IsSounding() const
{
    const SoundEngine* engine = LiveEngine();
    return engine != nullptr && currentSource != nullptr && engine->IsPlaying(currentSource);
}

float JukeBox::GetMusicVolume() const
{
    return LiveEngine() != nullptr && currentSource != nullptr ? currentSource->GetGain() : 0.0f;
}

void JukeBox::ReleaseFading(SoundEngine* engine)
{
    if (fadingSource != nullptr)
        (void)engine->ReleaseSource(fadingSource);
    fadingSource = nullptr;
    fadeOutRate = 0.0f;
}

void JukeBox::FadeOutCurrent(SoundEngine* engine, float seconds)
{
    ReleaseFading(engine);
    fadingSource = currentSource;
    currentSource = nullptr;
    if (fadingSource == nullptr)
        return;
    // A fade of no time, or of a silent track, would divide by 0 (a NaN rate never releases the source).
    const float gain = fadingSource->GetGain();
    if (seconds > 0.0f && gain > 0.0f)
        fadeOutRate = -gain / seconds;
    else
        ReleaseFading(engine);
}

void JukeBox::StartFade(float value, float seconds)
{
    if (LiveEngine() == nullptr || currentSource == nullptr)
        return;
    volume = value;
    fadeInRate = seconds > 0.0f ? (value - currentSource->GetGain()) / seconds : 0.0f;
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
    Playlist::Track& track = currentPlaylist->GetTracks()[static_cast<std::size_t>(index)];
    SoundEngine::Source* source = engine->CreateSource(track.data, true, false);
    if (source == nullptr || !engine->Play(source)) {
        (void)engine->ReleaseSource(source);
        return false;
    }
    currentSource = source;
    (void)currentSource->SetGain(0.0f);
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
    if (currentPlaylist->AllPlayed())
        currentPlaylist->ResetPlayed();
    if (index < 0 || index >= currentPlaylist->GetTrackCount())
        index = shuffle ? DrawUnplayedTrack() : 0;
    tracks[static_cast<std::size_t>(index)].played = false;
    if (currentSource != nullptr && currentSource->GetData() == tracks[static_cast<std::size_t>(index)].data) {
        // The same music again: no cross-fade with itself.
        ReleaseFading(engine);
        (void)engine->ReleaseSource(currentSource);
        currentSource = nullptr;
    }
    FadeOutCurrent(engine, fadeTime);
    if (!StartTrackSource(engine, index))
        return false;
    repeatCounter = 0;
    playing = true;
    return true;
}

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

void JukeBox::NextTrack()
{
    if (currentPlaylist != nullptr && currentTrack + 1 < currentPlaylist->GetTrackCount())
        (void)PlayTrack(currentTrack + 1);
}

void JukeBox::PreviousTrack()
{
    if (currentPlaylist != nullptr && currentTrack - 1 >= 0)
        (void)PlayTrack(currentTrack - 1);
}

void JukeBox::PauseMusic()
{
    if (SoundEngine* engine = Engine(); engine != nullptr && currentSource != nullptr)
        (void)engine->Pause(currentSource);
}

void JukeBox::RewindMusic()
{
    if (SoundEngine* engine = Engine(); engine != nullptr && currentSource != nullptr) {
        (void)engine->Rewind(currentSource);
        elapsed = 0.0f;
    }
}

void JukeBox::Advance(SoundEngine* engine)
{
    std::vector<Playlist::Track>& tracks = currentPlaylist->GetTracks();
    const std::int32_t count = currentPlaylist->GetTrackCount();
    if (count == 0)
        return;
    if (currentTrack >= 0 && currentTrack < count)
        tracks[static_cast<std::size_t>(currentTrack)].played = true;
    if (currentPlaylist->AllPlayed()) {
        if (!repeat)
            return;  // the playlist has run out
        currentPlaylist->ResetPlayed();
    }
    std::int32_t next = shuffle ? DrawUnplayedTrack() : currentTrack + 1;
    if (repeat && next >= count)
        next = 0;
    if (next >= count)
        return;
    if (fadingSource != nullptr && fadingSource->GetData() == tracks[static_cast<std::size_t>(next)].data)
        ReleaseFading(engine);
    (void)StartTrackSource(engine, next);
}

void JukeBox::UpdateGains(SoundEngine* engine, float seconds)
{
    if (currentSource != nullptr) {
        float gain = volume;
        if (fadeInRate != 0.0f) {
            const float moved = currentSource->GetGain() + fadeInRate * seconds;
            gain = fadeInRate > 0.0f ? std::min(moved, volume) : std::max(moved, volume);
        }
        (void)currentSource->SetGain(gain);
    }
    if (fadingSource == nullptr)
        return;
    if (SamePlayback(fadingSource, currentSource) || !(fadeOutRate < 0.0f)) {
        ReleaseFading(engine);
        return;
    }
    const float gain = fadingSource->GetGain() + fadeOutRate * seconds;
    if (gain <= 0.0f) {
        ReleaseFading(engine);
        return;
    }
    (void)fadingSource->SetGain(gain);
}

void JukeBox::Update(float seconds)
{
    SoundEngine* engine = Engine();
    if (engine == nullptr)
        return;
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    const bool repeatsLeft = [&] {
        if (currentPlaylist == nullptr || currentTrack < 0 || currentTrack >= currentPlaylist->GetTrackCount())
            return false;
        return currentPlaylist->GetTracks()[static_cast<std::size_t>(currentTrack)].repeatCount > repeatCounter;
    }();
    if (currentSource == nullptr) {
        elapsed = 0.0f;
    } else if (!engine->GetPlayingFlag(currentSource)) {
        // The track has ended, or was stopped.
        if (!playing) {
            (void)engine->ReleaseSource(currentSource);
            currentSource = nullptr;
            return;
        }
        if (repeatsLeft) {
            ++repeatCounter;
            (void)engine->Play(currentSource);
            (void)currentSource->SetGain(volume);
            elapsed = 0.0f;
            return;
        }
        repeatCounter = 0;
        (void)engine->ReleaseSource(currentSource);
        currentSource = nullptr;
        elapsed = 0.0f;
        if (currentPlaylist != nullptr)
            Advance(engine);
    } else if (playing && engine->IsPlaying(currentSource)) {
        elapsed += seconds;
        const float remaining = static_cast<float>(currentSource->GetData()->GetDuration()) - elapsed;
        if (!repeatsLeft && remaining <= fadeTime) {
            // The cross-fade: this track fades out over what is left of it while the next fades in.
            FadeOutCurrent(engine, remaining);
            elapsed = 0.0f;
            repeatCounter = 0;
            if (currentPlaylist != nullptr)
                Advance(engine);
        }
    }
    UpdateGains(engine, seconds);
}

void JukeBox::Save(Core::File& file)
{
    file.WriteInt32(static_cast<std::int32_t>(music.size()));
    for (const SoundEngine::SoundData* data : music)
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
    const bool listed = std::any_of(playlists.begin(), playlists.end(),
                                    [current](const Core::Ptr<Playlist>& held) { return held.Get() == current; });
    std::int32_t track = -1;
    file.ReadInt32(track);
    file.ReadInt32(repeatCounter);
    playing = ReadFlag(file);
    repeat = ReadFlag(file);
    shuffle = ReadFlag(file);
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
    if (sounding)
        (void)PlayTrack(currentTrack);
    return true;
}

}  // namespace Zantra
