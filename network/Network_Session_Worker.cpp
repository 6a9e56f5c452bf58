// The worker thread of Zan_Session. Each pass: under the channel lock for writing, close connections past their
// admit deadline, carry out the queued closes, start queued connects, hand queued sends to their records and collect
// the sockets to watch (for writing: those with an outgoing frame or a send queue); then, without the lock, poll()
// them for at most the session's time-out and act on what is ready. Every event goes through the event queue.

#include "network/Network_Session.h"

#include "network/Network_Channel.h"
#include "network/Network_ChannelLock.h"
#include "network/Network_Frame.h"
#include "network/Network_Socket.h"

#include "platform/PAL_Clock.h"
#include "platform/PAL_MutexLock.h"
#include "platform/PAL_ThreadInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Network {

namespace {

constexpr size_t ReadChunkBytes = 64 * 1024;  // one recv; the scratch buffer also holds a whole datagram
constexpr int32_t StreamReadsPerPass = 4;     // a busy stream can't starve the others
constexpr int32_t DatagramsPerPass = 64;
constexpr size_t AcceptsPerPass = 16;
constexpr size_t MinFrameBytesRead = FrameHeaderBytes;

SocketAddress ToAddress(const Socket::Endpoint& endpoint)
{
    SocketAddress address;
    address.ipv4 = endpoint.ipv4;
    address.port = endpoint.port;
    address.UpdateText();
    return address;
}

}  // namespace

void Zan_Session::WorkerThread(PAL::ThreadInfo* thread)
{
    auto* session = static_cast<Zan_Session*>(thread->GetUserData());
    const uint32_t waitMs = std::max<uint32_t>(session->selectTimeoutMs, 1);  // 0 would make the thread spin
    while (thread->ShouldRun()) {
        {
            ChannelLockScope lock(session->channelLock, ChannelLockScope::Write);
            if (!lock.IsLocked() || thread->IsStopRequested())
                continue;
            session->WorkerPass();
        }
        const uint32_t passWaitMs = session->WaitThisPass(waitMs);
        if (session->watches.empty()) {
            PAL::InterruptibleSleep(passWaitMs, thread);
            continue;
        }
        if (Socket::Wait(session->watches.data(), session->watches.size(), static_cast<int32_t>(passWaitMs)) > 0) {
            session->readyWakeCount.fetch_add(1);
            session->HandleReady();
        }
    }
}

// The session's wait, cut short where resting listeners are due to be watched again before it ends.
uint32_t Zan_Session::WaitThisPass(uint32_t waitMs) const
{
    if (acceptResumeMs <= 0)
        return waitMs;
    const double left = std::ceil(acceptResumeMs - Core::HighResolutionTime());
    return left < 1 ? 1 : std::min(waitMs, static_cast<uint32_t>(left));
}

// Under channelLock for writing.
void Zan_Session::WorkerPass()
{
    watches.clear();
    watched.clear();
    CloseUnadmitted();
    CarryOutCloses();
    CarryOutConnects();
    CarryOutSends();
    CollectReaders();
}

void Zan_Session::Watch(Channel* record, WatchRole role, int16_t wanted)
{
    watches.push_back(Socket::Watch{record->socket, wanted, 0});
    watched.push_back(Watched{record, role});
}

// A connection whose frames that came in time still wait for the owner stays: the deadline is met by when a frame
// came, not by when the owner's loop gets to it. The owner admits while handling such a frame, before its event goes.
void Zan_Session::CloseUnadmitted()
{
    if (admitDeadlineMs == 0)
        return;
    const double now = AdmitNow();
    for (Channel& record : connections) {
        const double admitBy = record.admitBy.load();
        if (record.closing || admitBy <= 0.0 || now < admitBy)
            continue;
        if (record.admitHold && record.admitHold.use_count() > 1)
            continue;
        RequestCloseLocked(&record, false, SessionEvent::AdmitDeadlinePassed);
    }
}

// A record still in use by another thread has its socket shut down (which ends a blocked call on it) and is
// freed on the first pass after the use ends; its handle is never closed under the user, so it can't be reused
// by a new socket meanwhile.
void Zan_Session::CarryOutCloses()
{
    size_t kept = 0;
    for (size_t i = 0; i < closeRequests.size(); ++i) {
        CloseRequest request = closeRequests[i];
        Channel* record = request.record;
        if (record->useCount.load() > 0) {
            if (!record->shutDown) {
                Socket::Shutdown(record->socket);
                record->shutDown = true;
            }
            closeRequests[kept++] = request;
            continue;
        }
        DestroyRecord(record);
        if (request.done)
            request.done->store(true);
    }
    closeRequests.resize(kept);
}

