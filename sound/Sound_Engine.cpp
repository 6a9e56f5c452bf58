#include "sound/Sound_Engine.h"

#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include "platform/PAL_Clock.h"
#include "platform/PAL_MutexLock.h"
#include "platform/PAL_ThreadInfo.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

using Data = SoundEngine::SoundData;
using Source = SoundEngine::Source;

// LoadSound's streams: two half-second blocks keep one second queued, far more than one 30 ms poll period.
constexpr float StreamBlockSeconds = 0.5f;
constexpr uint32_t StreamBufferCount = 2;
constexpr uint32_t MinStreamBuffers = 2;
constexpr uint32_t MaxStreamBuffers = 64;
constexpr double MaxStreamBlockBytes = 16.0 * 1024 * 1024;  // one block of seconds of 7.1 sound fits easily
constexpr int32_t MinPollMilliseconds = 1;                  // 0 would make the streaming thread spin
constexpr size_t ScratchReserve = 32;                       // streams and unqueued buffers before growing

constexpr ALenum DistanceModels[] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};
constexpr int32_t DistanceModelCount = static_cast<int32_t>(std::size(DistanceModels));

std::atomic<uint64_t> nextEpoch{1};

std::mutex oggBinderLock;
int oggBinders = 0;

// Clears the OpenAL error state, runs the call, and tells whether it raised an error.
template <typename Call>
bool Succeeds(Call call)
{
    alGetError();
    call();
    return alGetError() == AL_NO_ERROR;
}

bool GetSourceInt(ALuint source, ALenum parameter, ALint& value)
{
    value = 0;
    return Succeeds([&] { alGetSourcei(source, parameter, &value); });
}

// A paused source is alive: the pass keeps it and its playing flag.
bool IsAlive(ALuint source)
{
    ALint state = 0;
    return GetSourceInt(source, AL_SOURCE_STATE, state) && (state == AL_PLAYING || state == AL_PAUSED);
}

bool IsPlayingState(ALuint source)
{
    ALint state = 0;
    return GetSourceInt(source, AL_SOURCE_STATE, state) && state == AL_PLAYING;
}

ALsizei SizeOf(const std::vector<uint32_t>& names)
{
    return static_cast<ALsizei>(names.size());
}

bool IsStreamData(const Data& data)
{
    const size_t count = data.GetBuffers().size();
    return count > 2 || (count == 2 && data.GetLoopPoint() == 0.0f);
}

// Where an intro-and-loop sound's loop part starts: the loop point's share of the PCM in whole frames.
uint32_t LoopSplit(uint32_t dataSize, float loopPoint, uint16_t blockAlign)
{
    uint32_t split = static_cast<uint32_t>(double(dataSize) * double(loopPoint));
    split = std::min(split, dataSize);
    return split - split % blockAlign;
}

// Holds a mutex for the scope when it can be taken at once.
class TryMutexLock {
public:
    explicit TryMutexLock(PAL::MutexHandle mutex) : mutex(mutex), locked(PAL::ThreadManager::TryLockMutex(mutex)) {}
    ~TryMutexLock()
    {
        if (locked)
            PAL::ThreadManager::UnlockMutex(mutex);
    }
    TryMutexLock(const TryMutexLock&) = delete;
    TryMutexLock& operator=(const TryMutexLock&) = delete;

    [[nodiscard]] bool IsLocked() const { return locked; }

private:
    PAL::MutexHandle mutex;
    bool locked;
};

}  // namespace

// ---- Lifetime ----

SoundEngine::SoundEngine() : epoch(nextEpoch++)
{
    ListDevices();
    BindOggDecoder();
    prefetchTargets.reserve(ScratchReserve);
    unqueued.reserve(ScratchReserve);
}

SoundEngine::~SoundEngine()
{
    Shutdown();
    // What was made while no device was open: no source exists then, and data carry no buffers.
    for (SoundData* data : soundData)
        delete data;
    soundData.clear();
    cache.clear();
    sources.clear();
    ReleaseOggDecoder();
    deviceNames.clear();
}

void SoundEngine::BindOggDecoder()
{
    std::lock_guard<std::mutex> guard(oggBinderLock);
    if (oggBinders++ == 0)
        SoundData::SetOggDecoderAvailable(true);
}

