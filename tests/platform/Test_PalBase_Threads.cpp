#include "platform/PAL_Clock.h"
#include "platform/PAL_MutexLock.h"
#include "platform/PAL_ThreadInfo.h"
#include "platform/PAL_ThreadManager.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <set>

namespace {

constexpr uint32_t LongSleepMilliseconds = 10000;

void WaitUntil(const std::atomic<bool>& flag)
{
    while (!flag.load())
        PAL::SleepMilliseconds(1);
}

int32_t NormalPriority()
{
    return PAL::ThreadManager::GetPriority(PAL::ThreadPriority::Normal);
}

struct SleepProbe {
    std::atomic<bool> sleeping{false};
    std::atomic<bool> completed{true};
    std::atomic<int32_t> result{0};
};

void SleepLong(PAL::ThreadInfo* info)
{
    auto* probe = static_cast<SleepProbe*>(info->GetUserData());
    probe->sleeping = true;
    const bool completed = PAL::InterruptibleSleep(LongSleepMilliseconds, info);
    probe->result = info->GetResult();
    probe->completed = completed;
}

TEST(ThreadManager, StopRequestEndsInterruptibleSleepEarly)
{
    SleepProbe probe;  // declared first: outlives the manager, which waits for its threads
    PAL::ThreadManager manager;
    // Explicit scheduling at the normal level must work without privileges.
    PAL::ThreadInfo* thread = manager.CreateThread(&SleepLong, nullptr, &probe, NormalPriority(), false);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(manager.GetThreadCount(), 1u);
    WaitUntil(probe.sleeping);

    manager.RequestStop(thread, true);
    EXPECT_TRUE(manager.WaitForThread(thread));

    // Interrupted, not run out: a sleep that reaches its end returns true, however late the thread was woken.
    EXPECT_FALSE(probe.completed);
    EXPECT_EQ(probe.result, -1);
    EXPECT_EQ(manager.GetThreadCount(), 0u);
}

struct ShortSleepProbe {
    std::atomic<bool> zeroSleep{false};
    std::atomic<bool> fullSleep{false};
    std::atomic<double> fullSleepElapsed{0.0};
    std::atomic<int32_t> result{99};
};

void SleepShort(PAL::ThreadInfo* info)
{
    constexpr uint32_t SleepMilliseconds = 20;
    auto* probe = static_cast<ShortSleepProbe*>(info->GetUserData());
    probe->zeroSleep = PAL::InterruptibleSleep(0, info);
    const double start = Core::GetTime();
    probe->fullSleep = PAL::InterruptibleSleep(SleepMilliseconds, info);
    probe->fullSleepElapsed = Core::GetTime() - start;
    probe->result = info->GetResult();
}

TEST(ThreadManager, InterruptibleSleepWithoutStopSleepsTheFullTime)
{
    ShortSleepProbe probe;
    PAL::ThreadManager manager;
    PAL::ThreadInfo* thread = manager.CreateThread(&SleepShort, nullptr, &probe, 0, true);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(manager.WaitForThread(thread));

    EXPECT_TRUE(probe.zeroSleep);
    EXPECT_TRUE(probe.fullSleep);
    EXPECT_GE(probe.fullSleepElapsed, 20.0);
    EXPECT_EQ(probe.result, 0);
    EXPECT_TRUE(PAL::InterruptibleSleep(1, nullptr));
}

double PinnedClock()
{
    return 1000.0;
}

// Sleeps are wall time: a pinned process clock (as tests pin it) does not keep them from ending.
TEST(ThreadManager, InterruptibleSleepEndsUnderAPinnedProcessClock)
{
    const Core::TimeSource previous = Core::GetTimeSource();
    Core::SetTimeSource(&PinnedClock);
    ShortSleepProbe probe;
    PAL::ThreadManager manager;
    PAL::ThreadInfo* thread = manager.CreateThread(&SleepShort, nullptr, &probe, 0, true);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(manager.WaitForThread(thread));
    Core::SetTimeSource(previous);
    EXPECT_TRUE(probe.fullSleep);
}

void CountingLoop(PAL::ThreadInfo* info)
{
    while (info->ShouldRun())
        PAL::InterruptibleSleep(1000, info);
}

void CountExit(PAL::ThreadInfo* info)
{
    static_cast<std::atomic<int>*>(info->GetUserData())->fetch_add(1);
}

TEST(ThreadManager, DestructionWaitsForCooperativeThreads)
{
    constexpr int ThreadCount = 3;
    std::atomic<int> exited{0};
    const size_t orphansBefore = PAL::OrphanThreadManager.GetThreadCount();
    {
        PAL::ThreadManager manager;
        for (int i = 0; i < ThreadCount; ++i)
            ASSERT_NE(manager.CreateThread(&CountingLoop, &CountExit, &exited, 0, true), nullptr);
    }
    // Each thread ran its exit function before the destructor returned, and none was orphaned.
    EXPECT_EQ(exited, ThreadCount);
    EXPECT_EQ(PAL::OrphanThreadManager.GetThreadCount(), orphansBefore);
}

// Waits on its manager's condition in the usual predicate loop, whose only exit is a stop request.
struct StopWaiter {
    PAL::MutexHandle mutex = nullptr;
    PAL::ConditionHandle condition = nullptr;
    std::atomic<bool> waiting{false};
    std::atomic<bool> exited{false};
};

void MarkExited(PAL::ThreadInfo* info)
{
    static_cast<StopWaiter*>(info->GetUserData())->exited = true;
}

void WaitUntilStopped(PAL::ThreadInfo* info)
{
    auto* waiter = static_cast<StopWaiter*>(info->GetUserData());
    PAL::MutexLock lock(waiter->mutex);
    waiter->waiting = true;
    while (info->ShouldRun())
        if (!PAL::ThreadManager::Wait(waiter->condition, waiter->mutex))
            return;
}

TEST(ThreadManager, DestructionWakesAThreadWaitingOnItsCondition)
{
    // The stop can land at any point of the loop (before the wait, inside it, between the test and the
    // wait), so the shutdown is repeated many times.
    constexpr int Rounds = 1000;
    const size_t orphansBefore = PAL::OrphanThreadManager.GetThreadCount();
    const size_t retainedBefore = PAL::ThreadManager::GetRetainedPrimitiveCount();
    for (int round = 0; round < Rounds; ++round) {
        StopWaiter waiter;
        {
            PAL::ThreadManager manager;
            waiter.mutex = manager.CreateMutex(PAL::MutexTypeNormal);
            waiter.condition = manager.CreateCondition();
            ASSERT_NE(waiter.mutex, nullptr);
            ASSERT_NE(waiter.condition, nullptr);
            ASSERT_NE(manager.CreateThread(&WaitUntilStopped, &MarkExited, &waiter, 0, true), nullptr);
            if (round % 2 == 0)
                WaitUntil(waiter.waiting);
        }
        // The thread ended before the destructor returned, however late it was scheduled, and both primitives
        // were destroyed, none kept.
        ASSERT_TRUE(waiter.exited) << "round " << round;
        ASSERT_EQ(PAL::OrphanThreadManager.GetThreadCount(), orphansBefore) << "round " << round;
        ASSERT_EQ(PAL::ThreadManager::GetRetainedPrimitiveCount(), retainedBefore) << "round " << round;
    }
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// Notices the stop at once, then computes for longer than the manager's 500 ms bound before it writes its
// record and ends, as a long last step (a decode, a flush) would.
struct LastStepProbe {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
};

void ComputeAfterStop(PAL::ThreadInfo* info)
{
    constexpr double LastStepCpuMilliseconds = 600.0;
    auto* probe = static_cast<LastStepProbe*>(info->GetUserData());
    probe->started = true;
    while (PAL::InterruptibleSleep(LongSleepMilliseconds, info)) {
    }
    const double until = ThreadCpuMilliseconds() + LastStepCpuMilliseconds;
    volatile uint64_t work = 0;
    while (ThreadCpuMilliseconds() < until)
        work = work + 1;
    probe->finished = true;
}

TEST(ThreadManager, DestructionWaitsPastItsBoundForAThreadThatStillComputes)
{
    LastStepProbe probe;  // declared first, and must not be written after the destructor returned
    const size_t orphansBefore = PAL::OrphanThreadManager.GetThreadCount();
    const size_t retainedBefore = PAL::ThreadManager::GetRetainedPrimitiveCount();
    {
        PAL::ThreadManager manager;
        ASSERT_NE(manager.CreateMutex(PAL::MutexTypeNormal), nullptr);
        ASSERT_NE(manager.CreateThread(&ComputeAfterStop, nullptr, &probe, 0, true), nullptr);
        WaitUntil(probe.started);
    }
    EXPECT_TRUE(probe.finished);
    EXPECT_EQ(PAL::OrphanThreadManager.GetThreadCount(), orphansBefore);
    EXPECT_EQ(PAL::ThreadManager::GetRetainedPrimitiveCount(), retainedBefore);
}

// A thread of one manager that uses the primitives of another while that other is destroyed: it holds the
// mutex and is about to wait on the condition, or is about to lock the mutex or the read-write lock. It makes
// one use per round, on the handles the round gives it. A waiter either leaves its predicate loop when a wait
// fails, or, as most loops do, ignores the result and waits until it is released.
enum class LateUse { WaitUntilFailure, WaitUntilReleased, LockMutex, ReadLock };

struct LateUser {
    LateUse use = LateUse::WaitUntilFailure;
    PAL::MutexHandle mutex = nullptr;
    PAL::ConditionHandle condition = nullptr;
    PAL::ReadWriteLockHandle lock = nullptr;
    int delaySpins = 0;               // between announcing the use and making it
    bool release = false;             // guarded by mutex once the round is given
    std::atomic<int> given{0};        // the rounds given so far; the fields above are set before
    std::atomic<int> announced{0};    // the last round whose use is about to be made
    std::atomic<int> finished{0};     // the last round whose use is over
    std::atomic<bool> result{false};  // what the last use gave
};

void Spin(int count)
{
    for (volatile int i = 0; i < count; i = i + 1) {
    }
}

bool UseLate(LateUser& user, int round)
{
    if (user.use == LateUse::LockMutex || user.use == LateUse::ReadLock) {
        user.announced = round;
        Spin(user.delaySpins);
        if (user.use == LateUse::LockMutex)
            return PAL::ThreadManager::LockMutex(user.mutex) && PAL::ThreadManager::UnlockMutex(user.mutex);
        return PAL::ThreadManager::ReadLock(user.lock) && PAL::ThreadManager::UnlockReadWrite(user.lock);
    }
    PAL::MutexLock lock(user.mutex);
    user.announced = round;
    Spin(user.delaySpins);
    bool woken = true;
    if (user.use == LateUse::WaitUntilFailure) {
        while (!user.release && woken)
            woken = PAL::ThreadManager::Wait(user.condition, user.mutex);
    } else {
        while (!user.release)
            woken = PAL::ThreadManager::Wait(user.condition, user.mutex);
    }
    return woken;
}

void UseLateEachRound(PAL::ThreadInfo* info)
{
    auto* user = static_cast<LateUser*>(info->GetUserData());
    for (int round = 1;; ++round) {
        while (user->given.load() < round) {
            if (!info->ShouldRun())
                return;
            sched_yield();
        }
        user->result = UseLate(*user, round);
        user->finished = round;
    }
}

TEST(ThreadManager, DestructionRacingAnotherManagersThreadNeitherBlocksNorFreesWhatItUses)
{
    // The destructor runs as soon as the user announces its use; the user's varying delay makes the
    // destruction land before, during and after the use. AddressSanitizer reports any use of freed storage,
    // and a destructor that blocks, or a wait that is never woken, hangs the test.
    constexpr int RoundsPerCase = 2000;
    constexpr int MaxDelaySpins = 4000;
    struct Case {
        const char* name;
        LateUse use;
        bool usersMutex;  // the waiter's own manager's mutex, not the destroyed manager's
    };
    const Case cases[] = {
        {"wait until a wait fails, with a mutex of the destroyed manager", LateUse::WaitUntilFailure, false},
        {"wait until a wait fails, with a mutex of the waiter's manager", LateUse::WaitUntilFailure, true},
        // A wait on the destroyed condition that returned at once, still holding the mutex, would spin here
        // and keep the release below from ever taking the mutex.
        {"wait until released, with a mutex of the destroyed manager", LateUse::WaitUntilReleased, false},
        {"wait until released, with a mutex of the waiter's manager", LateUse::WaitUntilReleased, true},
        {"lock a mutex", LateUse::LockMutex, false},
        {"lock a read-write lock", LateUse::ReadLock, false}};
    // Static: should a round fail, the user may outlive the test body.
    static LateUser user;
    user.given = 0;
    user.announced = 0;
    user.finished = 0;
    PAL::ThreadManager users;
    const PAL::MutexHandle usersMutex = users.CreateMutex(PAL::MutexTypeNormal);
    ASSERT_NE(usersMutex, nullptr);
    ASSERT_NE(users.CreateThread(&UseLateEachRound, nullptr, &user, 0, true), nullptr);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool waits = c.use == LateUse::WaitUntilFailure || c.use == LateUse::WaitUntilReleased;
        for (int i = 0; i < RoundsPerCase; ++i) {
            ++round;
            {
                PAL::ThreadManager manager;
                user.use = c.use;
                user.mutex = c.usersMutex ? usersMutex : manager.CreateMutex(PAL::MutexTypeNormal);
                user.condition = manager.CreateCondition();
                user.lock = manager.CreateReadWriteLock();
                user.delaySpins = round * 7919 % MaxDelaySpins;
                user.release = false;
                ASSERT_NE(user.mutex, nullptr);
                ASSERT_NE(user.condition, nullptr);
                ASSERT_NE(user.lock, nullptr);
                user.given = round;
                while (user.announced.load() < round)
                    sched_yield();
            }
            // Late uses from this thread too. The release ends the waiter's loop in any case: a wait that began
            // on the destroyed condition released the mutex and is woken by this signal.
            bool signalled = false;
            if (waits) {
                PAL::MutexLock lock(user.mutex);
                user.release = lock.IsLocked();
                signalled = PAL::ThreadManager::Signal(user.condition, true);
            }
            while (user.finished.load() < round)
                sched_yield();
            ASSERT_FALSE(signalled) << "round " << i;  // the condition is destroyed
            // A wait on the destroyed condition, or one it was destroyed under, returns false; a destroyed
            // mutex or lock still locks.
            ASSERT_EQ(user.result.load(), !waits) << "round " << i;
        }
    }
}

// Waits on its manager's condition for a release that only the test gives, never looking at its stop flag.
struct DeafWaiter {
    PAL::MutexHandle mutex = nullptr;
    PAL::ConditionHandle condition = nullptr;
    std::atomic<bool> waiting{false};
    bool release = false;  // guarded by mutex
    std::atomic<bool> finished{false};
};

void WaitIgnoringStop(PAL::ThreadInfo* info)
{
    auto* waiter = static_cast<DeafWaiter*>(info->GetUserData());
    {
        PAL::MutexLock lock(waiter->mutex);
        waiter->waiting = true;
        while (!waiter->release)
            PAL::ThreadManager::Wait(waiter->condition, waiter->mutex);
    }
    waiter->finished = true;
}

TEST(ThreadManager, DestructionKeepsThePrimitivesOfAThreadThatIgnoresItsStop)
{
    // Static: the thread outlives the manager, so its data must outlive the test body on any failure.
    static DeafWaiter waiter;
    // A repeated run starts afresh (the previous run's thread has ended).
    waiter.waiting = false;
    waiter.release = false;
    waiter.finished = false;
    const size_t retainedBefore = PAL::ThreadManager::GetRetainedPrimitiveCount();
    PAL::ThreadInfo* thread = nullptr;
    {
        PAL::ThreadManager manager;
        waiter.mutex = manager.CreateMutex(PAL::MutexTypeNormal);
        waiter.condition = manager.CreateCondition();
        ASSERT_NE(waiter.mutex, nullptr);
        ASSERT_NE(waiter.condition, nullptr);
        thread = manager.CreateThread(&WaitIgnoringStop, nullptr, &waiter, 0, true);
        ASSERT_NE(thread, nullptr);
        WaitUntil(waiter.waiting);
    }
    // The destructor gave up after its bound; the thread and both primitives it uses live on.
    EXPECT_EQ(thread->GetManager(), &PAL::OrphanThreadManager);
    EXPECT_FALSE(waiter.finished);
    EXPECT_EQ(PAL::ThreadManager::GetRetainedPrimitiveCount(), retainedBefore + 2);

    // Releasing it through the kept handles works (AddressSanitizer reports any use of freed storage).
    {
        PAL::MutexLock lock(waiter.mutex);
        ASSERT_TRUE(lock.IsLocked());
        waiter.release = true;
        EXPECT_TRUE(PAL::ThreadManager::Signal(waiter.condition, true));
    }
    EXPECT_TRUE(PAL::OrphanThreadManager.WaitForThread(thread));
    EXPECT_TRUE(waiter.finished);
}

// Blocked on a semaphore that only the test posts, holding a mutex of its manager meanwhile: provably stuck
// until then, whatever the stop request says.
struct BlockedProbe {
    PAL::MutexHandle mutex = nullptr;
    sem_t release;
    std::atomic<bool> holding{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> unlocked{false};
};

void BlockOnSemaphore(PAL::ThreadInfo* info)
{
    auto* probe = static_cast<BlockedProbe*>(info->GetUserData());
    PAL::ThreadManager::LockMutex(probe->mutex);
    probe->holding = true;
    while (sem_wait(&probe->release) != 0) {
    }
    probe->sawStop = !info->ShouldRun();
    probe->unlocked = PAL::ThreadManager::UnlockMutex(probe->mutex);
}

TEST(ThreadManager, DestructionHandsABlockedThreadToTheOrphanManagerAndKeepsWhatItHolds)
{
    // Static: the thread outlives the manager, so its data must outlive the test body on any failure.
    static BlockedProbe probe;
    ASSERT_EQ(sem_init(&probe.release, 0, 0), 0);
    probe.holding = false;
    probe.sawStop = false;
    probe.unlocked = false;
    const size_t orphansBefore = PAL::OrphanThreadManager.GetThreadCount();
    const size_t retainedBefore = PAL::ThreadManager::GetRetainedPrimitiveCount();
    PAL::ThreadInfo* thread = nullptr;
    {
        PAL::ThreadManager manager;
        probe.mutex = manager.CreateMutex(PAL::MutexTypeNormal);
        ASSERT_NE(probe.mutex, nullptr);
        thread = manager.CreateThread(&BlockOnSemaphore, nullptr, &probe, 0, true);
        ASSERT_NE(thread, nullptr);
        WaitUntil(probe.holding);
    }
    // The destructor returned while the thread is still blocked: its record lives on under the orphan manager,
    // and the mutex it holds was kept.
    EXPECT_EQ(thread->GetManager(), &PAL::OrphanThreadManager);
    EXPECT_TRUE(thread->IsStopRequested());
    EXPECT_EQ(PAL::OrphanThreadManager.GetThreadCount(), orphansBefore + 1);
    EXPECT_EQ(PAL::ThreadManager::GetRetainedPrimitiveCount(), retainedBefore + 1);

    ASSERT_EQ(sem_post(&probe.release), 0);
    EXPECT_TRUE(PAL::OrphanThreadManager.WaitForThread(thread));
    EXPECT_TRUE(probe.sawStop);
    // The held mutex survived its manager's destruction (AddressSanitizer reports any use of freed storage).
    EXPECT_TRUE(probe.unlocked);
    EXPECT_EQ(PAL::OrphanThreadManager.GetThreadCount(), orphansBefore);
    sem_destroy(&probe.release);
}

struct SiblingProbe {
    std::atomic<PAL::ThreadInfo*> sibling{nullptr};
    std::atomic<bool> waited{false};
};

void WaitForSiblingsThenReport(PAL::ThreadInfo* info)
{
    auto* probe = static_cast<SiblingProbe*>(info->GetUserData());
    PAL::ThreadManager* manager = info->GetManager();
    while (probe->sibling.load() == nullptr)
        PAL::SleepMilliseconds(1);
    manager->RequestStop(probe->sibling, false);
    // Waits for the sibling only: waiting for itself as well would never end.
    probe->waited = manager->WaitForAllThreads();
}

TEST(ThreadManager, ThreadWaitingForItsManagerWaitsForTheOthersOnly)
{
    SiblingProbe probe;
    std::atomic<int> exited{0};
    PAL::ThreadManager manager;
    PAL::ThreadInfo* waiter = manager.CreateThread(&WaitForSiblingsThenReport, nullptr, &probe, 0, true);
    ASSERT_NE(waiter, nullptr);
    PAL::ThreadInfo* sibling = manager.CreateThread(&CountingLoop, &CountExit, &exited, 0, true);
    ASSERT_NE(sibling, nullptr);
    probe.sibling = sibling;
    EXPECT_TRUE(manager.WaitForThread(waiter));
    EXPECT_TRUE(probe.waited);
    EXPECT_EQ(exited, 1);
}

void EndAtOnce(PAL::ThreadInfo*)
{}

TEST(ThreadManager, OperationsOnAnEndedThreadTouchNothing)
{
    PAL::ThreadManager manager;
    PAL::ThreadInfo* thread = manager.CreateThread(&EndAtOnce, nullptr, nullptr, 0, true);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(manager.WaitForThread(thread));
    // The record is freed; these must look it up and never dereference it (AddressSanitizer checks).
    manager.RequestStop(thread, true);
    EXPECT_TRUE(manager.WaitForThread(thread, 0));
    EXPECT_TRUE(manager.WaitForAllThreads(0));
    EXPECT_EQ(manager.GetThreadCount(), 0u);
}

TEST(ThreadManager, NullHandlesYieldFalseAndDoNothing)
{
    PAL::ThreadManager manager;
    const PAL::MutexHandle mutex = manager.CreateMutex(PAL::MutexTypeNormal);
    const PAL::ConditionHandle condition = manager.CreateCondition();
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(condition, nullptr);

    EXPECT_FALSE(PAL::ThreadManager::LockMutex(nullptr));
    EXPECT_FALSE(PAL::ThreadManager::UnlockMutex(nullptr));
    EXPECT_FALSE(PAL::ThreadManager::ReadLock(nullptr));
    EXPECT_FALSE(PAL::ThreadManager::WriteLock(nullptr));
    EXPECT_FALSE(PAL::ThreadManager::TryWriteLock(nullptr));
    EXPECT_FALSE(PAL::ThreadManager::UnlockReadWrite(nullptr));
    EXPECT_FALSE(PAL::ThreadManager::Signal(nullptr, false));
    EXPECT_FALSE(PAL::ThreadManager::Signal(nullptr, true));
    EXPECT_FALSE(PAL::ThreadManager::Wait(nullptr, mutex));
    EXPECT_FALSE(PAL::ThreadManager::Wait(condition, nullptr));
    EXPECT_FALSE(manager.DestroyMutex(nullptr));
    EXPECT_FALSE(manager.DestroyReadWriteLock(nullptr));
    EXPECT_FALSE(manager.DestroyCondition(nullptr));
    manager.RequestStop(nullptr, true);
    EXPECT_TRUE(manager.WaitForThread(nullptr, 0));

    PAL::MutexLock lock(nullptr);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(manager.GetMutexCount(), 1u);
    EXPECT_EQ(manager.GetConditionCount(), 1u);
}

TEST(ThreadManager, CreatingAndDestroyingPrimitivesRestoresTheLists)
{
    PAL::ThreadManager manager;
    PAL::ThreadManager other;
    const PAL::MutexHandle kept = manager.CreateMutex(PAL::MutexTypeNormal);
    ASSERT_NE(kept, nullptr);

    const PAL::MutexHandle mutex = manager.CreateMutex(PAL::MutexTypeRecursive);
    const PAL::ReadWriteLockHandle readWrite = manager.CreateReadWriteLock();
    const PAL::ConditionHandle condition = manager.CreateCondition();
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(readWrite, nullptr);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(manager.CreateMutex(-1), nullptr);
    EXPECT_EQ(manager.GetMutexCount(), 2u);

    // Another manager's handle is not this manager's to destroy.
    EXPECT_FALSE(other.DestroyMutex(mutex));
    EXPECT_TRUE(manager.DestroyMutex(mutex));
    EXPECT_FALSE(manager.DestroyMutex(mutex));
    EXPECT_TRUE(manager.DestroyReadWriteLock(readWrite));
    EXPECT_TRUE(manager.DestroyCondition(condition));
    EXPECT_EQ(manager.GetMutexCount(), 1u);
    EXPECT_EQ(manager.GetReadWriteLockCount(), 0u);
    EXPECT_EQ(manager.GetConditionCount(), 0u);
    EXPECT_TRUE(PAL::ThreadManager::LockMutex(kept));
    EXPECT_TRUE(PAL::ThreadManager::UnlockMutex(kept));
}

TEST(ThreadManager, ADestroyedConditionSaysSoAndItsStorageIsReusedOnlyLater)
{
    PAL::ThreadManager manager;
    const PAL::ConditionHandle condition = manager.CreateCondition();
    ASSERT_NE(condition, nullptr);
    ASSERT_TRUE(manager.DestroyCondition(condition));
    EXPECT_FALSE(manager.DestroyCondition(condition));
    EXPECT_FALSE(PAL::ThreadManager::Signal(condition, false));

    // Storage is reused, so memory stays bounded however many primitives come and go, but never the storage
    // just destroyed.
    constexpr int Rounds = 1000;
    std::set<PAL::ConditionHandle> seen;
    PAL::ConditionHandle previous = condition;
    for (int round = 0; round < Rounds; ++round) {
        const PAL::ConditionHandle made = manager.CreateCondition();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, previous) << "round " << round;
        seen.insert(made);
        ASSERT_TRUE(manager.DestroyCondition(made));
        previous = made;
    }
    EXPECT_LT(seen.size(), size_t{Rounds / 4});
    EXPECT_EQ(manager.GetConditionCount(), 0u);
}

TEST(ThreadManager, AReusedMutexStartsAfreshWithItsType)
{
    PAL::ThreadManager manager;
    const PAL::MutexHandle first = manager.CreateMutex(PAL::MutexTypeRecursive);
    const PAL::MutexHandle second = manager.CreateMutex(PAL::MutexTypeRecursive);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    {
        PAL::MutexLock outer(first);
        PAL::MutexLock inner(second);
    }
    ASSERT_TRUE(manager.DestroyMutex(first));
    ASSERT_TRUE(manager.DestroyMutex(second));

    // Other mutexes come and go until both storages are handed out again.
    bool firstAgain = false;
    bool secondAgain = false;
    for (int i = 0; i < 1000 && !(firstAgain && secondAgain); ++i) {
        const PAL::MutexHandle made = manager.CreateMutex(PAL::MutexTypeRecursive);
        ASSERT_NE(made, nullptr);
        firstAgain = firstAgain || made == first;
        secondAgain = secondAgain || made == second;
        if (made != first && made != second) {
            ASSERT_TRUE(manager.DestroyMutex(made));
        }
    }
    ASSERT_TRUE(firstAgain && secondAgain);
    // Recursive still, and free of the old lock order (ThreadSanitizer's build would report the reverse order
    // as a possible deadlock).
    PAL::MutexLock outer(second);
    PAL::MutexLock inner(first);
    ASSERT_TRUE(outer.IsLocked() && inner.IsLocked());
    EXPECT_TRUE(PAL::ThreadManager::TryLockMutex(first));
    EXPECT_TRUE(PAL::ThreadManager::UnlockMutex(first));
}

// Makes one primitive of a kind and destroys it again, over and over, until control - destroyed idle just after
// late - is handed out: every storage destroyed before control has had its turn by then, and late must not have
// been handed out, since a thread still uses it.
template <typename Handle, typename Make, typename Unmake>
void ExpectStillInUseIsPassedOver(Handle late, Handle control, Make make, Unmake unmake)
{
    constexpr int MaxTurns = 100000;  // far more than storage of one kind this program ever destroys
    for (int turn = 0; turn < MaxTurns; ++turn) {
        const Handle made = make();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, late) << "handed out while a thread still uses it";
        ASSERT_TRUE(unmake(made));
        if (made == control)
            return;
    }
    FAIL() << "the idle storage was never handed out again";
}

