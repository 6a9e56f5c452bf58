#include "renderer/Internal_ImageWorkers.h"

#include "platform/PAL_ThreadManager.h"
#include "renderer/Internal_MipmapBuild.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr unsigned MaxWorkers = 4;  // more gains little: a level's chains are few and llvmpipe wants cores too

class Pool {
public:
    Pool()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = std::min(cores > 1 ? cores - 1 : 0u, MaxWorkers);
        const int32_t priority = PAL::ThreadManager::GetPriority(PAL::ThreadPriority::Normal);
        for (unsigned i = 0; i < count; ++i)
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

    void Submit(const std::shared_ptr<Renderer::MipmapBuild>& build)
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
        while (const std::shared_ptr<Renderer::MipmapBuild> build = pool->Next())
            (void)build->BuildNext();  // another thread may have claimed the last level meanwhile
    }

    // The oldest chain with a level left to claim, after dropping those without; null once stopping.
    std::shared_ptr<Renderer::MipmapBuild> Next()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return nullptr;
            if (queue.front()->HasUnclaimedLevels())
                return queue.front();
            queue.pop_front();
        }
    }

    PAL::ThreadManager threads;
    std::vector<PAL::ThreadInfo*> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Renderer::MipmapBuild>> queue;  // guarded by lock
    bool stopping = false;                                     // guarded by lock
};

// Main thread only, as the texture cache that starts and stops it.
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

void Renderer::ImageWorkers::Submit(const std::shared_ptr<MipmapBuild>& build)
{
    if (pool != nullptr)
        pool->Submit(build);
}

int Renderer::ImageWorkers::GetWorkerCount()
{
    return pool != nullptr ? pool->GetWorkerCount() : 0;
}
