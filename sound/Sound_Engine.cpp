#include "sound/Sound_Engine.h"

#include "sound/Sound_DecodedStore.h"
#include "sound/Sound_LibraryMessages.h"
#include "sound/Sound_OpenALCalls.h"
#include "sound/Sound_ReadAhead.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"
#include "sound/Sound_Streamer.h"

#include "core/Core_LoadFailureLog.h"
#include "platform/PAL_MutexLock.h"
#include "platform/PAL_Processors.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

using namespace SoundAL;

namespace {

using Data = SoundEngine::SoundData;
using Source = SoundEngine::Source;

// LoadSound's streams: two half-second blocks keep one second queued, far more than one 30 ms poll period.
constexpr float StreamBlockSeconds = 0.5f;
constexpr uint32_t StreamBufferCount = 2;
constexpr uint32_t MinStreamBuffers = 2;
constexpr uint32_t MaxStreamBuffers = 64;
constexpr double MaxStreamBlockBytes = 16.0 * 1024 * 1024;  // one block of seconds of 7.1 sound fits easily
constexpr size_t UnqueuedReserve = 32;                      // buffers one rewind unqueues before growing
// Threads decoding ahead, fewer where the process may use fewer processors: a level's effects are a dozen short
// files; the image workers want cores meanwhile.
constexpr int MaxReadAheadThreads = 2;

constexpr ALenum DistanceModels[] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};
constexpr int32_t DistanceModelCount = static_cast<int32_t>(std::size(DistanceModels));

// Serials of sources and sounds, process-wide so that no two records of any engines share one.
std::atomic<uint64_t> nextSerial{1};

std::mutex oggBinderLock;
int oggBinders = 0;

// A file that cannot be read or decoded is the file's fault and is reported; the sound then stays silent. The other
// codes (no Ogg decoder bound, and failures of the device) say nothing about the file.
void ReportFile(const Core::String& path, int32_t code, const Data& data)
{
    if (code == Data::Unreadable || code == Data::Malformed)
        Core::LoadFailureLog::Report(path.c_str(), data.GetFailureReason(), "the sound stays silent");
}

// A file that opened but holds less than it should plays what it holds, and is reported. Any thread: the read-ahead
// threads decode files too.
void ReportDamage(const Core::String& path, const Data& data)
{
    if (data.GetDamage().IsSet())
        Core::LoadFailureLog::Report(path.c_str(), data.GetDamage(), "playing what it holds");
}

bool IsStreamData(const Data& data)
{
    const size_t count = data.GetBuffers().size();
    return count > 2 || (count == 2 && data.GetLoopPoint() == 0.0f);
}

}  // namespace

// ---- Lifetime ----

SoundEngine::SoundEngine() : streamer(std::make_unique<Streamer>(*this)), decodedStore(std::make_unique<DecodedStore>())
{
    QuietOpenALLog();
    ListDevices();
    BindOggDecoder();
    unqueued.reserve(UnqueuedReserve);
}

