#pragma once

// What the session tests share: a recorder of every event a session hands out, pumping a session's events
// until a condition holds (bounded by a count of polls, never by a time), and the loopback address.

#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "network/Network_SessionEvent.h"
#include "network/Network_SocketAddress.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace NetworkTest {

constexpr int32_t MaxPolls = 20000;  // each poll waits at most a few milliseconds

inline Network::SocketAddress Loopback(int32_t port = 0)
{
    return Network::SocketAddress("127.0.0.1", port);
}

struct Recorded {
    int32_t kind = -1;
    int32_t key = -1;
    bool failed = false;
    int32_t reason = 0;
    bool fromConnection = false;
    int32_t messageId = -1;
    std::vector<uint8_t> payload;
    Network::SocketAddress address;
};

// Records events; a test can also react to them through onEvent (which runs on the dispatching thread).
struct Recorder {
    std::mutex lock;
    std::vector<Recorded> events;
    std::function<void(Network::SessionEvent&)> onEvent;
    bool keepFrames = true;  // false: frame events are only counted (and seen by onEvent)
    std::atomic<size_t> frameCount{0};

    static bool Handle(Network::SessionEvent* event)
    {
        auto* self = static_cast<Recorder*>(event->context);
        if (event->kind == Network::SessionEvent::FrameReceived)
            ++self->frameCount;
        if (!self->keepFrames && event->kind == Network::SessionEvent::FrameReceived) {
            if (self->onEvent)
                self->onEvent(*event);
            return true;
        }
        Recorded entry;
        entry.kind = event->kind;
        entry.key = event->key;
        entry.failed = event->failed;
        entry.reason = event->reason;
        entry.fromConnection = event->fromConnection;
        entry.messageId = event->messageId;
        entry.address = event->address;
        if (event->payload != nullptr)
            entry.payload.assign(event->payload, event->payload + event->payloadLength);
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->events.push_back(std::move(entry));
        }
        if (self->onEvent)
            self->onEvent(*event);
        return true;
    }

    size_t Count(int32_t kind, int32_t failed = -1)
    {
        std::lock_guard<std::mutex> guard(lock);
        size_t count = 0;
        for (const Recorded& event : events)
            if (event.kind == kind && (failed < 0 || event.failed == (failed != 0)))
                ++count;
        return count;
    }

    std::vector<Recorded> Frames(int32_t key = -1)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Recorded> frames;
        for (const Recorded& event : events)
            if (event.kind == Network::SessionEvent::FrameReceived && (key < 0 || event.key == key))
                frames.push_back(event);
        return frames;
    }

    // The last event of that kind recorded so far; kind -1 when there is none.
    Recorded Last(int32_t kind)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto event = events.rbegin(); event != events.rend(); ++event)
            if (event->kind == kind)
                return *event;
        return Recorded();
    }

    std::vector<int32_t> Kinds()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<int32_t> kinds;
        for (const Recorded& event : events)
            kinds.push_back(event.kind);
        return kinds;
    }
};

// Polls the session's events until done() holds; false when MaxPolls passed first.
inline bool PumpUntil(Network::Zan_Session& session, const std::function<bool()>& done, int32_t maxPolls = MaxPolls)
{
    for (int32_t i = 0; i < maxPolls; ++i) {
        if (done())
            return true;
        int32_t handled = 0;
        int32_t remaining = 0;
        session.PollEvents(2, 1, handled, remaining);
    }
    return done();
}

// Pumps two sessions in turn.
inline bool PumpBoth(Network::Zan_Session& a, Network::Zan_Session& b, const std::function<bool()>& done)
{
    for (int32_t i = 0; i < MaxPolls; ++i) {
        if (done())
            return true;
        int32_t handled = 0;
        int32_t remaining = 0;
        a.PollEvents(1, 0, handled, remaining);
        b.PollEvents(1, 1, handled, remaining);
    }
    return done();
}

}  // namespace NetworkTest