void SoundEngine::ReleaseOggDecoder()
{
    std::lock_guard<std::mutex> guard(oggBinderLock);
    if (oggBinders > 0 && --oggBinders == 0)
        SoundData::SetOggDecoderAvailable(false);
}

bool SoundEngine::IsOggDecoderBound()
{
    return SoundData::IsOggDecoderAvailable();
}

// The device list is a run of zero-terminated names ended by an empty one.
void SoundEngine::ListDevices()
{
    const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    if (names == nullptr)
        return;
    for (const ALCchar* name = names; *name != '\0'; name += std::strlen(name) + 1) {
        if (defaultName != nullptr && std::strcmp(name, defaultName) == 0)
            defaultDevice = static_cast<int32_t>(deviceNames.size());
        deviceNames.emplace_back(name);
    }
}

bool SoundEngine::Initialize(int32_t deviceIndex, int32_t pollPeriod)
{
    if (initialised)
        return false;
    pollMilliseconds = std::max(pollPeriod, MinPollMilliseconds);
    decodeLock = threadManager.CreateMutex(PAL::MutexTypeNormal);
    sourceLock = threadManager.CreateMutex(PAL::MutexTypeNormal);
    stopLock = threadManager.CreateMutex(PAL::MutexTypeNormal);
    stopCondition = threadManager.CreateCondition();
    threadExited = false;
    if (decodeLock == nullptr || sourceLock == nullptr || stopLock == nullptr || stopCondition == nullptr) {
        DestroyLocks();
        return false;
    }
    // The thread starts before the device is open; until sources exist its passes do nothing.
    streamThread = threadManager.CreateThread(&SoundEngine::StreamThread, nullptr, this,
                                              PAL::ThreadManager::GetPriority(PAL::ThreadPriority::Normal), false);
    if (streamThread == nullptr) {
        DestroyLocks();
        return false;
    }
    if (!OpenDevice(deviceIndex)) {
        AbandonInitialize();
        return false;
    }
    {
        // The engine's own source, on which nothing plays.
        PAL::MutexLock lock(sourceLock);
        sources.emplace_back();
        if (!CreateALSource(sources.back(), true, false)) {
            sources.pop_back();
            AbandonInitialize();
            return false;
        }
    }
    alGetFloatv(AL_SPEED_OF_SOUND, &speedOfSound);
    SetDistanceModel(distanceModel);
    const auto text = [](ALenum name) {
        const ALchar* value = alGetString(name);
        return Core::String(value != nullptr ? value : "");
    };
    vendor = text(AL_VENDOR);
    version = text(AL_VERSION);
    renderer = text(AL_RENDERER);
    initialised = true;
    return true;
}

// The device at the index when it names one, else the default; with no device listed at all, OpenAL's own
// default (a null name).
bool SoundEngine::OpenDevice(int32_t deviceIndex)
{
    const auto count = static_cast<int32_t>(deviceNames.size());
    const int32_t chosen = deviceIndex >= 0 && deviceIndex < count ? deviceIndex : defaultDevice;
    const char* name = chosen >= 0 && chosen < count ? deviceNames[static_cast<size_t>(chosen)].c_str() : nullptr;
    ALCdevice* openedDevice = alcOpenDevice(name);
    if (openedDevice == nullptr)
        return false;
    device = openedDevice;
    ALCcontext* createdContext = alcCreateContext(openedDevice, nullptr);
    if (createdContext == nullptr)
        return false;
    context = createdContext;
    return alcMakeContextCurrent(createdContext) == ALC_TRUE;
}

void SoundEngine::AbandonInitialize()
{
    StopStreamThread();
    DestroyLocks();
    CloseDevice();
}

void SoundEngine::Shutdown()
{
    if (!initialised)
        return;
    StopStreamThread();
    // Sources and buffers go while their context is still current.
    ReleaseAll();
    DestroyLocks();
    vendor.clear();
    version.clear();
    renderer.clear();
    speedOfSound = 0.0f;
    CloseDevice();
    initialised = false;
}

// The thread sets its exited flag under the stop lock before signalling, so the wait neither misses a signal
// sent before it began nor ends on a spurious wake-up. The thread may still be returning from its body after
// that, so its end is awaited too before anything it used is freed.
void SoundEngine::StopStreamThread()
{
    if (streamThread == nullptr)
        return;
    {
        PAL::MutexLock lock(stopLock);
        threadManager.RequestStop(streamThread, false);
        while (lock.IsLocked() && !threadExited)
            if (!PAL::ThreadManager::Wait(stopCondition, stopLock))
                break;
    }
    threadManager.WaitForThread(streamThread);
    streamThread = nullptr;
}

