// The event queue on its own: the dispatch rule, Poll, the bound on queued frames, Stop, and the threaded modes.

#include "network/Network_EventQueue.h"
#include "network/Network_Frame.h"
#include "network/Network_SessionEvent.h"

#include "platform/PAL_Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Network::EventQueue;
using Network::SessionEvent;

// Tests the event queue with handlers that write into a context object carried by each event, so a
// test reads the outcome from that object once dispatching is over. A handler answers with a bool
// that decides who owns the event's frame afterwards. Where Init gets false as its second
// argument, nothing is dispatched until the test thread calls Poll or Drain, which makes order and
// counts exact. The last test lets the queue's own threads dispatch, and holds their handlers at
// shared atomics to count how many overlap.
struct Seen {
    std::vector<int32_t> keys;
    // Owns the frame taken from an event, so its bytes stay valid after the event is gone.
    Network::FrameBlock kept;
    bool keep = false;
};

// Returns true to have the dispatcher release the frame, and false when this handler has taken it;
// the answer follows keep alone, even for an event without a frame.
bool Record(SessionEvent* event)
{
    auto* seen = static_cast<Seen*>(event->context);
    seen->keys.push_back(event->key);
    if (seen->keep && event->frame)
        seen->kept = std::move(event->frame);
    return !seen->keep;
}

// Declines the frame without taking it.
bool Decline(SessionEvent*)
{
    return false;
}

// The frame's message id equals the key, so one can be checked against the other. The event holds
// only a pointer to seen, which must still exist when the event is dispatched.
SessionEvent FrameEvent(Seen& seen, int32_t key, int32_t payloadLength)
{
    // payloadLength must not be negative, as the cast would turn it into a huge size. The frame
    // gets its own copy of these bytes, so the vector can go at return.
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
    // Payload pointer and length are cleared along with the frame, so the event keeps no pointer
    // into freed memory.
    EXPECT_FALSE(released.frame);
    EXPECT_EQ(released.payload, nullptr);
    EXPECT_EQ(released.payloadLength, 0);

    seen.keep = true;
    SessionEvent kept = FrameEvent(seen, 2, 4);
    // Noted before dispatch: finding the same address in seen.kept shows that the frame was moved
    // and not copied.
    const uint8_t* bytes = kept.frame.Get();
    Network::DispatchEvent(&kept);
    EXPECT_FALSE(kept.frame);
    ASSERT_EQ(seen.kept.Get(), bytes);
    EXPECT_EQ(Network::FrameMessageId(seen.kept.Get()), 2);  // still valid: the handler owns it
    EXPECT_EQ(seen.keys, (std::vector<int32_t>{1, 2}));

    // A handler that declines without taking the frame leaves it with the event, which frees it when it goes
    // (the leak check of the sanitizer build sees it otherwise).
    SessionEvent declined = FrameEvent(seen, 3, 4);
    declined.handler = &Decline;
    Network::DispatchEvent(&declined);
    ASSERT_TRUE(declined.frame);
    EXPECT_EQ(Network::FrameMessageId(declined.frame.Get()), 3);
}

// A deadline measured with this clock would never arrive.
double PinnedClock()
{
    return 1000.0;
}

// The poll's limits are wall time: with the process clock pinned an empty queue's poll still returns.
TEST(NetworkEventQueue, PollEndsUnderAPinnedProcessClock)
{
    EventQueue queue;
    ASSERT_TRUE(queue.Init(&Network::DispatchEvent, false, 0, 0, 1));
    // The time source is shared by the whole process. It is replaced only after the ASSERT above,
    // which could leave the test early, and restored before the result is checked.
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
    // Nothing is queued, so Poll writes 0 to handled but leaves remaining at 99. A caller has to
    // initialise remaining itself.
    queue.Poll(0, 0, handled, remaining);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(remaining, 99);

    Seen seen;
    // The key is also the payload length, so key 0 covers a frame that is only a header.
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
        // A named event, because it is inspected after a refusal: std::move is only a cast, and a
        // refusing Post leaves the frame where it was.
        SessionEvent event = FrameEvent(seen, i, Network::MaxPayloadBytes);
        if (queue.Post(std::move(event), nullptr))
            ++taken;
        else
            EXPECT_TRUE(event.frame);  // refused: still the caller's
    }
    EXPECT_EQ(taken, EventQueue::MaxQueuedFrameBytes / Network::MaxFrameBytes);
    // Not even a bare 8-byte header fits once the byte bound is reached.
    EXPECT_FALSE(queue.HasFrameRoom(1, 8));
    // Events without a frame are always taken.
    EXPECT_TRUE(queue.Post(
        SessionEvent(SessionEvent::ChannelClosed, nullptr, &Record, &seen, 9, Network::SocketAddress(), nullptr, false),
        nullptr));
    int32_t handled = 0;
    int32_t remaining = 0;
    queue.Poll(100000, 0, handled, remaining);
    // The extra one is the event without a frame.
    EXPECT_EQ(static_cast<size_t>(handled), taken + 1);
    // Handing frames out gives their bytes back to the bound.
    EXPECT_TRUE(queue.HasFrameRoom(1, Network::MaxFrameBytes));

    // By count.
    size_t small = 0;
    // Each frame here is only its 8-byte header, so the count runs out before the bytes do. The
    // last ten posts are refused.
    for (size_t i = 0; i < EventQueue::MaxQueuedFrames + 10; ++i) {
        if (queue.Post(FrameEvent(seen, 1, 0), nullptr))
            ++small;
    }
    EXPECT_EQ(small, EventQueue::MaxQueuedFrames);
    EXPECT_EQ(queue.GetQueuedCount(), EventQueue::MaxQueuedFrames);
}

