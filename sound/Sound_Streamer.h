#pragma once

#include "sound/Sound_Engine.h"

#include "platform/PAL_ThreadManager.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The sound engine's streaming thread. Every poll period it makes one pass over the engine's sources under the
// source lock, skipped when the lock is busy: it refills the processed buffers of streams, lets the loop part of
// intro-and-loop sounds repeat, restarts starved streams and clears the playing flag of finished sources. After
// the pass it decodes the next block of each playing stream under the decode lock, outside the source lock.
//
// The engine owns the streamer, the source list and both locks. It makes the locks before Start and frees
// neither them nor anything listed before Stop has returned: Stop waits for the thread's end, however long.
class SoundEngine::Streamer {
public:
    explicit Streamer(SoundEngine& engine);
    ~Streamer();
    Streamer(const Streamer&) = delete;
    Streamer& operator=(const Streamer&) = delete;

    // Starts the thread, which sleeps pollMilliseconds (at least 1) between passes. False when it runs
    // already or cannot be started.
    bool Start(int32_t pollMilliseconds);
    // Asks the thread to stop and waits for its end; nothing when it does not run.
    void Stop();
    [[nodiscard]] bool IsRunning() const { return thread != nullptr; }

    [[nodiscard]] PassTimes GetPassTimes() const;
    void ResetPassTimes();

private:
    struct PrefetchTarget {
        SoundData* data = nullptr;
        bool wrap = false;  // the stream loops: an ended file starts again within the block
    };

    static void Run(PAL::ThreadInfo* thread);
    void DestroyStopSignal();

    // These expect the source lock held.
    void Pass();
    void PassSingle(Source& source);
    void PassIntroLoop(Source& source);
    void PassStream(Source& source);
    void FillAndQueue(Source& source, uint32_t buffer);
    void RestartLoopingStream(Source& source);

    void PrefetchStreams();
    void RecordPass(double heldMilliseconds);
    static void RecordLongest(std::atomic<double>& longest, double heldMilliseconds);

    SoundEngine& engine;
    PAL::ThreadManager threadManager;
    PAL::ThreadInfo* thread = nullptr;
    PAL::MutexHandle stopLock = nullptr;  // only for handing the stop over; never held with another lock
    PAL::ConditionHandle stopCondition = nullptr;
    bool threadExited = false;  // guarded by the stop lock: the thread has left its loop
    uint32_t pollMilliseconds = 1;

    std::vector<PrefetchTarget> prefetchTargets;  // reserved once, so the passes allocate nothing

    std::atomic<uint64_t> passCount{0};
    std::atomic<double> passTotalMilliseconds{0.0};
    std::atomic<double> passMaxMilliseconds{0.0};
    std::atomic<double> decodeMaxMilliseconds{0.0};
};