// A late user locks a primitive after its manager was destroyed (the storage waits for reuse meanwhile) and
// still holds it when the storage's turn comes: the new owner would get a lock it cannot take.
TEST(ThreadManager, StorageThatALateUserHoldsIsNeverReused)
{
    PAL::ThreadManager maker;
    const auto makeMutex = [&maker](int type) { return [&maker, type] { return maker.CreateMutex(type); }; };
    const auto unmakeMutex = [&maker](PAL::MutexHandle mutex) { return maker.DestroyMutex(mutex); };
    // A try-lock by the thread that holds a recursive mutex succeeds, so the holder is this thread here.
    for (const int type : {PAL::MutexTypeNormal, PAL::MutexTypeRecursive, PAL::MutexTypeErrorCheck}) {
        SCOPED_TRACE(type);
        PAL::MutexHandle late = nullptr;
        PAL::MutexHandle control = nullptr;
        {
            PAL::ThreadManager manager;
            late = manager.CreateMutex(type);
            control = manager.CreateMutex(type);
            ASSERT_NE(late, nullptr);
            ASSERT_NE(control, nullptr);
        }
        PAL::MutexLock held(late);
        ASSERT_TRUE(held.IsLocked());
        ExpectStillInUseIsPassedOver(late, control, makeMutex(type), unmakeMutex);
        if (type == PAL::MutexTypeRecursive) {
            // Its holder cannot destroy it either.
            const PAL::MutexHandle mine = maker.CreateMutex(type);
            PAL::MutexLock mineHeld(mine);
            EXPECT_FALSE(maker.DestroyMutex(mine));
        }
    }

    PAL::ReadWriteLockHandle late = nullptr;
    PAL::ReadWriteLockHandle control = nullptr;
    {
        PAL::ThreadManager manager;
        late = manager.CreateReadWriteLock();
        control = manager.CreateReadWriteLock();
        ASSERT_NE(late, nullptr);
        ASSERT_NE(control, nullptr);
    }
    ASSERT_TRUE(PAL::ThreadManager::ReadLock(late));
    ExpectStillInUseIsPassedOver(
        late, control, [&maker] { return maker.CreateReadWriteLock(); },
        [&maker](PAL::ReadWriteLockHandle lock) { return maker.DestroyReadWriteLock(lock); });
    EXPECT_TRUE(PAL::ThreadManager::UnlockReadWrite(late));
}