void SoundEngine::DestroyLocks()
{
    if (decodeLock != nullptr)
        threadManager.DestroyMutex(decodeLock);
    if (sourceLock != nullptr)
        threadManager.DestroyMutex(sourceLock);
    if (stopLock != nullptr)
        threadManager.DestroyMutex(stopLock);
    if (stopCondition != nullptr)
        threadManager.DestroyCondition(stopCondition);
    decodeLock = nullptr;
    sourceLock = nullptr;
    stopLock = nullptr;
    stopCondition = nullptr;
}

void SoundEngine::CloseDevice()
{
    if (context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context));
    }
    if (device != nullptr)
        alcCloseDevice(static_cast<ALCdevice*>(device));
    context = nullptr;
    device = nullptr;
}

// ---- Loading ----

SoundEngine::SoundData* SoundEngine::LoadSound(const Core::String& path, uint32_t thresholdBytes)
{
    uint32_t pcmBytes = 0;
    {
        SoundData probe;
        if (probe.Open(path) != SoundData::Ok)
            return nullptr;
        pcmBytes = probe.GetFormat().dataSize;
    }
    if (pcmBytes < thresholdBytes)
        return LoadStatic(path, 0.0f);
    return LoadStream(path, StreamBlockSeconds, StreamBufferCount);
}

SoundEngine::SoundData* SoundEngine::LoadStatic(const Core::String& path, float loopPoint)
{
    auto data = std::make_unique<SoundData>();
    if (data->LoadAll(path) != SoundData::Ok)
        return nullptr;
    const SoundData::Format& format = data->GetFormat();
    const ALenum alFormat = data->GetALFormat();
    const auto rate = static_cast<ALsizei>(format.sampleRate);
    // A loop point that clamps to 0 (negative, or not a number) means no separate loop part.
    const bool twoParts = loopPoint > 0.0f;
    const float storedPoint = twoParts ? std::min(loopPoint, 1.0f) : 0.0f;
    const size_t count = twoParts ? 2 : 1;

    std::vector<uint32_t> names(count);
    if (!Succeeds([&] { alGenBuffers(SizeOf(names), names.data()); }))
        return nullptr;
    data->buffers = names;
    const uint8_t* pcm = data->GetPcm();
    bool filled = false;
    if (!twoParts) {
        filled = Succeeds([&] { alBufferData(names[0], alFormat, pcm, ALsizei(format.dataSize), rate); });
    } else {
        const uint32_t split = LoopSplit(format.dataSize, storedPoint, format.blockAlign);
        filled = Succeeds([&] {
            alBufferData(names[0], alFormat, pcm, ALsizei(split), rate);
            alBufferData(names[1], alFormat, pcm + split, ALsizei(format.dataSize - split), rate);
        });
    }
    if (!filled)
        return nullptr;
    data->loopPoint = storedPoint;
    data->pcm.reset();  // the samples live in OpenAL now
    SoundData* published = data.release();
    soundData.push_back(published);
    cache.push_back(CacheEntry{path, storedPoint, published});
    return published;
}

SoundEngine::SoundData* SoundEngine::LoadStream(const Core::String& path, float blockSeconds, uint32_t bufferCount)
{
    auto data = std::make_unique<SoundData>();
    if (data->Open(path) != SoundData::Ok)
        return nullptr;
    const SoundData::Format& format = data->GetFormat();
    const uint32_t count = std::max(bufferCount, MinStreamBuffers);
    const double wanted = double(format.bytesPerSecond) * double(blockSeconds);
    if (count > MaxStreamBuffers || !(wanted >= format.blockAlign) || wanted > MaxStreamBlockBytes)
        return nullptr;
    uint32_t block = static_cast<uint32_t>(wanted);
    block -= block % format.blockAlign;
    if (!data->AllocateBlockBuffers(block))
        return nullptr;

    std::vector<uint32_t> names(count);
    if (!Succeeds([&] { alGenBuffers(SizeOf(names), names.data()); }))
        return nullptr;
    data->buffers = names;
    const bool filled = Succeeds([&] {
        for (uint32_t name : names) {
            uint32_t bytes = 0;
            data->ReadBlock(bytes);
            alBufferData(name, data->GetALFormat(), data->GetPcm(), ALsizei(bytes), ALsizei(format.sampleRate));
        }
    });
    if (!filled)
        return nullptr;
    SoundData* published = data.release();
    soundData.push_back(published);
    return published;
}

