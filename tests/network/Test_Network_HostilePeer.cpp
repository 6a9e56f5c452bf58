// A hostile peer against a host session: short frames, huge lengths, garbage, half frames, empty and malformed
// datagrams, floods and disconnects mid-frame. Only the offending connection may close; the host keeps serving a
// well-behaved client, and nothing grows without bound. The hostile client speaks raw sockets on 127.0.0.1.

#include "tests/network/NetworkTestSupport.h"

#include "network/Network_Channel.h"
#include "network/Network_Engine.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "network/Network_Socket.h"

#include "platform/PAL_Clock.h"
#include "tests/support/OpenFileLimit.h"
#include "tests/support/PlainSessionDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Network::SessionEvent;
using NetworkTest::Loopback;
using NetworkTest::PumpUntil;
using NetworkTest::Recorder;
namespace Socket = Network::Socket;

constexpr int32_t KeyListener = 2;
constexpr int32_t KeyDatagram = 4;
constexpr int32_t KeyClient = 3;

std::vector<uint8_t> Header(int32_t id, int32_t length)
{
    std::vector<uint8_t> bytes(8);
    Network::WriteInt32(bytes.data(), id);
    Network::WriteInt32(bytes.data() + 4, length);
    return bytes;
}

std::vector<uint8_t> Frame(int32_t id, size_t payload)
{
    std::vector<uint8_t> bytes = Header(id, static_cast<int32_t>(payload + 8));
    bytes.resize(payload + 8, 0x5A);
    return bytes;
}

Socket::Endpoint ToEndpoint(const Network::SocketAddress& address)
{
    return Socket::Endpoint{address.ipv4, address.port};
}

// Where a raw socket is bound: its address as the host sees it.
Network::SocketAddress LocalAddress(Socket::Handle socket)
{
    Socket::Endpoint endpoint;
    EXPECT_TRUE(Socket::LocalEndpoint(socket, endpoint));
    Network::SocketAddress address;
    address.ipv4 = endpoint.ipv4;
    address.port = endpoint.port;
    return address;
}

// Sends all bytes on a raw socket, waiting for room; false when the socket failed.
bool SendAll(Socket::Handle socket, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        size_t sent = 0;
        const Socket::Transfer result = Socket::Send(socket, bytes.data() + done, bytes.size() - done, sent);
        if (result == Socket::Transfer::Done)
            done += sent;
        else if (result != Socket::Transfer::WouldBlock || !Socket::WaitOne(socket, Socket::WatchWrite, 5000))
            return false;
    }
    return true;
}

class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = manager.CreateSession(TestSupport::PlainSessionDef("host", &Recorder::Handle, &hostEvents));
        client = manager.CreateSession(TestSupport::PlainSessionDef("client", &Recorder::Handle, &clientEvents));
        ASSERT_TRUE(host != nullptr && client != nullptr);
        ASSERT_TRUE(host->StartListening(Loopback(), 128));
        ASSERT_TRUE(host->OpenChannel(KeyDatagram, 2, Loopback(), Network::ChannelFlag::Watched, 64));
        ASSERT_TRUE(host->GetLocalAddress(KeyListener, listener));
        ASSERT_TRUE(host->GetLocalAddress(KeyDatagram, datagrams));
        ASSERT_TRUE(client->OpenChannel(KeyClient, 1, Loopback(), 0, 0));
        ASSERT_TRUE(client->Connect(KeyClient, listener));
        ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted) == 1; }));
    }

    void TearDown() override
    {
        for (Socket::Handle socket : raw)
            Socket::Close(socket);
    }

    // A raw stream connected to the host, accepted by it.
    Socket::Handle Hostile()
    {
        const Socket::Handle socket = Socket::Open(Socket::TypeStream, ToEndpoint(Loopback()));
        EXPECT_NE(socket, Socket::None);
        raw.push_back(socket);
        const size_t accepted = hostEvents.Count(SessionEvent::ConnectionAccepted) + 1;
        EXPECT_TRUE(Socket::ConnectBlocking(socket, ToEndpoint(listener), 5000));
        EXPECT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted) >= accepted; }));
        return socket;
    }

    // The well-behaved client still gets a frame through.
    void ExpectHostServes()
    {
        const size_t before = FramesFromClient();
        ASSERT_TRUE(client->Send(KeyClient, 77, "alive", 5, listener, nullptr));
        EXPECT_TRUE(PumpUntil(*host, [&] { return FramesFromClient() == before + 1; }));
        EXPECT_EQ(host->GetConnectionCount() >= 1, true);
    }

    size_t FramesFromClient()
    {
        size_t count = 0;
        for (const NetworkTest::Recorded& frame : hostEvents.Frames(KeyListener))
            count += frame.messageId == 77 ? 1 : 0;
        return count;
    }

    Recorder hostEvents;
    Recorder clientEvents;
    Network::Zan_Network_Manager manager;
    Network::Zan_Session* host = nullptr;
    Network::Zan_Session* client = nullptr;
    Network::SocketAddress listener;
    Network::SocketAddress datagrams;
    std::vector<Socket::Handle> raw;
};

}  // namespace

