// The event queue on its own: the dispatch rule, Poll, the bound on queued frames, Stop, and the threaded modes.

#include "network/Network_EventQueue.h"
#include "network/Network_Frame.h"
#include "network/Network_SessionEvent.h"

#include "platform/PAL_Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace {

using Network::EventQueue;
using Network::SessionEvent;

struct Seen {
    std::vector<int32_t> keys;
    uint8_t* kept = nullptr;
    bool keep = false;
};

bool Record(SessionEvent* event)
{
    auto* seen = static_cast<Seen*>(event->context);
    seen->keys.push_back(event->key);
    if (seen->keep && event->frame != nullptr)
        seen->kept = event->frame;
    return !seen->keep;
}

SessionEvent FrameEvent(Seen& seen, int32_t key, int32_t payloadLength)
{
    std::vector<uint8_t> payload(static_cast<size_t>(payloadLength), 7);
    return SessionEvent(SessionEvent::FrameReceived, nullptr, &Record, &seen, key, Network::SocketAddress(),
                        Network::NewFrame(key, payload.data(), payloadLength), false);
}

}  // namespace

TEST(NetworkEventQueue, FrameIsReleasedUnlessTheHandlerKeepsIt)
{
    Seen seen;
    SessionEvent released = FrameEvent(seen, 1, 4);
    Network::DispatchEvent(&released);
    EXPECT_EQ(released.frame, nullptr);
    EXPECT_EQ(released.payload, nullptr);
    EXPECT_EQ(released.payloadLength, 0);

    seen.keep = true;
    SessionEvent kept = FrameEvent(seen, 2, 4);
    Network::DispatchEvent(&kept);
    ASSERT_NE(kept.frame, nullptr);
    EXPECT_EQ(seen.kept, kept.frame);
    EXPECT_EQ(Network::FrameMessageId(seen.kept), 2);  // still valid: the handler owns it
    Network::ReleaseFrame(seen.kept);
    EXPECT_EQ(seen.keys, (std::vector<int32_t>{1, 2}));
}

double PinnedClock()
{
    return 1000.0;
}

// The poll's limits are wall time: with the process clock pinned an empty queue's poll still returns.
TEST(NetworkEventQueue, PollEndsUnderAPinnedProcessClock)
{
    EventQueue queue;
    ASSERT_TRUE(queue.Init(&Network::DispatchEvent, false, 0, 0, 1));
    const Core::TimeSource previous = Core::GetTimeSource();
    Core::SetTimeSource(&PinnedClock);
    int32_t handled = 99;
    int32_t remaining = 0;
    queue.Poll(5, 1, handled, remaining);
    Core::SetTimeSource(previous);
    EXPECT_EQ(handled, 0);
}