SoundEngine::SoundData* SoundEngine::FindCached(const Core::String& path, float loopPoint) const
{
    for (const CacheEntry& entry : cache)
        if (entry.name == path && entry.loopPoint == loopPoint)
            return entry.data;
    return nullptr;
}

// ---- Sources ----

bool SoundEngine::CreateALSource(Source& source, bool relative, bool looping)
{
    ALuint name = 0;
    if (!Succeeds([&] { alGenSources(1, &name); }))
        return false;
    if (!Succeeds([&] { alSourcei(name, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE); })) {
        alDeleteSources(1, &name);
        return false;
    }
    source.name = name;
    source.created = true;
    source.relative = relative;
    source.looping.store(looping);
    return true;
}

SoundEngine::SourceList::iterator SoundEngine::FindSource(const Source* source)
{
    return std::find_if(sources.begin(), sources.end(), [source](const Source& record) { return &record == source; });
}

bool SoundEngine::IsStreamInUse(const SoundData* data) const
{
    return std::any_of(sources.begin(), sources.end(), [data](const Source& record) { return record.data == data; });
}

SoundEngine::Source* SoundEngine::CreateSource(SoundData* data, bool relative, bool looping)
{
    if (data == nullptr)
        return nullptr;
    PAL::MutexLock lock(sourceLock);
    if (!lock.IsLocked())
        return nullptr;
    // Only this engine's live data; a stream has one read position and so feeds one source at a time.
    if (std::find(soundData.begin(), soundData.end(), data) == soundData.end())
        return nullptr;
    if (IsStreamData(*data) && IsStreamInUse(data))
        return nullptr;
    sources.emplace_back();
    const auto record = std::prev(sources.end());
    if (!CreateALSource(*record, relative, looping) || !AttachLocked(*record, data)) {
        DeleteLocked(record);
        return nullptr;
    }
    return &*record;
}

bool SoundEngine::AttachLocked(Source& source, SoundData* data)
{
    if (Succeeds([&] { alSourceStop(source.name); })) {
        source.playing.store(false);
        if (source.mode == Source::ModeStream && source.data != nullptr)
            RewindLocked(source);
    }
    if ((source.mode != Source::ModeNone || source.data != nullptr) && !DetachLocked(source, true))
        return false;
    const std::vector<uint32_t>& names = data->GetBuffers();
    if (names.size() == 1) {
        const bool ok = Succeeds([&] {
            alSourcei(source.name, AL_BUFFER, ALint(names[0]));
            alSourcei(source.name, AL_LOOPING, source.looping.load() ? AL_TRUE : AL_FALSE);
        });
        if (!ok)
            return false;
        source.mode = Source::ModeSingle;
    } else if (names.size() >= 2) {
        if (!Succeeds([&] { alSourceQueueBuffers(source.name, SizeOf(names), names.data()); }))
            return false;
        source.mode = IsStreamData(*data) ? Source::ModeStream : Source::ModeIntroLoop;
    } else {
        return false;
    }
    source.data = data;
    return true;
}

bool SoundEngine::DetachLocked(Source& source, bool rewindStream)
{
    if (Succeeds([&] { alSourceStop(source.name); })) {
        source.playing.store(false);
        if (rewindStream && source.mode == Source::ModeStream)
            RewindLocked(source);
    }
    source.mode = Source::ModeNone;
    const bool ok = Succeeds([&] { alSourcei(source.name, AL_BUFFER, 0); });
    source.data = nullptr;
    return ok;
}

void SoundEngine::DeleteLocked(SourceList::iterator record)
{
    DetachLocked(*record, true);
    if (record->created) {
        const ALuint name = record->name;
        alDeleteSources(1, &name);
    }
    sources.erase(record);
}

bool SoundEngine::ReleaseSource(Source* source)
{
    if (source == nullptr)
        return false;
    PAL::MutexLock decode(decodeLock);
    PAL::MutexLock lock(sourceLock);
    if (!lock.IsLocked())
        return false;
    const auto record = FindSource(source);
    if (record == sources.end())
        return false;
    DeleteLocked(record);
    return true;
}