TEST_F(HostilePeer, BadStreamsCloseOnlyTheirOwnConnection)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool disconnect;  // the peer goes away after sending
    };
    std::vector<uint8_t> garbage(200);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 97 + 13);
    std::vector<uint8_t> halfFrame = Header(1, 100);
    halfFrame.resize(40, 1);
    std::vector<uint8_t> goodThenShort = Frame(5, 3);
    const std::vector<uint8_t> shortHeader = Header(6, 3);
    goodThenShort.insert(goodThenShort.end(), shortHeader.begin(), shortHeader.end());
    const std::vector<Case> cases = {
        {"length under a header", Header(1, 3), false},
        {"length zero", Header(1, 0), false},
        {"negative length", Header(1, -8), false},
        {"length over the bound", Header(1, Network::MaxFrameBytes + 1), false},
        {"huge length", Header(1, INT32_MAX), false},
        {"garbage", garbage, false},
        {"good frame then a short one", goodThenShort, false},
        {"half a frame, then gone", halfFrame, true},
        {"half a header, then gone", {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Socket::Handle socket = Hostile();
        const size_t closed = hostEvents.Count(SessionEvent::ConnectionClosed);
        const size_t frames = hostEvents.Frames().size();
        ASSERT_TRUE(SendAll(socket, c.bytes));
        if (c.disconnect)
            Socket::Shutdown(socket);
        ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionClosed) == closed + 1; }));
        // Only whole, valid frames came through.
        for (size_t i = frames; i < hostEvents.Frames().size(); ++i)
            EXPECT_EQ(hostEvents.Frames()[i].messageId, 5);
        ExpectHostServes();
    }
    EXPECT_EQ(host->GetConnectionCount(), 1u);
}

TEST_F(HostilePeer, BadDatagramsAreDroppedAndTheChannelStaysOpen)
{
    const Socket::Handle socket = Socket::Open(Socket::TypeDatagram, ToEndpoint(Loopback()));
    ASSERT_NE(socket, Socket::None);
    raw.push_back(socket);
    std::vector<uint8_t> claimsMore = Header(1, 64);
    claimsMore.resize(20);
    const std::vector<std::vector<uint8_t>> bad = {
        {}, {1, 2, 3}, Header(1, 4), Header(1, -1), claimsMore, Header(1, INT32_MAX),
    };
    for (const std::vector<uint8_t>& datagram : bad) {
        size_t sent = 0;
        ASSERT_EQ(Socket::SendTo(socket, datagram.data(), datagram.size(), ToEndpoint(datagrams), sent),
                  Socket::Transfer::Done);
    }
    const std::vector<uint8_t> good = Frame(12, 4);
    size_t sent = 0;
    ASSERT_EQ(Socket::SendTo(socket, good.data(), good.size(), ToEndpoint(datagrams), sent), Socket::Transfer::Done);
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Frames(KeyDatagram).size() == 1; }));
    EXPECT_EQ(hostEvents.Frames(KeyDatagram)[0].messageId, 12);
    EXPECT_EQ(hostEvents.Count(SessionEvent::ChannelClosed), 0u);
    ExpectHostServes();
}

// A peer that floods while the owner polls nothing: the queue stays within its bound (the stream waits in its
// TCP window, datagrams beyond it are dropped), and everything queued is handed out once the owner polls again.
TEST_F(HostilePeer, FloodsStayWithinTheQueueBound)
{
    const Socket::Handle stream = Hostile();
    // Only the flood's frames are counted, each checked against the order they were sent in.
    hostEvents.keepFrames = false;
    size_t flooded = 0;
    bool inOrder = true;
    hostEvents.onEvent = [&](SessionEvent& event) {
        if (event.kind != SessionEvent::FrameReceived || event.key != KeyListener)
            return;
        inOrder = inOrder && event.messageId == static_cast<int32_t>(flooded % 8192);
        ++flooded;
    };
    std::vector<uint8_t> burst;
    for (int32_t i = 0; i < 8192; ++i) {
        const std::vector<uint8_t> frame = Frame(i, 0);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    // Send until the host stops reading: the socket stays full.
    size_t total = 0;
    for (int32_t round = 0; round < 400; ++round) {
        size_t done = 0;
        while (done < burst.size()) {
            size_t sent = 0;
            const Socket::Transfer result = Socket::Send(stream, burst.data() + done, burst.size() - done, sent);
            if (result != Socket::Transfer::Done) {
                if (result != Socket::Transfer::WouldBlock || !Socket::WaitOne(stream, Socket::WatchWrite, 200))
                    break;
                continue;
            }
            done += sent;
        }
        total += done;
        if (done < burst.size())
            break;
    }
    EXPECT_GT(total, Network::EventQueue::MaxQueuedFrames * 8u);  // more than the queue may hold
    EXPECT_LE(host->GetQueuedEventCount(), Network::EventQueue::MaxQueuedFrames + 16);

    const Socket::Handle udp = Socket::Open(Socket::TypeDatagram, ToEndpoint(Loopback()));
    raw.push_back(udp);
    const std::vector<uint8_t> datagram = Frame(3, 100);
    for (int32_t i = 0; i < 2000; ++i) {
        size_t sent = 0;
        Socket::SendTo(udp, datagram.data(), datagram.size(), ToEndpoint(datagrams), sent);
    }
    EXPECT_LE(host->GetQueuedEventCount(), Network::EventQueue::MaxQueuedFrames + 16);

    // The owner polls again: the stream's frames arrive whole and in order, and the host still serves.
    Socket::Shutdown(stream);
    const size_t closed = hostEvents.Count(SessionEvent::ConnectionClosed);
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionClosed) == closed + 1; }));
    EXPECT_EQ(flooded * 8, total - total % 8);
    EXPECT_TRUE(inOrder);
    hostEvents.onEvent = nullptr;
    hostEvents.keepFrames = true;
    ExpectHostServes();
}

