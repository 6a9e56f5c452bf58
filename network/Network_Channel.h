#pragma once

#include "network/Network_Frame.h"
#include "network/Network_Socket.h"
#include "network/Network_SocketAddress.h"

#include "platform/PAL_ThreadManager.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Network {

// Option bits of a channel, applied in this order when set.
namespace ChannelOption {
constexpr int32_t Broadcast = 1;
constexpr int32_t Debug = 2;
constexpr int32_t DontRoute = 4;
constexpr int32_t KeepAlive = 8;
constexpr int32_t ReuseAddress = 16;
constexpr int32_t NoDelay = 32;
constexpr int32_t NonBlocking = 64;
constexpr int32_t Linger = 128;  // streams only: lingering on with the socket's current linger time
constexpr int32_t Last = Linger;
}  // namespace ChannelOption

namespace ChannelFlag {
constexpr int32_t Watched = 1;  // the worker reads frames (or accepts connections) from the socket
constexpr int32_t Queued = 2;   // sends are carried out by the worker
}  // namespace ChannelFlag

// One socket of a session, opened by key, or an accepted connection of a listening channel (same record type,
// kept in a second list and found by the listener's key and the peer address).
//
// Who touches what: the session's channel lock guards the two lists, closing with closeReason, connectPending,
// localAddress and peerAddress while they change; flags, connected and admitBy are atomic, since the worker reads them
// outside the lock. useCount counts operations working on the record outside the channel lock; the worker frees a
// record (and closes its socket) only when it is 0. sendLock serialises whole frames on the socket and guards the send
// queue, receiveLock the reading side (assembler and receive buffer). outgoing and admitHold belong to the worker
// alone.
struct Channel {
    // A queued send the worker is carrying out on this record, kept across passes until the socket took it all.
    struct Outgoing {
        FrameBlock frame;
        int32_t frameLength = 0;
        int32_t sent = 0;
        int32_t key = -1;
        SocketAddress destination;
    };
    // A frame of a direct send on an accepted connection that the socket could not take at once.
    struct QueuedFrame {
        FrameBlock frame;
        int32_t frameLength = 0;
    };

    Channel() = default;
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    [[nodiscard]] bool IsStream() const { return type == Socket::TypeStream; }
    void AddUse() { useCount.fetch_add(1); }
    void ReleaseUse() { useCount.fetch_sub(1); }

    Socket::Handle socket = Socket::None;
    int32_t type = -1;
    int32_t key = -1;
    std::atomic<int32_t> flags{0};
    int32_t options = 0;
    SocketAddress localAddress;
    SocketAddress peerAddress;
    std::atomic<int32_t> useCount{0};
    PAL::MutexHandle sendLock = nullptr;
    PAL::MutexHandle receiveLock = nullptr;
    std::vector<uint8_t> sendBuffer;
    std::vector<uint8_t> receiveBuffer;
    FrameAssembler assembler;
    bool isConnection = false;
    bool connectPending = false;
    std::atomic<bool> connected{false};
    std::atomic<bool> listening{false};  // listen() succeeded on the socket
    bool closing = false;
    bool shutDown = false;              // the socket was shut down for a close that waits on useCount
    std::atomic<bool> midFrame{false};  // a frame was only partly written: the stream can't be used again
    Outgoing outgoing;
    // Accepted connections: direct sends the worker writes once the socket has room, oldest first, behind which
    // every later direct send waits. sendQueueBytes (whole frames) is also read by the worker without sendLock.
    std::deque<QueuedFrame> sendQueue;
    size_t sendQueueOffset = 0;  // bytes of the front frame already written
    std::atomic<size_t> sendQueueBytes{0};
    int32_t closeReason = 0;   // SessionEvent::CloseReason of the close asked for
    bool neverOpened = false;  // a channel whose open failed goes without a closed event: none saw it open
    // An accepted connection not admitted by then (milliseconds of the session's admit clock) is closed, once no
    // event of a frame it sent before then is left; 0: no deadline.
    std::atomic<double> admitBy{0.0};
    // Shared by the events of the frames that came before admitBy: while any of them is queued or being handled,
    // the owner has yet to answer a frame that came in time, and the deadline waits for it.
    std::shared_ptr<const bool> admitHold;
};

}  // namespace Network
