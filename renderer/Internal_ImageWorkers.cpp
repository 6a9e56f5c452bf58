#include "renderer/Internal_ImageWorkers.h"

#include "platform/PAL_Processors.h"
#include "platform/PAL_ThreadManager.h"
#include "renderer/Internal_ImageJob.h"

#include <condition_variable>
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

private:
    static void Run(PAL::ThreadInfo* thread)
    {
        auto* pool = static_cast<Pool*>(thread->GetUserData());
        while (const std::shared_ptr<Renderer::ImageJob> job = pool->Next())
            (void)job->RunNext();  // another thread may have claimed the last piece meanwhile
    }

    // The oldest job with a piece left to claim, after dropping those without; null once stopping.
    std::shared_ptr<Renderer::ImageJob> Next()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return nullptr;
            if (queue.front()->HasUnclaimedWork())
                return queue.front();
            queue.pop_front();
        }
    }

    PAL::ThreadManager threads;
    std::vector<PAL::ThreadInfo*> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Renderer::ImageJob>> queue;  // guarded by lock
    bool stopping = false;                                  // guarded by lock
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

int Renderer::ImageWorkers::GetWorkerCount()
{
    return pool != nullptr ? pool->GetWorkerCount() : 0;
}