// A peer opening connection after connection: beyond the session's limit each is refused (a failed event 1) and
// closed at once; the connections already there keep working.
TEST_F(HostilePeer, ConnectionsBeyondTheLimitAreRefused)
{
    const size_t extra = Network::Zan_Session::MaxConnections + 6;
    for (size_t i = 0; i < extra; ++i) {
        const Socket::Handle socket = Socket::Open(Socket::TypeStream, ToEndpoint(Loopback()));
        ASSERT_NE(socket, Socket::None);
        raw.push_back(socket);
        ASSERT_TRUE(Socket::ConnectBlocking(socket, ToEndpoint(listener), 5000));
    }
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted) == 1 + extra; }));
    EXPECT_EQ(hostEvents.Count(SessionEvent::ConnectionAccepted, 0), Network::Zan_Session::MaxConnections);
    EXPECT_EQ(hostEvents.Count(SessionEvent::ConnectionAccepted, 1), extra + 1 - Network::Zan_Session::MaxConnections);
    EXPECT_EQ(host->GetConnectionCount(), Network::Zan_Session::MaxConnections);
    ExpectHostServes();
}

// A peer connecting again and again while the owner polls nothing: once the queue holds its bound of events without
// a frame, the host accepts no more and the connections wait in the listener's backlog; when the owner polls, every
// one of them is answered and the host still serves.
TEST_F(HostilePeer, ConnectionStormsWaitOnceTheQueueHoldsItsNotices)
{
    const size_t bound = Network::EventQueue::MaxQueuedNotices;
    // The closes of the connections accepted before the bound, and the fixture's own events.
    const size_t slack = Network::Zan_Session::MaxConnections + 16;
    // Every connection made holds a descriptor here until the end, more than a user's usual soft limit.
    TestSupport::OpenFileLimit limit;
    const size_t descriptors = 4 * bound + Network::Zan_Session::MaxConnections + 256;
    if (!limit.AtLeast(descriptors))
        GTEST_SKIP() << "needs " << descriptors << " open descriptors; the hard limit is " << limit.Hard();
    size_t made = 0;
    size_t stalls = 0;
    for (size_t attempt = 0; attempt < 4 * bound; ++attempt) {
        const Socket::Handle socket = Socket::Open(Socket::TypeStream, ToEndpoint(Loopback()));
        ASSERT_NE(socket, Socket::None);
        if (!Socket::ConnectBlocking(socket, ToEndpoint(listener), 100)) {
            // A full backlog: the host has stopped accepting, or is behind; only the first ends the storm.
            Socket::Close(socket);
            if (host->GetQueuedEventCount() >= bound)
                break;
            ASSERT_LT(++stalls, 100u) << "the host stopped accepting below its bound";
            continue;
        }
        stalls = 0;
        raw.push_back(socket);
        ++made;
        ASSERT_LE(host->GetQueuedEventCount(), bound + slack) << made;
    }
    ASSERT_GE(host->GetQueuedEventCount(), bound);
    EXPECT_LE(host->GetQueuedEventCount(), bound + slack);

    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted) == 1 + made; }));
    EXPECT_EQ(host->GetConnectionCount(), Network::Zan_Session::MaxConnections);
    ExpectHostServes();
}

