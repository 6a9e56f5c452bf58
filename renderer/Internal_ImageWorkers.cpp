#include "renderer/Internal_ImageWorkers.h"

#include "platform/PAL_Heap.h"
#include "platform/PAL_Processors.h"
#include "platform/PAL_ThreadManager.h"
#include "renderer/Internal_ImageJob.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace {

constexpr int MaxWorkers = 4;  // more gains little: a level's chains are few and llvmpipe wants cores too

class Pool {
public:
    Pool()
    {
        const int count = PAL::CountHelperThreads(MaxWorkers);
        const int32_t priority = PAL::ThreadManager::GetPriority(PAL::ThreadPriority::Normal);
        for (int i = 0; i < count; ++i)
            if (PAL::ThreadInfo* thread = threads.CreateThread(&Pool::Run, nullptr, this, priority, false))
                workers.push_back(thread);
    }

    // Every worker has ended before the members its body uses go.
    ~Pool()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        for (PAL::ThreadInfo* thread : workers)
            threads.WaitForThread(thread);
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void Submit(const std::shared_ptr<Renderer::ImageJob>& build)
    {
        if (workers.empty())
            return;
        {
            const std::lock_guard<std::mutex> hold(lock);
            queue.push_back(build);
        }
        wake.notify_all();
    }

    [[nodiscard]] int GetWorkerCount() const { return int(workers.size()); }

    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> hold(lock);
        idle.wait(hold, [this] { return workers.empty() || IsIdle(); });
    }

private:
    static void Run(PAL::ThreadInfo* thread)
    {
        auto* pool = static_cast<Pool*>(thread->GetUserData());
        while (const std::shared_ptr<Renderer::ImageJob> job = pool->Next()) {
            // Another thread may have claimed the last piece meanwhile.
            const bool done = job->RunNext();
            pool->EndPiece(done && job->GetHeapAheadBytes() > 0 ? job : nullptr);
        }
    }

    // The oldest job with a piece left to claim, after dropping those without; null once stopping. With nothing
    // queued or in hand, the heap asked for ahead is faulted in first: later pieces would take it.
    std::shared_ptr<Renderer::ImageJob> Next()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            if (stopping)
                return nullptr;
            if (queue.empty()) {
                const std::size_t bytes = inHand == 0 ? TakeHeapAhead() : 0;
                if (bytes > 0) {
                    ++inHand;
                    hold.unlock();
                    PAL::TouchHeapAhead(bytes);
                    hold.lock();
                    --inHand;
                    continue;
                }
                if (IsIdle())
                    idle.notify_all();
                wake.wait(hold);
                continue;
            }
            if (queue.front()->HasUnclaimedWork()) {
                ++inHand;
                return queue.front();
            }
            queue.pop_front();
        }
    }

    void EndPiece(const std::shared_ptr<Renderer::ImageJob>& wantsHeapAhead)
    {
        const std::lock_guard<std::mutex> hold(lock);
        --inHand;
        if (wantsHeapAhead != nullptr)
            heapAhead.push_back(wantsHeapAhead);
    }

    // The most heap asked for by the jobs whose pixels still wait for their texture (a job is gone once its texture
    // is made); the asks are then forgotten. One block is faulted in: each texture made frees pixels the next can use.
    std::size_t TakeHeapAhead()
    {
        std::size_t bytes = 0;
        for (const std::weak_ptr<Renderer::ImageJob>& asked : heapAhead)
            if (const std::shared_ptr<Renderer::ImageJob> job = asked.lock())
                bytes = std::max(bytes, job->GetHeapAheadBytes());
        heapAhead.clear();
        return bytes;
    }

    [[nodiscard]] bool IsIdle() const { return queue.empty() && inHand == 0 && heapAhead.empty(); }

    PAL::ThreadManager threads;
    std::vector<PAL::ThreadInfo*> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::shared_ptr<Renderer::ImageJob>> queue;     // guarded by lock
    std::vector<std::weak_ptr<Renderer::ImageJob>> heapAhead;  // guarded by lock
    int inHand = 0;                                            // pieces and touches under way; guarded by lock
    bool stopping = false;                                     // guarded by lock
};

// Set and cleared on the main thread, by the texture cache, while no worker runs; workers read it to submit
// follow-up jobs.
Pool* pool = nullptr;

}  // namespace

void Renderer::ImageWorkers::Start()
{
    if (pool == nullptr)
        pool = new Pool();
}

void Renderer::ImageWorkers::Stop()
{
    delete pool;
    pool = nullptr;
}

void Renderer::ImageWorkers::Submit(const std::shared_ptr<ImageJob>& job)
{
    if (pool != nullptr)
        pool->Submit(job);
}

void Renderer::ImageWorkers::WaitUntilIdle()
{
    if (pool != nullptr)
        pool->WaitUntilIdle();
}

int Renderer::ImageWorkers::GetWorkerCount()
{
    return pool != nullptr ? pool->GetWorkerCount() : 0;
}