TEST(NetworkEventQueue, StopRefusesPostsAndKeepsWhatWasQueued)
{
    EventQueue queue;
    // Init refuses a null dispatch function, and the failure does not spoil the queue: the later
    // Init succeeds.
    EXPECT_FALSE(queue.Init(nullptr, false, 0, 0, 0));
    Seen seen;
    EXPECT_FALSE(queue.Post(FrameEvent(seen, 1, 1), nullptr));  // not initialised
    ASSERT_TRUE(queue.Init(&Network::DispatchEvent, false, 0, 0, 0));
    ASSERT_TRUE(queue.Post(FrameEvent(seen, 2, 1), nullptr));
    queue.Stop();
    EXPECT_FALSE(queue.Post(FrameEvent(seen, 3, 1), nullptr));
    // Events queued before Stop can still be handed out. Keys 1 and 3 were refused by Post, so
    // only 2 reaches the handler.
    queue.Drain();
    EXPECT_EQ(seen.keys, (std::vector<int32_t>{2}));
}

namespace {

// Handlers that wait at a gate, to see how many run at once.
struct Gate {
    std::atomic<int32_t> running{0};
    // The highest value running has reached; it never goes down.
    std::atomic<int32_t> most{0};
    std::atomic<int32_t> done{0};
    std::atomic<bool> open{false};
};

// Counts itself in, raises the high-water mark, then stays inside the handler until the gate
// opens.
bool Wait(SessionEvent* event)
{
    auto* gate = static_cast<Gate*>(event->context);
    const int32_t now = ++gate->running;
    int32_t most = gate->most.load();
    // A failed exchange reloads most, so the loop ends once this thread has stored its value or
    // another has stored one at least as high. With now 2 and most 1 it stores 2; if another
    // thread got there first, 2 > 2 is false and it stops.
    while (now > most && !gate->most.compare_exchange_weak(most, now)) {
    }
    while (!gate->open.load())
        PAL::SleepMilliseconds(0);
    // Leaves running before counting as done, so once done reaches the number of events no handler
    // is still counted as running.
    --gate->running;
    ++gate->done;
    return true;
}

}  // namespace

TEST(NetworkEventQueue, EventThreadsNeverExceedTheirMaximum)
{
    // Declared outside the inner block so that it outlives the queue, whose threads use it.
    Gate gate;
    {
        EventQueue queue;
        ASSERT_TRUE(queue.Init(&Network::DispatchEvent, true, 2, 0, 0));
        EXPECT_EQ(queue.GetMode(), 2);
        for (int32_t i = 0; i < 6; ++i)
            ASSERT_TRUE(queue.Post(SessionEvent(SessionEvent::ChannelOpened, nullptr, &Wait, &gate, i,
                                                Network::SocketAddress(), nullptr, false),
                                   nullptr));
        // Ends as soon as two handlers are inside; the bound on rounds turns a hang into a failed
        // check.
        for (int32_t spin = 0; spin < 20000 && gate.running.load() < 2; ++spin)
            PAL::SleepMilliseconds(1);
        EXPECT_EQ(gate.running.load(), 2);
        // Six posted less two held in handlers leaves four: an event being handled no longer
        // counts as queued.
        EXPECT_EQ(queue.GetQueuedCount(), 4u);  // the rest wait in the queue
        // Must come after the checks above, since open handlers would finish and empty the queue.
        gate.open = true;
        for (int32_t spin = 0; spin < 20000 && gate.done.load() < 6; ++spin)
            PAL::SleepMilliseconds(1);
        EXPECT_EQ(gate.done.load(), 6);
        // The high-water mark also catches an overlap that occurred after the gate opened.
        EXPECT_LE(gate.most.load(), 2);
    }
    // Mode 1: one dispatching thread, one handler at a time.
    Gate single;
    // Opened beforehand because no later step does it; the handlers run straight through.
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
