#include "platform/PAL_ThreadManager.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace PAL {

// The waiter counts let destruction tell a primitive that a thread still waits on (a mutex is released while
// its holder waits on a condition, so a try-lock alone cannot see that thread) from an unused one.
struct MutexObject {
    pthread_mutex_t mutex;
    std::atomic<int32_t> waiters{0};  // threads inside Wait with this mutex; changed only while it is held
};

struct ReadWriteLockObject {
    pthread_rwlock_t lock;
};

struct ConditionObject {
    pthread_cond_t condition;
    // Threads inside Wait on this condition, and threads that returned from such a Wait and still hold its
    // mutex: a predicate loop tests and waits again without releasing the mutex, so a count dropped on return
    // would read zero, between two waits, to a destructor that then destroys what the loop waits on next.
    std::atomic<int32_t> waiters{0};
};

// A thread that has been asked to stop and has not ended is either stuck - blocked on something the stop cannot
// end, or sleeping in a loop that never looks at its stop flag - or merely slow: on a loaded machine it may wait
// long for a CPU, or its last step may compute long. Only a stuck thread is given up on; a slow one is waited
// for, since its body may still use what its owner frees next. The kernel's scheduler statistics tell the two
// apart: a thread is stuck once it has spent the shutdown bound blocked (off a CPU and not waiting for one)
// since the stop, and is blocked now. Time running or waiting for a CPU never counts, so a thread that keeps a
// CPU busy is never given up on.

// What the scheduler reports of one thread.
struct SchedulerView {
    bool known = false;     // both files could be read
    bool runnable = false;  // running, or waiting for a CPU
    uint64_t runNs = 0;     // time on a CPU so far
    uint64_t queuedNs = 0;  // time spent waiting for a CPU so far, counted when the thread gets one
};

// One thread of a manager that shuts down, watched from the first step after the stop at which it has run.
struct ShutdownWatch {
    const ThreadInfo* thread = nullptr;  // compared, never read: the thread may have ended
    uint64_t serial = 0;
    int32_t systemId = 0;
    bool self = false;      // the thread that destroys the manager: it cannot end meanwhile
    bool measured = false;  // since and first are set
    std::chrono::steady_clock::time_point since;
    SchedulerView first;
};

}  // namespace PAL