// A peer that stops reading never holds up the host's sends: what its socket can't take waits in the connection's
// queue, and reaches the peer whole and in order once it reads again. A peer that never reads is closed once its queue
// would pass either bound, the frame that overflowed refused and the close event naming why.
TEST_F(HostilePeer, SendsToAPeerThatStopsReadingWaitInItsQueueUpToABound)
{
    const Socket::Handle slow = Hostile();
    const Network::SocketAddress slowAddress = LocalAddress(slow);
    std::vector<uint8_t> payload(64 * 1024);
    int32_t sent = 0;
    const auto sendNext = [&] {
        std::fill(payload.begin(), payload.end(), static_cast<uint8_t>(sent * 7 + 1));
        return host->Send(KeyListener, sent++, payload.data(), static_cast<int32_t>(payload.size()), slowAddress,
                          nullptr);
    };
    while (host->GetQueuedSendBytes(KeyListener, slowAddress) == 0) {
        ASSERT_LT(sent, 2000) << "the socket never filled";
        ASSERT_TRUE(sendNext());
    }
    for (int32_t more = 0; more < 16; ++more)
        ASSERT_TRUE(sendNext());
    EXPECT_LE(host->GetQueuedSendBytes(KeyListener, slowAddress), Network::Zan_Session::MaxConnectionQueueBytes);
    Network::FrameAssembler assembler;
    std::vector<Network::FrameBlock> frames;
    std::vector<uint8_t> chunk(64 * 1024);
    while (frames.size() < static_cast<size_t>(sent)) {
        ASSERT_TRUE(Socket::WaitOne(slow, Socket::WatchRead, 5000));
        size_t received = 0;
        ASSERT_EQ(Socket::Receive(slow, chunk.data(), chunk.size(), received), Socket::Transfer::Done);
        ASSERT_EQ(assembler.Feed(chunk.data(), received, frames), Network::FrameAssembler::Result::Ok);
    }
    for (int32_t i = 0; i < sent; ++i) {
        const uint8_t* frame = frames[static_cast<size_t>(i)].Get();
        ASSERT_EQ(Network::FrameMessageId(frame), i);
        ASSERT_EQ(Network::FrameTotalLength(frame), static_cast<int32_t>(payload.size()) + 8);
        const std::vector<uint8_t> bytes(frame + 8, frame + 8 + payload.size());
        ASSERT_EQ(bytes, std::vector<uint8_t>(payload.size(), static_cast<uint8_t>(i * 7 + 1)));
    }
    EXPECT_TRUE(PumpUntil(*host, [&] { return host->GetQueuedSendBytes(KeyListener, slowAddress) == 0; }));

    // Large frames overflow the bytes, empty ones the frames; the socket is filled with large frames first.
    struct Case {
        const char* name;
        int32_t payloadBytes;
    };
    std::vector<uint8_t> large(static_cast<size_t>(Network::MaxPayloadBytes), 3);
    for (const Case& c : {Case{"bytes", Network::MaxPayloadBytes}, Case{"frames", 0}}) {
        SCOPED_TRACE(c.name);
        const Socket::Handle stuck = Hostile();
        const Network::SocketAddress stuckAddress = LocalAddress(stuck);
        for (int32_t filling = 0; host->GetQueuedSendBytes(KeyListener, stuckAddress) == 0; ++filling) {
            ASSERT_LT(filling, 200) << "the socket never filled";
            ASSERT_TRUE(host->Send(KeyListener, 1, large.data(), Network::MaxPayloadBytes, stuckAddress, nullptr));
        }
        const size_t closed = hostEvents.Count(SessionEvent::ConnectionClosed);
        size_t taken = 0;
        while (host->Send(KeyListener, 2, large.data(), c.payloadBytes, stuckAddress, nullptr)) {
            ASSERT_LE(host->GetQueuedSendBytes(KeyListener, stuckAddress),
                      Network::Zan_Session::MaxConnectionQueueBytes);
            ASSERT_LT(++taken, Network::Zan_Session::MaxConnectionQueueFrames);
        }
        ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionClosed) == closed + 1; }));
        const NetworkTest::Recorded& event = hostEvents.events.back();
        EXPECT_EQ(event.kind, SessionEvent::ConnectionClosed);
        EXPECT_TRUE(event.address.SameEndpoint(stuckAddress));
        EXPECT_EQ(event.reason, SessionEvent::SendQueueFull);
        EXPECT_FALSE(host->Send(KeyListener, 3, nullptr, 0, stuckAddress, nullptr));
    }
    ExpectHostServes();
}