// A thread of another manager waits in a predicate loop. Between two of its waits it holds its mutex and stops
// (on a semaphore) until the test lets it go on.
struct LateLoopWaiter {
    PAL::MutexHandle mutex = nullptr;
    PAL::ConditionHandle condition = nullptr;
    bool waiting = false;              // guarded by mutex
    bool release = false;              // guarded by mutex
    std::atomic<bool> pause{false};    // stop after the next wait
    std::atomic<bool> lastWait{true};  // what the last wait gave
    sem_t paused;
    sem_t resume;
};

void WaitInLoopPausing(PAL::ThreadInfo* info)
{
    auto* waiter = static_cast<LateLoopWaiter*>(info->GetUserData());
    PAL::MutexLock lock(waiter->mutex);
    waiter->waiting = true;
    while (!waiter->release) {
        waiter->lastWait = PAL::ThreadManager::Wait(waiter->condition, waiter->mutex);
        if (waiter->pause.exchange(false)) {
            sem_post(&waiter->paused);
            while (sem_wait(&waiter->resume) != 0) {
            }
        }
    }
    waiter->waiting = false;
}

// Takes the waiter's mutex once it is inside a wait, signals the condition and, with pause, lets the waiter stop
// after that wait. Taking the mutex at all shows that the wait released it.
void SignalWaiter(LateLoopWaiter& waiter, bool pause)
{
    for (;;) {
        PAL::MutexLock lock(waiter.mutex);
        ASSERT_TRUE(lock.IsLocked());
        if (waiter.waiting) {
            waiter.pause = pause;
            PAL::ThreadManager::Signal(waiter.condition, true);
            break;
        }
    }
    if (pause)
        while (sem_wait(&waiter.paused) != 0) {
        }
}