namespace {

using PAL::ThreadInfo;
using PAL::ThreadManager;

// The condition this thread last returned from waiting on, still counted among its waiters until the thread
// releases the mutex it waited with. Per thread, so an unlock by a thread that does not hold the mutex (an
// error for an error-check mutex) cannot end another thread's count.
struct HeldWait {
    PAL::ConditionObject* condition = nullptr;
    PAL::MutexObject* mutex = nullptr;
};
thread_local HeldWait heldWait;

void EndHeldWait()
{
    if (heldWait.condition != nullptr)
        heldWait.condition->waiters.fetch_sub(1, std::memory_order_release);
    heldWait = HeldWait{};
}

// Every running thread's record, whatever its manager, and the one lock that guards records, stop flags,
// manager pointers and the primitive lists. Never destroyed: orphaned threads may still end during exit.
struct ThreadRegistry {
    std::mutex lock;
    std::condition_variable threadEnded;
    std::vector<ThreadInfo*> running;
    uint64_t nextSerial = 1;
    // Primitives still in use when their manager was destroyed (held, waited on, or belonging to a manager
    // whose threads outlived its shutdown wait): kept alive for their users, never freed.
    std::list<PAL::MutexObject> retainedMutexes;
    std::list<PAL::ReadWriteLockObject> retainedReadWriteLocks;
    std::list<PAL::ConditionObject> retainedConditions;
};

ThreadRegistry& Registry()
{
    alignas(ThreadRegistry) static unsigned char storage[sizeof(ThreadRegistry)];
    static ThreadRegistry* const registry = new (storage) ThreadRegistry();
    return *registry;
}

// Storage for a global manager that is built explicitly and never destroyed.
union ManagerStorage {
    constexpr ManagerStorage() : unused() {}
    ~ManagerStorage() {}
    char unused;
    ThreadManager manager;
};

ManagerStorage coreManagerStorage;
ManagerStorage orphanManagerStorage;
int initialiserCount = 0;  // zero before any dynamic initialisation runs

const std::array<int32_t, static_cast<size_t>(PAL::ThreadPriority::Count)>& PriorityLevels()
{
    static const auto levels = [] {
        const int policy = SCHED_OTHER;
        const int32_t lowest = std::max(sched_get_priority_min(policy), 0);
        const int32_t highest = std::max(sched_get_priority_max(policy), lowest);
        const int32_t normal = (lowest + highest) / 2;
        const int32_t low = lowest + (normal - lowest) / 2;
        const int32_t high = normal + (highest - normal) / 2;
        return std::array<int32_t, static_cast<size_t>(PAL::ThreadPriority::Count)>{lowest, low, normal, high, highest};
    }();
    return levels;
}

bool InitialiseAttribute(pthread_attr_t& attribute, int32_t priority, bool inherit)
{
    if (pthread_attr_init(&attribute) != 0)
        return false;
    sched_param parameter{};
    parameter.sched_priority = priority;
    const bool ok =
        pthread_attr_setdetachstate(&attribute, PTHREAD_CREATE_DETACHED) == 0 &&
        pthread_attr_setschedparam(&attribute, &parameter) == 0 &&
        pthread_attr_setinheritsched(&attribute, inherit ? PTHREAD_INHERIT_SCHED : PTHREAD_EXPLICIT_SCHED) == 0;
    if (!ok)
        pthread_attr_destroy(&attribute);
    return ok;
}

// Caller holds the registry lock.
bool IsRunning(const ThreadRegistry& registry, const ThreadInfo* thread)
{
    return std::find(registry.running.begin(), registry.running.end(), thread) != registry.running.end();
}

template <typename List, typename Handle>
typename List::iterator FindStorage(List& list, Handle handle)
{
    return std::find_if(list.begin(), list.end(), [handle](const auto& storage) { return &storage == handle; });
}

// Destroys a mutex that no thread holds or waits with; false (and nothing changed) otherwise. Never blocks.
bool DestroyUnused(PAL::MutexObject& storage)
{
    if (pthread_mutex_trylock(&storage.mutex) != 0)
        return false;
    // Waiters change the count only while holding the mutex, so it is stable while we hold it.
    const bool waitedOn = storage.waiters.load(std::memory_order_acquire) != 0;
    pthread_mutex_unlock(&storage.mutex);
    return !waitedOn && pthread_mutex_destroy(&storage.mutex) == 0;
}

bool DestroyUnused(PAL::ReadWriteLockObject& storage)
{
    if (pthread_rwlock_trywrlock(&storage.lock) != 0)
        return false;
    pthread_rwlock_unlock(&storage.lock);
    return pthread_rwlock_destroy(&storage.lock) == 0;
}

// Wakes every waiter, then destroys the condition if none is left inside Wait (destroying a condition with
// waiters blocks until they leave, or frees what they are about to touch). Never blocks.
bool DestroyUnused(PAL::ConditionObject& storage)
{
    pthread_cond_broadcast(&storage.condition);
    if (storage.waiters.load(std::memory_order_acquire) != 0)
        return false;
    return pthread_cond_destroy(&storage.condition) == 0;
}

// Destroys every unused primitive of the list and moves the others to the kept list; with keepAll (some
// thread that may use them still runs) every primitive is kept.
template <typename List>
void DestroyAll(List& list, List& kept, bool keepAll)
{
    for (auto it = list.begin(); it != list.end();) {
        auto next = std::next(it);
        if (keepAll || !DestroyUnused(*it))
            kept.splice(kept.end(), list, it);
        it = next;
    }
    list.clear();
}

std::chrono::milliseconds Milliseconds(int32_t value)
{
    return std::chrono::milliseconds(value);
}

// Reads a small /proc file into buffer, zero-terminated, without allocating; false when it cannot.
bool ReadProcFile(const char* path, char* buffer, size_t size)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const ssize_t length = read(file, buffer, size - 1);
    close(file);
    if (length <= 0)
        return false;
    buffer[length] = '\0';
    return true;
}

bool ParseCount(const char*& text, const char* end, uint64_t& value)
{
    while (text < end && *text == ' ')
        ++text;
    const auto parsed = std::from_chars(text, end, value);
    if (parsed.ec != std::errc())
        return false;
    text = parsed.ptr;
    return true;
}

