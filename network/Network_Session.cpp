/*
 * Runs a session's life from start to stop and keeps its channel and connection records. Callers
 * look records up by key under the channel lock; closing one only marks it and queues a request,
 * and DestroyRecord later frees it and posts its closing event. Start, stop and channel-opened
 * events are dispatched directly on the calling thread, while closes and send results go through
 * the event queue. Stop depends on a strict order: worker, queue threads, records, queued events,
 * then the lock.
 */
#include "network/Network_Session.h"

#include "network/Network_Broadcast.h"
#include "network/Network_Channel.h"
#include "network/Network_ChannelLock.h"
#include "network/Network_Frame.h"
#include "network/Network_Socket.h"

#include "platform/PAL_Clock.h"
#include "platform/PAL_ThreadInfo.h"

#include <algorithm>
#include <utility>

namespace Network {

namespace {

constexpr size_t HostNameBytes = 256;
constexpr size_t DottedTextBytes = 16;
// These two keys share the key space of OpenChannel, so opening another channel with key 1 or 2
// fails while the discovery or listener channel is open.
constexpr int32_t KeyDiscovery = 1;
constexpr int32_t KeyListener = 2;
constexpr int32_t DiscoveryOptions =
    ChannelOption::Broadcast | ChannelOption::ReuseAddress | ChannelOption::NonBlocking;

}  // namespace

Zan_Session::Zan_Session() = default;

Zan_Session::~Zan_Session()
{
    Stop();
}

// ---- Start and stop ----

bool Zan_Session::Start(const SessionDef& def)
{
    const int32_t priority = def.threadPriority;
    if (running || channelLock != nullptr)
        return false;
    if (!LookUpLocalHost())
        return false;
    // The queue comes first because its thread manager makes the channel lock and the worker
    // thread below.
    if (!events.Init(&DispatchEvent, def.threadedEvents, def.maxEventThreads, priority, def.eventIdleSleepMs))
        return false;
    channelLock = events.GetThreadManager().CreateReadWriteLock();
    if (channelLock == nullptr)
        return false;
    handler = def.handler;
    context = def.context;
    threadPriority = priority;
    name = def.name;
    password = def.password;
    hasPassword = def.hasPassword;
    selectTimeoutMs = def.selectTimeoutMs;
    admitDeadlineMs = def.admitDeadlineMs;
    admitClock = def.admitClock;
    readScratch.resize(65536);
    watches.reserve(MaxConnections + 16);
    watched.reserve(MaxConnections + 16);
    // Set before the thread is created and taken back if that fails, because WaitForClose gives up
    // as soon as it reads false.
    workerAlive = true;
    workerThread = events.GetThreadManager().CreateThread(&Zan_Session::WorkerThread, nullptr, this, priority, false);
    if (workerThread == nullptr) {
        workerAlive = false;
        events.GetThreadManager().DestroyReadWriteLock(channelLock);
        channelLock = nullptr;
        return false;
    }
    // Set before the started event is dispatched, so a handler may already open channels from
    // within it; OpenChannel refuses while running is false.
    running = true;
    SessionEvent started = MakeEvent(SessionEvent::SessionStarted, -1, SocketAddress(), nullptr, false);
    DispatchEvent(&started);
    return true;
}

bool Zan_Session::Stop()
{
    // A second call ends here, so the destructor may call Stop after an explicit one without
    // sending a second stopped event.
    if (!running)
        return false;
    running = false;
    StopBroadcast();
    events.GetThreadManager().RequestStop(workerThread, false);
    events.GetThreadManager().WaitForThread(workerThread);
    workerThread = nullptr;
    workerAlive = false;
    // Handlers on the queue's threads may be using records; they end before the records are freed.
    events.StopThreads();
    // The queue still takes posts after StopThreads, so the closing events made here are queued.
    // Stop then refuses further posts, and Drain hands the queued ones out on this thread.
    CloseAllRecords();
    events.Stop();
    events.Drain();
    // Destroyed only after Drain, since handlers run by it may still call session methods that
    // take this lock.
    events.GetThreadManager().DestroyReadWriteLock(channelLock);
    channelLock = nullptr;
    listening = false;
    SessionEvent stopped = MakeEvent(SessionEvent::SessionStopped, -1, SocketAddress(), nullptr, false);
    DispatchEvent(&stopped);
    return true;
}

// The worker has ended: every record is closed here, channels first, each with its event, and every request
// still queued is dropped (a waiting closer is released).
void Zan_Session::CloseAllRecords()
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Write);
    for (CloseRequest& request : closeRequests)
        if (request.done)
            request.done->store(true);
    closeRequests.clear();
    connectRequests.clear();
    sendRequests.clear();
    queuedSendBytes = 0;
    // DestroyRecord erases the record from its list, so each pass shortens the list and the loop
    // ends.
    while (!channels.empty())
        DestroyRecord(&channels.front());
    while (!connections.empty())
        DestroyRecord(&connections.front());
}

