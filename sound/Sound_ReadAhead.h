#pragma once

#include "sound/Sound_DecodedStore.h"
#include "sound/Sound_Engine.h"

#include "core/Core_String.h"
#include "platform/PAL_ThreadManager.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Files a level is about to load whole, read and decoded on a few threads of their own while the level is built.
// Each file is claimed by exactly one thread and its result slot written by that thread alone, which then counts
// it finished under the lock; the main thread reads the slots only once every one is counted (Finish), and hands
// them to the decoded store. So the store stays the main thread's, and a load still compares the file's bytes as
// it reads them then with the bytes that were decoded. Finish does not wait for the threads to end (one that
// has not even started would only find nothing left): the record stays until Join has waited for them.
class SoundEngine::ReadAhead {
public:
    // A file whose bytes are those the store already holds it for is not decoded again.
    ReadAhead(std::vector<Core::String> paths, uint32_t thresholdBytes, const DecodedStore& store);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Starts up to threadCount threads; with none started, Finish does all the work.
    void Start(PAL::ThreadManager& threads, size_t threadCount);
    // The file is among those still to be handed to the store.
    [[nodiscard]] bool Names(const Core::String& path) const;
    [[nodiscard]] bool Reads(const std::vector<Core::String>& files, uint32_t thresholdBytes) const
    {
        return files == paths && thresholdBytes == threshold;
    }
    // Decodes what no thread has claimed, waits for the files the threads claimed and gives the store every sound
    // decoded; once only.
    void Finish(DecodedStore& store);
    [[nodiscard]] bool IsFinished() const { return handedOver; }
    // Waits for the threads to end; the record may go after it.
    void Join(PAL::ThreadManager& threads);

private:
    struct Result {
        std::shared_ptr<const std::vector<uint8_t>> stored;  // set before the threads start
        bool decoded = false;
        std::vector<uint8_t> fileBytes;
        DecodedSound sound;
    };

    static void Run(PAL::ThreadInfo* thread);
    // Claims and decodes files until none is left.
    void DecodeClaimed();

    const std::vector<Core::String> paths;
    const uint32_t threshold;
    std::vector<Result> results;  // one slot per path
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable slotDone;
    size_t finished = 0;  // guarded by lock: slots whose result is written
    bool handedOver = false;
    std::vector<PAL::ThreadInfo*> running;
};
