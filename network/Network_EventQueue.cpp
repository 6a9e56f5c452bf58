#include "network/Network_EventQueue.h"

#include "platform/PAL_Clock.h"
#include "platform/PAL_MutexLock.h"
#include "platform/PAL_ThreadInfo.h"

#include <algorithm>
#include <utility>

namespace Network {

struct EventQueue::EventThreadRecord {
    SessionEvent event;
    EventQueue* queue = nullptr;
};

EventQueue::~EventQueue()
{
    Stop();
    events.clear();
    if (wakeCondition != nullptr)
        threads.DestroyCondition(wakeCondition);
    if (queueMutex != nullptr)
        threads.DestroyMutex(queueMutex);
}

bool EventQueue::Init(DispatchFunction function, bool threaded, uint32_t maximum, int32_t threadPriority,
                      uint32_t idleSleep)
{
    if (function == nullptr || queueMutex != nullptr)
        return false;
    queueMutex = threads.CreateMutex(PAL::MutexTypeNormal);
    if (queueMutex == nullptr)
        return false;
    dispatch = function;
    idleSleepMilliseconds = idleSleep;
    priority = threadPriority;
    if (!threaded) {
        mode = 0;
        return true;
    }
    wakeCondition = threads.CreateCondition();
    if (wakeCondition == nullptr) {
        stopping = true;
        return false;
    }
    maxEventThreads = maximum;
    mode = maximum == 0 ? 1 : 2;
    dispatchThread = threads.CreateThread(mode == 1 ? &EventQueue::DispatchThread : &EventQueue::SpawnThread, nullptr,
                                          this, threadPriority, false);
    if (dispatchThread == nullptr) {
        mode = 0;
        stopping = true;
        return false;
    }
    return true;
}

bool EventQueue::Post(SessionEvent&& event, PAL::ThreadInfo* poster)
{
    return Post(&event, 1, poster) == 1;
}

size_t EventQueue::Post(SessionEvent* list, size_t count, PAL::ThreadInfo* poster)
{
    if (stopping || queueMutex == nullptr || (poster != nullptr && poster->IsStopRequested()))
        return 0;
    PAL::MutexLock lock(queueMutex);
    if (!lock.IsLocked() || stopping)
        return 0;
    size_t taken = 0;
    for (; taken < count; ++taken) {
        SessionEvent& event = list[taken];
        if (event.frame) {
            const auto bytes = static_cast<size_t>(event.frameLength);
            if (queuedFrames >= MaxQueuedFrames || queuedFrameBytes + bytes > MaxQueuedFrameBytes)
                break;
            ++queuedFrames;
            queuedFrameBytes += bytes;
        }
        events.push_back(std::move(event));
    }
    if (taken > 0 && wakeCondition != nullptr)
        PAL::ThreadManager::Signal(wakeCondition, false);
    return taken;
}

// Takes the oldest event out under the mutex; the caller dispatches it after the mutex is released.
bool EventQueue::TakeOldest(SessionEvent& out, size_t* remaining)
{
    PAL::MutexLock lock(queueMutex);
    if (!lock.IsLocked() || events.empty())
        return false;
    out = std::move(events.front());
    events.pop_front();
    Forget(out);
    if (remaining != nullptr)
        *remaining = events.size();
    return true;
}

void EventQueue::Forget(const SessionEvent& event)
{
    if (!event.frame)
        return;
    --queuedFrames;
    queuedFrameBytes -= static_cast<size_t>(event.frameLength);
}

void EventQueue::Poll(uint32_t maxMilliseconds, uint32_t minMilliseconds, int32_t& handled, int32_t& remaining)
{
    handled = 0;
    if (queueMutex == nullptr)
        return;
    // In the threaded modes the queue's own threads hand events out; a second dispatcher would break their order,
    // so the call only passes its minimum time.
    if (mode != 0) {
        PAL::SleepMilliseconds(minMilliseconds);
        return;
    }
    // Wall time from the monotonic clock: the process clock may be pinned (tests replace its source), and the
    // poll must still end.
    const double pollStart = Core::HighResolutionTime();
    const auto pollElapsed = [pollStart] { return Core::HighResolutionTime() - pollStart; };
    double idleStart = pollStart;
    double overshoot = 0.0;
    do {
        SessionEvent event;
        size_t left = 0;
        if (TakeOldest(event, &left)) {
            dispatch(&event);
            ++handled;
            remaining = static_cast<int32_t>(left);
            continue;
        }
        if (pollElapsed() >= minMilliseconds)
            return;
        // Sleeps that overshot their time are paid back by yields, so idle sleeps never add up beyond what
        // was asked.
        if (Core::HighResolutionTime() - idleStart <= overshoot) {
            PAL::SleepMilliseconds(0);
        } else {
            const double sleepStart = Core::HighResolutionTime();
            PAL::SleepMilliseconds(idleSleepMilliseconds);
            idleStart = Core::HighResolutionTime();
            overshoot = idleStart - sleepStart - idleSleepMilliseconds;
        }
    } while (pollElapsed() < maxMilliseconds);
}

void EventQueue::StopThreads()
{
    if (dispatchThread != nullptr) {
        threads.RequestStop(dispatchThread, false);
        {
            // Under the mutex, so the thread either sees the request before it waits or is woken by the signal.
            PAL::MutexLock lock(queueMutex);
            PAL::ThreadManager::Signal(wakeCondition, true);
        }
        threads.WaitForThread(dispatchThread);
        dispatchThread = nullptr;
    }
    // Handlers of mode 2 still running may use their session; wait for them, so nothing of it is freed under them.
    // An event thread lowers the count under the mutex, so once the count reads 0 with the mutex held, none of
    // them touches the queue again.
    for (;;) {
        {
            PAL::MutexLock lock(queueMutex);
            if (runningEventThreads.load() == 0)
                break;
        }
        PAL::SleepMilliseconds(1);
    }
}

void EventQueue::Stop()
{
    if (queueMutex == nullptr)
        return;
    StopThreads();
    PAL::MutexLock lock(queueMutex);
    stopping = true;
}

void EventQueue::Drain()
{
    SessionEvent event;
    while (TakeOldest(event, nullptr))
        dispatch(&event);
}

bool EventQueue::HasFrameRoom(size_t frames, size_t bytes) const
{
    PAL::MutexLock lock(queueMutex);
    return queuedFrames + frames <= MaxQueuedFrames && queuedFrameBytes + bytes <= MaxQueuedFrameBytes;
}

bool EventQueue::HasNoticeRoom(size_t notices) const
{
    PAL::MutexLock lock(queueMutex);
    return events.size() - queuedFrames + notices <= MaxQueuedNotices;
}

size_t EventQueue::GetQueuedCount() const
{
    PAL::MutexLock lock(queueMutex);
    return events.size();
}

// Waits for an event on the wake condition (Post signals it), takes it out under the mutex and dispatches it after
// releasing the mutex.
void EventQueue::DispatchThread(PAL::ThreadInfo* thread)
{
    auto* queue = static_cast<EventQueue*>(thread->GetUserData());
    while (thread->ShouldRun()) {
        SessionEvent event;
        if (queue->WaitForEvent(thread, event, false))
            queue->dispatch(&event);
    }
}

// Starts one thread per event while fewer than maxEventThreads run; further events wait in the queue. An event
// whose thread can't be started goes back to the front of the queue and is tried again after the idle sleep.
void EventQueue::SpawnThread(PAL::ThreadInfo* thread)
{
    auto* queue = static_cast<EventQueue*>(thread->GetUserData());
    while (thread->ShouldRun()) {
        SessionEvent event;
        if (!queue->WaitForEvent(thread, event, true))
            continue;
        auto* record = new EventThreadRecord{std::move(event), queue};
        ++queue->runningEventThreads;
        if (queue->threads.CreateThread(&EventQueue::EventThread, nullptr, record, 0, true) == nullptr) {
            --queue->runningEventThreads;
            SessionEvent back = std::move(record->event);
            delete record;
            queue->PutBack(std::move(back));
            PAL::InterruptibleSleep(std::max<uint32_t>(queue->idleSleepMilliseconds, 1), thread);
        }
    }
}

// Waits until an event is queued (and, for the spawning thread, an event thread is free) or the thread is asked to
// stop; takes the oldest event out. False when nothing was taken.
bool EventQueue::WaitForEvent(PAL::ThreadInfo* thread, SessionEvent& out, bool needFreeThread)
{
    PAL::MutexLock lock(queueMutex);
    if (!lock.IsLocked())
        return false;
    const auto ready = [&] {
        return !events.empty() && (!needFreeThread || runningEventThreads.load() < maxEventThreads);
    };
    while (!ready() && !thread->IsStopRequested())
        if (!PAL::ThreadManager::Wait(wakeCondition, queueMutex))
            return false;
    if (!ready() || thread->IsStopRequested())
        return false;
    out = std::move(events.front());
    events.pop_front();
    Forget(out);
    return true;
}

void EventQueue::PutBack(SessionEvent&& event)
{
    PAL::MutexLock lock(queueMutex);
    if (event.frame) {
        ++queuedFrames;
        queuedFrameBytes += static_cast<size_t>(event.frameLength);
    }
    events.push_front(std::move(event));
}

void EventQueue::EventThread(PAL::ThreadInfo* thread)
{
    auto* record = static_cast<EventThreadRecord*>(thread->GetUserData());
    EventQueue* queue = record->queue;
    queue->dispatch(&record->event);
    // A frame the handler kept was moved out; one it left goes with the record.
    delete record;
    PAL::MutexLock lock(queue->queueMutex);
    --queue->runningEventThreads;
    PAL::ThreadManager::Signal(queue->wakeCondition, false);
}

}  // namespace Network
