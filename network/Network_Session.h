#pragma once

#include "network/Network_EventQueue.h"
#include "network/Network_Frame.h"
#include "network/Network_SessionEvent.h"
#include "network/Network_Socket.h"
#include "network/Network_SocketAddress.h"

#include "core/Core_Object.h"
#include "core/Core_String.h"

#include "platform/PAL_Clock.h"
#include "platform/PAL_ThreadManager.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Network {

struct Channel;
class Zan_Broadcast_Data;

// How a session starts (Zan_Network_Manager::CreateSession, Zan_Session::Start):
//   SessionDef def;
//   def.name = ...;
//   def.handler = &Owner::Handle;
//   Zan_Session* session = manager.CreateSession(def);
struct SessionDef {
    Core::String name;
    Core::String password;
    bool hasPassword = false;
    EventHandler handler = nullptr;  // may be null: frames are then released unseen
    int32_t threadPriority = 0;      // of the worker and the event threads
    bool threadedEvents = false;     // events handed out by the queue's own threads, not by PollEvents
    uint32_t maxEventThreads = 0;    // threaded: 0 is one dispatching thread, more lets up to that many run
    uint32_t eventIdleSleepMs = 0;   // an idle event thread's sleep
    uint32_t selectTimeoutMs = 1;    // the worker's longest wait for socket activity
    uint32_t admitDeadlineMs = 0;    // an accepted connection not admitted (AdmitConnection) this long after its
                                     // accept is closed (event 7, reason AdmitDeadlinePassed), unless a frame it sent
                                     // before then waits for the owner; 0: never
    void* context = nullptr;         // handed back with every event
    // The milliseconds the admit deadline is kept by; null: the monotonic clock.
    Core::TimeSource admitClock = nullptr;
};

// One network endpoint: socket channels found by key, accepted connections of its listening channels, one
// worker thread that watches the sockets (poll) and carries out queued connects, sends and closes, and the
// event queue through which everything it learns reaches the owner.
//
// Threads: the owner calls every operation; the worker runs WorkerThread; the broadcast thread sends discovery
// frames. Lock order: channelLock first, then the event queue's mutex; a record's send and receive locks are
// taken only without channelLock, except that a send making room in the connections' queues tries (never waits
// for) other records' send locks under it. Records are removed only by the worker (and by Stop once the worker has
// ended), so the worker may use the records it collected after releasing channelLock.
//
// Bounds: at most MaxConnections accepted connections (more are refused with a failed event 1), each closed when
// not admitted within the session's admit deadline; no accepting while the event queue holds its bound of events
// without a frame (EventQueue::MaxQueuedNotices), at most MaxQueuedSendBytes of queued sends, at most
// MaxConnectionQueueBytes and MaxConnectionQueueFrames in an accepted connection's send queue and
// MaxTotalConnectionQueueBytes in all of them together, every frame within MaxFrameBytes, and waits on the owner's
// thread end after a time-out.
//
// The admit deadline is met by a frame's arrival: the worker closes a connection past its deadline only once the
// events of the frames it read from it before then have been handed out, so an owner's loop that runs late still
// admits a peer whose request came in time (while handling that frame), and one that does not admit it sees it close.
//
// Direct sends on an accepted connection never wait for its peer: what the socket does not take at once waits in
// the connection's send queue, which the worker writes as the peer reads, so the bytes and their order on the
// connection are those of the sends. A peer that lets its queue pass its bound can't keep up: its connection is
// closed (event 7, reason SendQueueFull) and the send that overflowed fails. When a send would take all queues
// together past their bound, the connections whose queues hold the most are closed the same way, their queues freed
// at once, until it fits: the peers that stopped reading, not one that reads and was sent a large frame just then.
// The send fails only when its own connection holds the most. Peers that read keep being served: their sockets take
// small frames at once.
//
// Out of descriptors: a listener whose accept finds none free (the process's open-file limit, or the system's)
// rests AcceptRetryMs, or until a socket of the session closes, while every other socket is served; the owner
// hears of it once, by a failed event 1 without a peer address, until the listeners have emptied their backlogs.
class Zan_Session : public Core::Object {
public:
    static constexpr size_t MaxConnections = 64;
    static constexpr size_t MaxQueuedSendBytes = 8u << 20;
    // A connection's send queue, beyond what its socket holds: four of the largest frames, and enough small ones
    // for seconds of a game's reliable messages. Smaller bounds drop a peer that merely pauses; larger ones let a
    // peer that reads nothing hold more memory.
    static constexpr size_t MaxConnectionQueueBytes = 4u * MaxFrameBytes;
    static constexpr size_t MaxConnectionQueueFrames = 4096;
    // All connections' send queues together: one of the largest frames for every connection, so a relay of one to
    // every peer fits; larger lets many stalled peers together hold memory the host needs. Passing it closes the
    // connections that hold the most.
    static constexpr size_t MaxTotalConnectionQueueBytes = MaxConnections * MaxFrameBytes;
    static constexpr uint32_t DefaultReceiveTimeoutMs = 5000;  // the blocking receive of a join reply
    static constexpr uint32_t CloseWaitLimitMs = 5000;         // CloseChannel with wait gives up after this
    static constexpr uint32_t SendWaitLimitMs = 2000;          // a direct send on a channel waits this long for room
    static constexpr uint32_t ConnectWaitLimitMs = 5000;       // a blocking connect gives up after this
    // A listener out of descriptors is tried again after this; shorter wakes the worker more often while the
    // process stays at its limit, longer leaves connections queued longer once descriptors are free elsewhere.
    static constexpr uint32_t AcceptRetryMs = 250;

