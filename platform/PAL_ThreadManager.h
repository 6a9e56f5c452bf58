#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/PAL_ThreadInfo.h"

// The engine's only way to make threads and locks, over POSIX threads.
//
// Threads are detached and stop cooperatively: a body loops on ThreadInfo::ShouldRun and waits with
// InterruptibleSleep. Every thread record lives in one process-wide registry guarded by one lock, so a thread
// that ends, a stop request and a manager giving its threads to PAL::OrphanThreadManager never race: a record
// is touched only after it was found in the registry under that lock, and only the thread itself frees it.
// A manager's destructor waits for its threads; it gives up only on threads that are stuck, blocked for 500 ms
// of time in which they could have run, and keeps every primitive alive for them. An owner whose thread bodies
// use its data still calls WaitForThread (no bound) before freeing that data.
//
// The storage of a mutex, read-write lock or condition is never handed back to the heap while the process runs,
// so a handle stays safe to use after its primitive was destroyed: a thread of another manager that still holds
// the mutex, or is about to lock, wait, signal or unlock, touches valid storage. A destroyed mutex or lock still
// locks and unlocks. A destroyed condition still works as one: a wait on it releases the mutex until a signal on
// the handle wakes it, and returns false with the mutex held again, as does a wait in progress when it is
// destroyed, which the destruction wakes. Destroyed storage is reused only by a later create of its kind, only
// after many others of that kind were destroyed since, and only when no thread holds it or waits with or on it
// then, so such a late use meets the destroyed primitive, not a new one. Storage found in use then, and a
// condition that a thread began to wait on after it was destroyed, is never reused.
namespace PAL {

struct MutexObject;
struct ReadWriteLockObject;
struct ConditionObject;
struct ShutdownWatch;

// Opaque handles; each is the address of the primitive's storage.
using MutexHandle = MutexObject*;
using ReadWriteLockHandle = ReadWriteLockObject*;
using ConditionHandle = ConditionObject*;

// A manager's primitives, linked through their storage, oldest first.
template <typename T>
struct PrimitiveList {
    T* first = nullptr;
    T* last = nullptr;
    size_t count = 0;
};

// pthread mutex types as CreateMutex takes them.
constexpr int MutexTypeNormal = PTHREAD_MUTEX_NORMAL;  // 0: the memory mutex and every manager's own kind
constexpr int MutexTypeRecursive = PTHREAD_MUTEX_RECURSIVE;
constexpr int MutexTypeErrorCheck = PTHREAD_MUTEX_ERRORCHECK;

// The five priority levels, computed once from the default policy's range. Under Linux's default policy
// (SCHED_OTHER) the range is 0..0, so every level is 0: threads differ by nice value, not by priority.
enum class ThreadPriority { Lowest, Low, Normal, High, Highest, Count };

constexpr int32_t WaitForever = -1;  // timeout value of the wait operations

class ThreadManager {
public:
    ThreadManager();
    // Stops every thread (waking its waits on this manager's conditions) and waits until each has ended or is
    // stuck: blocked, neither running nor waiting for a CPU, for 500 ms in all since the stop (wall time where
    // the kernel's scheduler statistics cannot be read). A thread that is slow to be scheduled, or still
    // computing, is waited for however long it takes. Stuck threads go to PAL::OrphanThreadManager; then the
    // primitives still listed are destroyed, without ever blocking. A mutex or lock that a thread holds or waits
    // with, and a condition that a thread waits on, is destroyed but never reused; when threads were given up
    // on, every primitive is kept working as it was, since they may still use any of them (see
    // GetRetainedPrimitiveCount).
    ~ThreadManager();
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // Starts a detached thread that runs body, then onExit (either may be null). With inherit the thread
    // takes the creator's scheduling, otherwise the given priority (use GetPriority). Null on failure.
    // The record may be gone as soon as the thread ends: pass it only to this manager's operations.
    ThreadInfo* CreateThread(ThreadFunction body, ThreadFunction onExit, void* userData, int32_t priority,
                             bool inherit);

    // Null on failure (an unknown type included).
    [[nodiscard]] MutexHandle CreateMutex(int type);
    [[nodiscard]] ReadWriteLockHandle CreateReadWriteLock();
    [[nodiscard]] ConditionHandle CreateCondition();

