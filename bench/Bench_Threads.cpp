// Costs on the allocation and frame paths: the memory mutex's lock pair (taken on every allocation) against
// a bare std::mutex, reading the core clock, and drawing a random number. Read as ratios within one run.
#include "platform/PAL_Clock.h"
#include "platform/PAL_Random.h"
#include "platform/PAL_ThreadManager.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

void BM_PalMutexLockPair(benchmark::State& state)
{
    static PAL::MutexHandle mutex = nullptr;
    if (state.thread_index() == 0)
        mutex = PAL::CoreThreadManager.CreateMutex(PAL::MutexTypeNormal);
    for (auto _ : state) {
        PAL::ThreadManager::LockMutex(mutex);
        benchmark::ClobberMemory();
        PAL::ThreadManager::UnlockMutex(mutex);
    }
    if (state.thread_index() == 0)
        PAL::CoreThreadManager.DestroyMutex(mutex);
}
BENCHMARK(BM_PalMutexLockPair)->Threads(1)->Threads(4);

void BM_StdMutexLockPair(benchmark::State& state)
{
    static std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdMutexLockPair)->Threads(1)->Threads(4);

void BM_NullMutexLockPair(benchmark::State& state)
{
    // The path taken before core start-up and after shutdown.
    for (auto _ : state) {
        benchmark::DoNotOptimize(PAL::ThreadManager::LockMutex(nullptr));
        benchmark::DoNotOptimize(PAL::ThreadManager::UnlockMutex(nullptr));
    }
}
BENCHMARK(BM_NullMutexLockPair);

void BM_GetTime(benchmark::State& state)
{
    Core::SelectTimeSource();
    for (auto _ : state)
        benchmark::DoNotOptimize(Core::GetTime());
}
BENCHMARK(BM_GetTime);

void BM_Random(benchmark::State& state)
{
    PAL::SeedRandom(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PAL::Random());
}
BENCHMARK(BM_Random)->Threads(1)->Threads(4);

}  // namespace

BENCHMARK_MAIN();