bool Zan_Session::LookUpLocalHost()
{
    char buffer[HostNameBytes] = {};
    // When the name can't be read, hostName keeps its earlier value and the start goes on.
    if (Socket::HostName(buffer, sizeof buffer))
        hostName = Core::String(buffer);
    // The first address of an interface that is up, never a resolver query: a session start sends nothing.
    hostAddress = SocketAddress();
    hostAddress.ipv4 = Socket::FirstLocalAddress();
    char dotted[DottedTextBytes] = {};
    Socket::FormatAddress(hostAddress.ipv4, dotted, sizeof dotted);
    hostAddressText = Core::String(dotted);
    hostAddress.text = hostAddressText;
    return true;
}

// ---- Events ----

SessionEvent Zan_Session::MakeEvent(int32_t kind, int32_t key, const SocketAddress& address, FrameBlock frame,
                                    bool failed)
{
    return SessionEvent(kind, this, handler, context, key, address, std::move(frame), failed);
}

double Zan_Session::AdmitNow() const
{
    // A clock given in the session definition replaces the monotonic one here only; WaitForClose
    // still measures real time.
    return admitClock != nullptr ? admitClock() : Core::HighResolutionTime();
}

// An event the queue refuses goes here, its frame with it.
void Zan_Session::Post(SessionEvent event)
{
    (void)events.Post(std::move(event), nullptr);
}

void Zan_Session::PollEvents(uint32_t maxMs, uint32_t minMs, int32_t& handled, int32_t& remaining)
{
    events.Poll(maxMs, minMs, handled, remaining);
}

void Zan_Session::DispatchEvents(std::vector<SessionEvent>& list)
{
    // The events stay in the list after dispatch; ReleaseEvents frees them with the frames no
    // handler took.
    for (SessionEvent& event : list)
        DispatchEvent(&event);
}

// Frames a handler kept were moved out of their events; the rest go with the events.
void Zan_Session::ReleaseEvents(std::vector<SessionEvent>& list)
{
    list.clear();
}

// ---- Records ----

Channel* Zan_Session::FindChannel(int32_t key) const
{
    // The caller holds the channel lock. A closing record counts as absent, so its key can be
    // opened again while the old record still waits to be destroyed.
    for (const Channel& record : channels)
        if (record.key == key && !record.closing)
            return const_cast<Channel*>(&record);
    return nullptr;
}

Channel* Zan_Session::FindConnection(int32_t key, const SocketAddress& address) const
{
    // Key and peer endpoint must both match, because the key alone need not single out one
    // connection.
    for (const Channel& record : connections)
        if (record.key == key && !record.closing && record.peerAddress.SameEndpoint(address))
            return const_cast<Channel*>(&record);
    return nullptr;
}