    Zan_Session();
    ~Zan_Session() override;

    // Looks up the local host, starts the event queue, makes the lock and starts the worker; hands event 0 to
    // the handler on this thread. context comes back in every event. Called once.
    bool Start(const SessionDef& def);
    // Ends the broadcast and the worker (waiting for both), closes every channel (events 6) and connection
    // (events 7), hands out what is still queued, then event 8. False when not running.
    bool Stop();
    // The host name, and as host address the first IPv4 address of an interface that is up (127.0.0.1 when
    // there is none). Asks no resolver, so it never fails and sends nothing.
    bool LookUpLocalHost();

    // ---- Channels ----
    // Opens and binds a socket under a key not open yet and applies the option bits; hands event 5 on this
    // thread. False (after which the record is closed by request, event 6) when a step fails.
    bool OpenChannel(int32_t key, int32_t type, const SocketAddress& local, int32_t flags, int32_t options);
    // Asks the worker to close the channel (event 6 follows). With wait, returns once it was closed, the worker
    // has ended, or CloseWaitLimitMs passed. False when the key is not open.
    bool CloseChannel(int32_t key, bool wait);
    bool CloseConnection(int32_t key, const SocketAddress& peer, bool wait);
    // Blocking channel: connects now, waiting at most ConnectWaitLimitMs. Non-blocking: queues the connect;
    // event 2 tells the outcome.
    bool Connect(int32_t key, const SocketAddress& address);
    bool Listen(int32_t key, int32_t backlog);
    // The session's listener (KeyListener), non-blocking; its accepted connections send without delay (no
    // Nagle), so a small reply never waits for the peer's delayed acknowledgement.
    bool StartListening(const SocketAddress& address, int32_t backlog);
    bool StopListening(bool wait);
    // Key 1 on the given local address (the any-address by default) with the port.
    bool OpenDiscoveryListener(int32_t port, const SocketAddress& local = SocketAddress());
    bool CloseDiscoveryListener(bool wait);
    // The channel's bound address as the socket reports it (the real port of a port-0 bind).
    bool GetLocalAddress(int32_t key, SocketAddress& out);
    bool GetPeerAddress(int32_t key, SocketAddress& out);
    bool SetChannelFlags(int32_t key, int32_t flags);
    // The accepted connection stays past the admit deadline; false when there is no such connection.
    bool AdmitConnection(int32_t key, const SocketAddress& peer);
    [[nodiscard]] size_t GetConnectionCount() const;
    // Bytes in the accepted connection's send queue, the written part of its oldest frame included; 0 without one.
    [[nodiscard]] size_t GetQueuedSendBytes(int32_t key, const SocketAddress& peer) const;
    // Bytes in all accepted connections' send queues together.
    [[nodiscard]] size_t GetTotalQueuedSendBytes() const { return connectionQueueBytes.load(); }

