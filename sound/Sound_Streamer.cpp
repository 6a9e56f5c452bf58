#include "sound/Sound_Streamer.h"

#include "sound/Sound_OpenALCalls.h"
#include "sound/Sound_SoundData.h"
#include "sound/Sound_Source.h"

#include "platform/PAL_Clock.h"
#include "platform/PAL_MutexLock.h"
#include "platform/PAL_ThreadInfo.h"

#include <AL/al.h>

#include <algorithm>

using namespace SoundAL;

namespace {

using Source = SoundEngine::Source;
using SoundData = SoundEngine::SoundData;

constexpr int32_t MinPollMilliseconds = 1;  // 0 would make the thread spin
constexpr size_t PrefetchReserve = 32;      // playing streams before the scratch list grows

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

SoundEngine::Streamer::Streamer(SoundEngine& owner) : engine(owner)
{
    prefetchTargets.reserve(PrefetchReserve);
}

SoundEngine::Streamer::~Streamer()
{
    Stop();
}

// ---- Start and stop ----

bool SoundEngine::Streamer::Start(int32_t period)
{
    if (thread != nullptr)
        return false;
    pollMilliseconds = static_cast<uint32_t>(std::max(period, MinPollMilliseconds));
    stopLock = threadManager.CreateMutex(PAL::MutexTypeNormal);
    stopCondition = threadManager.CreateCondition();
    threadExited = false;
    if (stopLock != nullptr && stopCondition != nullptr)
        thread = threadManager.CreateThread(&Streamer::Run, nullptr, this,
                                            PAL::ThreadManager::GetPriority(PAL::ThreadPriority::Normal), false);
    if (thread == nullptr)
        DestroyStopSignal();
    return thread != nullptr;
}

// The thread sets its exited flag under the stop lock before signalling, so the wait neither misses a signal
// sent before it began nor ends on a spurious wake-up. The thread may still be returning from its body after
// that, so its end is awaited too before anything it used is freed.
void SoundEngine::Streamer::Stop()
{
    if (thread == nullptr)
        return;
    {
        PAL::MutexLock lock(stopLock);
        threadManager.RequestStop(thread, false);
        while (lock.IsLocked() && !threadExited)
            if (!PAL::ThreadManager::Wait(stopCondition, stopLock))
                break;
    }
    threadManager.WaitForThread(thread);
    thread = nullptr;
    DestroyStopSignal();
}

void SoundEngine::Streamer::DestroyStopSignal()
{
    if (stopLock != nullptr)
        threadManager.DestroyMutex(stopLock);
    if (stopCondition != nullptr)
        threadManager.DestroyCondition(stopCondition);
    stopLock = nullptr;
    stopCondition = nullptr;
}

void SoundEngine::Streamer::Run(PAL::ThreadInfo* thread)
{
    auto* streamer = static_cast<Streamer*>(thread->GetUserData());
    SoundEngine& engine = streamer->engine;
    while (thread->ShouldRun()) {
        {
            // A pass that cannot have the lock at once is skipped; the next one catches up.
            TryMutexLock lock(engine.sourceLock);
            if (lock.IsLocked()) {
                const double start = Core::HighResolutionTime();
                streamer->Pass();
                streamer->RecordPass(Core::HighResolutionTime() - start);
            }
        }
        streamer->PrefetchStreams();
        PAL::InterruptibleSleep(streamer->pollMilliseconds, thread);
    }
    PAL::MutexLock lock(streamer->stopLock);
    streamer->threadExited = true;
    PAL::ThreadManager::Signal(streamer->stopCondition, false);
}

// ---- Measuring ----

void SoundEngine::Streamer::RecordPass(double heldMilliseconds)
{
    passCount.fetch_add(1);
    passTotalMilliseconds.store(passTotalMilliseconds.load() + heldMilliseconds);
    RecordLongest(passMaxMilliseconds, heldMilliseconds);
}

// Only the streaming thread records, so a plain load and store cannot lose a larger value.
void SoundEngine::Streamer::RecordLongest(std::atomic<double>& longest, double heldMilliseconds)
{
    if (heldMilliseconds > longest.load())
        longest.store(heldMilliseconds);
}

SoundEngine::PassTimes SoundEngine::Streamer::GetPassTimes() const
{
    PassTimes times;
    times.passes = passCount.load();
    times.totalMilliseconds = passTotalMilliseconds.load();
    times.maxMilliseconds = passMaxMilliseconds.load();
    times.maxDecodeMilliseconds = decodeMaxMilliseconds.load();
    return times;
}

void SoundEngine::Streamer::ResetPassTimes()
{
    passCount.store(0);
    passTotalMilliseconds.store(0.0);
    passMaxMilliseconds.store(0.0);
    decodeMaxMilliseconds.store(0.0);
}

// ---- The pass ----

// Decodes the next block of every playing stream outside the source lock. The decode lock keeps the main
// thread from rewinding or freeing a stream meanwhile; the source lock is held only to pick the streams.
void SoundEngine::Streamer::PrefetchStreams()
{
    PAL::MutexLock decode(engine.decodeLock);
    const double decodeStart = Core::HighResolutionTime();
    prefetchTargets.clear();
    {
        PAL::MutexLock lock(engine.sourceLock);
        const double start = Core::HighResolutionTime();
        for (const Source& source : engine.sources)
            if (source.mode == Source::ModeStream && source.playing.load() && source.data != nullptr &&
                !source.data->HasPrefetched())
                prefetchTargets.push_back(PrefetchTarget{source.data, source.looping.load()});
        RecordLongest(passMaxMilliseconds, Core::HighResolutionTime() - start);
    }
    for (const PrefetchTarget& target : prefetchTargets)
        target.data->Prefetch(target.wrap);
    RecordLongest(decodeMaxMilliseconds, Core::HighResolutionTime() - decodeStart);
}

// One pass over every source in list order.
void SoundEngine::Streamer::Pass()
{
    for (Source& source : engine.sources) {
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

// A source whose state reads neither playing nor paused has finished; a state that cannot be read decides
// nothing. The state, not the error state, decides throughout the pass: another OpenAL user's error may be
// pending at any moment.
void SoundEngine::Streamer::PassSingle(Source& source)
{
    if (!HasFinished(source.name))
        return;
    Locked([&] { alSourceStop(source.name); });
    source.playing.store(false);
}

// Looping on: once the intro is processed the loop part repeats on its own. Looping off, or an empty loop part
// (a loop point of 1): the sound ends like a single buffer and its playing flag clears.
void SoundEngine::Streamer::PassIntroLoop(Source& source)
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
        Locked([&] {
            alSourceUnqueueBuffers(source.name, 1, done);
            alSourcei(source.name, AL_LOOPING, AL_TRUE);
        });
    } else if (processed == 2) {
        // The pass came so late that the loop part ended too: start it again alone.
        Locked([&] {
            alSourceUnqueueBuffers(source.name, 2, done);
            ALuint loopPart = names[1];
            alSourceQueueBuffers(source.name, 1, &loopPart);
            alSourcei(source.name, AL_LOOPING, AL_TRUE);
        });
        if (Succeeds([&] { alSourcePlay(source.name); }))
            source.playing.store(true);
    }
}

void SoundEngine::Streamer::PassStream(Source& source)
{
    ALint processed = 0;
    GetSourceInt(source.name, AL_BUFFERS_PROCESSED, processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;  // no buffer is named 0: it stays so when nothing was unqueued
        Locked([&] { alSourceUnqueueBuffers(source.name, 1, &buffer); });
        if (buffer == 0)
            break;
        FillAndQueue(source, buffer);
    }
    if (!HasFinished(source.name))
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
    Locked([&] {
        alSourceQueueBuffers(source.name, SizeOf(names), names.data());
        alSourceStop(source.name);
    });
    engine.RewindLocked(source);
    source.playing.store(false);
}

// Refills one processed buffer with the next block; a looping stream at its end wraps to the start within the
// same refill. A buffer that gets nothing stays unqueued.
void SoundEngine::Streamer::FillAndQueue(Source& source, uint32_t buffer)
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
    Locked([&] {
        alBufferData(buffer, data.GetALFormat(), data.GetPcm(), ALsizei(bytes), ALsizei(data.GetFormat().sampleRate));
        ALuint queued = buffer;
        alSourceQueueBuffers(source.name, 1, &queued);
    });
}

void SoundEngine::Streamer::RestartLoopingStream(Source& source)
{
    SoundData& data = *source.data;
    data.Rewind();
    for (uint32_t name : data.GetBuffers()) {
        uint32_t bytes = 0;
        data.ReadBlock(bytes);
        Locked([&] {
            alBufferData(name, data.GetALFormat(), data.GetPcm(), ALsizei(bytes), ALsizei(data.GetFormat().sampleRate));
            ALuint queued = name;
            alSourceQueueBuffers(source.name, 1, &queued);
        });
    }
    if (Succeeds([&] { alSourcePlay(source.name); }))
        source.playing.store(true);
}