TEST(NetworkEventQueue, PollHandsOutInOrderAndWritesHandledAlways)
{
    EventQueue queue;
    ASSERT_TRUE(queue.Init(&Network::DispatchEvent, false, 0, 0, 0));
    int32_t handled = 99;
    int32_t remaining = 99;
    queue.Poll(0, 0, handled, remaining);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(remaining, 99);

    Seen seen;
    for (int32_t key = 0; key < 5; ++key)
        ASSERT_TRUE(queue.Post(FrameEvent(seen, key, key), nullptr));
    queue.Poll(1000, 0, handled, remaining);
    EXPECT_EQ(handled, 5);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(seen.keys, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST(NetworkEventQueue, QueuedFramesAreBounded)
{
    EventQueue queue;
    ASSERT_TRUE(queue.Init(&Network::DispatchEvent, false, 0, 0, 0));
    Seen seen;
    // By bytes: sixteen largest frames fill the queue.
    size_t taken = 0;
    for (int32_t i = 0; i < 20; ++i) {
        SessionEvent event = FrameEvent(seen, i, Network::MaxPayloadBytes);
        if (queue.Post(event, nullptr))
            ++taken;
        else
            Network::ReleaseFrame(event.frame);
    }
    EXPECT_EQ(taken, EventQueue::MaxQueuedFrameBytes / Network::MaxFrameBytes);
    EXPECT_FALSE(queue.HasFrameRoom(1, 8));
    // Events without a frame are always taken.
    EXPECT_TRUE(queue.Post(
        SessionEvent(SessionEvent::ChannelClosed, nullptr, &Record, &seen, 9, Network::SocketAddress(), nullptr, false),
        nullptr));
    int32_t handled = 0;
    int32_t remaining = 0;
    queue.Poll(100000, 0, handled, remaining);
    EXPECT_EQ(static_cast<size_t>(handled), taken + 1);
    EXPECT_TRUE(queue.HasFrameRoom(1, Network::MaxFrameBytes));

    // By count.
    size_t small = 0;
    for (size_t i = 0; i < EventQueue::MaxQueuedFrames + 10; ++i) {
        SessionEvent event = FrameEvent(seen, 1, 0);
        if (queue.Post(event, nullptr))
            ++small;
        else
            Network::ReleaseFrame(event.frame);
    }
    EXPECT_EQ(small, EventQueue::MaxQueuedFrames);
    EXPECT_EQ(queue.GetQueuedCount(), EventQueue::MaxQueuedFrames);
}

TEST(NetworkEventQueue, StopRefusesPostsAndKeepsWhatWasQueued)
{
    EventQueue queue;
    EXPECT_FALSE(queue.Init(nullptr, false, 0, 0, 0));
    Seen seen;
    SessionEvent early = FrameEvent(seen, 1, 1);
    EXPECT_FALSE(queue.Post(early, nullptr));  // not initialised
    Network::ReleaseFrame(early.frame);
    ASSERT_TRUE(queue.Init(&Network::DispatchEvent, false, 0, 0, 0));
    ASSERT_TRUE(queue.Post(FrameEvent(seen, 2, 1), nullptr));
    queue.Stop();
    SessionEvent late = FrameEvent(seen, 3, 1);
    EXPECT_FALSE(queue.Post(late, nullptr));
    Network::ReleaseFrame(late.frame);
    queue.Drain();
    EXPECT_EQ(seen.keys, (std::vector<int32_t>{2}));
}

namespace {

// Handlers that wait at a gate, to see how many run at once.
struct Gate {
    std::atomic<int32_t> running{0};
    std::atomic<int32_t> most{0};
    std::atomic<int32_t> done{0};
    std::atomic<bool> open{false};
};

bool Wait(SessionEvent* event)
{
    auto* gate = static_cast<Gate*>(event->context);
    const int32_t now = ++gate->running;
    int32_t most = gate->most.load();
    while (now > most && !gate->most.compare_exchange_weak(most, now)) {
    }
    while (!gate->open.load())
        PAL::SleepMilliseconds(0);
    --gate->running;
    ++gate->done;
    return true;
}

}  // namespace

TEST(NetworkEventQueue, EventThreadsNeverExceedTheirMaximum)
{
    Gate gate;
    {
        EventQueue queue;
        ASSERT_TRUE(queue.Init(&Network::DispatchEvent, true, 2, 0, 0));
        EXPECT_EQ(queue.GetMode(), 2);
        for (int32_t i = 0; i < 6; ++i)
            ASSERT_TRUE(queue.Post(SessionEvent(SessionEvent::ChannelOpened, nullptr, &Wait, &gate, i,
                                                Network::SocketAddress(), nullptr, false),
                                   nullptr));
        for (int32_t spin = 0; spin < 20000 && gate.running.load() < 2; ++spin)
            PAL::SleepMilliseconds(1);
        EXPECT_EQ(gate.running.load(), 2);
        EXPECT_EQ(queue.GetQueuedCount(), 4u);  // the rest wait in the queue
        gate.open = true;
        for (int32_t spin = 0; spin < 20000 && gate.done.load() < 6; ++spin)
            PAL::SleepMilliseconds(1);
        EXPECT_EQ(gate.done.load(), 6);
        EXPECT_LE(gate.most.load(), 2);
    }
    // Mode 1: one dispatching thread, one handler at a time.
    Gate single;
    single.open = true;
    {
        EventQueue queue;
        ASSERT_TRUE(queue.Init(&Network::DispatchEvent, true, 0, 0, 0));
        EXPECT_EQ(queue.GetMode(), 1);
        for (int32_t i = 0; i < 50; ++i)
            ASSERT_TRUE(queue.Post(SessionEvent(SessionEvent::ChannelOpened, nullptr, &Wait, &single, i,
                                                Network::SocketAddress(), nullptr, false),
                                   nullptr));
        for (int32_t spin = 0; spin < 20000 && single.done.load() < 50; ++spin)
            PAL::SleepMilliseconds(1);
        EXPECT_EQ(single.done.load(), 50);
        EXPECT_EQ(single.most.load(), 1);
    }
}
