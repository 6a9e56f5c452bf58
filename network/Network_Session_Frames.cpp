// Sending and the blocking receive of Zan_Session, on the owner's thread.

#include "network/Network_Session.h"

#include "network/Network_Channel.h"
#include "network/Network_ChannelLock.h"
#include "network/Network_Frame.h"
#include "network/Network_Socket.h"

#include "platform/PAL_Clock.h"
#include "platform/PAL_MutexLock.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace Network {

namespace {

constexpr size_t ReceiveChunkBytes = 64 * 1024;
constexpr size_t MaxDatagramBytes = 65536;

int32_t RemainingMs(double start, uint32_t limitMs)
{
    const double left = limitMs - (Core::HighResolutionTime() - start);
    return left <= 0.0 ? 0 : static_cast<int32_t>(left) + 1;
}

}  // namespace

// ---- Send ----

bool Zan_Session::Send(int32_t key, int32_t messageId, const void* payload, int32_t payloadLength,
                       const SocketAddress& destination, int32_t* bytesSent)
{
    if (payloadLength < 0 || payloadLength > MaxPayloadBytes || (payloadLength > 0 && payload == nullptr))
        return false;
    Channel* record = nullptr;
    Channel* target = nullptr;  // the accepted connection a listener sends on
    bool toPeer = false;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Read);
        record = lock.IsLocked() ? FindChannel(key) : nullptr;
        if (record == nullptr)
            return false;
        const bool queued = (record->flags.load() & ChannelFlag::Queued) != 0;
        if (!queued && record->IsStream() && !record->connected.load()) {
            target = FindConnection(key, destination);
            if (target == nullptr)
                return false;
            target->AddUse();
        }
        toPeer = destination.SameEndpoint(record->peerAddress);
        record->AddUse();
    }
    const int32_t frameLength = payloadLength + FrameHeaderBytes;
    bool result = false;
    if ((record->flags.load() & ChannelFlag::Queued) != 0) {
        FrameBlock frame = NewFrame(messageId, payload, payloadLength);
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        if (lock.IsLocked() && frame && queuedSendBytes + static_cast<size_t>(frameLength) <= MaxQueuedSendBytes) {
            sendRequests.push_back(SendRequest{key, destination, std::move(frame), frameLength});
            queuedSendBytes += static_cast<size_t>(frameLength);
            result = true;
        }
        record->ReleaseUse();
        return result;  // bytesSent is not written: the worker sends later
    }
    if (target != nullptr) {
        result = SendDirect(*target, messageId, payload, payloadLength, destination);
        target->ReleaseUse();
    } else if (!record->IsStream() || toPeer) {
        result = SendDirect(*record, messageId, payload, payloadLength, destination);
    }
    record->ReleaseUse();
    if (result && bytesSent != nullptr)
        *bytesSent = frameLength;
    return result;
}

// Builds the frame in the record's send buffer and sends it whole, under the record's send lock so that frames
// of two threads never interleave.
bool Zan_Session::SendDirect(Channel& record, int32_t messageId, const void* payload, int32_t payloadLength,
                             const SocketAddress& destination)
{
    PAL::MutexLock sendLock(record.sendLock);
    if (!sendLock.IsLocked())
        return false;
    const int32_t frameLength = payloadLength + FrameHeaderBytes;
    record.sendBuffer.resize(static_cast<size_t>(frameLength));
    uint8_t* frame = record.sendBuffer.data();
    WriteInt32(frame, messageId);
    WriteInt32(frame + 4, frameLength);
    if (payloadLength > 0)
        std::memcpy(frame + FrameHeaderBytes, payload, static_cast<size_t>(payloadLength));
    if (record.IsStream() && record.isConnection)
        return SendOrQueue(record, frame, frameLength);
    if (record.IsStream())
        return SendFrameWhole(record, frame, frameLength);
    size_t sent = 0;
    return Socket::SendTo(record.socket, frame, static_cast<size_t>(frameLength),
                          Socket::Endpoint{destination.ipv4, destination.port}, sent) == Socket::Transfer::Done &&
           sent == static_cast<size_t>(frameLength);
}

