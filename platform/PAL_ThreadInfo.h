#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace PAL {

class ThreadInfo;
class ThreadManager;

using ThreadFunction = void (*)(ThreadInfo*);

// The record of one thread started by a ThreadManager. The thread owns it and frees it when it ends; other
// threads reach it only through its manager's operations, which look it up first.
class ThreadInfo {
public:
    ThreadInfo(const ThreadInfo&) = delete;
    ThreadInfo& operator=(const ThreadInfo&) = delete;

    // The loop test of a thread body: true while no stop was requested and the thread still has a manager;
    // otherwise sets the result to -1 and returns false.
    [[nodiscard]] bool ShouldRun();

    void* GetUserData() const { return userData; }
    int32_t GetResult() const { return result.load(std::memory_order_relaxed); }
    bool IsStopRequested() const { return stopRequested.load(std::memory_order_acquire); }
    // The manager the thread belongs to now: its creator, the orphan manager after a hand-over, or null.
    ThreadManager* GetManager() const { return manager.load(std::memory_order_acquire); }

private:
    friend class ThreadManager;

    ThreadInfo() = default;
    ~ThreadInfo() = default;

    pthread_t thread{};          // written under the registry lock before anyone else can see the record
    pthread_attr_t attribute{};  // the creation attributes; destroyed once the thread has started
    ThreadFunction body = nullptr;
    ThreadFunction onExit = nullptr;
    void* userData = nullptr;
    std::atomic<ThreadManager*> manager{nullptr};
    std::atomic<bool> stopRequested{false};
    std::atomic<int32_t> result{0};
    std::atomic<int32_t> systemId{0};  // the kernel's id of the thread, written when it starts running; 0 before
    uint64_t serial = 0;               // tells this record from a later one at the same address
};

// Sleeps the given milliseconds in 1 ms steps, ending early when the thread is asked to stop (result -1,
// returns false). With no thread, or 0 ms, it sleeps once (0 gives up the time slice) and returns true.
bool InterruptibleSleep(uint32_t milliseconds, ThreadInfo* thread);

}  // namespace PAL