void ReleaseWaiter(LateLoopWaiter& waiter)
{
    PAL::MutexLock lock(waiter.mutex);
    ASSERT_TRUE(lock.IsLocked());
    waiter.release = true;
    PAL::ThreadManager::Signal(waiter.condition, true);
}

// A wait on a condition whose manager is gone is still a wait: it releases the mutex, is woken by a signal and
// holds the mutex again when it returns (false: the condition is destroyed). The storage of such a condition,
// and of a mutex a thread waits with, is never reused, even while its waiter is between two waits.
TEST(ThreadManager, StorageThatALateWaiterUsesIsNeverReused)
{
    static LateLoopWaiter waiter;  // static: should the test fail, the thread may outlive its body
    ASSERT_EQ(sem_init(&waiter.paused, 0, 0), 0);
    ASSERT_EQ(sem_init(&waiter.resume, 0, 0), 0);
    PAL::ThreadManager maker;
    PAL::ThreadManager users;

    // A mutex destroyed, then waited with on a working condition.
    PAL::MutexHandle lateMutex = nullptr;
    PAL::MutexHandle controlMutex = nullptr;
    {
        PAL::ThreadManager manager;
        lateMutex = manager.CreateMutex(PAL::MutexTypeNormal);
        controlMutex = manager.CreateMutex(PAL::MutexTypeNormal);
        ASSERT_NE(lateMutex, nullptr);
        ASSERT_NE(controlMutex, nullptr);
    }
    waiter.mutex = lateMutex;
    waiter.condition = users.CreateCondition();
    ASSERT_NE(waiter.condition, nullptr);
    waiter.waiting = false;
    waiter.release = false;
    PAL::ThreadInfo* thread = users.CreateThread(&WaitInLoopPausing, nullptr, &waiter, 0, true);
    ASSERT_NE(thread, nullptr);
    // From here on the waiter is inside a wait with the mutex released, or holds it between two waits.
    SignalWaiter(waiter, false);
    ExpectStillInUseIsPassedOver(
        lateMutex, controlMutex, [&maker] { return maker.CreateMutex(PAL::MutexTypeNormal); },
        [&maker](PAL::MutexHandle mutex) { return maker.DestroyMutex(mutex); });
    ReleaseWaiter(waiter);
    ASSERT_TRUE(users.WaitForThread(thread));

    // A condition destroyed, then waited on with a working mutex.
    PAL::ConditionHandle lateCondition = nullptr;
    PAL::ConditionHandle controlCondition = nullptr;
    {
        PAL::ThreadManager manager;
        lateCondition = manager.CreateCondition();
        controlCondition = manager.CreateCondition();
        ASSERT_NE(lateCondition, nullptr);
        ASSERT_NE(controlCondition, nullptr);
    }
    waiter.mutex = users.CreateMutex(PAL::MutexTypeNormal);
    waiter.condition = lateCondition;
    ASSERT_NE(waiter.mutex, nullptr);
    waiter.release = false;
    thread = users.CreateThread(&WaitInLoopPausing, nullptr, &waiter, 0, true);
    ASSERT_NE(thread, nullptr);
    SignalWaiter(waiter, true);
    EXPECT_FALSE(waiter.lastWait);
    // Paused between waits: no thread is inside a wait on the condition now.
    ExpectStillInUseIsPassedOver(
        lateCondition, controlCondition, [&maker] { return maker.CreateCondition(); },
        [&maker](PAL::ConditionHandle condition) { return maker.DestroyCondition(condition); });
    ASSERT_EQ(sem_post(&waiter.resume), 0);
    ReleaseWaiter(waiter);
    ASSERT_TRUE(users.WaitForThread(thread));
    sem_destroy(&waiter.paused);
    sem_destroy(&waiter.resume);
}