PAL::SchedulerView ReadSchedulerView(int32_t systemId)
{
    PAL::SchedulerView view;
    char path[64];
    char buffer[512];
    // schedstat: nanoseconds on a CPU, nanoseconds waiting on a run queue, time slices.
    std::snprintf(path, sizeof(path), "/proc/self/task/%d/schedstat", static_cast<int>(systemId));
    if (!ReadProcFile(path, buffer, sizeof(buffer)))
        return view;
    const char* text = buffer;
    const char* const end = buffer + std::strlen(buffer);
    if (!ParseCount(text, end, view.runNs) || !ParseCount(text, end, view.queuedNs))
        return view;
    // stat: "id (name) state ..."; the name may hold spaces and parentheses, so the state follows the last ')'.
    std::snprintf(path, sizeof(path), "/proc/self/task/%d/stat", static_cast<int>(systemId));
    if (!ReadProcFile(path, buffer, sizeof(buffer)))
        return view;
    const char* nameEnd = std::strrchr(buffer, ')');
    if (nameEnd == nullptr || nameEnd[1] != ' ' || nameEnd[2] == '\0')
        return view;
    view.runnable = nameEnd[2] == 'R';
    view.known = true;
    return view;
}

// True when the thread has had the bound's worth of chances to end and is blocked now. Without the scheduler's
// figures, wall time since it was first seen counts instead.
bool IsStuck(PAL::ShutdownWatch& watch, std::chrono::milliseconds bound)
{
    if (watch.self)
        return true;
    if (watch.systemId == 0)
        return false;  // not yet running: it has had no chance at all
    const PAL::SchedulerView view = ReadSchedulerView(watch.systemId);
    const auto now = std::chrono::steady_clock::now();
    if (!watch.measured) {
        watch.measured = true;
        watch.since = now;
        watch.first = view;
        return false;
    }
    const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(now - watch.since);
    if (!view.known || !watch.first.known)
        return wall >= bound;
    if (view.runnable)
        return false;
    const uint64_t busyNs = (view.runNs - watch.first.runNs) + (view.queuedNs - watch.first.queuedNs);
    const auto wallNs = static_cast<uint64_t>(std::max<int64_t>(wall.count(), 0));
    const uint64_t blockedNs = wallNs > busyNs ? wallNs - busyNs : 0;
    return blockedNs >= static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(bound).count());
}

}  // namespace

PAL::ThreadManager& PAL::CoreThreadManager = coreManagerStorage.manager;
PAL::ThreadManager& PAL::OrphanThreadManager = orphanManagerStorage.manager;

PAL::ThreadManagerInitialiser::ThreadManagerInitialiser()
{
    if (initialiserCount++ > 0)
        return;
    new (&coreManagerStorage.manager) ThreadManager();
    new (&orphanManagerStorage.manager) ThreadManager();
}

PAL::ThreadManager::ThreadManager() : owner(pthread_self())
{
    PriorityLevels();
}

PAL::ThreadManager::~ThreadManager()
{
    shuttingDown = true;
    StopAll(false);
    // Threads still running after the wait were handed to the orphan manager and may still use every
    // primitive of this manager, so then none is freed.
    const bool threadsRemain = hadStragglers;

    // The lists move out under the registry lock; destruction runs outside it, so no thread is kept from
    // starting or ending meanwhile.
    ThreadRegistry& registry = Registry();
    std::list<MutexObject> mutexList;
    std::list<ReadWriteLockObject> readWriteList;
    std::list<ConditionObject> conditionList;
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        mutexList.splice(mutexList.end(), mutexes);
        readWriteList.splice(readWriteList.end(), readWriteLocks);
        conditionList.splice(conditionList.end(), conditions);
    }
    std::list<MutexObject> keptMutexes;
    std::list<ReadWriteLockObject> keptReadWriteLocks;
    std::list<ConditionObject> keptConditions;
    DestroyAll(conditionList, keptConditions, threadsRemain);
    DestroyAll(mutexList, keptMutexes, threadsRemain);
    DestroyAll(readWriteList, keptReadWriteLocks, threadsRemain);

    std::lock_guard<std::mutex> guard(registry.lock);
    registry.retainedMutexes.splice(registry.retainedMutexes.end(), keptMutexes);
    registry.retainedReadWriteLocks.splice(registry.retainedReadWriteLocks.end(), keptReadWriteLocks);
    registry.retainedConditions.splice(registry.retainedConditions.end(), keptConditions);
}

