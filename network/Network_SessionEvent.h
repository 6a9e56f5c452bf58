#pragma once

#include "network/Network_Frame.h"
#include "network/Network_SocketAddress.h"

#include <cstdint>
#include <memory>

namespace Network {

class Zan_Session;
struct SessionEvent;

// Receives every event of a session. For a frame event (kind 3) returning true lets the dispatcher release the
// frame; a handler that keeps the frame moves it out of the event and returns false (a frame left in the event
// goes with the event).
using EventHandler = bool (*)(SessionEvent* event);

// What a session tells its owner, handed to the session's handler. Move-only: it owns its frame.
struct SessionEvent {
    enum Kind : int32_t {
        None = -1,
        SessionStarted = 0,  // handed at once by Start
        // On a listening channel; failed when the connection was not set up, failed without a peer address
        // when the listener lacks descriptors to accept (see Zan_Session).
        ConnectionAccepted = 1,
        ConnectResult = 2,  // of a non-blocking connect
        FrameReceived = 3,
        SendResult = 4,     // of a queued send
        ChannelOpened = 5,  // handed at once by OpenChannel
        ChannelClosed = 6,
        ConnectionClosed = 7,  // an accepted connection
        SessionStopped = 8,    // handed at once by Stop, last
    };
    // Why the session closed a record, in its close event (6 or 7).
    enum CloseReason : int32_t {
        NoReason = 0,            // the owner asked, the peer went, or the stream failed
        SendQueueFull = 1,       // the peer read too slowly: its connection's send queue overflowed
        AdmitDeadlinePassed = 2  // an accepted connection the owner did not admit in time
    };

    SessionEvent() = default;
    // An event with the header fields of frame (when given) derived.
    SessionEvent(int32_t kind, Zan_Session* session, EventHandler handler, void* context, int32_t key,
                 const SocketAddress& address, FrameBlock frame, bool failed);

    EventHandler handler = nullptr;
    void* context = nullptr;  // the owner's pointer given at Start, handed back with every event
    FrameBlock frame;         // a received frame; empty without one
    int32_t frameLength = 0;  // the frame's total length; 0 without a frame
    int32_t kind = None;
    Zan_Session* session = nullptr;
    int32_t key = -1;             // the channel concerned (an accepted connection carries its listener's key)
    bool fromConnection = false;  // the record concerned is an accepted connection
    SocketAddress address;        // the remote endpoint concerned
    int32_t messageId = -1;       // the frame's message id; -1 without a frame
    const uint8_t* payload = nullptr;
    int32_t payloadLength = 0;
    bool failed = false;
    int32_t reason = NoReason;  // close events: a CloseReason
    // A frame that came on a connection not yet admitted, before its admit deadline: the session keeps the
    // connection open while this event exists.
    std::shared_ptr<const bool> admitHold;
};

// The dispatch rule: the handler (when there is one) gets the event; a frame event whose handler is missing or
// returned true has its frame released and cleared.
void DispatchEvent(SessionEvent* event);

}  // namespace Network