bool SoundEngine::Play(Source* source)
{
    if (source == nullptr)
        return false;
    PAL::MutexLock lock(sourceLock);
    if (!lock.IsLocked() || FindSource(source) == sources.end())
        return false;
    if (IsPlayingState(source->name))
        return false;
    if (!Succeeds([&] { alSourcePlay(source->name); }))
        return false;
    source->playing.store(true);
    return true;
}

bool SoundEngine::StopLocked(Source& source)
{
    if (!Succeeds([&] { alSourceStop(source.name); }))
        return false;
    source.playing.store(false);
    if (source.mode == Source::ModeStream || source.mode == Source::ModeIntroLoop)
        return RewindLocked(source);
    return true;
}

bool SoundEngine::RunOnListedSource(Source* source, bool (SoundEngine::*step)(Source&))
{
    if (source == nullptr)
        return false;
    PAL::MutexLock decode(decodeLock);
    PAL::MutexLock lock(sourceLock);
    if (!lock.IsLocked() || FindSource(source) == sources.end())
        return false;
    return (this->*step)(*source);
}

bool SoundEngine::Stop(Source* source)
{
    return RunOnListedSource(source, &SoundEngine::StopLocked);
}

// The playing flag stays set, so the streaming pass keeps a paused source.
bool SoundEngine::Pause(Source* source)
{
    if (source == nullptr)
        return false;
    return Succeeds([&] { alSourcePause(source->name); });
}

bool SoundEngine::Rewind(Source* source)
{
    return RunOnListedSource(source, &SoundEngine::RewindLocked);
}

// Back to the start, playing on when it was playing. A stream's read position goes back too and its buffers
// are refilled from the start; an intro-and-loop sound gets its intro queued again before the loop part.
bool SoundEngine::RewindLocked(Source& source)
{
    const bool wasPlaying = IsPlayingState(source.name);
    if (source.mode == Source::ModeStream || source.mode == Source::ModeIntroLoop) {
        if (!Succeeds([&] { alSourceStop(source.name); }))
            return false;
        // A looping source counts no buffer as processed, so the loop part's repeat is ended first.
        if (source.mode == Source::ModeIntroLoop)
            alSourcei(source.name, AL_LOOPING, AL_FALSE);
        ALint processed = 0;
        if (source.data != nullptr && GetSourceInt(source.name, AL_BUFFERS_PROCESSED, processed) && processed > 0) {
            unqueued.resize(static_cast<size_t>(processed));
            alSourceUnqueueBuffers(source.name, processed, unqueued.data());
            const std::vector<uint32_t>& names = source.data->GetBuffers();
            if (source.mode == Source::ModeIntroLoop) {
                alSourceQueueBuffers(source.name, SizeOf(names), names.data());
            } else {
                source.data->Rewind();
                for (uint32_t name : names) {
                    uint32_t bytes = 0;
                    source.data->ReadBlock(bytes);
                    if (bytes == 0)
                        continue;
                    alBufferData(name, source.data->GetALFormat(), source.data->GetPcm(), ALsizei(bytes),
                                 ALsizei(source.data->GetFormat().sampleRate));
                    ALuint queued = name;
                    alSourceQueueBuffers(source.name, 1, &queued);
                }
            }
        }
    }
    if (!Succeeds([&] { alSourceRewind(source.name); }))
        return false;
    if (wasPlaying) {
        if (!Succeeds([&] { alSourcePlay(source.name); }))
            return false;
        source.playing.store(true);
    }
    return true;
}

bool SoundEngine::IsPlaying(const Source* source) const
{
    return source != nullptr && IsPlayingState(source->name);
}

bool SoundEngine::GetPlayingFlag(const Source* source) const
{
    return source != nullptr && source->playing.load();
}

void SoundEngine::ReleaseAll()
{
    PAL::MutexLock decode(decodeLock);
    PAL::MutexLock lock(sourceLock);
    // Without the streaming thread nobody else reaches the lists, so they are emptied even with no lock.
    if (!lock.IsLocked() && streamThread != nullptr)
        return;
    while (!sources.empty()) {
        // The data go next, so their streams need no rewinding.
        DetachLocked(sources.front(), false);
        DeleteLocked(sources.begin());
    }
    for (SoundData* data : soundData)
        delete data;  // its buffers with it
    soundData.clear();
    cache.clear();
    epoch = nextEpoch++;
}