// Peers that stop reading hold at most MaxTotalConnectionQueueBytes in their connections' send queues together. A
// send that would take the total past it closes the connections whose queues hold the most and frees their queues at
// once, until it fits: the stalled peers go, each close naming why, while every send to a peer with room in its own
// queue goes through, and a peer that reads, sent large frames just then, gets them whole and stays. Once the stalled
// peers go the total is back to nothing.
TEST_F(HostilePeer, AllSendQueuesTogetherStayWithinABoundByClosingTheLargest)
{
    using Session = Network::Zan_Session;
    std::vector<uint8_t> large(static_cast<size_t>(Network::MaxPayloadBytes), 3);
    const auto total = [&] { return host->GetTotalQueuedSendBytes(); };
    const auto fillsOwnQueue = [&](const Network::SocketAddress& peer) {
        return host->GetQueuedSendBytes(KeyListener, peer) + Network::MaxFrameBytes <= Session::MaxConnectionQueueBytes;
    };
    // More stalled peers than the total holds full queues of, then more until the total has no room for a large
    // frame; each filled with large frames until its own queue has none: the socket fills first, then the queue.
    const size_t peers = Session::MaxTotalConnectionQueueBytes / Session::MaxConnectionQueueBytes + 2;
    const size_t closedBefore = hostEvents.Count(SessionEvent::ConnectionClosed);
    std::vector<Network::SocketAddress> stalled;
    while (stalled.size() < peers || total() + Network::MaxFrameBytes <= Session::MaxTotalConnectionQueueBytes) {
        ASSERT_LT(stalled.size() + 1, Session::MaxConnections);
        stalled.push_back(LocalAddress(Hostile()));
        for (int32_t sent = 0;
             fillsOwnQueue(stalled.back()) &&
             (stalled.size() < peers || total() + Network::MaxFrameBytes <= Session::MaxTotalConnectionQueueBytes);
             ++sent) {
            ASSERT_LT(sent, 400) << "the socket never filled";
            ASSERT_TRUE(host->Send(KeyListener, 1, large.data(), Network::MaxPayloadBytes, stalled.back(), nullptr));
            ASSERT_LE(total(), Session::MaxTotalConnectionQueueBytes);
        }
    }

    // The client reads, but only once the snapshots are sent: what its socket does not take of them waits in its
    // queue meanwhile. Room for that is made by closing a stalled peer that holds the most (a closing connection's
    // queue reads as empty).
    Network::SocketAddress clientOnHost;
    ASSERT_TRUE(client->GetLocalAddress(KeyClient, clientOnHost));
    std::vector<size_t> held;
    for (const Network::SocketAddress& peer : stalled)
        held.push_back(host->GetQueuedSendBytes(KeyListener, peer));
    int32_t snapshots = 0;
    while (host->GetQueuedSendBytes(KeyListener, clientOnHost) == 0) {
        ASSERT_LT(snapshots, 64) << "the socket never filled";
        std::fill(large.begin(), large.end(), static_cast<uint8_t>(snapshots + 40));
        ASSERT_TRUE(
            host->Send(KeyListener, 80 + snapshots, large.data(), Network::MaxPayloadBytes, clientOnHost, nullptr));
        ASSERT_LE(total(), Session::MaxTotalConnectionQueueBytes);
        ++snapshots;
    }
    std::vector<size_t> evicted;
    for (size_t i = 0; i < stalled.size(); ++i)
        if (held[i] > 0 && host->GetQueuedSendBytes(KeyListener, stalled[i]) == 0)
            evicted.push_back(held[i]);
    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_EQ(evicted[0], *std::max_element(held.begin(), held.end()));
    std::vector<SessionEvent> received;
    while (received.size() < static_cast<size_t>(snapshots))
        ASSERT_TRUE(client->Receive(KeyClient, received, 5000));
    ASSERT_EQ(received.size(), static_cast<size_t>(snapshots));
    for (int32_t snapshot = 0; snapshot < snapshots; ++snapshot) {
        const SessionEvent& event = received[static_cast<size_t>(snapshot)];
        EXPECT_EQ(event.messageId, 80 + snapshot);
        ASSERT_EQ(event.payloadLength, Network::MaxPayloadBytes);
        EXPECT_EQ(std::count(event.payload, event.payload + event.payloadLength, static_cast<uint8_t>(snapshot + 40)),
                  Network::MaxPayloadBytes);
    }
    Network::Zan_Session::ReleaseEvents(received);

    // Every close was of a stalled peer, for its queue; the rest and the client stay.
    const size_t gone = stalled.size() + 1 - host->GetConnectionCount();
    EXPECT_GE(gone, 2u);  // at least one for the stalled peers beyond the total, one for the snapshots
    ASSERT_TRUE(
        PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionClosed) == closedBefore + gone; }));
    for (const NetworkTest::Recorded& event : hostEvents.events) {
        if (event.kind != SessionEvent::ConnectionClosed)
            continue;
        EXPECT_EQ(event.reason, SessionEvent::SendQueueFull);
        EXPECT_FALSE(event.address.SameEndpoint(clientOnHost));
        EXPECT_FALSE(host->Send(KeyListener, 2, nullptr, 0, event.address, nullptr));
    }
    EXPECT_LE(total(), Session::MaxTotalConnectionQueueBytes);
    ExpectHostServes();

    for (Socket::Handle socket : raw)
        Socket::Shutdown(socket);
    EXPECT_TRUE(PumpUntil(*host, [&] { return total() == 0; }));
}