    // ---- Frames ----
    // Sends one frame (id, payload). Queued channels hand it to the worker (event 4 follows); an accepted
    // connection sends what its socket takes now and queues the rest (see above); other channels send the whole
    // frame now, waiting for a full socket up to SendWaitLimitMs. A stream on which a frame could be sent only in
    // part is closed, so the peer never sees a partial frame followed by another.
    bool Send(int32_t key, int32_t messageId, const void* payload, int32_t payloadLength,
              const SocketAddress& destination, int32_t* bytesSent);
    // Waits up to timeoutMs for frames on a connected stream or a datagram channel that the worker does not
    // watch and appends them as events 3. A non-blocking channel does not wait. True when frames came. A
    // listener gives false: its connections are accepted by the worker with its watched flag, so they are the
    // worker's to read.
    bool Receive(int32_t key, std::vector<SessionEvent>& events, uint32_t timeoutMs = DefaultReceiveTimeoutMs);
    static void DispatchEvents(std::vector<SessionEvent>& events);
    static void ReleaseEvents(std::vector<SessionEvent>& events);
    void PollEvents(uint32_t maxMs, uint32_t minMs, int32_t& handled, int32_t& remaining);

    // ---- Discovery broadcast ----
    // Opens key 0 and sends the frame to the broadcast destination every periodMs from a thread of its own.
    bool StartBroadcast(int32_t port, int32_t addressKind, uint32_t periodMs, int32_t messageId, const void* payload,
                        int32_t payloadLength, int32_t threadPriority);
    bool SetBroadcastPayload(const void* payload, int32_t payloadLength);
    // Replaces the destination derived from the host address (any-address: back to the derived one); takes
    // effect at the next StartBroadcast.
    void SetBroadcastAddress(const SocketAddress& address) { broadcastAddress = address; }
    // Frames the running broadcast has sent (0 without one).
    [[nodiscard]] uint32_t GetBroadcastSentCount() const;
    // The broadcast destination for a host address (host byte order): kind 1 a.b.c.255, 2 a.b.255.255,
    // 3 a.255.255.255, otherwise 255.255.255.255.
    static uint32_t BroadcastDestination(uint32_t hostAddress, int32_t addressKind);

    const Core::String& GetName() const { return name; }
    bool HasPassword() const { return hasPassword; }
    const Core::String& GetPassword() const { return password; }
    const Core::String& GetHostName() const { return hostName; }
    const Core::String& GetHostAddressText() const { return hostAddressText; }
    const SocketAddress& GetHostAddress() const { return hostAddress; }
    [[nodiscard]] bool IsRunning() const { return running; }
    [[nodiscard]] bool IsListening() const { return listening; }
    [[nodiscard]] size_t GetQueuedEventCount() const { return events.GetQueuedCount(); }
    // How often the worker's poll returned with a socket ready. Tests tell by it a worker that waits from one that
    // keeps waking on a socket it can't serve.
    [[nodiscard]] uint64_t GetReadyWakeCount() const { return readyWakeCount.load(); }

    const char* GetTypeName() const override { return "Network::Zan_Session"; }

private:
    struct CloseRequest {
        Channel* record = nullptr;
        std::shared_ptr<std::atomic<bool>> done;  // shared with a waiting closer, which may give up first
    };
    struct ConnectRequest {
        int32_t key = -1;
        SocketAddress address;
    };
    struct SendRequest {
        int32_t key = -1;
        SocketAddress destination;
        FrameBlock frame;
        int32_t frameLength = 0;
    };
    enum class WatchRole { Read, Write, Connect };
    struct Watched {
        Channel* record = nullptr;
        WatchRole role = WatchRole::Read;
    };