SoundEngine::~SoundEngine()
{
    Shutdown();
    EndReadAhead();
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

bool SoundEngine::Initialize(int32_t deviceIndex, int32_t pollMilliseconds)
{
    AwaitDevice();
    if (initialised || !StartStreaming(pollMilliseconds))
        return false;
    return CompleteInitialize(OpenDevice(deviceIndex));
}

bool SoundEngine::BeginInitialize(int32_t deviceIndex, int32_t pollMilliseconds)
{
    AwaitDevice();
    if (initialised || !StartStreaming(pollMilliseconds))
        return false;
    openerDeviceIndex = deviceIndex;
    opened = false;
    opener = threadManager.CreateThread(&SoundEngine::RunOpener, nullptr, this,
                                        PAL::ThreadManager::GetPriority(PAL::ThreadPriority::Normal), false);
    if (opener == nullptr)
        (void)CompleteInitialize(OpenDevice(deviceIndex));
    return true;
}

void SoundEngine::RunOpener(PAL::ThreadInfo* thread)
{
    auto* engine = static_cast<SoundEngine*>(thread->GetUserData());
    engine->opened = engine->OpenDevice(engine->openerDeviceIndex);
}

bool SoundEngine::FinishInitialize()
{
    if (opener == nullptr)
        return initialised;
    // The worker's writes are seen once its end has been waited for.
    threadManager.WaitForThread(opener);
    opener = nullptr;
    const bool started = CompleteInitialize(opened);
    // The settings made meanwhile, as they would have gone with the device open from the start (or not open).
    if (started && listedModelRequested)
        (void)SetDistanceModel(requestedListedModel);
    if (started && modelRequested && !IsListedModel(requestedModel))
        (void)SetDistanceModel(requestedModel);
    if (!started && unlistedModelRequested)
        (void)SetDistanceModel(requestedUnlistedModel);
    if (volumeRequested && started)
        (void)SetMasterVolume(requestedVolume);
    volumeRequested = false;
    modelRequested = false;
    listedModelRequested = false;
    unlistedModelRequested = false;
    return started;
}

void SoundEngine::AwaitDevice()
{
    if (opener != nullptr)
        (void)FinishInitialize();
}

void SoundEngine::AwaitDevice() const
{
    if (opener != nullptr)
        const_cast<SoundEngine*>(this)->AwaitDevice();
}

// The thread starts before the device is open; until sources exist its passes do nothing.
bool SoundEngine::StartStreaming(int32_t pollMilliseconds)
{
    decodeLock = threadManager.CreateMutex(PAL::MutexTypeNormal);
    sourceLock = threadManager.CreateMutex(PAL::MutexTypeNormal);
    if (decodeLock == nullptr || sourceLock == nullptr || !streamer->Start(pollMilliseconds)) {
        DestroyLocks();
        return false;
    }
    return true;
}

bool SoundEngine::CompleteInitialize(bool deviceOpened)
{
    if (!deviceOpened) {
        // The one line about it: the libraries' own messages were kept back while the device opened.
        std::fprintf(stderr, "sound: no audio device (%s); the game plays silent\n", deviceFailure.c_str());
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
    Locked([&] { alGetFloatv(AL_SPEED_OF_SOUND, &speedOfSound); });
    SetDistanceModel(distanceModel);
    const auto text = [](ALenum name) {
        const ALchar* value = Locked([name] { return alGetString(name); });
        return Core::String(value != nullptr ? value : "");
    };
    vendor = text(AL_VENDOR);
    version = text(AL_VERSION);
    renderer = text(AL_RENDERER);
    initialised = true;
    return true;
}

bool SoundEngine::IsInitialized() const
{
    AwaitDevice();
    return initialised;
}

// The device at the index when it names one, else the default; with no device listed at all, OpenAL's own
// default (a null name). On failure deviceFailure says what failed.
bool SoundEngine::OpenDevice(int32_t deviceIndex)
{
    const auto count = static_cast<int32_t>(deviceNames.size());
    const int32_t chosen = deviceIndex >= 0 && deviceIndex < count ? deviceIndex : defaultDevice;
    const char* name = chosen >= 0 && chosen < count ? deviceNames[static_cast<size_t>(chosen)].c_str() : nullptr;
    const Core::String shownName(name != nullptr ? name : "the default device");
    ALCdevice* openedDevice = nullptr;
    Core::String libraryMessage;
    {
        AlsaMessageCapture capture;
        openedDevice = alcOpenDevice(name);
        libraryMessage = capture.GetFirstMessage();
    }
    if (openedDevice == nullptr) {
        deviceFailure = shownName + Core::String(" did not open");
        if (!libraryMessage.empty())
            deviceFailure += Core::String(": ") + libraryMessage;
        return false;
    }
    device = openedDevice;
    ALCcontext* createdContext = alcCreateContext(openedDevice, nullptr);
    if (createdContext == nullptr) {
        deviceFailure = shownName + Core::String(" gave no context");
        return false;
    }
    context = createdContext;
    if (alcMakeContextCurrent(createdContext) != ALC_TRUE) {
        deviceFailure = shownName + Core::String(": its context could not be made current");
        return false;
    }
    deviceFailure.clear();
    return true;
}

void SoundEngine::AbandonInitialize()
{
    streamer->Stop();
    DestroyLocks();
    CloseDevice();
}

void SoundEngine::Shutdown()
{
    AwaitDevice();
    EndReadAhead();
    if (!initialised)
        return;
    streamer->Stop();
    // Sources and buffers go while their context is still current.
    ReleaseAll();
    decodedStore->Clear();
    DestroyLocks();
    vendor.clear();
    version.clear();
    renderer.clear();
    speedOfSound = 0.0f;
    CloseDevice();
    initialised = false;
}

void SoundEngine::DestroyLocks()
{
    if (decodeLock != nullptr)
        threadManager.DestroyMutex(decodeLock);
    if (sourceLock != nullptr)
        threadManager.DestroyMutex(sourceLock);
    decodeLock = nullptr;
    sourceLock = nullptr;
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

// The file is read and opened once: its claimed length decides between a whole load and a stream. A sound
// the decoded store holds for the same bytes is neither opened nor decoded.
SoundEngine::SoundData* SoundEngine::LoadSound(const Core::String& path, uint32_t thresholdBytes)
{
    AwaitDevice();
    AwaitReadAhead(path);
    auto data = std::make_unique<SoundData>();
    std::vector<uint8_t> bytes;
    if (const int32_t code = data->ReadSoundFile(path, bytes); code != SoundData::Ok) {
        ReportFile(path, code, *data);
        return nullptr;
    }
    DecodedSound* stored = decodedStore->Find(path, bytes);
    if (stored != nullptr && stored->claimedBytes < thresholdBytes)
        return PublishStatic(path, *stored, 0.0f, true);
    std::vector<uint8_t> kept;
    if (stored == nullptr)
        kept = bytes;
    if (const int32_t code = data->OpenBytes(path, std::move(bytes)); code != SoundData::Ok) {
        ReportFile(path, code, *data);
        return nullptr;
    }
    ReportDamage(path, *data);
    // The claimed length only proposes a whole load: one whose samples come to the threshold streams after all.
    if (data->GetFormat().dataSize < thresholdBytes) {
        DecodedSound decoded;
        const int32_t code = TakeWhole(*data, decoded, thresholdBytes);
        if (code == SoundData::Ok)
            return PublishWhole(path, std::move(decoded), std::move(kept), 0.0f);
        if (code != SoundData::LongerThanAsked) {
            ReportFile(path, SoundData::Malformed, *data);
            return nullptr;
        }
    }
    return PublishStream(std::move(data), StreamBlockSeconds, StreamBufferCount);
}

SoundEngine::SoundData* SoundEngine::LoadStatic(const Core::String& path, float loopPoint)
{
    AwaitDevice();
    AwaitReadAhead(path);
    auto data = std::make_unique<SoundData>();
    std::vector<uint8_t> bytes;
    if (const int32_t code = data->ReadSoundFile(path, bytes); code != SoundData::Ok) {
        ReportFile(path, code, *data);
        return nullptr;
    }
    DecodedSound* stored = decodedStore->Find(path, bytes);
    if (stored != nullptr && (stored->pcm != nullptr || !(loopPoint > 0.0f)))
        return PublishStatic(path, *stored, loopPoint, true);
    std::vector<uint8_t> kept;
    if (stored == nullptr)
        kept = bytes;
    if (const int32_t code = data->OpenBytes(path, std::move(bytes)); code != SoundData::Ok) {
        ReportFile(path, code, *data);
        return nullptr;
    }
    ReportDamage(path, *data);
    DecodedSound decoded;
    if (TakeWhole(*data, decoded) != SoundData::Ok) {
        ReportFile(path, SoundData::Malformed, *data);
        return nullptr;
    }
    if (stored == nullptr)
        return PublishWhole(path, std::move(decoded), std::move(kept), loopPoint);
    // The store's samples went to the buffer that plays the sound whole; a loop point splits them in two
    // buffers, so they were decoded again, for the store to keep as well.
    stored->pcm = std::move(decoded.pcm);
    return PublishStatic(path, *stored, loopPoint, true);
}

SoundEngine::SoundData* SoundEngine::PublishWhole(const Core::String& path, DecodedSound decoded,
                                                  std::vector<uint8_t> fileBytes, float loopPoint)
{
    if (!decodedStore->Keeps(fileBytes.size(), decoded.format.dataSize))
        return PublishStatic(path, decoded, loopPoint, false);
    DecodedSound* kept = decodedStore->Add(path, std::move(fileBytes), std::move(decoded));
    SoundData* published = PublishStatic(path, *kept, loopPoint, true);
    if (published == nullptr)
        decodedStore->Remove(path);
    return published;
}

int32_t SoundEngine::TakeWhole(SoundData& data, DecodedSound& decoded, uint32_t streamFromBytes)
{
    const uint32_t claimed = data.GetFormat().dataSize;
    if (const int32_t code = data.LoadOpened(streamFromBytes); code != SoundData::Ok)
        return code;
    decoded.claimedBytes = std::max(claimed, data.GetFormat().dataSize);
    decoded.kind = data.GetKind();
    decoded.format = data.GetFormat();
    decoded.alFormat = data.GetALFormat();
    decoded.pcm = std::move(data.pcm);
    return SoundData::Ok;
}

bool SoundEngine::DecodeFile(const Core::String& path, uint32_t thresholdBytes, const std::vector<uint8_t>* stored,
                             std::vector<uint8_t>& fileBytes, DecodedSound& decoded)
{
    SoundData data;
    if (data.ReadSoundFile(path, fileBytes) != SoundData::Ok || (stored != nullptr && *stored == fileBytes) ||
        data.OpenKnownKind(fileBytes) != SoundData::Ok)
        return false;
    // What the main thread finds in the decoded store is not opened there again, so damage is reported here.
    ReportDamage(path, data);
    return data.GetFormat().dataSize < thresholdBytes && TakeWhole(data, decoded, thresholdBytes) == SoundData::Ok;
}

void SoundEngine::ReadAheadWhole(std::vector<Core::String> paths, uint32_t thresholdBytes)
{
    if (readAhead != nullptr && !readAhead->IsFinished() && readAhead->Reads(paths, thresholdBytes))
        return;
    EndReadAhead();
    if (paths.empty())
        return;
    readAhead = std::make_unique<ReadAhead>(std::move(paths), thresholdBytes, *decodedStore);
    readAhead->Start(threadManager, size_t(PAL::CountHelperThreads(MaxReadAheadThreads)));
}

void SoundEngine::AwaitReadAhead(const Core::String& path)
{
    if (readAhead != nullptr && readAhead->Names(path))
        readAhead->Finish(*decodedStore);
}

void SoundEngine::EndReadAhead()
{
    if (readAhead == nullptr)
        return;
    readAhead->Finish(*decodedStore);
    readAhead->Join(threadManager);
    readAhead.reset();
}

// The samples go to OpenAL straight from the decoded sound; the record keeps the format and no samples.
SoundEngine::SoundData* SoundEngine::PublishStatic(const Core::String& path, DecodedSound& decoded, float loopPoint,
                                                   bool kept)
{
    auto data = std::make_unique<SoundData>();
    data->kind = decoded.kind;
    data->format = decoded.format;
    data->alFormat = decoded.alFormat;
    data->fileName = path;
    const SoundData::Format& format = data->GetFormat();
    const ALenum alFormat = data->GetALFormat();
    const auto rate = static_cast<ALsizei>(format.sampleRate);
    // A loop point that clamps to 0 (negative, or not a number) means no separate loop part.
    const bool twoParts = loopPoint > 0.0f;
    const float storedPoint = twoParts ? std::min(loopPoint, 1.0f) : 0.0f;
    const size_t count = twoParts ? 2 : 1;

    if (!twoParts && decoded.whole != nullptr) {
        data->buffers = decoded.whole->GetNames();
        data->sharedBuffers = decoded.whole;
        return Join(std::move(data), path, storedPoint);
    }
    std::vector<uint32_t> names(count);
    if (!Succeeds([&] { alGenBuffers(SizeOf(names), names.data()); }))
        return nullptr;
    data->buffers = names;
    const uint8_t* pcm = decoded.pcm.get();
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
    if (!twoParts && kept) {
        decoded.whole = std::make_shared<const SharedBuffers>(names);
        data->sharedBuffers = decoded.whole;
        decoded.pcm.reset();
    }
    return Join(std::move(data), path, storedPoint);
}

SoundEngine::SoundData* SoundEngine::Join(std::unique_ptr<SoundData> data, const Core::String& path, float loopPoint)
{
    data->loopPoint = loopPoint;
    data->serial = nextSerial++;
    SoundData* published = data.release();
    soundData.push_back(published);
    cache.push_back(CacheEntry{path, loopPoint, published});
    return published;
}

SoundEngine::SoundData* SoundEngine::LoadStream(const Core::String& path, float blockSeconds, uint32_t bufferCount)
{
    AwaitDevice();
    auto data = std::make_unique<SoundData>();
    if (const int32_t code = data->Open(path); code != SoundData::Ok) {
        ReportFile(path, code, *data);
        return nullptr;
    }
    ReportDamage(path, *data);
    return PublishStream(std::move(data), blockSeconds, bufferCount);
}

SoundEngine::SoundData* SoundEngine::PublishStream(std::unique_ptr<SoundData> data, float blockSeconds,
                                                   uint32_t bufferCount)
{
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
    for (uint32_t name : names) {
        uint32_t bytes = 0;
        data->ReadBlock(bytes);
        if (!Succeeds([&] {
                alBufferData(name, data->GetALFormat(), data->GetPcm(), ALsizei(bytes), ALsizei(format.sampleRate));
            }))
            return nullptr;
    }
    data->serial = nextSerial++;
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
        Locked([&] { alDeleteSources(1, &name); });
        return false;
    }
    source.name = name;
    source.serial = nextSerial++;
    source.created = true;
    source.relative = relative;
    source.looping.store(looping);
    return true;
}

SoundEngine::SourceList::iterator SoundEngine::FindSource(const Source* source)
{
    return std::find_if(sources.begin(), sources.end(), [source](const Source& record) { return &record == source; });
}

bool SoundEngine::IsListed(const Source* source) const
{
    return std::any_of(sources.begin(), sources.end(), [source](const Source& record) { return &record == source; });
}

bool SoundEngine::IsStreamInUse(const SoundData* data) const
{
    return std::any_of(sources.begin(), sources.end(), [data](const Source& record) { return record.data == data; });
}

SoundEngine::Source* SoundEngine::CreateSource(SoundData* data, bool relative, bool looping)
{
    AwaitDevice();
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
        Locked([&] { alDeleteSources(1, &name); });
    }
    sources.erase(record);
}

bool SoundEngine::ReleaseSource(Source* source)
{
    AwaitDevice();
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
    AwaitDevice();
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
    AwaitDevice();
    return RunOnListedSource(source, &SoundEngine::StopLocked);
}

// The playing flag stays set, so the streaming pass keeps a paused source.
bool SoundEngine::Pause(Source* source)
{
    AwaitDevice();
    PAL::MutexLock lock(sourceLock);
    if (!lock.IsLocked() || !IsListed(source))
        return false;
    return Succeeds([&] { alSourcePause(source->name); });
}

bool SoundEngine::Rewind(Source* source)
{
    AwaitDevice();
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
            Locked([&] { alSourcei(source.name, AL_LOOPING, AL_FALSE); });
        ALint processed = 0;
        if (source.data != nullptr && GetSourceInt(source.name, AL_BUFFERS_PROCESSED, processed) && processed > 0) {
            unqueued.resize(static_cast<size_t>(processed));
            Locked([&] { alSourceUnqueueBuffers(source.name, processed, unqueued.data()); });
            const std::vector<uint32_t>& names = source.data->GetBuffers();
            if (source.mode == Source::ModeIntroLoop) {
                Locked([&] { alSourceQueueBuffers(source.name, SizeOf(names), names.data()); });
            } else {
                source.data->Rewind();
                for (uint32_t name : names) {
                    uint32_t bytes = 0;
                    source.data->ReadBlock(bytes);
                    if (bytes == 0)
                        continue;
                    Locked([&] {
                        alBufferData(name, source.data->GetALFormat(), source.data->GetPcm(), ALsizei(bytes),
                                     ALsizei(source.data->GetFormat().sampleRate));
                        ALuint queued = name;
                        alSourceQueueBuffers(source.name, 1, &queued);
                    });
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
    AwaitDevice();
    PAL::MutexLock lock(sourceLock);
    return lock.IsLocked() && IsListed(source) && IsPlayingState(source->name);
}

bool SoundEngine::GetPlayingFlag(const Source* source) const
{
    AwaitDevice();
    PAL::MutexLock lock(sourceLock);
    return lock.IsLocked() && IsListed(source) && source->playing.load();
}

void SoundEngine::ReleaseAll()
{
    AwaitDevice();
    PAL::MutexLock decode(decodeLock);
    PAL::MutexLock lock(sourceLock);
    // Without the streaming thread nobody else reaches the lists, so they are emptied even with no lock.
    if (!lock.IsLocked() && streamer->IsRunning())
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
}

// ---- Handles ----

SoundEngine::SourceHandle SoundEngine::HandleOf(Source* source) const
{
    PAL::MutexLock lock(sourceLock);
    if (!lock.IsLocked() || !IsListed(source))
        return {};
    return SourceHandle(source, source->serial);
}

SoundEngine::DataHandle SoundEngine::HandleOf(SoundData* data) const
{
    if (std::find(soundData.begin(), soundData.end(), data) == soundData.end())
        return {};
    return DataHandle(data, data->serial);
}

// The address is matched before the serial is read, so a stale handle never reads freed memory.
SoundEngine::Source* SoundEngine::Resolve(const SourceHandle& handle) const
{
    PAL::MutexLock lock(sourceLock);
    if (!lock.IsLocked() || !IsListed(handle.record) || handle.record->serial != handle.serial)
        return nullptr;
    return handle.record;
}

SoundEngine::SoundData* SoundEngine::Resolve(const DataHandle& handle) const
{
    if (std::find(soundData.begin(), soundData.end(), handle.record) == soundData.end() ||
        handle.record->serial != handle.serial)
        return nullptr;
    return handle.record;
}

size_t SoundEngine::GetSourceCount() const
{
    AwaitDevice();
    return sources.size();
}

// ---- Listener ----

bool SoundEngine::SetListenerPosition(const Math::Vector3D& position)
{
    AwaitDevice();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return false;
    if (!Succeeds([&] { alListener3f(AL_POSITION, position.x, position.y, position.z); }))
        return false;
    listenerPosition = position;
    return true;
}

bool SoundEngine::SetMasterVolume(float volume)
{
    if (opener != nullptr) {
        // A gain OpenAL refuses (negative or not finite) would have failed and left the last one in force.
        if (volume >= 0.0f && std::isfinite(volume)) {
            volumeRequested = true;
            requestedVolume = volume;
        }
        return true;
    }
    // Refused before OpenAL is called, rather than told by the error state.
    if (!(volume >= 0.0f && std::isfinite(volume)) || !Succeeds([&] { alListenerf(AL_GAIN, volume); }))
        return false;
    masterVolume = volume;
    return true;
}

bool SoundEngine::IsListedModel(int32_t kind)
{
    return kind >= 0 && kind < DistanceModelCount;
}

bool SoundEngine::SetDistanceModel(int32_t kind)
{
    if (opener != nullptr) {
        // OpenAL ends with the last listed kind; without a device only an unlisted one would have been stored.
        if (IsListedModel(kind)) {
            listedModelRequested = true;
            requestedListedModel = kind;
        } else {
            unlistedModelRequested = true;
            requestedUnlistedModel = kind;
        }
        modelRequested = true;
        requestedModel = kind;
        return true;
    }
    if (IsListedModel(kind) && !Succeeds([&] { alDistanceModel(DistanceModels[static_cast<size_t>(kind)]); }))
        return false;
    distanceModel = kind;
    return true;
}

float SoundEngine::GetMasterVolume() const
{
    AwaitDevice();
    return masterVolume;
}

int32_t SoundEngine::GetDistanceModel() const
{
    AwaitDevice();
    return distanceModel;
}

float SoundEngine::GetSpeedOfSound() const
{
    AwaitDevice();
    return speedOfSound;
}

const Core::String& SoundEngine::GetVendor() const
{
    AwaitDevice();
    return vendor;
}

const Core::String& SoundEngine::GetVersion() const
{
    AwaitDevice();
    return version;
}

const Core::String& SoundEngine::GetRenderer() const
{
    AwaitDevice();
    return renderer;
}

// ---- Measuring ----

SoundEngine::PassTimes SoundEngine::GetPassTimes() const
{
    return streamer->GetPassTimes();
}

void SoundEngine::ResetPassTimes()
{
    streamer->ResetPassTimes();
}