// Senders on several threads, each to stalled peers of its own, make room in the full total at the same time: each
// only tries the others' locks, so none waits for another, the total never passes its bound, a send fails only with
// its own connection closed, and the host still serves a peer that reads.
TEST_F(HostilePeer, SendersMakingRoomAtOnceNeverWaitForEachOther)
{
    using Session = Network::Zan_Session;
    constexpr size_t Threads = 4;
    const size_t peersEach = Session::MaxTotalConnectionQueueBytes / Session::MaxConnectionQueueBytes / Threads + 2;
    std::vector<std::vector<Network::SocketAddress>> peers(Threads);
    for (std::vector<Network::SocketAddress>& own : peers)
        for (size_t i = 0; i < peersEach; ++i)
            own.push_back(LocalAddress(Hostile()));
    std::atomic<bool> overBound{false};
    std::atomic<size_t> refused{0};
    std::vector<std::thread> senders;
    for (size_t t = 0; t < Threads; ++t)
        senders.emplace_back([&, t] {
            std::vector<uint8_t> large(static_cast<size_t>(Network::MaxPayloadBytes), static_cast<uint8_t>(t));
            // Twice the frames its queue holds: every peer ends at its own bound or closed by another's send.
            for (const Network::SocketAddress& peer : peers[t])
                for (int32_t sent = 0; sent < 200; ++sent) {
                    if (!host->Send(KeyListener, 1, large.data(), Network::MaxPayloadBytes, peer, nullptr)) {
                        ++refused;
                        break;
                    }
                    if (host->GetTotalQueuedSendBytes() > Session::MaxTotalConnectionQueueBytes)
                        overBound = true;
                }
        });
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_FALSE(overBound.load());
    // Every peer ends refused, its connection closing: only the client's is left.
    EXPECT_EQ(refused.load(), Threads * peersEach);
    EXPECT_EQ(host->GetConnectionCount(), 1u);
    ExpectHostServes();
    EXPECT_TRUE(PumpUntil(*host, [&] { return host->GetTotalQueuedSendBytes() == 0; }));
}

namespace {

// A host whose admit deadline is kept by a clock the test steps, with raw peers on 127.0.0.1: the deadline passes
// when the test says so, however long the host's loop or the machine takes.
class AdmitDeadline : public ::testing::Test {
protected:
    static constexpr uint32_t DeadlineMs = 100;

    void SetUp() override
    {
        clockMs = 0.0;
        Network::SessionDef def = TestSupport::PlainSessionDef("host", &Recorder::Handle, &events);
        def.admitDeadlineMs = DeadlineMs;
        def.admitClock = &SteppedClock;
        host = manager.CreateSession(def);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(host->StartListening(Loopback(), 8));
        ASSERT_TRUE(host->GetLocalAddress(KeyListener, listener));
    }

    void TearDown() override
    {
        events.onEvent = nullptr;
        for (Socket::Handle socket : raw)
            Socket::Close(socket);
    }

    // A raw stream the host has accepted.
    Socket::Handle Connect()
    {
        const Socket::Handle socket = Socket::Open(Socket::TypeStream, ToEndpoint(Loopback()));
        EXPECT_NE(socket, Socket::None);
        raw.push_back(socket);
        const size_t accepted = events.Count(SessionEvent::ConnectionAccepted) + 1;
        EXPECT_TRUE(Socket::ConnectBlocking(socket, ToEndpoint(listener), 5000));
        EXPECT_TRUE(PumpUntil(*host, [&] { return events.Count(SessionEvent::ConnectionAccepted) == accepted; }));
        return socket;
    }

    // Moves the clock to ms and expects the connection from peer to close for its deadline, and no other.
    void StepAndExpectClosed(double ms, const Network::SocketAddress& peer)
    {
        const size_t closed = events.Count(SessionEvent::ConnectionClosed);
        clockMs = ms;
        ASSERT_TRUE(PumpUntil(*host, [&] { return events.Count(SessionEvent::ConnectionClosed) >= closed + 1; }));
        EXPECT_EQ(events.Count(SessionEvent::ConnectionClosed), closed + 1);
        const NetworkTest::Recorded event = events.Last(SessionEvent::ConnectionClosed);
        EXPECT_TRUE(event.address.SameEndpoint(peer));
        EXPECT_EQ(event.reason, SessionEvent::AdmitDeadlinePassed);
    }

    // The position of the first recorded event of that kind from peer; the event count when there is none.
    size_t IndexOf(int32_t kind, const Network::SocketAddress& peer)
    {
        std::lock_guard<std::mutex> guard(events.lock);
        size_t index = 0;
        while (index < events.events.size() &&
               (events.events[index].kind != kind || !events.events[index].address.SameEndpoint(peer)))
            ++index;
        return index;
    }