void Zan_Session::CarryOutConnects()
{
    size_t kept = 0;
    for (size_t i = 0; i < connectRequests.size(); ++i) {
        ConnectRequest& request = connectRequests[i];
        Channel* record = FindChannel(request.key);
        if (record != nullptr && !record->connectPending) {
            record->connectPending = true;
            const Socket::Transfer started =
                record->socket == Socket::None
                    ? Socket::Transfer::Failed
                    : Socket::ConnectStart(record->socket,
                                           Socket::Endpoint{request.address.ipv4, request.address.port});
            if (started == Socket::Transfer::Failed) {
                record->connectPending = false;
                record = nullptr;
            }
        }
        if (record == nullptr) {
            Post(MakeEvent(SessionEvent::ConnectResult, request.key, request.address, nullptr, true));
            continue;
        }
        Watch(record, WatchRole::Connect, Socket::WatchWrite);
        if (kept != i)
            connectRequests[kept] = request;
        ++kept;
    }
    connectRequests.resize(kept);
}

// Each record carries out one queued frame at a time (its outgoing slot); the next request for it waits in the
// list, so frames leave in the order they were queued.
void Zan_Session::CarryOutSends()
{
    size_t kept = 0;
    for (size_t i = 0; i < sendRequests.size(); ++i) {
        SendRequest& request = sendRequests[i];
        Channel* record = FindChannel(request.key);
        Channel* target = nullptr;
        bool wait = false;
        if (record != nullptr && !record->IsStream()) {
            target = record;
        } else if (record != nullptr && record->connected.load()) {
            target = request.destination.SameEndpoint(record->peerAddress) ? record : nullptr;
        } else if (record != nullptr && record->connectPending) {
            wait = true;
        } else if (record != nullptr) {
            target = FindConnection(request.key, request.destination);
        }
        if (target != nullptr && target->outgoing.frame)
            wait = true;
        if (wait) {
            if (kept != i)
                sendRequests[kept] = std::move(request);
            ++kept;
            continue;
        }
        queuedSendBytes -= static_cast<size_t>(request.frameLength);
        if (target == nullptr) {
            request.frame.Reset();
            Post(MakeEvent(SessionEvent::SendResult, request.key, request.destination, nullptr, true));
            continue;
        }
        target->outgoing =
            Channel::Outgoing{std::move(request.frame), request.frameLength, 0, request.key, request.destination};
    }
    sendRequests.resize(kept);
    for (std::list<Channel>* list : {&channels, &connections})
        for (Channel& record : *list)
            if ((record.outgoing.frame || record.sendQueueBytes.load() > 0) && !record.closing)
                Watch(&record, WatchRole::Write, Socket::WatchWrite);
}

// Streams are read only while the event queue has room for a whole read, and listeners only while it has room for
// an accept; a flooding peer then waits in its own TCP window or the listener's backlog instead of growing the
// queue.
void Zan_Session::CollectReaders()
{
    const bool room = events.HasFrameRoom(ReadChunkBytes / MinFrameBytesRead, MaxFrameBytes + ReadChunkBytes);
    if (acceptResumeMs > 0 && Core::HighResolutionTime() >= acceptResumeMs)
        acceptResumeMs = 0;
    const bool acceptRoom = events.HasNoticeRoom(1) && acceptResumeMs <= 0;
    for (std::list<Channel>* list : {&channels, &connections})
        for (Channel& record : *list) {
            if (record.closing || record.socket == Socket::None || (record.flags.load() & ChannelFlag::Watched) == 0)
                continue;
            if (record.listening.load()) {
                if (acceptRoom)
                    Watch(&record, WatchRole::Read, Socket::WatchRead);
            } else if (room && (!record.IsStream() || record.connected.load())) {
                Watch(&record, WatchRole::Read, Socket::WatchRead);
            }
        }
}

// ---- What poll reported ----

void Zan_Session::HandleReady()
{
    for (size_t i = 0; i < watches.size(); ++i) {
        if (watches[i].ready == 0)
            continue;
        Channel& record = *watched[i].record;
        switch (watched[i].role) {
        case WatchRole::Read:
            if (record.listening.load())
                AcceptOn(record);
            else if (record.IsStream())
                ReadStream(record);
            else
                ReadDatagrams(record);
            break;
        case WatchRole::Connect:
            FinishConnect(record);
            break;
        case WatchRole::Write:
            ContinueSend(record);
            break;
        }
    }
}