TEST(ThreadManager, ReadWriteLockExcludesWritersWhileRead)
{
    PAL::ThreadManager manager;
    const PAL::ReadWriteLockHandle lock = manager.CreateReadWriteLock();
    ASSERT_NE(lock, nullptr);

    ASSERT_TRUE(PAL::ThreadManager::ReadLock(lock));
    EXPECT_FALSE(PAL::ThreadManager::TryWriteLock(lock));
    EXPECT_FALSE(manager.DestroyReadWriteLock(lock));  // held: left alone
    EXPECT_TRUE(PAL::ThreadManager::UnlockReadWrite(lock));

    EXPECT_TRUE(PAL::ThreadManager::TryWriteLock(lock));
    EXPECT_TRUE(PAL::ThreadManager::UnlockReadWrite(lock));
    EXPECT_TRUE(PAL::ThreadManager::WriteLock(lock));
    EXPECT_TRUE(PAL::ThreadManager::UnlockReadWrite(lock));
    EXPECT_TRUE(manager.DestroyReadWriteLock(lock));
}

struct HeldMutexProbe {
    PAL::MutexHandle mutex = nullptr;
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::atomic<bool> unlocked{false};
};

void HoldMutex(PAL::ThreadInfo* info)
{
    auto* probe = static_cast<HeldMutexProbe*>(info->GetUserData());
    PAL::ThreadManager::LockMutex(probe->mutex);
    probe->holding = true;
    WaitUntil(probe->release);
    probe->unlocked = PAL::ThreadManager::UnlockMutex(probe->mutex);
}