// Writes the whole frame on a stream, waiting for a full socket up to SendWaitLimitMs; the caller holds the
// record's send lock. A frame left half-written makes the stream unusable: the record is marked and closed.
bool Zan_Session::SendFrameWhole(Channel& record, const uint8_t* frame, int32_t frameLength)
{
    if (record.socket == Socket::None || record.midFrame.load())
        return false;
    const double start = Core::HighResolutionTime();
    size_t done = 0;
    const auto total = static_cast<size_t>(frameLength);
    while (done < total) {
        size_t sent = 0;
        const Socket::Transfer result = Socket::Send(record.socket, frame + done, total - done, sent);
        if (result == Socket::Transfer::Done) {
            done += sent;
            continue;
        }
        if (result == Socket::Transfer::WouldBlock) {
            const int32_t left = RemainingMs(start, SendWaitLimitMs);
            if (left > 0 && Socket::WaitOne(record.socket, Socket::WatchWrite, left))
                continue;
        }
        break;
    }
    if (done == total)
        return true;
    if (done > 0) {
        record.midFrame = true;
        RequestClose(&record);
    }
    return false;
}

// Sends what the connection's socket takes now, without waiting, and queues the rest of the frame for the worker;
// behind a queue that is not empty, the whole frame waits its turn. The caller holds the record's send lock. A
// frame that would take the queue past its bound is not sent and the connection closes: its peer reads too slowly
// to keep up. One that would take all connections' queues together past theirs closes the connections that hold the
// most until it fits (MakeRoomInConnectionQueues).
bool Zan_Session::SendOrQueue(Channel& record, const uint8_t* frame, int32_t frameLength)
{
    if (record.socket == Socket::None || record.midFrame.load())
        return false;
    const auto total = static_cast<size_t>(frameLength);
    size_t done = 0;
    while (record.sendQueue.empty() && done < total) {
        size_t sent = 0;
        const Socket::Transfer result = Socket::Send(record.socket, frame + done, total - done, sent);
        if (result == Socket::Transfer::WouldBlock)
            break;
        if (result != Socket::Transfer::Done) {
            RequestClose(&record);
            return false;
        }
        done += sent;
    }
    if (done == total)
        return true;
    if (record.sendQueue.size() >= MaxConnectionQueueFrames ||
        record.sendQueueBytes.load() + total > MaxConnectionQueueBytes) {
        RequestClose(&record, SessionEvent::SendQueueFull);
        return false;
    }
    if (!ReserveConnectionQueueBytes(total) && !MakeRoomInConnectionQueues(record, total))
        return false;
    if (record.sendQueue.empty())
        record.sendQueueOffset = done;
    record.sendQueue.push_back(Channel::QueuedFrame{CopyFrame(frame, frameLength), frameLength});
    record.sendQueueBytes.fetch_add(total);
    return true;
}

// Counts bytes into what all connections' queues hold together; false, counting nothing, when they would pass
// MaxTotalConnectionQueueBytes. Sends to different connections run at once, each under its own record's lock.
bool Zan_Session::ReserveConnectionQueueBytes(size_t bytes)
{
    size_t held = connectionQueueBytes.load();
    do {
        if (held + bytes > MaxTotalConnectionQueueBytes)
            return false;
    } while (!connectionQueueBytes.compare_exchange_weak(held, held + bytes));
    return true;
}

// All connections' queues together have no room for bytes more: the connections whose queues hold the most are
// closed (SendQueueFull) and their queues dropped at once, largest first, until the bytes fit; those already closing
// go first, since their queues go anyway. A peer that reads keeps its queue short, so the peers that stopped reading
// go before it, whichever connection sends. When sender's own queue is the largest left, or no other queue can be
// taken now, sender is closed instead and false returned. The caller holds sender's send lock; another record's is
// only tried, so two senders making room at once never wait for each other, and a record whose lock is busy (its own
// sender or the worker writing it) is passed over this time.
bool Zan_Session::MakeRoomInConnectionQueues(Channel& sender, size_t bytes)
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Write);
    if (!lock.IsLocked())
        return false;
    struct Holder {
        Channel* record;
        size_t bytes;  // read once: the comparison must not change while sorting
        bool closing;
    };
    std::vector<Holder> holders;
    for (Channel& record : connections)
        if (const size_t held = record.sendQueueBytes.load(); held > 0)
            holders.push_back(Holder{&record, held, record.closing});
    std::stable_sort(holders.begin(), holders.end(), [](const Holder& a, const Holder& b) {
        return a.closing != b.closing ? a.closing : a.bytes > b.bytes;
    });
    for (const Holder& holder : holders) {
        if (ReserveConnectionQueueBytes(bytes))
            return true;
        if (holder.record == &sender)
            break;
        if (!PAL::ThreadManager::TryLockMutex(holder.record->sendLock))
            continue;
        DropSendQueue(*holder.record);
        PAL::ThreadManager::UnlockMutex(holder.record->sendLock);
        RequestCloseLocked(holder.record, false, SessionEvent::SendQueueFull);
    }
    if (ReserveConnectionQueueBytes(bytes))
        return true;
    DropSendQueue(sender);
    RequestCloseLocked(&sender, false, SessionEvent::SendQueueFull);
    return false;
}

