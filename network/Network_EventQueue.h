#pragma once

#include "network/Network_SessionEvent.h"

#include "platform/PAL_ThreadManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace Network {

// The first-in first-out queue between a session's worker thread and its owner. Events are handed out either
// by the owner's Poll (mode 0), by one dispatching thread (mode 1), or on one short-lived thread per event
// (mode 2). A handler never runs with the queue's mutex held: the event is taken out first, so a handler may
// call the session (which takes the channel lock) while the worker posts under that lock.
//
// Received frames are bounded: a frame event that would take the queue past MaxQueuedFrames or
// MaxQueuedFrameBytes is refused (the poster releases it); the worker stops reading while HasFrameRoom is
// false for one more read, so a peer that floods a stream is held back by TCP itself. Other events (notices) are
// always taken, so no close goes unheard; the worker accepts connections only while HasNoticeRoom, so a peer that
// connects again and again waits in the listener's backlog instead of growing the queue.
//
// The queue's thread manager makes every thread and lock of its session.
class EventQueue {
public:
    using DispatchFunction = void (*)(SessionEvent* event);

    static constexpr size_t MaxQueuedFrames = 65536;
    static constexpr size_t MaxQueuedFrameBytes = 16u << 20;
    // Far above what a frame of a real session brings (a few accepts, closes and send results).
    static constexpr size_t MaxQueuedNotices = 1024;

    EventQueue() = default;
    // Stops, lets the thread manager end what remains, then releases the frames still queued.
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // False for a null dispatch function or when a lock or thread can't be made. Not threaded: mode 0.
    // Threaded with maximum 0: one dispatching thread (mode 1); with a maximum above 0: up to that many event
    // threads at once (mode 2).
    bool Init(DispatchFunction dispatch, bool threaded, uint32_t maxEventThreads, int32_t priority,
              uint32_t idleSleepMilliseconds);
    // Moves the event in and wakes the dispatching thread. False after Stop, before Init, when the poster has been
    // asked to stop, or when a frame event finds no room; the event then stays with the caller.
    bool Post(SessionEvent&& event, PAL::ThreadInfo* poster);
    // Moves events in, in order under one lock, up to the first one refused; returns how many were taken (the
    // rest stay with the caller).
    size_t Post(SessionEvent* events, size_t count, PAL::ThreadInfo* poster);
    // Hands out events on the caller's thread until the queue is empty and at least minMs have passed, or until
    // maxMs have passed. handled is always written; remaining only when an event was handed out. Mode 0 only:
    // in the threaded modes it hands out nothing and returns after minMs.
    void Poll(uint32_t maxMilliseconds, uint32_t minMilliseconds, int32_t& handled, int32_t& remaining);
    // Ends the dispatching threads, waiting for handlers still running; posts are still taken.
    void StopThreads();
    // StopThreads, then refuses further posts. Final.
    void Stop();
    // Hands every queued event to the dispatch function on this thread, oldest first.
    void Drain();

    // True when frames more frame events of bytes bytes in all would still be taken.
    [[nodiscard]] bool HasFrameRoom(size_t frames, size_t bytes) const;
    // True when notices more events without a frame stay within MaxQueuedNotices.
    [[nodiscard]] bool HasNoticeRoom(size_t notices) const;
    [[nodiscard]] size_t GetQueuedCount() const;
    [[nodiscard]] int32_t GetMode() const { return mode; }
    [[nodiscard]] uint32_t GetRunningEventThreads() const { return runningEventThreads.load(); }
    PAL::ThreadManager& GetThreadManager() { return threads; }

private:
    struct EventThreadRecord;

    bool TakeOldest(SessionEvent& out, size_t* remaining);
    void Forget(const SessionEvent& event);
    void PutBack(SessionEvent&& event);
    bool WaitForEvent(PAL::ThreadInfo* thread, SessionEvent& out, bool needFreeThread);
    static void DispatchThread(PAL::ThreadInfo* thread);
    static void SpawnThread(PAL::ThreadInfo* thread);
    static void EventThread(PAL::ThreadInfo* thread);

    std::deque<SessionEvent> events;
    size_t queuedFrameBytes = 0;
    size_t queuedFrames = 0;
    int32_t mode = 0;
    std::atomic<bool> stopping{false};
    PAL::ThreadManager threads;
    PAL::MutexHandle queueMutex = nullptr;
    PAL::ConditionHandle wakeCondition = nullptr;  // threaded modes: an event was posted or an event thread ended
    PAL::ThreadInfo* dispatchThread = nullptr;
    DispatchFunction dispatch = nullptr;
    std::atomic<uint32_t> runningEventThreads{0};
    uint32_t maxEventThreads = 0;
    uint32_t idleSleepMilliseconds = 0;
    int32_t priority = 0;
};

}  // namespace Network
