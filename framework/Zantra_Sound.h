#pragma once
// The game object that plays one sound file. It holds the file's data (owned by the game's sound engine) and,
// while it plays, one engine source. Files below StreamThresholdBytes of decoded samples are loaded whole and
// shared through the engine's cache; larger ones are streamed, each object with its own stream. Every frame
// the source is placed according to the positioning mode and handed back to the engine once the sound has
// finished; the next Play takes a new one.
//
// The object keeps engine handles to its data and source and has the engine resolve them at each use, so a
// sound that outlives the engine's ReleaseAll (a level change) never touches freed engine records; it then
// stays silent.
//
// Stored form (after the game-object part): file name below the sounds folder (string); int32 positioning
// mode; float loop point; uint8 force static; float volume; float pitch; float intensity; uint8 looping;
// uint8 playing.
#include "core/Core_String.h"
#include "framework/Zantra_GameObject.h"
#include "sound/Sound_Engine.h"

#include <cstdint>

namespace Zantra {

class Sound : public GameObject {
public:
    enum PositioningMode : std::int32_t {
        NotPositioned = 0,  // relative to the listener at its origin: always heard unattenuated
        ListenerPlane = 1,  // at the object, in the plane of the active listener camera's layer
        AtObject = 2,       // at the object, at the z-order of its own layer
        PositioningModeCount
    };

    // Files with at least this many bytes of decoded samples are streamed: about 1.5 s of 44.1 kHz stereo.
    static constexpr std::uint32_t StreamThresholdBytes = 262144;

    // A registry-made sound: no data until Load.
    Sound();
    Sound(const Core::String& path, std::int32_t positioningMode, float intensity, bool looping, float loopPoint,
          bool forceStatic);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    // Gives a source it still holds back to the engine.
    ~Sound() override;

    // A new sound of the same file and settings, name and position; in no layer and not playing.
    Sound* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Pushes a weak handle with the "Sound" metatable.
    int PushToLua(lua_State* state) override;
    // Network updates (Zantra_Sound_Network.cpp): after the object's part, float32 volume, float32 pitch,
    // float32 intensity, uint8 looping, uint8 playing. A receiver restarts a sound its peer plays and it does not,
    // and stops one its peer stopped; a negative volume or a pitch not above 0 leaves its value.
    void NetworkSyncSend(Core::File& file) override;
    bool NetworkSyncReceive(Core::File& file) override;
    // Asks the layer to remove the object and stops the sound.
    void Destroy() override;
    // The game object's update, then the source's reference distance and position; a finished source is
    // given back.
    void PreUpdate(float dt) override;

    // Loads the file (from the cache when the engine has it) and sets every value; a file that cannot be
    // loaded leaves no data and the file name as it was.
    void Init(const Core::String& path, std::int32_t positioningMode, float intensity, bool looping, float loopPoint,
              bool forceStatic);

    // Starts the sound, resumes it when paused, and restarts it when it has stopped; with rewind a playing
    // sound restarts from its beginning. False when it already plays or there is nothing to play.
    bool Play(bool rewind);
    void Stop();
    void Pause();
    void Rewind();
    [[nodiscard]] bool IsPlaying() const;

    // A negative volume and a pitch of 0 or below are ignored.
    void SetVolume(float value);
    void SetPitch(float value);
    void SetLooping(bool value);
    void SetIntensity(float value) { intensity = value; }
    // The source's values while one is held, else the stored ones.
    [[nodiscard]] float GetVolume() const;
    [[nodiscard]] float GetPitch() const;
    [[nodiscard]] float GetIntensity() const { return intensity; }
    [[nodiscard]] bool GetLooping() const { return looping; }
    [[nodiscard]] float GetLoopPoint() const { return loopPoint; }
    [[nodiscard]] bool GetForceStatic() const { return forceStatic; }
    [[nodiscard]] std::int32_t GetPositioningMode() const { return positioningMode; }
    [[nodiscard]] const Core::String& GetFileName() const { return fileName; }
    // The data and source while the engine still holds them, else null.
    [[nodiscard]] SoundEngine::SoundData* GetData() const;
    [[nodiscard]] SoundEngine::Source* GetSource() const;

private:
    [[nodiscard]] SoundEngine* Engine() const { return GetEngines().sound; }
    void ReleaseSource();
    void PlaceSource(SoundEngine::Source& held);

    SoundEngine::DataHandle data;
    SoundEngine::SourceHandle source;  // held while playing or paused
    Core::String fileName;
    bool looping = false;
    float loopPoint = 0.0f;
    std::int32_t positioningMode = NotPositioned;
    float volume = 1.0f;
    float pitch = 1.0f;
    float intensity = 0.0f;  // the source's reference distance
    bool forceStatic = false;
};

}  // namespace Zantra