size_t SoundEngine::GetSourceCount() const
{
    return sources.size();
}

// ---- Listener ----

bool SoundEngine::SetListenerPosition(const Math::Vector3D& position)
{
    if (!Succeeds([&] { alListener3f(AL_POSITION, position.x, position.y, position.z); }))
        return false;
    listenerPosition = position;
    return true;
}

bool SoundEngine::SetMasterVolume(float volume)
{
    if (!Succeeds([&] { alListenerf(AL_GAIN, volume); }))
        return false;
    masterVolume = volume;
    return true;
}

bool SoundEngine::SetDistanceModel(int32_t kind)
{
    if (kind >= 0 && kind < DistanceModelCount &&
        !Succeeds([&] { alDistanceModel(DistanceModels[static_cast<size_t>(kind)]); }))
        return false;
    distanceModel = kind;
    return true;
}

// ---- The streaming thread ----

void SoundEngine::StreamThread(PAL::ThreadInfo* thread)
{
    auto* engine = static_cast<SoundEngine*>(thread->GetUserData());
    const auto period = static_cast<uint32_t>(engine->pollMilliseconds);
    while (thread->ShouldRun()) {
        {
            // A pass that cannot have the lock at once is skipped; the next one catches up.
            TryMutexLock lock(engine->sourceLock);
            if (lock.IsLocked()) {
                const double start = Core::HighResolutionTime();
                engine->StreamPass();
                engine->RecordPass(Core::HighResolutionTime() - start);
            }
        }
        engine->PrefetchStreams();
        PAL::InterruptibleSleep(period, thread);
    }
    PAL::MutexLock lock(engine->stopLock);
    engine->threadExited = true;
    PAL::ThreadManager::Signal(engine->stopCondition, false);
}

// Decodes the next block of every playing stream outside the source lock. The decode lock keeps the main
// thread from rewinding or freeing a stream meanwhile; the source lock is held only to pick the streams.
void SoundEngine::PrefetchStreams()
{
    PAL::MutexLock decode(decodeLock);
    const double decodeStart = Core::HighResolutionTime();
    prefetchTargets.clear();
    {
        PAL::MutexLock lock(sourceLock);
        const double start = Core::HighResolutionTime();
        for (const Source& source : sources)
            if (source.mode == Source::ModeStream && source.playing.load() && source.data != nullptr &&
                !source.data->HasPrefetched())
                prefetchTargets.push_back(PrefetchTarget{source.data, source.looping.load()});
        RecordLongest(passMaxMilliseconds, Core::HighResolutionTime() - start);
    }
    for (const PrefetchTarget& target : prefetchTargets)
        target.data->Prefetch(target.wrap);
    RecordLongest(decodeMaxMilliseconds, Core::HighResolutionTime() - decodeStart);
}

void SoundEngine::RecordPass(double heldMilliseconds)
{
    passCount.fetch_add(1);
    passTotalMilliseconds.store(passTotalMilliseconds.load() + heldMilliseconds);
    RecordLongest(passMaxMilliseconds, heldMilliseconds);
}

// Only the streaming thread records, so a plain load and store cannot lose a larger value.
void SoundEngine::RecordLongest(std::atomic<double>& longest, double heldMilliseconds)
{
    if (heldMilliseconds > longest.load())
        longest.store(heldMilliseconds);
}

SoundEngine::PassTimes SoundEngine::GetPassTimes() const
{
    PassTimes times;
    times.passes = passCount.load();
    times.totalMilliseconds = passTotalMilliseconds.load();
    times.maxMilliseconds = passMaxMilliseconds.load();
    times.maxDecodeMilliseconds = decodeMaxMilliseconds.load();
    return times;
}

void SoundEngine::ResetPassTimes()
{
    passCount.store(0);
    passTotalMilliseconds.store(0.0);
    passMaxMilliseconds.store(0.0);
    decodeMaxMilliseconds.store(0.0);
}

// One pass over every source in list order; the source lock is held.
void SoundEngine::StreamPass()
{
    for (Source& source : sources) {
        if (!source.playing.load())
            continue;
        switch (source.mode) {
        case Source::ModeSingle:
            PassSingle(source);
            break;
        case Source::ModeIntroLoop:
            PassIntroLoop(source);
            break;
        case Source::ModeStream:
            PassStream(source);
            break;
        default:
            break;
        }
    }
}