PAL::ThreadInfo* PAL::ThreadManager::CreateThread(ThreadFunction body, ThreadFunction onExit, void* userData,
                                                  int32_t priority, bool inherit)
{
    ThreadInfo* info = new ThreadInfo();
    if (!InitialiseAttribute(info->attribute, priority, inherit)) {
        delete info;
        return nullptr;
    }
    info->body = body;
    info->onExit = onExit;
    info->userData = userData;
    info->manager.store(this, std::memory_order_release);

    // The lock is held across the start, so the new thread cannot end (and free the record) before the
    // record is complete.
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    info->serial = registry.nextSerial++;
    registry.running.push_back(info);
    pthread_t thread{};
    const bool started = pthread_create(&thread, &info->attribute, &ThreadManager::ThreadEntry, info) == 0;
    pthread_attr_destroy(&info->attribute);
    if (!started) {
        registry.running.pop_back();
        delete info;
        return nullptr;
    }
    info->thread = thread;
    return info;
}

void* PAL::ThreadManager::ThreadEntry(void* record)
{
    ThreadInfo* info = static_cast<ThreadInfo*>(record);
    info->systemId.store(static_cast<int32_t>(gettid()), std::memory_order_release);
    if (info->body != nullptr)
        info->body(info);
    if (info->onExit != nullptr)
        info->onExit(info);

    ThreadRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        const auto it = std::find(registry.running.begin(), registry.running.end(), info);
        if (it != registry.running.end())
            registry.running.erase(it);
    }
    // Nobody reaches the record once it is out of the registry.
    delete info;
    registry.threadEnded.notify_all();
    return nullptr;
}

PAL::MutexHandle PAL::ThreadManager::CreateMutex(int type)
{
    pthread_mutexattr_t attribute;
    if (pthread_mutexattr_init(&attribute) != 0)
        return nullptr;
    std::list<MutexObject> node(1);
    const bool ok =
        pthread_mutexattr_settype(&attribute, type) == 0 && pthread_mutex_init(&node.front().mutex, &attribute) == 0;
    pthread_mutexattr_destroy(&attribute);
    if (!ok)
        return nullptr;
    std::lock_guard<std::mutex> guard(Registry().lock);
    mutexes.splice(mutexes.end(), node);
    return &mutexes.back();
}

