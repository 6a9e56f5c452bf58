/*
 * Repeats one frame as a datagram broadcast from a thread of its own. StartBroadcast builds the
 * frame, opens the channel under key 0, takes a use on it and hands everything to a record whose
 * Run loop sends once per period. SetBroadcastPayload changes the payload under the record's mutex
 * while the loop runs. StopBroadcast ends the thread and then releases the rest, and a second
 * start is refused until that has happened.
 */
#include "network/Network_Broadcast.h"

#include "network/Network_Channel.h"
#include "network/Network_ChannelLock.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"

#include "platform/PAL_MutexLock.h"
#include "platform/PAL_ThreadInfo.h"

#include <cstring>
#include <utility>

namespace Network {

namespace {

constexpr int32_t KeyBroadcast = 0;
// NonBlocking matters because Run sends while holding the record's lock: a send that waited would
// also hold up SetPayload and GetSentCount.
constexpr int32_t BroadcastOptions =
    ChannelOption::Broadcast | ChannelOption::ReuseAddress | ChannelOption::NonBlocking;

}  // namespace

// The frame must not be empty, as its length is read here. That read goes through the member
// frame, because block has been moved from; it relies on frame being declared before
// frameCapacity.
Zan_Broadcast_Data::Zan_Broadcast_Data(Socket::Handle socket, const Socket::Endpoint& destination, FrameBlock block,
                                       uint32_t periodMs, PAL::MutexHandle lock)
    : socket(socket), destination(destination), lock(lock), frame(std::move(block)),
      frameCapacity(FrameTotalLength(frame.Get())), periodMs(periodMs)
{}

Zan_Broadcast_Data::~Zan_Broadcast_Data() = default;

bool Zan_Broadcast_Data::SetPayload(const void* payload, int32_t payloadLength)
{
    if (payloadLength < 0 || payloadLength > MaxPayloadBytes || (payloadLength > 0 && payload == nullptr))
        return false;
    PAL::MutexLock scope(lock);
    if (!scope.IsLocked())
        return false;
    const int32_t length = payloadLength + FrameHeaderBytes;
    // Capacity is the size of the block, not of the current frame. If the block was made for 100
    // payload bytes, payloads of 40 and then 90 reuse it, and 120 needs a new one.
    if (length > frameCapacity) {
        // The new block is complete before the old one is let go, so a failed allocation leaves
        // the previous frame being sent.
        FrameBlock larger = NewFrame(FrameMessageId(frame.Get()), payload, payloadLength);
        if (!larger)
            return false;
        frame = std::move(larger);
        frameCapacity = length;
        return true;
    }
    // Run takes the number of bytes to send from the frame itself, so the length must change
    // together with the payload, under the same lock.
    WriteInt32(frame.Get() + 4, length);
    if (payloadLength > 0)
        std::memcpy(frame.Get() + FrameHeaderBytes, payload, static_cast<size_t>(payloadLength));
    return true;
}

uint32_t Zan_Broadcast_Data::GetSentCount() const
{
    PAL::MutexLock scope(lock);
    return sentCount;
}

void Zan_Broadcast_Data::Run(PAL::ThreadInfo* thread)
{
    auto* data = static_cast<Zan_Broadcast_Data*>(thread->GetUserData());
    while (thread->ShouldRun()) {
        {
            // The inner block frees the lock before the sleep; otherwise SetPayload could wait a
            // whole period.
            PAL::MutexLock scope(data->lock);
            if (scope.IsLocked() && data->frame) {
                size_t sent = 0;
                // A failed send is ignored: the next period tries again.
                const uint8_t* bytes = data->frame.Get();
                Socket::SendTo(data->socket, bytes, static_cast<size_t>(FrameTotalLength(bytes)), data->destination,
                               sent);
                // Counts attempts, including sends that failed.
                ++data->sentCount;
            }
        }
        PAL::InterruptibleSleep(data->periodMs, thread);
    }
}

// ---- The session's side ----

uint32_t Zan_Session::BroadcastDestination(uint32_t hostAddress, int32_t addressKind)
{
    // Works in host byte order by setting the low 8, 16 or 24 bits: 0x0A010203 with kind 2 becomes
    // 0x0A01FFFF. Any other kind gives the all-ones address.
    switch (addressKind) {
    case 1:
        return hostAddress | 0x000000FFu;
    case 2:
        return hostAddress | 0x0000FFFFu;
    case 3:
        return hostAddress | 0x00FFFFFFu;
    default:
        return 0xFFFFFFFFu;
    }
}

bool Zan_Session::StartBroadcast(int32_t port, int32_t addressKind, uint32_t periodMs, int32_t messageId,
                                 const void* payload, int32_t payloadLength, int32_t priority)
{
    if (!running || broadcastThread != nullptr)
        return false;
    FrameBlock frame = NewFrame(messageId, payload, payloadLength);
    if (!frame)
        return false;
    if (!OpenChannel(KeyBroadcast, Socket::TypeDatagram, SocketAddress(), 0, BroadcastOptions))
        return false;
    SocketAddress destination = hostAddress;
    // A configured broadcast address wins and is used as stored, without a byte swap; only the
    // computed one is converted to network order.
    destination.ipv4 = broadcastAddress.ipv4 != 0
                           ? broadcastAddress.ipv4
                           : Socket::HostToNetwork32(BroadcastDestination(hostAddress.GetAddress(), addressKind));
    destination.port = Socket::HostToNetwork16(static_cast<uint16_t>(port));
    Channel* channel = nullptr;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        // The channel is looked up under the write lock because its peer address is changed. If
        // the lock or the lookup fails, the null channel leads to the cleanup below.
        channel = lock.IsLocked() ? FindChannel(KeyBroadcast) : nullptr;
        if (channel != nullptr) {
            channel->peerAddress = destination;
            // Held until the broadcast thread has ended, so the socket is never closed under it.
            channel->AddUse();
        }
    }
    PAL::ThreadManager& threads = events.GetThreadManager();
    PAL::MutexHandle lock = channel != nullptr ? threads.CreateMutex(PAL::MutexTypeNormal) : nullptr;
    if (lock == nullptr) {
        if (channel != nullptr)
            channel->ReleaseUse();
        CloseChannel(KeyBroadcast, false);
        return false;
    }
    broadcast = new Zan_Broadcast_Data(channel->socket, Socket::Endpoint{destination.ipv4, destination.port},
                                       std::move(frame), periodMs, lock);
    // The thread may start running before this call returns, so the record has to be complete by
    // now.
    broadcastThread = threads.CreateThread(&Zan_Broadcast_Data::Run, nullptr, broadcast, priority, false);
    if (broadcastThread == nullptr) {
        // Undo in reverse: the record goes before the mutex it refers to, and the use is released
        // before the channel is closed.
        delete broadcast;
        broadcast = nullptr;
        threads.DestroyMutex(lock);
        channel->ReleaseUse();
        CloseChannel(KeyBroadcast, false);
        return false;
    }
    broadcastChannel = channel;
    return true;
}

bool Zan_Session::SetBroadcastPayload(const void* payload, int32_t payloadLength)
{
    return broadcast != nullptr && broadcast->SetPayload(payload, payloadLength);
}

uint32_t Zan_Session::GetBroadcastSentCount() const
{
    // Each start creates a new record, so the count begins again at 0.
    return broadcast != nullptr ? broadcast->GetSentCount() : 0;
}

// Waits for the thread's end before anything it uses is released: the record, its lock and key 0's socket.
void Zan_Session::StopBroadcast()
{
    if (broadcastThread == nullptr)
        return;
    PAL::ThreadManager& threads = events.GetThreadManager();
    threads.RequestStop(broadcastThread, false);
    threads.WaitForThread(broadcastThread);
    broadcastThread = nullptr;
    // The record holds the handle the session needs to destroy the mutex, so it is fetched before
    // the delete.
    PAL::MutexHandle lock = broadcast->GetLock();
    delete broadcast;
    broadcast = nullptr;
    threads.DestroyMutex(lock);
    broadcastChannel->ReleaseUse();
    broadcastChannel = nullptr;
}

}  // namespace Network
