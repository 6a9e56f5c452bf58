#pragma once
// One playlist of a jukebox: tracks of the jukebox's music in play order, each with how many extra times it
// is played after the first and whether it has been played in the current round.
//
// Stored form: name; owner (jukebox reference); int32 n; n times (file name, int32 repeat count). On reading,
// a track is kept only when the owner that is reading its playlists holds music of exactly that file name;
// read anywhere else the playlist keeps no owner and no tracks.
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "sound/Sound_Engine.h"

#include <cstdint>
#include <vector>

namespace Zantra {

class JukeBox;

class Playlist : public Core::Object {
public:
    struct Track {
        Core::String fileName;         // the music file's path as loaded
        SoundEngine::DataHandle data;  // the owner's music of that file name
        std::int32_t repeatCount = 0;  // extra plays after the first
        bool played = false;           // played through or left in the current round
    };

    Playlist();
    Playlist(const Core::String& name, JukeBox* owner);
    ~Playlist() override;
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;

    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // Appends the owner's first music of that file name; false when the owner has none. A negative repeat
    // count is taken as 0.
    bool AddTrack(const Core::String& fileName, std::int32_t repeatCount);
    // True when every track has been played (also when there is none).
    [[nodiscard]] bool AllPlayed() const;
    void ResetPlayed();

    [[nodiscard]] const Core::String& GetName() const { return name; }
    [[nodiscard]] JukeBox* GetOwner() const { return owner; }
    [[nodiscard]] std::int32_t GetTrackCount() const { return static_cast<std::int32_t>(tracks.size()); }
    [[nodiscard]] std::vector<Track>& GetTracks() { return tracks; }
    [[nodiscard]] const std::vector<Track>& GetTracks() const { return tracks; }

private:
    friend class JukeBox;  // sets and clears the owner

    std::vector<Track> tracks;
    Core::String name;
    JukeBox* owner = nullptr;  // not counted: the owner holds this playlist and clears it when it goes
};

}  // namespace Zantra