// A source that is neither playing nor paused has finished.
void SoundEngine::PassSingle(Source& source)
{
    if (IsAlive(source.name))
        return;
    if (Succeeds([&] { alSourceStop(source.name); }))
        source.playing.store(false);
}

// Looping on: once the intro is processed the loop part repeats on its own. Looping off, or an empty loop part
// (a loop point of 1): the sound ends like a single buffer and its playing flag clears.
void SoundEngine::PassIntroLoop(Source& source)
{
    const SoundData::Format& format = source.data->GetFormat();
    const bool emptyLoop =
        LoopSplit(format.dataSize, source.data->GetLoopPoint(), format.blockAlign) >= format.dataSize;
    if (!source.looping.load() || emptyLoop) {
        PassSingle(source);
        return;
    }
    ALint processed = 0;
    if (!GetSourceInt(source.name, AL_BUFFERS_PROCESSED, processed))
        return;
    const std::vector<uint32_t>& names = source.data->GetBuffers();
    ALuint done[2] = {0, 0};
    if (processed == 1) {
        alSourceUnqueueBuffers(source.name, 1, done);
        alSourcei(source.name, AL_LOOPING, AL_TRUE);
    } else if (processed == 2) {
        // The pass came so late that the loop part ended too: start it again alone.
        alSourceUnqueueBuffers(source.name, 2, done);
        ALuint loopPart = names[1];
        alSourceQueueBuffers(source.name, 1, &loopPart);
        alSourcei(source.name, AL_LOOPING, AL_TRUE);
        if (Succeeds([&] { alSourcePlay(source.name); }))
            source.playing.store(true);
    }
}

void SoundEngine::PassStream(Source& source)
{
    ALint processed = 0;
    GetSourceInt(source.name, AL_BUFFERS_PROCESSED, processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        if (!Succeeds([&] { alSourceUnqueueBuffers(source.name, 1, &buffer); }))
            break;
        FillAndQueue(source, buffer);
    }
    if (IsAlive(source.name))
        return;
    ALint queued = 0;
    GetSourceInt(source.name, AL_BUFFERS_QUEUED, queued);
    if (queued > 0) {
        // The queue ran dry before the refill: play on from what is queued now.
        if (Succeeds([&] { alSourcePlay(source.name); }))
            source.playing.store(true);
        return;
    }
    if (source.looping.load()) {
        RestartLoopingStream(source);
        return;
    }
    // The stream has ended: stopped, it is refilled from the start, ready for the next Play. The flag clears
    // last: a caller that sees it clear finds the stream rewound, and no pass touches the stream after that.
    const std::vector<uint32_t>& names = source.data->GetBuffers();
    alSourceQueueBuffers(source.name, SizeOf(names), names.data());
    if (Succeeds([&] { alSourceStop(source.name); })) {
        RewindLocked(source);
        source.playing.store(false);
    }
}

// Refills one processed buffer with the next block; a looping stream at its end wraps to the start within the
// same refill. A buffer that gets nothing stays unqueued.
void SoundEngine::FillAndQueue(Source& source, uint32_t buffer)
{
    SoundData& data = *source.data;
    uint32_t bytes = 0;
    data.ReadBlock(bytes);
    if (bytes == 0 && source.looping.load()) {
        data.Rewind();
        data.ReadBlock(bytes);
    }
    if (bytes == 0)
        return;
    alBufferData(buffer, data.GetALFormat(), data.GetPcm(), ALsizei(bytes), ALsizei(data.GetFormat().sampleRate));
    ALuint queued = buffer;
    alSourceQueueBuffers(source.name, 1, &queued);
}

void SoundEngine::RestartLoopingStream(Source& source)
{
    SoundData& data = *source.data;
    data.Rewind();
    for (uint32_t name : data.GetBuffers()) {
        uint32_t bytes = 0;
        data.ReadBlock(bytes);
        alBufferData(name, data.GetALFormat(), data.GetPcm(), ALsizei(bytes), ALsizei(data.GetFormat().sampleRate));
        ALuint queued = name;
        alSourceQueueBuffers(source.name, 1, &queued);
    }
    if (Succeeds([&] { alSourcePlay(source.name); }))
        source.playing.store(true);
}