    // Lookups; the caller holds channelLock.
    Channel* FindChannel(int32_t key) const;
    Channel* FindConnection(int32_t key, const SocketAddress& address) const;
    // Under channelLock for writing: marks the record closing and queues its close; reason goes to its close event.
    std::shared_ptr<std::atomic<bool>> RequestCloseLocked(Channel* record, bool wantDone, int32_t reason = 0);
    void RequestClose(Channel* record, int32_t reason = 0);
    bool WaitForClose(const std::shared_ptr<std::atomic<bool>>& done) const;
    bool MakeRecordLocks(Channel& record);
    void DestroyRecord(Channel* record);  // closes the socket, destroys the locks, removes and frees the record
    void Post(SessionEvent event);
    SessionEvent MakeEvent(int32_t kind, int32_t key, const SocketAddress& address, FrameBlock frame, bool failed);

    // Sending.
    bool SendDirect(Channel& record, int32_t messageId, const void* payload, int32_t payloadLength,
                    const SocketAddress& destination);
    bool SendFrameWhole(Channel& record, const uint8_t* frame, int32_t frameLength);
    bool SendOrQueue(Channel& record, const uint8_t* frame, int32_t frameLength);
    [[nodiscard]] bool ReserveConnectionQueueBytes(size_t bytes);
    [[nodiscard]] bool MakeRoomInConnectionQueues(Channel& sender, size_t bytes);
    void DropSendQueue(Channel& record);

    // Receiving on the owner's thread.
    bool ReceiveStream(Channel& record, std::vector<SessionEvent>& out, uint32_t timeoutMs, bool wait);
    bool ReceiveDatagrams(Channel& record, std::vector<SessionEvent>& out, uint32_t timeoutMs, bool wait);

    // The worker.
    static void WorkerThread(PAL::ThreadInfo* thread);
    void WorkerPass();
    [[nodiscard]] double AdmitNow() const;  // the admit deadline's clock, milliseconds
    void CloseUnadmitted();
    void CarryOutCloses();
    void CarryOutConnects();
    void CarryOutSends();
    void CollectReaders();
    void Watch(Channel* record, WatchRole role, int16_t wanted);
    void HandleReady();
    void AcceptOn(Channel& listener);
    void RestAccepting(int32_t key);
    [[nodiscard]] uint32_t WaitThisPass(uint32_t waitMs) const;
    void ReadStream(Channel& record);
    void ReadDatagrams(Channel& record);
    void FinishConnect(Channel& record);
    void ContinueSend(Channel& record);
    bool WriteSendQueue(Channel& record);
    void FinishOutgoing(Channel& record, bool failed);

    void StopBroadcast();
    void CloseAllRecords();

    EventQueue events;
    std::atomic<bool> running{false};
    std::atomic<bool> workerAlive{false};
    bool hasPassword = false;
    bool listening = false;
    int32_t threadPriority = 0;
    Core::String hostName;
    Core::String hostAddressText;
    SocketAddress hostAddress;
    Core::String name;
    Core::String password;
    std::list<Channel> channels;
    std::list<Channel> connections;
    std::vector<CloseRequest> closeRequests;
    std::vector<ConnectRequest> connectRequests;
    std::vector<SendRequest> sendRequests;
    size_t queuedSendBytes = 0;
    std::atomic<size_t> connectionQueueBytes{0};  // the sum of the connections' sendQueueBytes
    PAL::ThreadInfo* workerThread = nullptr;
    PAL::ThreadInfo* broadcastThread = nullptr;
    Zan_Broadcast_Data* broadcast = nullptr;
    Channel* broadcastChannel = nullptr;
    SocketAddress broadcastAddress;
    PAL::ReadWriteLockHandle channelLock = nullptr;
    uint32_t selectTimeoutMs = 0;
    uint32_t admitDeadlineMs = 0;
    Core::TimeSource admitClock = nullptr;
    EventHandler handler = nullptr;
    void* context = nullptr;

    // The worker's alone (and Stop's once it has ended).
    double acceptResumeMs = 0;  // HighResolutionTime at which resting listeners are watched again; 0: not resting
    bool acceptShortageReported = false;
    std::atomic<uint64_t> readyWakeCount{0};

    // Worker scratch, reused every pass.
    std::vector<Socket::Watch> watches;
    std::vector<Watched> watched;
    std::vector<FrameBlock> cutFrames;
    std::vector<SessionEvent> cutEvents;
    std::vector<uint8_t> readScratch;
};

}  // namespace Network
