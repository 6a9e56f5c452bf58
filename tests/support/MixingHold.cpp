/*
 * Pauses and resumes the current context's OpenAL device through extension calls looked up at run
 * time. Hold records the device only once the pause has succeeded, so Release never resumes one
 * that Hold failed to pause.
 */
#include "MixingHold.h"

#include "sound/Sound_Engine.h"

#include <AL/alc.h>
#include <AL/alext.h>

namespace TestSupport {

namespace {

ALCdevice* CurrentDevice()
{
    ALCcontext* context = alcGetCurrentContext();
    return context != nullptr ? alcGetContextsDevice(context) : nullptr;
}

// The extension's entry point, or null when the device lacks the extension.
template <class Call>
Call PauseCall(ALCdevice* device, const char* name)
{
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") != ALC_TRUE)
        return nullptr;
    return reinterpret_cast<Call>(alcGetProcAddress(device, name));
}

}  // namespace

bool MixingHold::Hold(const SoundEngine& engine)
{
    Release();
    if (!engine.IsInitialized())
        return false;
    ALCdevice* current = CurrentDevice();
    if (current == nullptr)
        return false;
    const auto pause = PauseCall<LPALCDEVICEPAUSESOFT>(current, "alcDevicePauseSOFT");
    if (pause == nullptr)
        return false;
    (void)alcGetError(current);
    pause(current);
    // The alcGetError before the pause cleared any older error, so one read here comes from the
    // pause.
    if (alcGetError(current) != ALC_NO_ERROR)
        return false;
    device = current;
    return true;
}

void MixingHold::Release()
{
    auto* held = static_cast<ALCdevice*>(device);
    // Forgotten before the early return, so a repeated Release, such as the destructor's, does
    // nothing.
    device = nullptr;
    if (held == nullptr || CurrentDevice() != held)
        return;
    if (const auto resume = PauseCall<LPALCDEVICERESUMESOFT>(held, "alcDeviceResumeSOFT"))
        resume(held);
}

}  // namespace TestSupport