void Zan_Session::AcceptOn(Channel& listener)
{
    for (size_t n = 0; n < AcceptsPerPass && events.HasNoticeRoom(1); ++n) {
        Socket::Endpoint peer;
        Socket::Handle socket = Socket::None;
        const Socket::AcceptOutcome outcome = Socket::Accept(listener.socket, socket, peer);
        if (outcome == Socket::AcceptOutcome::OutOfResources)
            RestAccepting(listener.key);
        if (outcome == Socket::AcceptOutcome::NothingWaiting)
            acceptShortageReported = false;
        if (outcome != Socket::AcceptOutcome::Accepted)
            return;
        // The accepted socket takes the listener's no-delay setting explicitly, whatever the platform inherits.
        if ((listener.options & ChannelOption::NoDelay) != 0)
            Socket::ApplyOption(socket, Socket::TypeStream, ChannelOption::NoDelay);
        const SocketAddress peerAddress = ToAddress(peer);
        bool accepted = false;
        {
            ChannelLockScope lock(channelLock, ChannelLockScope::Write);
            size_t open = 0;
            for (const Channel& record : connections)
                open += record.closing ? 0 : 1;
            if (lock.IsLocked() && open < MaxConnections) {
                Channel& record = connections.emplace_back();
                record.socket = socket;
                record.type = Socket::TypeStream;
                record.key = listener.key;
                record.flags = listener.flags.load();
                record.options = listener.options;
                record.localAddress = listener.localAddress;
                record.peerAddress = peerAddress;
                record.isConnection = true;
                record.connected = true;
                if (admitDeadlineMs > 0) {
                    record.admitBy = AdmitNow() + admitDeadlineMs;
                    record.admitHold = std::make_shared<const bool>(true);
                }
                accepted = MakeRecordLocks(record);
                if (!accepted) {
                    PAL::ThreadManager& threads = events.GetThreadManager();
                    threads.DestroyMutex(record.sendLock);
                    threads.DestroyMutex(record.receiveLock);
                    connections.pop_back();
                }
            }
        }
        if (!accepted)
            Socket::Close(socket);
        SessionEvent event = MakeEvent(SessionEvent::ConnectionAccepted, listener.key, peerAddress, nullptr, !accepted);
        event.fromConnection = accepted;
        Post(std::move(event));
    }
}

// The connection stays queued and the listener readable, so watching it would wake poll at once, pass after pass,
// for as long as the process stays at its limit.
void Zan_Session::RestAccepting(int32_t key)
{
    acceptResumeMs = Core::HighResolutionTime() + AcceptRetryMs;
    if (acceptShortageReported)
        return;
    acceptShortageReported = true;
    Post(MakeEvent(SessionEvent::ConnectionAccepted, key, SocketAddress(), nullptr, true));
}

void Zan_Session::ReadStream(Channel& record)
{
    cutFrames.clear();
    bool lost = false;
    {
        PAL::MutexLock lock(record.receiveLock);
        for (int32_t n = 0; lock.IsLocked() && n < StreamReadsPerPass && !lost; ++n) {
            // Room for what this read can add to the frames cut so far (n reads, plus a frame held before them).
            // The worker is the only poster of frames, so room seen here is still there when they are posted.
            const size_t reads = static_cast<size_t>(n) + 1;
            if (!events.HasFrameRoom(reads * (ReadChunkBytes / MinFrameBytesRead) + 1,
                                     MaxFrameBytes + reads * ReadChunkBytes))
                break;
            size_t received = 0;
            const Socket::Transfer result =
                Socket::Receive(record.socket, readScratch.data(), ReadChunkBytes, received);
            if (result == Socket::Transfer::WouldBlock)
                break;
            if (result != Socket::Transfer::Done) {
                lost = true;
                break;
            }
            lost = record.assembler.Feed(readScratch.data(), received, cutFrames) == FrameAssembler::Result::Broken;
            if (received < ReadChunkBytes)
                break;
        }
    }
    // Frames count as come when read here, however long they then wait in the queue.
    const double admitBy = record.admitBy.load();
    const bool inTime = admitBy > 0.0 && AdmitNow() < admitBy;
    cutEvents.clear();
    for (FrameBlock& frame : cutFrames) {
        cutEvents.push_back(
            MakeEvent(SessionEvent::FrameReceived, record.key, record.peerAddress, std::move(frame), false));
        cutEvents.back().fromConnection = record.isConnection;
        if (inTime)
            cutEvents.back().admitHold = record.admitHold;
    }
    // The queue can't take a frame of a reliable stream: that stream is overloaded and closes.
    const size_t posted = events.Post(cutEvents.data(), cutEvents.size(), nullptr);
    if (posted < cutEvents.size())
        lost = true;
    cutEvents.clear();
    cutFrames.clear();
    if (lost)
        RequestClose(&record);
}

// Malformed and empty datagrams are dropped and receive errors ignored: nothing a datagram brings closes the
// channel.
void Zan_Session::ReadDatagrams(Channel& record)
{
    PAL::MutexLock lock(record.receiveLock);
    for (int32_t n = 0; lock.IsLocked() && n < DatagramsPerPass; ++n) {
        if (!events.HasFrameRoom(1, readScratch.size()))
            return;
        size_t received = 0;
        Socket::Endpoint from;
        if (Socket::ReceiveFrom(record.socket, readScratch.data(), readScratch.size(), received, from) !=
            Socket::Transfer::Done)
            return;
        FrameBlock frame = FrameFromDatagram(readScratch.data(), received);
        if (frame)
            Post(MakeEvent(SessionEvent::FrameReceived, record.key, ToAddress(from), std::move(frame), false));
    }
}