PAL::ReadWriteLockHandle PAL::ThreadManager::CreateReadWriteLock()
{
    std::list<ReadWriteLockObject> node(1);
    if (pthread_rwlock_init(&node.front().lock, nullptr) != 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(Registry().lock);
    readWriteLocks.splice(readWriteLocks.end(), node);
    return &readWriteLocks.back();
}

PAL::ConditionHandle PAL::ThreadManager::CreateCondition()
{
    std::list<ConditionObject> node(1);
    if (pthread_cond_init(&node.front().condition, nullptr) != 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(Registry().lock);
    conditions.splice(conditions.end(), node);
    return &conditions.back();
}

bool PAL::ThreadManager::DestroyMutex(MutexHandle mutex)
{
    if (mutex == nullptr)
        return false;
    std::list<MutexObject> removed;
    {
        std::lock_guard<std::mutex> guard(Registry().lock);
        const auto it = FindStorage(mutexes, mutex);
        if (it == mutexes.end() || !DestroyUnused(*it))
            return false;
        removed.splice(removed.end(), mutexes, it);
    }
    return true;
}

bool PAL::ThreadManager::DestroyReadWriteLock(ReadWriteLockHandle lock)
{
    if (lock == nullptr)
        return false;
    std::list<ReadWriteLockObject> removed;
    {
        std::lock_guard<std::mutex> guard(Registry().lock);
        const auto it = FindStorage(readWriteLocks, lock);
        if (it == readWriteLocks.end() || !DestroyUnused(*it))
            return false;
        removed.splice(removed.end(), readWriteLocks, it);
    }
    return true;
}

bool PAL::ThreadManager::DestroyCondition(ConditionHandle condition)
{
    if (condition == nullptr)
        return false;
    std::list<ConditionObject> removed;
    {
        std::lock_guard<std::mutex> guard(Registry().lock);
        const auto it = FindStorage(conditions, condition);
        if (it == conditions.end() || !DestroyUnused(*it))
            return false;
        removed.splice(removed.end(), conditions, it);
    }
    return true;
}

bool PAL::ThreadManager::LockMutex(MutexHandle mutex)
{
    return mutex != nullptr && pthread_mutex_lock(&mutex->mutex) == 0;
}

bool PAL::ThreadManager::UnlockMutex(MutexHandle mutex)
{
    if (mutex == nullptr)
        return false;
    if (heldWait.mutex == mutex)
        EndHeldWait();
    return pthread_mutex_unlock(&mutex->mutex) == 0;
}

bool PAL::ThreadManager::TryLockMutex(MutexHandle mutex)
{
    return mutex != nullptr && pthread_mutex_trylock(&mutex->mutex) == 0;
}

bool PAL::ThreadManager::ReadLock(ReadWriteLockHandle lock)
{
    return lock != nullptr && pthread_rwlock_rdlock(&lock->lock) == 0;
}

bool PAL::ThreadManager::WriteLock(ReadWriteLockHandle lock)
{
    return lock != nullptr && pthread_rwlock_wrlock(&lock->lock) == 0;
}

bool PAL::ThreadManager::TryWriteLock(ReadWriteLockHandle lock)
{
    return lock != nullptr && pthread_rwlock_trywrlock(&lock->lock) == 0;
}

bool PAL::ThreadManager::UnlockReadWrite(ReadWriteLockHandle lock)
{
    return lock != nullptr && pthread_rwlock_unlock(&lock->lock) == 0;
}

bool PAL::ThreadManager::Signal(ConditionHandle condition, bool all)
{
    if (condition == nullptr)
        return false;
    return (all ? pthread_cond_broadcast(&condition->condition) : pthread_cond_signal(&condition->condition)) == 0;
}

bool PAL::ThreadManager::Wait(ConditionHandle condition, MutexHandle mutex)
{
    if (condition == nullptr || mutex == nullptr)
        return false;
    // The mutex counts the thread from before the wait releases it until after the wait has it back. The
    // condition counts it from here until the thread releases the mutex (UnlockMutex), so a loop that waits
    // again within the same hold stays counted throughout. While a count is not zero, destruction keeps the
    // primitive.
    mutex->waiters.fetch_add(1, std::memory_order_relaxed);
    if (heldWait.condition == condition && heldWait.mutex == mutex) {
        heldWait = HeldWait{};  // still counted from the wait this one repeats
    } else {
        EndHeldWait();
        condition->waiters.fetch_add(1, std::memory_order_relaxed);
    }
    const bool ok = pthread_cond_wait(&condition->condition, &mutex->mutex) == 0;
    heldWait = HeldWait{condition, mutex};
    mutex->waiters.fetch_sub(1, std::memory_order_release);
    return ok;
}

void PAL::ThreadManager::RequestStop(ThreadInfo* thread, bool dropPriority)
{
    if (thread == nullptr)
        return;
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (!IsRunning(registry, thread) || thread->manager.load(std::memory_order_relaxed) != this)
        return;
    thread->stopRequested.store(true, std::memory_order_release);
    if (dropPriority)
        pthread_setschedprio(thread->thread, GetPriority(ThreadPriority::Lowest));
}

void PAL::ThreadManager::StopAll(bool dropPriority)
{
    ThreadRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        for (ThreadInfo* info : registry.running) {
            if (info->manager.load(std::memory_order_relaxed) != this)
                continue;
            info->stopRequested.store(true, std::memory_order_release);
            if (dropPriority)
                pthread_setschedprio(info->thread, GetPriority(ThreadPriority::Lowest));
        }
    }
    if (!shuttingDown)
        return;

    // A body may wait on one of this manager's conditions in a loop that tests ShouldRun; it must be woken to
    // see the stop. Broadcasting again at every step also catches a waiter that tested the flag just before
    // it was set and only then began to wait (a spurious wake-up is harmless to a predicate loop). The wait
    // ends when every thread has ended, or when every one left is stuck (see IsStuck): a thread that is slow
    // to be scheduled or to finish its last step is waited for, however long that takes.
    std::vector<ShutdownWatch> watches;
    for (;;) {
        BroadcastConditions();
        if (WaitForAllThreads(ShutdownStepMilliseconds) || RemainingThreadsAreStuck(watches))
            break;
    }

    // What still runs goes to the orphan manager; the orphan manager itself leaves its threads with no
    // manager, and they free their records when they end.
    ThreadManager* const heir = this == &OrphanThreadManager ? nullptr : &OrphanThreadManager;
    std::lock_guard<std::mutex> guard(registry.lock);
    for (ThreadInfo* info : registry.running) {
        if (info->manager.load(std::memory_order_relaxed) == this) {
            info->manager.store(heir, std::memory_order_release);
            hadStragglers = true;
        }
    }
}

bool PAL::ThreadManager::RemainingThreadsAreStuck(std::vector<ShutdownWatch>& watches) const
{
    // The records are read under the registry lock; the scheduler's files are read outside it.
    std::vector<ShutdownWatch> remaining;
    {
        ThreadRegistry& registry = Registry();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (const ThreadInfo* info : registry.running) {
            if (info->manager.load(std::memory_order_relaxed) != this)
                continue;
            const auto known = std::find_if(watches.begin(), watches.end(), [info](const ShutdownWatch& watch) {
                return watch.thread == info && watch.serial == info->serial;
            });
            ShutdownWatch watch = known != watches.end() ? *known : ShutdownWatch{};
            watch.thread = info;
            watch.serial = info->serial;
            watch.systemId = info->systemId.load(std::memory_order_acquire);
            watch.self = pthread_equal(info->thread, pthread_self()) != 0;
            remaining.push_back(watch);
        }
    }
    bool allStuck = true;
    for (ShutdownWatch& watch : remaining)
        allStuck = IsStuck(watch, Milliseconds(maxShutdownWait)) && allStuck;
    watches.swap(remaining);
    return allStuck;
}

void PAL::ThreadManager::BroadcastConditions()
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    for (ConditionObject& storage : conditions)
        pthread_cond_broadcast(&storage.condition);
}