TEST(ThreadManager, DestroyingAMutexHeldByAnotherThreadLeavesItHeld)
{
    HeldMutexProbe probe;
    PAL::ThreadManager manager;
    probe.mutex = manager.CreateMutex(PAL::MutexTypeNormal);
    ASSERT_NE(probe.mutex, nullptr);
    PAL::ThreadInfo* thread = manager.CreateThread(&HoldMutex, nullptr, &probe, 0, true);
    ASSERT_NE(thread, nullptr);
    WaitUntil(probe.holding);

    EXPECT_FALSE(manager.DestroyMutex(probe.mutex));
    EXPECT_EQ(manager.GetMutexCount(), 1u);
    // Still locked by the holder: the destroy attempt did not unlock it.
    EXPECT_FALSE(PAL::ThreadManager::TryLockMutex(probe.mutex));
    probe.release = true;
    EXPECT_TRUE(manager.WaitForThread(thread));
    EXPECT_TRUE(probe.unlocked);
    EXPECT_TRUE(manager.DestroyMutex(probe.mutex));
    EXPECT_EQ(manager.GetMutexCount(), 0u);
}

struct Handoff {
    PAL::MutexHandle mutex = nullptr;
    PAL::ConditionHandle condition = nullptr;
    bool go = false;        // guarded by mutex
    int waiting = 0;        // guarded by mutex
    int woken = 0;          // guarded by mutex
    int value = 0;          // guarded by mutex
    bool produced = false;  // guarded by mutex
};

