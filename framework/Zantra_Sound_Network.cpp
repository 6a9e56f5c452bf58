// The sound's part of network updates: what the sender's source plays and how.

#include "framework/Zantra_Sound.h"

#include "core/Core_File.h"

#include <cmath>

namespace Zantra {

namespace {

// Holds the received values until the whole update has been read, so that a refused one changes
// none of these settings.
struct SoundSyncPart {
    float volume = 1.0f;
    float pitch = 1.0f;
    float intensity = 0.0f;
    std::uint8_t looping = 0;
    std::uint8_t playing = 0;
};

// The order of reads must match the writes in NetworkSyncSend. NaN and infinity are refused here
// because the range tests in NetworkSyncReceive would let infinity through.
bool ReadSoundSyncPart(Core::File& file, SoundSyncPart& own)
{
    return file.ReadFloat(own.volume) && file.ReadFloat(own.pitch) && file.ReadFloat(own.intensity) &&
           file.ReadUInt8(own.looping) && file.ReadUInt8(own.playing) && !file.HasFailed() &&
           std::isfinite(own.volume) && std::isfinite(own.pitch) && std::isfinite(own.intensity);
}

}  // namespace

void Sound::NetworkSyncSend(Core::File& file)
{
    GameObject::NetworkSyncSend(file);
    file.WriteFloat(GetVolume());
    file.WriteFloat(GetPitch());
    file.WriteFloat(GetIntensity());
    file.WriteBool(GetLooping());
    file.WriteBool(IsPlaying());
}

bool Sound::NetworkSyncReceive(Core::File& file)
{
    SoundSyncPart own;
    if (!ReceiveNetworkUpdate(file, [&file, &own] { return ReadSoundSyncPart(file, own); }))
        return false;
    SetLooping(own.looping != 0);
    SetIntensity(own.intensity);
    if (own.volume >= 0.0f)
        SetVolume(own.volume);
    if (own.pitch > 0.0f)
        SetPitch(own.pitch);
    // Play is called only when the sound is not already playing, so repeated updates do not rewind
    // it. Stop is called only when there is a source.
    if (own.playing != 0 && !IsPlaying())
        (void)Play(true);
    else if (own.playing == 0 && GetSource() != nullptr)
        Stop();
    return true;
}

}  // namespace Zantra