    static double SteppedClock() { return clockMs.load(); }
    static inline std::atomic<double> clockMs{0.0};

    Recorder events;
    std::vector<Socket::Handle> raw;
    Network::Zan_Network_Manager manager;  // after the recorder: the sessions it stops still hand it events
    Network::Zan_Session* host = nullptr;
    Network::SocketAddress listener;
};

}  // namespace

// An accepted connection the owner does not admit in time is closed, the close event naming why; an admitted one
// stays, and no other connection's deadline is moved by it.
TEST_F(AdmitDeadline, ConnectionsNotAdmittedInTimeAreClosed)
{
    const Socket::Handle admitted = Connect();
    const Network::SocketAddress silent = LocalAddress(Connect());
    EXPECT_TRUE(host->AdmitConnection(KeyListener, LocalAddress(admitted)));
    EXPECT_FALSE(host->AdmitConnection(KeyListener, Loopback(9)));
    StepAndExpectClosed(DeadlineMs, silent);
    // Accepted once the first deadline had passed: its own passes a deadline later.
    const Network::SocketAddress late = LocalAddress(Connect());
    StepAndExpectClosed(2 * DeadlineMs, late);
    EXPECT_EQ(host->GetConnectionCount(), 1u);
    ASSERT_TRUE(SendAll(admitted, Frame(77, 0)));
    EXPECT_TRUE(PumpUntil(*host, [&] { return events.Frames(KeyListener).size() == 1; }));
}

// The deadline is met by a frame's arrival, not by the owner's loop: frames the worker read in time keep their
// connection, however late the owner hands them out, until the owner has handled them. One that admits on its frame
// keeps the connection; one that does not sees it close just after its frame; a silent one closes at the deadline.
TEST_F(AdmitDeadline, AFrameThatCameInTimeKeepsItsConnectionUntilTheOwnerHandlesIt)
{
    const Socket::Handle joining = Connect();
    const Socket::Handle ignored = Connect();
    const Socket::Handle silent = Connect();
    bool admittedOnFrame = false;
    events.onEvent = [&admittedOnFrame, joiningAddress = LocalAddress(joining)](SessionEvent& event) {
        if (event.kind == SessionEvent::FrameReceived && event.address.SameEndpoint(joiningAddress))
            admittedOnFrame = event.session->AdmitConnection(KeyListener, event.address);
    };
    ASSERT_TRUE(SendAll(joining, Frame(1, 4)));
    ASSERT_TRUE(SendAll(ignored, Frame(2, 4)));
    for (int32_t wait = 0; wait < NetworkTest::MaxPolls && host->GetQueuedEventCount() < 2; ++wait)
        PAL::SleepMilliseconds(1);
    ASSERT_EQ(host->GetQueuedEventCount(), 2u) << "the worker read both frames before the deadline";

    // The owner's loop is late: the deadline passes before it hands the frames out.
    clockMs = 10 * DeadlineMs;
    for (int32_t wait = 0; wait < NetworkTest::MaxPolls && host->GetConnectionCount() == 3; ++wait)
        PAL::SleepMilliseconds(1);
    ASSERT_EQ(host->GetConnectionCount(), 2u) << "only the silent connection closes while the frames wait";

    ASSERT_TRUE(PumpUntil(*host, [&] { return events.Count(SessionEvent::ConnectionClosed) >= 2; }));
    EXPECT_TRUE(admittedOnFrame);
    EXPECT_EQ(host->GetConnectionCount(), 1u);
    for (const Socket::Handle closed : {ignored, silent}) {
        const Network::SocketAddress peer = LocalAddress(closed);
        EXPECT_LT(IndexOf(SessionEvent::ConnectionClosed, peer), events.events.size());
        for (const NetworkTest::Recorded& event : events.events) {
            if (event.kind == SessionEvent::ConnectionClosed && event.address.SameEndpoint(peer)) {
                EXPECT_EQ(event.reason, SessionEvent::AdmitDeadlinePassed);
            }
        }
    }
    EXPECT_LT(IndexOf(SessionEvent::FrameReceived, LocalAddress(ignored)),
              IndexOf(SessionEvent::ConnectionClosed, LocalAddress(ignored)));

    // The admitted connection outlives any later step of the clock and is served.
    clockMs = 100 * DeadlineMs;
    ASSERT_TRUE(SendAll(joining, Frame(3, 0)));
    ASSERT_TRUE(PumpUntil(*host, [&] { return events.Frames(KeyListener).size() == 3; }));
    EXPECT_EQ(host->GetConnectionCount(), 1u);
    EXPECT_EQ(events.Count(SessionEvent::ConnectionClosed), 2u);
}