bool PAL::ThreadManager::WaitForThread(ThreadInfo* thread, int32_t timeoutMilliseconds)
{
    ThreadRegistry& registry = Registry();
    std::unique_lock<std::mutex> guard(registry.lock);
    if (thread == nullptr || !IsRunning(registry, thread))
        return true;
    if (pthread_equal(thread->thread, pthread_self()))
        return false;
    const uint64_t serial = thread->serial;
    const auto ended = [&registry, thread, serial] {
        // A record at this address with another serial is a later thread: ours has ended.
        return !IsRunning(registry, thread) || thread->serial != serial;
    };
    if (timeoutMilliseconds < 0) {
        registry.threadEnded.wait(guard, ended);
        return true;
    }
    return registry.threadEnded.wait_for(guard, Milliseconds(timeoutMilliseconds), ended);
}

bool PAL::ThreadManager::WaitForAllThreads(int32_t timeoutMilliseconds)
{
    ThreadRegistry& registry = Registry();
    std::unique_lock<std::mutex> guard(registry.lock);
    // A thread of this manager waiting here waits for the others only.
    const pthread_t caller = pthread_self();
    const auto none = [&registry, this, caller] {
        return std::none_of(registry.running.begin(), registry.running.end(), [this, caller](const ThreadInfo* info) {
            return info->manager.load(std::memory_order_relaxed) == this && !pthread_equal(info->thread, caller);
        });
    };
    if (timeoutMilliseconds < 0) {
        registry.threadEnded.wait(guard, none);
        return true;
    }
    return registry.threadEnded.wait_for(guard, Milliseconds(timeoutMilliseconds), none);
}

size_t PAL::ThreadManager::GetThreadCount() const
{
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return static_cast<size_t>(
        std::count_if(registry.running.begin(), registry.running.end(), [this](const ThreadInfo* info) {
            return info->manager.load(std::memory_order_relaxed) == this;
        }));
}

size_t PAL::ThreadManager::GetMutexCount() const
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    return mutexes.size();
}

size_t PAL::ThreadManager::GetReadWriteLockCount() const
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    return readWriteLocks.size();
}

size_t PAL::ThreadManager::GetConditionCount() const
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    return conditions.size();
}

size_t PAL::ThreadManager::GetRetainedPrimitiveCount()
{
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.retainedMutexes.size() + registry.retainedReadWriteLocks.size() +
           registry.retainedConditions.size();
}

bool PAL::ThreadManager::IsOwnerThread() const
{
    return pthread_equal(owner, pthread_self()) != 0;
}

int32_t PAL::ThreadManager::GetPriority(ThreadPriority level)
{
    const size_t index = static_cast<size_t>(level);
    const auto& levels = PriorityLevels();
    return index < levels.size() ? levels[index] : levels[static_cast<size_t>(ThreadPriority::Normal)];
}