bool Zan_Session::MakeRecordLocks(Channel& record)
{
    PAL::ThreadManager& threads = events.GetThreadManager();
    record.sendLock = threads.CreateMutex(PAL::MutexTypeNormal);
    record.receiveLock = threads.CreateMutex(PAL::MutexTypeNormal);
    // One mutex may exist when the other failed; DestroyRecord checks each for null, so a
    // half-made pair is released properly.
    return record.sendLock != nullptr && record.receiveLock != nullptr;
}

// Frees what the record holds, takes it out of its list and reports the close. The pointer is dead
// afterwards, so callers must not touch the record again.
void Zan_Session::DestroyRecord(Channel* record)
{
    if (record->socket != Socket::None && Socket::Close(record->socket))
        record->socket = Socket::None;
    acceptResumeMs = 0;  // a descriptor is free: listeners resting for lack of one try again
    record->type = -1;
    PAL::ThreadManager& threads = events.GetThreadManager();
    if (record->sendLock != nullptr)
        threads.DestroyMutex(record->sendLock);
    if (record->receiveLock != nullptr)
        threads.DestroyMutex(record->receiveLock);
    // The exchange takes this record's share exactly once out of the session total: with 300 bytes
    // queued here and 1000 in all, 700 remain.
    connectionQueueBytes.fetch_sub(record->sendQueueBytes.exchange(0));
    // A frame still on its way out is reported as a failed send, and this is posted ahead of the
    // closing event.
    if (record->outgoing.frame) {
        Post(MakeEvent(SessionEvent::SendResult, record->outgoing.key, record->outgoing.destination, nullptr, true));
        record->outgoing.frame.Reset();
    }
    const bool isConnection = record->isConnection;
    // A channel whose opening failed was never announced as open, so no close is reported for it
    // either.
    const bool announced = !record->neverOpened;
    // Built before the erase below, because the key, address and reason are read from the record;
    // posted after it, when the record is gone.
    SessionEvent closed = MakeEvent(isConnection ? SessionEvent::ConnectionClosed : SessionEvent::ChannelClosed,
                                    record->key, record->peerAddress, nullptr, false);
    closed.fromConnection = isConnection;
    closed.reason = record->closeReason;
    std::list<Channel>& list = isConnection ? connections : channels;
    // Compared by address rather than by key, since a closing record and its successor may carry
    // the same key.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == record) {
            list.erase(it);
            break;
        }
    if (announced)
        Post(std::move(closed));
}

std::shared_ptr<std::atomic<bool>> Zan_Session::RequestCloseLocked(Channel* record, bool wantDone, int32_t reason)
{
    // The caller holds the write lock. Only the first request for a record is queued and sets its
    // reason; a repeated one returns null, which means there is nothing to wait for.
    if (record->closing)
        return nullptr;
    record->closing = true;
    record->closeReason = reason;
    CloseRequest request;
    request.record = record;
    // The request and the waiter share the flag, so it outlives a waiter that gives up before the
    // close is done.
    if (wantDone)
        request.done = std::make_shared<std::atomic<bool>>(false);
    closeRequests.push_back(request);
    return request.done;
}

void Zan_Session::RequestClose(Channel* record, int32_t reason)
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Write);
    if (lock.IsLocked())
        RequestCloseLocked(record, false, reason);
}

bool Zan_Session::WaitForClose(const std::shared_ptr<std::atomic<bool>>& done) const
{
    const double start = Core::HighResolutionTime();
    // Call this without the channel lock: CloseAllRecords needs it for writing before it sets the
    // flag. The wait ends on the flag, on the worker's end or at the time limit, and the last load
    // tells whether the close was done.
    while (!done->load() && workerAlive.load() && Core::HighResolutionTime() - start < CloseWaitLimitMs)
        PAL::SleepMilliseconds(1);
    return done->load();
}

// ---- Channels ----