// At the process's open-file limit the host can't accept the connections waiting for it: it rests its listener
// instead of waking on it pass after pass, says so once, keeps serving its client both ways, takes a waiting
// connection when one of its own closes, and accepts the rest once descriptors are free again.
TEST_F(HostilePeer, OutOfDescriptorsTheHostRestsItsListenerAndKeepsServing)
{
    constexpr size_t Waiting = 3;
    constexpr int32_t Exchanges = 40;
    constexpr int MaxFillers = 256;
    Network::SocketAddress clientOnHost;
    ASSERT_TRUE(client->GetLocalAddress(KeyClient, clientOnHost));
    const auto exchange = [&](int32_t n) {
        const size_t before = FramesFromClient();
        if (!client->Send(KeyClient, 77, &n, 4, listener, nullptr) ||
            !PumpUntil(*host, [&] { return FramesFromClient() == before + 1; }) ||
            !host->Send(KeyListener, 78, &n, 4, clientOnHost, nullptr))
            return false;
        std::vector<SessionEvent> received;
        const bool answered = client->Receive(KeyClient, received, 5000) && received.size() == 1 &&
                              received[0].messageId == 78 && received[0].payloadLength == 4;
        Network::Zan_Session::ReleaseEvents(received);
        return answered;
    };
    const auto shortageReports = [&] {
        std::lock_guard<std::mutex> guard(hostEvents.lock);
        size_t count = 0;
        for (const NetworkTest::Recorded& event : hostEvents.events)
            count += event.kind == SessionEvent::ConnectionAccepted && event.failed && event.address.port == 0;
        return count;
    };
    const auto accepted = [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted, 0); };
    // Everything done at the limit runs once before it (see OpenFileLimit.h): an exchange, an accept and a close.
    ASSERT_TRUE(exchange(0));
    const Socket::Handle leaving = Hostile();
    const size_t closedBefore = hostEvents.Count(SessionEvent::ConnectionClosed);
    Socket::Shutdown(Hostile());
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionClosed) == closedBefore + 1; }));
    std::vector<Socket::Handle> waiting;
    for (size_t i = 0; i < Waiting; ++i) {
        waiting.push_back(Socket::Open(Socket::TypeStream, ToEndpoint(Loopback())));
        ASSERT_NE(waiting.back(), Socket::None);
        raw.push_back(waiting.back());
    }
    const size_t acceptedBefore = accepted();

    // The lowest free descriptor and a few above it are taken; the limit keeps the process from any other.
    std::vector<Socket::Handle> fillers = {Socket::Open(Socket::TypeDatagram, ToEndpoint(Loopback()))};
    ASSERT_NE(fillers[0], Socket::None);
    TestSupport::OpenFileLimit limit;
    ASSERT_TRUE(limit.SetSoft(static_cast<rlim_t>(fillers[0]) + 16));
    for (Socket::Handle socket = fillers[0]; socket != Socket::None && fillers.size() < MaxFillers;) {
        socket = Socket::Open(Socket::TypeDatagram, ToEndpoint(Loopback()));
        if (socket != Socket::None)
            fillers.push_back(socket);
    }
    bool connected = true;
    for (Socket::Handle socket : waiting)
        connected = Socket::ConnectBlocking(socket, ToEndpoint(listener), 5000) && connected;
    const bool reported = PumpUntil(*host, [&] { return shortageReports() == 1; });
    const uint64_t wakesBefore = host->GetReadyWakeCount();
    bool served = true;
    for (int32_t n = 1; n <= Exchanges && served; ++n)
        served = exchange(n);
    const uint64_t wakes = host->GetReadyWakeCount() - wakesBefore;
    const size_t acceptedAtLimit = accepted() - acceptedBefore;
    // A peer leaving frees the host's descriptor of its connection (its own stays open): one waiting connection
    // takes it, and the listener rests again.
    Socket::Shutdown(leaving);
    const bool tookFreed = PumpUntil(*host, [&] { return accepted() == acceptedBefore + 1; });
    const bool openedAtLimit = host->OpenChannel(9, Socket::TypeDatagram, Loopback(), 0, 0);
    const size_t reports = shortageReports();
    limit.Restore();
    for (Socket::Handle socket : fillers)
        Socket::Close(socket);

    EXPECT_LT(fillers.size(), static_cast<size_t>(MaxFillers));
    EXPECT_TRUE(connected);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(served);
    // A frame from the client wakes the worker once; the resting listener once for each retry.
    EXPECT_LE(wakes, 3u * Exchanges);
    EXPECT_EQ(acceptedAtLimit, 0u);
    EXPECT_TRUE(tookFreed);
    EXPECT_FALSE(openedAtLimit);
    EXPECT_EQ(reports, 1u);
    ASSERT_TRUE(PumpUntil(*host, [&] { return accepted() == acceptedBefore + Waiting; }));
    EXPECT_EQ(shortageReports(), 1u);
    ExpectHostServes();
}
