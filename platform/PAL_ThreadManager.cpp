#include "platform/PAL_ThreadManager.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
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

#if defined(__SANITIZE_THREAD__)
#define PAL_THREAD_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PAL_THREAD_SANITIZER_BUILD 1
#endif
#endif

#ifdef PAL_THREAD_SANITIZER_BUILD
#include <sanitizer/tsan_interface.h>
#endif

namespace PAL {

// A primitive's storage is allocated once and never freed; each is always in exactly one list: its manager's,
// a free list, or the retained list. The counts let destruction and reuse tell a primitive that a thread still
// uses from an idle one: a mutex is released while its holder waits on a condition, and a try-lock by the
// thread that holds a recursive mutex succeeds, so a try-lock alone sees neither.
struct MutexObject {
    pthread_mutex_t mutex;
    int type = MutexTypeNormal;       // a reused mutex keeps its type: it is never initialised again
    std::atomic<int32_t> waiters{0};  // threads inside Wait with this mutex; changed only while it is held
    std::atomic<int32_t> depth{0};    // how often its holder has it locked; changed only while it is held
    MutexObject* previous = nullptr;
    MutexObject* next = nullptr;
};

struct ReadWriteLockObject {
    pthread_rwlock_t lock;
    ReadWriteLockObject* previous = nullptr;
    ReadWriteLockObject* next = nullptr;
};

// A condition is a futex word rather than a pthread condition, which cannot be destroyed while a thread may
// still enter a wait on it (the destroy then blocks until that wait ends) and gives a wait no way to learn that
// its condition is gone. Bit 0 of the word is set while the condition is destroyed; bit 1 once a thread has
// begun a wait on it since, which keeps its storage from reuse for good (that thread may wait again at any
// time); each signal adds 4, and so does reuse. A wait reads the word before it releases its mutex and sleeps
// only while the word still holds that value, so no signal or destruction after the read is missed.
struct ConditionObject {
    std::atomic<uint32_t> word{0};
    std::atomic<int32_t> waiters{0};  // threads inside Wait on this condition
    ConditionObject* previous = nullptr;
    ConditionObject* next = nullptr;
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

using PAL::PrimitiveList;
using PAL::ThreadInfo;
using PAL::ThreadManager;

// Every type pthread_mutexattr_settype takes: normal, recursive, error-check and glibc's adaptive.
constexpr int MutexTypeCount = 4;
static_assert(PAL::MutexTypeNormal < MutexTypeCount && PAL::MutexTypeRecursive < MutexTypeCount &&
                  PAL::MutexTypeErrorCheck < MutexTypeCount,
              "a free list for every mutex type");

// A free list hands out its oldest storage only while it holds more than this many: a thread that raced a
// destruction and uses the handle a little late still finds the destroyed primitive, not another owner's.
// Lower makes such a late use likelier to land on a new primitive; higher only keeps more storage idle.
constexpr size_t ReuseDelay = 64;

constexpr uint32_t DestroyedBit = 1;
constexpr uint32_t WaitedWhileDestroyedBit = 2;
constexpr uint32_t SignalStep = 4;  // keeps both bits as they are

template <typename T>
void Append(PrimitiveList<T>& list, T* item)
{
    item->previous = list.last;
    item->next = nullptr;
    (list.last != nullptr ? list.last->next : list.first) = item;
    list.last = item;
    ++list.count;
}

template <typename T>
void Unlink(PrimitiveList<T>& list, T* item)
{
    (item->previous != nullptr ? item->previous->next : list.first) = item->next;
    (item->next != nullptr ? item->next->previous : list.last) = item->previous;
    item->previous = nullptr;
    item->next = nullptr;
    --list.count;
}

// Compares addresses only, so any handle value, another manager's included, is safe to look up.
template <typename T>
bool Contains(const PrimitiveList<T>& list, const T* item)
{
    for (const T* each = list.first; each != nullptr; each = each->next)
        if (each == item)
            return true;
    return false;
}

// Appends every item of from to to, in order, leaving from empty.
template <typename T>
void MoveAll(PrimitiveList<T>& from, PrimitiveList<T>& to)
{
    while (from.first != nullptr) {
        T* item = from.first;
        Unlink(from, item);
        Append(to, item);
    }
}

// ThreadSanitizer knows a lock by its address and would take a reused one for the destroyed one, joining their
// lock orders into deadlocks that cannot happen: the reused lock starts afresh there. The pthread object itself
// is never destroyed, so a late user of the old handle still finds a working lock.
void ForgetLockHistory([[maybe_unused]] void* lock, [[maybe_unused]] bool recursive)
{
#ifdef PAL_THREAD_SANITIZER_BUILD
    __tsan_mutex_destroy(lock, 0);
    __tsan_mutex_create(lock, recursive ? __tsan_mutex_write_reentrant : 0);
#endif
}

long Futex(std::atomic<uint32_t>& word, int operation, uint32_t value)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is the atomic itself");
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

// Wakes up to count threads sleeping on the word, when any thread is inside a wait on it. The count is read
// after the word changed and a waiter counts itself before it reads the word (both sequentially consistent),
// so a waiter not seen here reads the new word and does not sleep.
void WakeWaiters(PAL::ConditionObject& condition, int count)
{
    if (condition.waiters.load(std::memory_order_seq_cst) != 0)
        Futex(condition.word, FUTEX_WAKE_PRIVATE, static_cast<uint32_t>(count));
}

// Every running thread's record, whatever its manager, and the one lock that guards records, stop flags,
// manager pointers and the primitive lists. Never destroyed: orphaned threads may still end during exit.
struct ThreadRegistry {
    std::mutex lock;
    std::condition_variable threadEnded;
    std::vector<ThreadInfo*> running;
    uint64_t nextSerial = 1;
    // Destroyed primitives whose storage waits for reuse, oldest first (mutexes by type).
    PrimitiveList<PAL::MutexObject> freeMutexes[MutexTypeCount];
    PrimitiveList<PAL::ReadWriteLockObject> freeReadWriteLocks;
    PrimitiveList<PAL::ConditionObject> freeConditions;
    // Primitives still in use when destroyed (held, waited with or waited on) or when their turn for reuse came,
    // or belonging to a manager whose threads outlived its shutdown wait: never reused.
    PrimitiveList<PAL::MutexObject> retainedMutexes;
    PrimitiveList<PAL::ReadWriteLockObject> retainedReadWriteLocks;
    PrimitiveList<PAL::ConditionObject> retainedConditions;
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

// True when no thread holds the mutex or waits with it, the calling thread included. Never blocks.
bool IsUnused(PAL::MutexObject& storage)
{
    if (pthread_mutex_trylock(&storage.mutex) != 0)
        return false;
    // Both counts change only while the mutex is held, so they are stable while we hold it. A depth above zero
    // means this thread held the recursive mutex already.
    const bool used =
        storage.waiters.load(std::memory_order_acquire) != 0 || storage.depth.load(std::memory_order_relaxed) != 0;
    pthread_mutex_unlock(&storage.mutex);
    return !used;
}

// True when no thread holds the lock. Never blocks.
bool IsUnused(PAL::ReadWriteLockObject& storage)
{
    if (pthread_rwlock_trywrlock(&storage.lock) != 0)
        return false;
    pthread_rwlock_unlock(&storage.lock);
    return true;
}

// Marks the condition destroyed and wakes its waiters; true when no thread is inside a wait on it. Never
// blocks. A thread that enters Wait after the count was read sees the mark (both sequentially consistent).
bool DestroyAndCheckUnused(PAL::ConditionObject& storage)
{
    storage.word.fetch_or(DestroyedBit, std::memory_order_seq_cst);
    WakeWaiters(storage, INT32_MAX);
    return storage.waiters.load(std::memory_order_seq_cst) == 0;
}

// The word a wait sleeps on. A wait on a destroyed condition marks it first: the mark and reuse change the one
// word, so either reuse sees the mark and passes the storage over, or the wait sees the condition live again.
uint32_t BeginWait(PAL::ConditionObject& storage)
{
    uint32_t word = storage.word.load(std::memory_order_seq_cst);
    while ((word & DestroyedBit) != 0 && (word & WaitedWhileDestroyedBit) == 0) {
        if (storage.word.compare_exchange_weak(word, word | WaitedWhileDestroyedBit, std::memory_order_seq_cst))
            return word | WaitedWhileDestroyedBit;
    }
    return word;
}

// True, with the storage made ready for a new owner, when no thread uses it. No check can see a use that has
// not begun: one that begins after this meets the new owner's primitive, which the reuse delay makes unlikely.
bool Reclaim(PAL::MutexObject& storage)
{
    if (!IsUnused(storage))
        return false;
    ForgetLockHistory(&storage.mutex, storage.type == PAL::MutexTypeRecursive);
    return true;
}

bool Reclaim(PAL::ReadWriteLockObject& storage)
{
    if (!IsUnused(storage))
        return false;
    ForgetLockHistory(&storage.lock, false);
    return true;
}

// Clears the destroyed bit only while no thread is inside a wait on the condition and none has waited on it
// since it was destroyed. The word changes, so a wait that read it before does not sleep on the old value.
bool Reclaim(PAL::ConditionObject& storage)
{
    uint32_t word = storage.word.load(std::memory_order_seq_cst);
    do {
        if ((word & WaitedWhileDestroyedBit) != 0 || storage.waiters.load(std::memory_order_seq_cst) != 0)
            return false;
    } while (!storage.word.compare_exchange_weak(word, (word & ~DestroyedBit) + SignalStep, std::memory_order_seq_cst));
    return true;
}

// The oldest idle storage of a free list, or null while the list holds no more than the reuse delay. Storage
// that a late user still holds or waits on goes to the retained list instead: whoever uses a destroyed
// primitive after its storage's turn came may use it again at any time. Caller holds the registry lock.
template <typename T>
T* TakeIdle(PrimitiveList<T>& list, PrimitiveList<T>& retained)
{
    while (list.count > ReuseDelay) {
        T* item = list.first;
        Unlink(list, item);
        if (Reclaim(*item))
            return item;
        Append(retained, item);
    }
    return nullptr;
}

// Caller holds the registry lock. The pthread objects stay initialised: a late user still finds a working
// mutex or lock.
void Release(ThreadRegistry& registry, PAL::MutexObject* storage, bool unused)
{
    Append(unused ? registry.freeMutexes[storage->type] : registry.retainedMutexes, storage);
}

void Release(ThreadRegistry& registry, PAL::ReadWriteLockObject* storage, bool unused)
{
    Append(unused ? registry.freeReadWriteLocks : registry.retainedReadWriteLocks, storage);
}

void Release(ThreadRegistry& registry, PAL::ConditionObject* storage, bool unused)
{
    Append(unused ? registry.freeConditions : registry.retainedConditions, storage);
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

    // Nothing here blocks, so the registry lock is held throughout. Conditions go first: their waiters wake and
    // release the mutexes they waited with.
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (hadStragglers) {
        // Threads handed to the orphan manager may still use any primitive: every one keeps working.
        MoveAll(conditions, registry.retainedConditions);
        MoveAll(mutexes, registry.retainedMutexes);
        MoveAll(readWriteLocks, registry.retainedReadWriteLocks);
        return;
    }
    while (ConditionObject* condition = conditions.first) {
        Unlink(conditions, condition);
        Release(registry, condition, DestroyAndCheckUnused(*condition));
    }
    while (MutexObject* mutex = mutexes.first) {
        Unlink(mutexes, mutex);
        Release(registry, mutex, IsUnused(*mutex));
    }
    while (ReadWriteLockObject* lock = readWriteLocks.first) {
        Unlink(readWriteLocks, lock);
        Release(registry, lock, IsUnused(*lock));
    }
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
    if (type < 0 || type >= MutexTypeCount)
        return nullptr;
    ThreadRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        if (MutexObject* reused = TakeIdle(registry.freeMutexes[type], registry.retainedMutexes)) {
            Append(mutexes, reused);
            return reused;
        }
    }
    pthread_mutexattr_t attribute;
    if (pthread_mutexattr_init(&attribute) != 0)
        return nullptr;
    MutexObject* storage = new (std::nothrow) MutexObject();
    const bool ok = storage != nullptr && pthread_mutexattr_settype(&attribute, type) == 0 &&
                    pthread_mutex_init(&storage->mutex, &attribute) == 0;
    pthread_mutexattr_destroy(&attribute);
    if (!ok) {
        delete storage;  // never seen by anyone
        return nullptr;
    }
    storage->type = type;
    std::lock_guard<std::mutex> guard(registry.lock);
    Append(mutexes, storage);
    return storage;
}

PAL::ReadWriteLockHandle PAL::ThreadManager::CreateReadWriteLock()
{
    ThreadRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        if (ReadWriteLockObject* reused = TakeIdle(registry.freeReadWriteLocks, registry.retainedReadWriteLocks)) {
            Append(readWriteLocks, reused);
            return reused;
        }
    }
    ReadWriteLockObject* storage = new (std::nothrow) ReadWriteLockObject();
    if (storage == nullptr || pthread_rwlock_init(&storage->lock, nullptr) != 0) {
        delete storage;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(registry.lock);
    Append(readWriteLocks, storage);
    return storage;
}

PAL::ConditionHandle PAL::ThreadManager::CreateCondition()
{
    ThreadRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        if (ConditionObject* reused = TakeIdle(registry.freeConditions, registry.retainedConditions)) {
            Append(conditions, reused);
            return reused;
        }
    }
    ConditionObject* storage = new (std::nothrow) ConditionObject();
    if (storage == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(registry.lock);
    Append(conditions, storage);
    return storage;
}

bool PAL::ThreadManager::DestroyMutex(MutexHandle mutex)
{
    if (mutex == nullptr)
        return false;
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (!Contains(mutexes, mutex) || !IsUnused(*mutex))
        return false;
    Unlink(mutexes, mutex);
    Release(registry, mutex, true);
    return true;
}

bool PAL::ThreadManager::DestroyReadWriteLock(ReadWriteLockHandle lock)
{
    if (lock == nullptr)
        return false;
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (!Contains(readWriteLocks, lock) || !IsUnused(*lock))
        return false;
    Unlink(readWriteLocks, lock);
    Release(registry, lock, true);
    return true;
}

bool PAL::ThreadManager::DestroyCondition(ConditionHandle condition)
{
    if (condition == nullptr)
        return false;
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (!Contains(conditions, condition))
        return false;
    Unlink(conditions, condition);
    Release(registry, condition, DestroyAndCheckUnused(*condition));
    return true;
}

bool PAL::ThreadManager::LockMutex(MutexHandle mutex)
{
    if (mutex == nullptr || pthread_mutex_lock(&mutex->mutex) != 0)
        return false;
    mutex->depth.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool PAL::ThreadManager::UnlockMutex(MutexHandle mutex)
{
    if (mutex == nullptr)
        return false;
    // Counted down before the unlock, while still held; a refused unlock (not the holder) counts it back.
    mutex->depth.fetch_sub(1, std::memory_order_relaxed);
    if (pthread_mutex_unlock(&mutex->mutex) == 0)
        return true;
    mutex->depth.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool PAL::ThreadManager::TryLockMutex(MutexHandle mutex)
{
    if (mutex == nullptr || pthread_mutex_trylock(&mutex->mutex) != 0)
        return false;
    mutex->depth.fetch_add(1, std::memory_order_relaxed);
    return true;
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
    const uint32_t before = condition->word.fetch_add(SignalStep, std::memory_order_seq_cst);
    WakeWaiters(*condition, all ? INT32_MAX : 1);
    return (before & DestroyedBit) == 0;
}

bool PAL::ThreadManager::Wait(ConditionHandle condition, MutexHandle mutex)
{
    if (condition == nullptr || mutex == nullptr)
        return false;
    // Counted before the word is read, so a signal or destruction after the read wakes this thread.
    condition->waiters.fetch_add(1, std::memory_order_seq_cst);
    // A destroyed condition is waited on all the same: returning at once with the mutex still held would turn
    // the caller's predicate loop into a spin that keeps out the very thread that is to end it.
    const uint32_t word = BeginWait(*condition);
    bool woken = false;
    // The mutex counts the thread from before the wait releases it until it has it back, so destruction and
    // reuse do not take a mutex released here for an unused one.
    mutex->waiters.fetch_add(1, std::memory_order_relaxed);
    mutex->depth.fetch_sub(1, std::memory_order_relaxed);
    if (pthread_mutex_unlock(&mutex->mutex) == 0) {
        // Returns at once when the word no longer holds what was read; an interrupted sleep is a spurious
        // wake-up, which the caller's predicate loop absorbs.
        Futex(condition->word, FUTEX_WAIT_PRIVATE, word);
        const bool locked = pthread_mutex_lock(&mutex->mutex) == 0;
        if (locked)
            mutex->depth.fetch_add(1, std::memory_order_relaxed);
        woken = locked && (word & DestroyedBit) == 0 &&
                (condition->word.load(std::memory_order_acquire) & DestroyedBit) == 0;
    } else {
        mutex->depth.fetch_add(1, std::memory_order_relaxed);
    }
    mutex->waiters.fetch_sub(1, std::memory_order_release);
    condition->waiters.fetch_sub(1, std::memory_order_release);
    return woken;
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
    for (ConditionObject* condition = conditions.first; condition != nullptr; condition = condition->next)
        Signal(condition, true);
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
    return mutexes.count;
}

size_t PAL::ThreadManager::GetReadWriteLockCount() const
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    return readWriteLocks.count;
}

size_t PAL::ThreadManager::GetConditionCount() const
{
    std::lock_guard<std::mutex> guard(Registry().lock);
    return conditions.count;
}

size_t PAL::ThreadManager::GetRetainedPrimitiveCount()
{
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.retainedMutexes.count + registry.retainedReadWriteLocks.count + registry.retainedConditions.count;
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