bool Zan_Session::OpenChannel(int32_t key, int32_t type, const SocketAddress& local, int32_t flags, int32_t options)
{
    if (!running)
        return false;
    bool opened = false;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        if (!lock.IsLocked() || FindChannel(key) != nullptr)
            return false;
        // Records live in a std::list, so pointers to them stay valid while others are added or
        // erased.
        Channel& record = channels.emplace_back();
        record.key = key;
        record.socket = Socket::Open(type, Socket::Endpoint{local.ipv4, local.port});
        opened = record.socket != Socket::None && MakeRecordLocks(record);
        // Option bits are applied one by one from the lowest up, and the first refusal, except
        // that of Debug, ends the loop and fails the opening.
        if (opened) {
            record.type = type;
            record.localAddress = local;
            record.flags = flags;
            record.options = options;
            // SO_DEBUG needs privileges on Linux; a refusal of it alone does not fail the channel.
            for (int32_t bit = 1; bit <= ChannelOption::Last && opened; bit <<= 1)
                if ((options & bit) != 0)
                    opened = Socket::ApplyOption(record.socket, type, bit) || bit == ChannelOption::Debug;
        }
        // A failed record is not erased here: it is marked closing, which frees its key at once,
        // and its socket and locks go when the queued request is carried out.
        if (!opened) {
            record.neverOpened = true;
            RequestCloseLocked(&record, false);
        }
    }
    if (!opened)
        return false;
    // Dispatched after the lock's scope has ended, so the handler can call methods that take the
    // channel lock.
    SessionEvent event = MakeEvent(SessionEvent::ChannelOpened, key, SocketAddress(), nullptr, false);
    DispatchEvent(&event);
    return true;
}

bool Zan_Session::CloseChannel(int32_t key, bool wait)
{
    std::shared_ptr<std::atomic<bool>> done;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        Channel* record = lock.IsLocked() ? FindChannel(key) : nullptr;
        if (record == nullptr)
            return false;
        done = RequestCloseLocked(record, wait);
    }
    // True is returned even when this wait times out: it says that the close was requested, not
    // that it was completed.
    if (wait && done)
        WaitForClose(done);
    return true;
}

bool Zan_Session::CloseConnection(int32_t key, const SocketAddress& peer, bool wait)
{
    std::shared_ptr<std::atomic<bool>> done;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        Channel* record = lock.IsLocked() ? FindConnection(key, peer) : nullptr;
        if (record == nullptr)
            return false;
        // The record may be destroyed as soon as the lock is released, so from here on only the
        // shared flag is used.
        done = RequestCloseLocked(record, wait);
    }
    if (wait && done)
        WaitForClose(done);
    return true;
}

bool Zan_Session::Connect(int32_t key, const SocketAddress& address)
{
    Channel* record = nullptr;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Read);
        record = lock.IsLocked() ? FindChannel(key) : nullptr;
        if (record == nullptr)
            return false;
        // Counted while the read lock is held, so no writer can come between the lookup and the
        // count.
        record->AddUse();
    }
    bool result = false;
    // For a non-blocking channel, true means only that the request was queued; at most one request
    // per key waits at a time.
    if ((record->options & ChannelOption::NonBlocking) != 0) {
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        const bool queued = std::any_of(connectRequests.begin(), connectRequests.end(),
                                        [key](const ConnectRequest& request) { return request.key == key; });
        // A stream connected, or connecting, connects no more: the socket would refuse it later, as a failure.
        if (lock.IsLocked() && !queued && !record->connectPending && !record->connected.load()) {
            connectRequests.push_back(ConnectRequest{key, address});
            result = true;
        }
    } else if (record->socket != Socket::None &&
               Socket::ConnectBlocking(record->socket, Socket::Endpoint{address.ipv4, address.port},
                                       static_cast<int32_t>(ConnectWaitLimitMs))) {
        // The blocking connect ran without the channel lock, so other calls could go on meanwhile.
        // The write lock is taken only now, because GetPeerAddress reads the address under the
        // read lock.
        ChannelLockScope lock(channelLock, ChannelLockScope::Write);
        record->peerAddress = address;
        record->connected = true;
        result = true;
    }
    record->ReleaseUse();
    return result;
}