void WaitForGo(PAL::ThreadInfo* info)
{
    auto* handoff = static_cast<Handoff*>(info->GetUserData());
    PAL::MutexLock lock(handoff->mutex);
    ++handoff->waiting;
    while (!handoff->go)
        if (!PAL::ThreadManager::Wait(handoff->condition, handoff->mutex))
            return;
    ++handoff->woken;
}

void Produce(PAL::ThreadInfo* info)
{
    auto* handoff = static_cast<Handoff*>(info->GetUserData());
    PAL::MutexLock lock(handoff->mutex);
    handoff->value = 42;
    handoff->produced = true;
    PAL::ThreadManager::Signal(handoff->condition, false);
}

TEST(ThreadManager, ConditionHandsOverBetweenThreads)
{
    Handoff handoff;
    PAL::ThreadManager manager;
    handoff.mutex = manager.CreateMutex(PAL::MutexTypeNormal);
    handoff.condition = manager.CreateCondition();
    ASSERT_NE(handoff.mutex, nullptr);
    ASSERT_NE(handoff.condition, nullptr);

    // One producer, one signal: the waiting main thread sees the value.
    {
        PAL::MutexLock lock(handoff.mutex);
        ASSERT_NE(manager.CreateThread(&Produce, nullptr, &handoff, 0, true), nullptr);
        while (!handoff.produced)
            ASSERT_TRUE(PAL::ThreadManager::Wait(handoff.condition, handoff.mutex));
        EXPECT_EQ(handoff.value, 42);
    }

    // Two waiters, one broadcast: both wake.
    ASSERT_NE(manager.CreateThread(&WaitForGo, nullptr, &handoff, 0, true), nullptr);
    ASSERT_NE(manager.CreateThread(&WaitForGo, nullptr, &handoff, 0, true), nullptr);
    for (bool signalled = false; !signalled;) {
        {
            PAL::MutexLock lock(handoff.mutex);
            // Both waiters count themselves and enter Wait without releasing the mutex in between.
            if (handoff.waiting == 2) {
                handoff.go = true;
                EXPECT_TRUE(PAL::ThreadManager::Signal(handoff.condition, true));
                signalled = true;
            }
        }
        PAL::SleepMilliseconds(1);
    }
    EXPECT_TRUE(manager.WaitForAllThreads());
    PAL::MutexLock lock(handoff.mutex);
    EXPECT_EQ(handoff.woken, 2);
}

}  // namespace