// Frees the connection's queued frames now, not when the worker closes it, and takes their bytes off the total. The
// caller holds the record's send lock. Frames are gone from the middle of the stream, so it takes no further frame.
void Zan_Session::DropSendQueue(Channel& record)
{
    record.midFrame = true;
    record.sendQueue.clear();
    record.sendQueueOffset = 0;
    connectionQueueBytes.fetch_sub(record.sendQueueBytes.exchange(0));
}

// ---- Receive ----

bool Zan_Session::Receive(int32_t key, std::vector<SessionEvent>& out, uint32_t timeoutMs)
{
    Channel* record = nullptr;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Read);
        record = lock.IsLocked() ? FindChannel(key) : nullptr;
        if (record == nullptr)
            return false;
        record->AddUse();
    }
    bool result = false;
    const bool wait = (record->options & ChannelOption::NonBlocking) == 0;
    if ((record->flags.load() & ChannelFlag::Watched) == 0) {
        if (record->IsStream() && record->connected.load())
            result = ReceiveStream(*record, out, timeoutMs, wait);
        else if (!record->IsStream())
            result = ReceiveDatagrams(*record, out, timeoutMs, wait);
    }
    record->ReleaseUse();
    return result;
}

// Reads until at least one whole frame has come (or the time-out, the peer's close, or a broken stream), then
// hands out every frame cut so far. Bytes of a frame not yet complete stay in the record's assembler, which the
// worker goes on with once it watches the channel.
bool Zan_Session::ReceiveStream(Channel& record, std::vector<SessionEvent>& out, uint32_t timeoutMs, bool wait)
{
    PAL::MutexLock lock(record.receiveLock);
    if (!lock.IsLocked())
        return false;
    const double start = Core::HighResolutionTime();
    record.receiveBuffer.resize(ReceiveChunkBytes);
    std::vector<FrameBlock> frames;
    bool lost = false;
    while (frames.empty() && !lost) {
        size_t received = 0;
        const Socket::Transfer result =
            Socket::Receive(record.socket, record.receiveBuffer.data(), record.receiveBuffer.size(), received);
        if (result == Socket::Transfer::Done) {
            lost =
                record.assembler.Feed(record.receiveBuffer.data(), received, frames) == FrameAssembler::Result::Broken;
            continue;
        }
        if (result != Socket::Transfer::WouldBlock) {
            lost = true;
            break;
        }
        const int32_t left = RemainingMs(start, timeoutMs);
        if (!wait || left == 0 || !Socket::WaitOne(record.socket, Socket::WatchRead, left))
            break;
    }
    if (lost)
        RequestClose(&record);
    for (FrameBlock& frame : frames) {
        SessionEvent event =
            MakeEvent(SessionEvent::FrameReceived, record.key, record.peerAddress, std::move(frame), false);
        event.fromConnection = record.isConnection;
        out.push_back(std::move(event));
    }
    return !frames.empty();
}

// Waits for the first datagram, then reads every datagram waiting; malformed ones are dropped.
bool Zan_Session::ReceiveDatagrams(Channel& record, std::vector<SessionEvent>& out, uint32_t timeoutMs, bool wait)
{
    PAL::MutexLock lock(record.receiveLock);
    if (!lock.IsLocked())
        return false;
    const double start = Core::HighResolutionTime();
    record.receiveBuffer.resize(MaxDatagramBytes);
    bool any = false;
    for (;;) {
        size_t received = 0;
        Socket::Endpoint from;
        const Socket::Transfer result = Socket::ReceiveFrom(record.socket, record.receiveBuffer.data(),
                                                            record.receiveBuffer.size(), received, from);
        if (result == Socket::Transfer::Done) {
            FrameBlock frame = FrameFromDatagram(record.receiveBuffer.data(), received);
            if (frame) {
                SocketAddress sender;
                sender.ipv4 = from.ipv4;
                sender.port = from.port;
                sender.UpdateText();
                out.push_back(MakeEvent(SessionEvent::FrameReceived, record.key, sender, std::move(frame), false));
                any = true;
            }
            continue;
        }
        if (result != Socket::Transfer::WouldBlock || any)
            break;
        const int32_t left = RemainingMs(start, timeoutMs);
        if (!wait || left == 0 || !Socket::WaitOne(record.socket, Socket::WatchRead, left))
            break;
    }
    return any;
}

}  // namespace Network