bool Zan_Session::Listen(int32_t key, int32_t backlog)
{
    Channel* record = nullptr;
    {
        ChannelLockScope lock(channelLock, ChannelLockScope::Read);
        record = lock.IsLocked() ? FindChannel(key) : nullptr;
        if (record == nullptr)
            return false;
        record->AddUse();
    }
    // The record's use count, not the channel lock, covers the socket call here.
    const bool result = record->socket != Socket::None && Socket::Listen(record->socket, backlog);
    if (result)
        record->listening = true;
    record->ReleaseUse();
    return result;
}

bool Zan_Session::StartListening(const SocketAddress& address, int32_t backlog)
{
    if (listening)
        return false;
    if (!OpenChannel(KeyListener, Socket::TypeStream, address, ChannelFlag::Watched,
                     ChannelOption::NonBlocking | ChannelOption::NoDelay))
        return false;
    if (!Listen(KeyListener, backlog)) {
        // Gives the listener key back without waiting, so a later StartListening can try again.
        CloseChannel(KeyListener, false);
        return false;
    }
    listening = true;
    return true;
}

bool Zan_Session::StopListening(bool wait)
{
    // When no listener channel is found, the listening flag stays as it was.
    if (!CloseChannel(KeyListener, wait))
        return false;
    listening = false;
    return true;
}

bool Zan_Session::OpenDiscoveryListener(int32_t port, const SocketAddress& local)
{
    SocketAddress address = local;
    SocketAddress::Fill(nullptr, port, address);
    // Put back after Fill, so the local address given by the caller stands whatever Fill wrote for
    // the null host.
    address.ipv4 = local.ipv4;
    return OpenChannel(KeyDiscovery, Socket::TypeDatagram, address, ChannelFlag::Watched, DiscoveryOptions);
}

bool Zan_Session::CloseDiscoveryListener(bool wait)
{
    return CloseChannel(KeyDiscovery, wait);
}

bool Zan_Session::GetLocalAddress(int32_t key, SocketAddress& out)
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Read);
    Channel* record = lock.IsLocked() ? FindChannel(key) : nullptr;
    if (record == nullptr)
        return false;
    Socket::Endpoint endpoint;
    SocketAddress address = record->localAddress;
    // The socket's own endpoint wins over the address asked for: a channel opened on port 0
    // reports the port the system chose. If the socket can't tell, the recorded address is
    // returned.
    if (Socket::LocalEndpoint(record->socket, endpoint)) {
        address.ipv4 = endpoint.ipv4;
        address.port = endpoint.port;
        address.UpdateText();
    }
    out = address;
    return true;
}

bool Zan_Session::GetPeerAddress(int32_t key, SocketAddress& out)
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Read);
    Channel* record = lock.IsLocked() ? FindChannel(key) : nullptr;
    if (record == nullptr)
        return false;
    out = record->peerAddress;
    return true;
}

bool Zan_Session::SetChannelFlags(int32_t key, int32_t flags)
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Read);
    Channel* record = lock.IsLocked() ? FindChannel(key) : nullptr;
    if (record == nullptr)
        return false;
    record->flags = flags;
    return true;
}

bool Zan_Session::AdmitConnection(int32_t key, const SocketAddress& peer)
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Write);
    Channel* record = lock.IsLocked() ? FindConnection(key, peer) : nullptr;
    if (record == nullptr)
        return false;
    record->admitBy = 0.0;
    return true;
}

size_t Zan_Session::GetQueuedSendBytes(int32_t key, const SocketAddress& peer) const
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Read);
    const Channel* record = lock.IsLocked() ? FindConnection(key, peer) : nullptr;
    // Zero stands both for an empty queue and for a connection that is unknown or closing.
    return record != nullptr ? record->sendQueueBytes.load() : 0;
}

size_t Zan_Session::GetConnectionCount() const
{
    ChannelLockScope lock(channelLock, ChannelLockScope::Read);
    size_t count = 0;
    for (const Channel& record : connections)
        count += record.closing ? 0 : 1;
    return count;
}

}  // namespace Network
