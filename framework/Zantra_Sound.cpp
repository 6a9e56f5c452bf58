/*
 * Plays one sound file from a game object, through handles that the sound engine resolves at each
 * use. Init picks the data, Play takes a source for it on demand, PreUpdate places that source
 * every frame and gives it back when the sound has finished. Volume, pitch and looping live in the
 * object's fields and are copied to a source when one is held, so they can be set at any time and
 * outlast each source. Load and Clone both go through Init first and then restore volume and
 * pitch.
 */
#include "framework/Zantra_Sound.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_SoundPaths.h"
#include "math/Math_Vector3D.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include <cmath>

namespace Zantra {

CORE_REGISTER_CLASS(Sound, "Zantra::Sound");

namespace {

bool ReadFlag(Core::File& file)
{
    std::uint8_t value = 0;
    file.ReadUInt8(value);
    // Only a stored 1 is true; any other byte, such as 2, reads as false.
    return value == 1;
}

float ReadFinite(Core::File& file, float fallback)
{
    float value = 0.0f;
    file.ReadFloat(value);
    // NaN and infinity are replaced here, so they never reach the setters or the engine from a
    // stored sound.
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

Sound::Sound() = default;

Sound::Sound(const Core::String& path, std::int32_t mode, float soundIntensity, bool loop, float loopAt,
             bool forceWhole)
{
    Init(path, mode, soundIntensity, loop, loopAt, forceWhole);
}

Sound::~Sound()
{
    ReleaseSource();
}

const char* Sound::GetTypeName() const
{
    return "Zantra::Sound";
}

std::size_t Sound::GetSize() const
{
    return sizeof(Sound);
}

SoundEngine::SoundData* Sound::GetData() const
{
    SoundEngine* engine = Engine();
    return engine != nullptr ? engine->Resolve(data) : nullptr;
}

SoundEngine::Source* Sound::GetSource() const
{
    SoundEngine* engine = Engine();
    return engine != nullptr ? engine->Resolve(source) : nullptr;
}

void Sound::Init(const Core::String& path, std::int32_t mode, float soundIntensity, bool loop, float loopAt,
                 bool forceWhole)
{
    // The old source was made for the old data, so it goes back before the data handle is
    // replaced.
    ReleaseSource();
    forceStatic = forceWhole;
    data = {};
    SoundEngine* engine = Engine();
    if (engine != nullptr && !path.empty()) {
        // The cache is asked for this path with this loop point. On a miss, a loop point or
        // forceWhole demands a whole load: loopAt 2.5 goes to LoadStatic, while loopAt 0 without
        // forceWhole goes to LoadSound, which gets the 262144-byte threshold.
        SoundEngine::SoundData* loaded = engine->FindCached(path, loopAt);
        if (loaded == nullptr) {
            loaded = loopAt != 0.0f || forceWhole ? engine->LoadStatic(path, loopAt)
                                                  : engine->LoadSound(path, StreamThresholdBytes);
        }
        data = engine->HandleOf(loaded);
        if (loaded != nullptr)
            fileName = loaded->GetFileName();
    }
    loopPoint = loopAt;
    intensity = soundIntensity;
    looping = loop;
    positioningMode = mode;
    // Volume and pitch go back to 1 on every Init, so a caller that wants other values must set
    // them afterwards.
    volume = 1.0f;
    pitch = 1.0f;
}

// A source of a released engine record resolves to null, which the engine refuses.
void Sound::ReleaseSource()
{
    if (SoundEngine* engine = Engine())
        (void)engine->ReleaseSource(engine->Resolve(source));
    // The handle is cleared even without an engine, so the next Play starts from no source.
    source = {};
}

bool Sound::Play(bool rewind)
{
    SoundEngine* engine = Engine();
    if (engine == nullptr)
        return false;
    // A stale handle resolves to null just like an empty one, and both lead to a new source.
    SoundEngine::Source* held = engine->Resolve(source);
    if (held == nullptr) {
        held = engine->CreateSource(engine->Resolve(data), positioningMode == NotPositioned, looping);
        source = engine->HandleOf(held);
    } else if (rewind) {
        (void)engine->Stop(held);
    }
    if (held == nullptr)
        return false;
    // Values set while no source was held exist only in the fields, so they are applied again
    // before the sound starts.
    if (volume >= 0.0f)
        (void)held->SetGain(volume);
    if (pitch > 0.0f)
        (void)held->SetPitch(pitch);
    (void)held->SetLooping(looping);
    return engine->Play(held);
}

void Sound::Stop()
{
    if (SoundEngine* engine = Engine())
        (void)engine->Stop(engine->Resolve(source));
}

void Sound::Pause()
{
    if (SoundEngine* engine = Engine())
        (void)engine->Pause(engine->Resolve(source));
}

void Sound::Rewind()
{
    if (SoundEngine* engine = Engine())
        (void)engine->Rewind(engine->Resolve(source));
}

bool Sound::IsPlaying() const
{
    const SoundEngine* engine = Engine();
    return engine != nullptr && engine->IsPlaying(engine->Resolve(source));
}

void Sound::SetVolume(float value)
{
    // Written as a negated comparison so that NaN is refused too; 0 is accepted and means silence.
    if (!(value >= 0.0f))
        return;
    volume = value;
    if (SoundEngine::Source* held = GetSource())
        (void)held->SetGain(value);
}

void Sound::SetPitch(float value)
{
    // Unlike the volume, 0 is refused here, and so is NaN.
    if (!(value > 0.0f))
        return;
    pitch = value;
    if (SoundEngine::Source* held = GetSource())
        (void)held->SetPitch(value);
}

void Sound::SetLooping(bool value)
{
    looping = value;
    if (SoundEngine::Source* held = GetSource())
        (void)held->SetLooping(value);
}

float Sound::GetVolume() const
{
    const SoundEngine::Source* held = GetSource();
    return held != nullptr ? held->GetGain() : volume;
}

float Sound::GetPitch() const
{
    const SoundEngine::Source* held = GetSource();
    return held != nullptr ? held->GetPitch() : pitch;
}

void Sound::Destroy()
{
    GameObject::Destroy();
    Stop();
}

void Sound::PlaceSource(SoundEngine::Source& held)
{
    // With the listener camera's layer at z-order 3 and the object's own layer at 7, ListenerPlane
    // gives z = 3 and AtObject gives z = 7.
    float z = 0.0f;
    if (positioningMode == ListenerPlane) {
        // Without a listener camera, or one in no layer, the sound stays in the listener's default plane.
        const Camera* listener = Camera::GetActiveListener();
        const Layer* listenerLayer = listener != nullptr ? listener->GetLayer() : nullptr;
        z = listenerLayer != nullptr ? listenerLayer->GetZOrder() : 0.0f;
    } else if (positioningMode == AtObject) {
        z = GetLayer() != nullptr ? GetLayer()->GetZOrder() : 0.0f;
    } else {
        // A sound that is not positioned keeps the place its source was created with.
        return;
    }
    (void)held.SetPosition(Math::Vector3D(GetPositionX(), GetPositionY(), z));
}

void Sound::PreUpdate(float dt)
{
    GameObject::PreUpdate(dt);
    // The source is resolved after the base update, so a source taken or released during that
    // update is seen correctly.
    SoundEngine* engine = Engine();
    SoundEngine::Source* held = engine != nullptr ? engine->Resolve(source) : nullptr;
    if (held == nullptr)
        return;
    (void)held->SetReferenceDistance(intensity);
    PlaceSource(*held);
    // The streaming thread clears the flag of a finished sound; a paused one keeps it, and its source.
    if (!engine->GetPlayingFlag(held))
        ReleaseSource();
}

Sound* Sound::Clone() const
{
    // The constructor loads through Init, which leaves volume and pitch at 1, so both are copied
    // afterwards. The source handle is not passed on: the clone takes its own source when it is
    // first played.
    auto* clone = new Sound(fileName, positioningMode, intensity, looping, loopPoint, forceStatic);
    clone->SetVolume(volume);
    clone->SetPitch(pitch);
    clone->SetName(GetName());
    clone->SetPosition(GetPosition());
    return clone;
}

void Sound::Save(Core::File& file)
{
    GameObject::Save(file);
    file << SoundPaths::StoredSoundName(fileName);
    file.WriteInt32(positioningMode);
    file.WriteFloat(loopPoint);
    file.WriteBool(forceStatic);
    // The getters prefer the live source's values, so a playing sound stores what is actually
    // heard.
    file.WriteFloat(GetVolume());
    file.WriteFloat(GetPitch());
    file.WriteFloat(intensity);
    file.WriteBool(looping);
    file.WriteBool(IsPlaying());
}

bool Sound::Load(Core::File& file)
{
    if (!GameObject::Load(file))
        return false;
    // Everything is read into locals first, so a failed read or a bad mode leaves this class's own
    // fields and source as they were, although the game-object part has been loaded by then.
    Core::String storedName;
    file >> storedName;
    std::int32_t mode = NotPositioned;
    file.ReadInt32(mode);
    const float readLoopPoint = ReadFinite(file, 0.0f);
    const bool readForceStatic = ReadFlag(file);
    // The fallbacks -1 for volume and 0 for pitch are values the setters ignore: a stored NaN
    // volume becomes -1, SetVolume drops it, and the 1 set by Init stays.
    const float readVolume = ReadFinite(file, -1.0f);
    const float readPitch = ReadFinite(file, 0.0f);
    const float readIntensity = ReadFinite(file, 0.0f);
    const bool readLooping = ReadFlag(file);
    const bool playing = ReadFlag(file);
    // The count enumerator is 3, so modes 0 to 2 pass while -1 and 3 fail the load.
    if (file.HasFailed() || mode < 0 || mode >= PositioningModeCount)
        return false;
    // A name that would leave the sounds folder loads nothing: the object stays, silent.
    Core::String path;
    (void)SoundPaths::SoundPathFromStored(storedName, path);
    // Must come before the two setters, because it resets what they restore.
    Init(path, mode, readIntensity, readLooping, readLoopPoint, readForceStatic);
    SetVolume(readVolume);
    SetPitch(readPitch);
    // Comes last so that the new source starts with the restored volume and pitch. The result is
    // ignored: a sound without data still counts as loaded.
    if (playing)
        (void)Play(false);
    return true;
}

}  // namespace Zantra
