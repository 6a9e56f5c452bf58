/*
 * Builds, stores and restores a playlist, resolving each track's file name to music that the
 * owning jukebox holds. Loading adds its tracks through AddTrack like any other caller, so a track
 * gets in only with a non-empty data handle, and the owner has to be settled before the first
 * track is added. The played flags belong to the running round: they are not saved, and a track
 * starts with its flag false.
 */
#include "framework/Zantra_Playlist.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "framework/Zantra_JukeBox.h"

#include <algorithm>

namespace Zantra {

CORE_REGISTER_CLASS(Playlist, "Zantra::Playlist");

namespace {

constexpr std::uint64_t MinTrackBytes = 8;  // an empty file name's length and the repeat count

}  // namespace

Playlist::Playlist() = default;

Playlist::Playlist(const Core::String& playlistName, JukeBox* jukeBox) : name(playlistName), owner(jukeBox)
{}

Playlist::~Playlist() = default;

const char* Playlist::GetTypeName() const
{
    return "Zantra::Playlist";
}

std::size_t Playlist::GetSize() const
{
    return sizeof(Playlist);
}

bool Playlist::AddTrack(const Core::String& fileName, std::int32_t repeatCount)
{
    // Without an owner the handle stays empty, so such a playlist refuses every track.
    const SoundEngine::DataHandle data = owner != nullptr ? owner->FindMusic(fileName) : SoundEngine::DataHandle();
    if (data.IsEmpty())
        return false;
    tracks.push_back(Track{fileName, data, std::max(repeatCount, 0), false});
    return true;
}

bool Playlist::AllPlayed() const
{
    return std::all_of(tracks.begin(), tracks.end(), [](const Track& track) { return track.played; });
}

void Playlist::ResetPlayed()
{
    for (Track& track : tracks)
        track.played = false;
}

void Playlist::Save(Core::File& file)
{
    file << name;
    file.WriteObject(owner);
    file.WriteInt32(static_cast<std::int32_t>(tracks.size()));
    for (const Track& track : tracks) {
        file << track.fileName;
        file.WriteInt32(track.repeatCount);
    }
}

bool Playlist::Load(Core::File& file)
{
    Core::String readName;
    file >> readName;
    Core::Object* readOwner = file.ReadObject();
    // A stored reference to an object of another class fails the load, which is what makes the
    // static_cast below valid. A null reference is accepted and leaves the playlist without an
    // owner.
    if (file.HasFailed() || (readOwner != nullptr && dynamic_cast<JukeBox*>(readOwner) == nullptr))
        return false;
    // Only a jukebox reading its own playlists may own this one: any other would be held without a count
    // and could be freed first.
    auto* jukeBox = static_cast<JukeBox*>(readOwner);
    owner = jukeBox != nullptr && jukeBox->IsReadingPlaylists() ? jukeBox : nullptr;
    std::int32_t count = 0;
    file.ReadInt32(count);
    // Bounds the loop by the data left: with 20 bytes remaining at most 20 / 8 = 2 tracks can
    // follow, so a count of 3 is refused before the name and tracks change.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesRemaining() / MinTrackBytes)
        return false;
    name = readName;
    tracks.clear();
    // A track whose music the owner lacks is skipped and the load goes on, so the list can end up
    // shorter than count.
    for (std::int32_t i = 0; i < count; ++i) {
        Core::String fileName;
        std::int32_t repeatCount = 0;
        file >> fileName;
        file.ReadInt32(repeatCount);
        if (file.HasFailed())
            return false;
        (void)AddTrack(fileName, repeatCount);
    }
    return true;
}

}  // namespace Zantra