    // Destroy a primitive of this manager and drop it from the list. A mutex or lock that a thread holds or
    // waits with is left alone (returns false): unlocking it under its holder would break the holder's
    // exclusion. Null and handles of other managers return false and do nothing.
    bool DestroyMutex(MutexHandle mutex);
    bool DestroyReadWriteLock(ReadWriteLockHandle lock);
    // Marks the condition destroyed and wakes every waiter: their waits, and every later one, return false.
    // A later wait still waits for a signal.
    bool DestroyCondition(ConditionHandle condition);

    // Lock wrappers: true on success; a null handle does nothing and yields false. They never allocate, so
    // the allocator can use them for the memory mutex.
    static bool LockMutex(MutexHandle mutex);
    static bool UnlockMutex(MutexHandle mutex);
    // True only when the mutex was taken.
    static bool TryLockMutex(MutexHandle mutex);
    static bool ReadLock(ReadWriteLockHandle lock);
    static bool WriteLock(ReadWriteLockHandle lock);
    // True only when the write lock was taken.
    static bool TryWriteLock(ReadWriteLockHandle lock);
    static bool UnlockReadWrite(ReadWriteLockHandle lock);
    // Wakes all waiters when all is true, else one (at least one: waits loop on their predicate). False for a
    // null or destroyed condition; a destroyed one still wakes its waiters.
    static bool Signal(ConditionHandle condition, bool all);
    // Waits with the mutex held, releasing it until woken, and holds it again on return, whatever the result.
    // False when a handle is null, the mutex could not be released, or the condition is destroyed before or
    // during the wait (a wait begun on a destroyed condition still waits for a signal).
    static bool Wait(ConditionHandle condition, MutexHandle mutex);

    // Sets the stop flag of one of this manager's running threads and, if asked, drops its priority to the
    // lowest level. A record that is not (or no longer) this manager's is not touched.
    void RequestStop(ThreadInfo* thread, bool dropPriority);
    // Requests every thread of this manager to stop. While the manager shuts down it then waits as the
    // destructor says and hands the stuck threads to PAL::OrphanThreadManager.
    void StopAll(bool dropPriority);

    // Waits until the thread has ended; true at once when it already has. Works after a hand-over to the
    // orphan manager too. False when the timeout (ms) passed first, or when a thread waits for itself.
    bool WaitForThread(ThreadInfo* thread, int32_t timeoutMilliseconds = WaitForever);
    // Waits until this manager has no running thread other than the caller; false when the timeout (ms)
    // passed first.
    bool WaitForAllThreads(int32_t timeoutMilliseconds = WaitForever);

    [[nodiscard]] size_t GetThreadCount() const;
    [[nodiscard]] size_t GetMutexCount() const;
    [[nodiscard]] size_t GetReadWriteLockCount() const;
    [[nodiscard]] size_t GetConditionCount() const;
    // Primitives, process-wide, whose storage is never reused: destroyed while a thread held, waited with or
    // waited on them, found so used when their storage's turn for reuse came, waited on after they were
    // destroyed, or kept working for the threads a destroyed manager gave up on.
    [[nodiscard]] static size_t GetRetainedPrimitiveCount();
    // True on the thread that constructed the manager.
    [[nodiscard]] bool IsOwnerThread() const;

    [[nodiscard]] static int32_t GetPriority(ThreadPriority level);

private:
    static void* ThreadEntry(void* record);
    void BroadcastConditions();
    // Updates the watches to this manager's running threads; true when every one of them is stuck.
    bool RemainingThreadsAreStuck(std::vector<ShutdownWatch>& watches) const;

    pthread_t owner;
    PrimitiveList<MutexObject> mutexes;
    PrimitiveList<ReadWriteLockObject> readWriteLocks;
    PrimitiveList<ConditionObject> conditions;
    static constexpr int32_t ShutdownWaitMilliseconds = 500;  // blocked time after which a thread is stuck
    static constexpr int32_t ShutdownStepMilliseconds = 1;    // how often waiters are woken again meanwhile

    bool shuttingDown = false;
    bool hadStragglers = false;  // stuck threads were handed over
    int32_t maxShutdownWait = ShutdownWaitMilliseconds;
};

// The global managers, usable from static initialisation on and never destroyed (threads handed to the
// orphan manager may outlive every other static object). CoreThreadManager makes the memory mutex.
extern ThreadManager& CoreThreadManager;
extern ThreadManager& OrphanThreadManager;

// Builds the global managers before the first dynamic initialiser of any file that includes this header.
struct ThreadManagerInitialiser {
    ThreadManagerInitialiser();
};
static ThreadManagerInitialiser threadManagerInitialiser;

}  // namespace PAL
