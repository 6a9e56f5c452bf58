/*
 * Decodes a list of files on several threads that draw indices from one atomic counter. Start
 * launches the threads, and Finish decodes alongside them before it hands the results to the store
 * in path order. Join must come before the object is destroyed, since the threads work through a
 * pointer to it.
 */
#include "sound/Sound_ReadAhead.h"

#include <algorithm>
#include <utility>

// results is sized from paths, which is declared before it, because files has been moved from by
// then.
SoundEngine::ReadAhead::ReadAhead(std::vector<Core::String> files, uint32_t thresholdBytes, const DecodedStore& store)
    : paths(std::move(files)), threshold(thresholdBytes), results(paths.size())
{
    for (size_t i = 0; i < paths.size(); ++i)
        results[i].stored = store.GetFileBytes(paths[i]);
}

void SoundEngine::ReadAhead::Start(PAL::ThreadManager& threads, size_t threadCount)
{
    const size_t count = std::min(threadCount, paths.size());
    for (size_t i = 0; i < count; ++i) {
        PAL::ThreadInfo* thread = threads.CreateThread(
            &ReadAhead::Run, nullptr, this, PAL::ThreadManager::GetPriority(PAL::ThreadPriority::Normal), false);
        if (thread != nullptr)
            running.push_back(thread);
    }
}

bool SoundEngine::ReadAhead::Names(const Core::String& path) const
{
    return !handedOver && std::find(paths.begin(), paths.end(), path) != paths.end();
}

void SoundEngine::ReadAhead::Run(PAL::ThreadInfo* thread)
{
    static_cast<ReadAhead*>(thread->GetUserData())->DecodeClaimed();
}

void SoundEngine::ReadAhead::DecodeClaimed()
{
    // A thread that first runs after Finish has cleared results draws an index past the end of
    // paths, which keeps its size, and so touches no slot.
    for (size_t index = next++; index < paths.size(); index = next++) {
        Result& result = results[index];
        result.decoded = DecodeFile(paths[index], threshold, result.stored.get(), result.fileBytes, result.sound);
        {
            // Counting under the lock makes the slot's writes visible to Finish once it sees the
            // full count.
            const std::lock_guard<std::mutex> hold(lock);
            ++finished;
        }
        slotDone.notify_all();
    }
}

void SoundEngine::ReadAhead::Finish(DecodedStore& store)
{
    if (handedOver)
        return;
    handedOver = true;
    DecodeClaimed();
    {
        std::unique_lock<std::mutex> hold(lock);
        slotDone.wait(hold, [this] { return finished == paths.size(); });
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        results[i].stored.reset();
        if (results[i].decoded)
            store.Add(paths[i], std::move(results[i].fileBytes), std::move(results[i].sound));
    }
    results.clear();
}

void SoundEngine::ReadAhead::Join(PAL::ThreadManager& threads)
{
    for (PAL::ThreadInfo* thread : running)
        threads.WaitForThread(thread);
    running.clear();
}