// A non-blocking connect has ended when the socket turns writable (or reports an error); SO_ERROR tells which,
// since a refused connect is reported as writable too.
void Zan_Session::FinishConnect(Channel& record)
{
    const bool failed = Socket::PendingError(record.socket) != 0;
    SocketAddress address = record.peerAddress;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        record.connectPending = false;
        const auto first = std::find_if(connectRequests.begin(), connectRequests.end(),
                                        [&record](const ConnectRequest& request) { return request.key == record.key; });
        if (first != connectRequests.end())
            address = first->address;
        if (!failed) {
            record.peerAddress = address;
            record.connected = true;
            if (first != connectRequests.end())
                connectRequests.erase(first);
        } else {
            connectRequests.erase(
                std::remove_if(connectRequests.begin(), connectRequests.end(),
                               [&record](const ConnectRequest& request) { return request.key == record.key; }),
                connectRequests.end());
        }
    }
    Post(MakeEvent(SessionEvent::ConnectResult, record.key, address, nullptr, failed));
}

// Writes what the socket takes of the connection's send queue, then of the record's outgoing frame. A stream keeps
// its place across passes; a stream that fails part-way is closed. The two never interleave: the outgoing frame
// starts only once the queue is empty, and direct sends fail while it is part-written (midFrame).
void Zan_Session::ContinueSend(Channel& record)
{
    Channel::Outgoing& outgoing = record.outgoing;
    if (!record.IsStream()) {
        if (!outgoing.frame)
            return;
        size_t sent = 0;
        const Socket::Transfer result =
            Socket::SendTo(record.socket, outgoing.frame.Get(), static_cast<size_t>(outgoing.frameLength),
                           Socket::Endpoint{outgoing.destination.ipv4, outgoing.destination.port}, sent);
        if (result != Socket::Transfer::WouldBlock)
            FinishOutgoing(record, result != Socket::Transfer::Done);
        return;
    }
    if (!PAL::ThreadManager::TryLockMutex(record.sendLock))
        return;  // a direct send is writing a frame: try again next pass
    bool failed = !WriteSendQueue(record);
    bool complete = false;
    // A stream that lost frames part-way (its queue dropped as it closes) starts no further frame.
    if (!failed && outgoing.frame && outgoing.sent == 0 && record.midFrame.load()) {
        failed = true;
    } else if (!failed && record.sendQueue.empty() && outgoing.frame) {
        Socket::Transfer result = Socket::Transfer::Done;
        while (outgoing.sent < outgoing.frameLength) {
            size_t sent = 0;
            result = Socket::Send(record.socket, outgoing.frame.Get() + outgoing.sent,
                                  static_cast<size_t>(outgoing.frameLength - outgoing.sent), sent);
            if (result != Socket::Transfer::Done)
                break;
            outgoing.sent += static_cast<int32_t>(sent);
        }
        complete = outgoing.sent == outgoing.frameLength;
        failed = !complete && result != Socket::Transfer::WouldBlock;
        record.midFrame = !complete && (outgoing.sent > 0);
    }
    PAL::ThreadManager::UnlockMutex(record.sendLock);
    if (outgoing.frame && (complete || failed))
        FinishOutgoing(record, failed);
    if (failed)
        RequestClose(&record);
}

// Writes queued frames, oldest first, until the socket is full; the caller holds the record's send lock. False when
// the socket failed.
bool Zan_Session::WriteSendQueue(Channel& record)
{
    while (!record.sendQueue.empty()) {
        Channel::QueuedFrame& front = record.sendQueue.front();
        const auto length = static_cast<size_t>(front.frameLength);
        size_t sent = 0;
        const Socket::Transfer result = Socket::Send(record.socket, front.frame.Get() + record.sendQueueOffset,
                                                     length - record.sendQueueOffset, sent);
        if (result == Socket::Transfer::WouldBlock)
            return true;
        if (result != Socket::Transfer::Done)
            return false;
        record.sendQueueOffset += sent;
        if (record.sendQueueOffset < length)
            continue;
        record.sendQueue.pop_front();
        record.sendQueueOffset = 0;
        record.sendQueueBytes.fetch_sub(length);
        connectionQueueBytes.fetch_sub(length);
    }
    return true;
}

void Zan_Session::FinishOutgoing(Channel& record, bool failed)
{
    Post(MakeEvent(SessionEvent::SendResult, record.outgoing.key, record.outgoing.destination, nullptr, failed));
    record.outgoing = Channel::Outgoing{};
}

}  // namespace Network
