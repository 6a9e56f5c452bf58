// Sessions talking over 127.0.0.1: start and stop with their events, TCP and UDP frames, connects, closes,
// handlers that send, discovery, and start/stop cycles that must leave nothing behind.

#include "tests/network/NetworkTestSupport.h"

#include "network/Network_Channel.h"
#include "network/Network_Engine.h"
#include "network/Network_Session.h"
#include "network/Network_Socket.h"

#include "core/Core_Object.h"

#include "platform/PAL_Clock.h"
#include "tests/support/PlainSessionDef.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <list>
#include <thread>
#include <vector>

namespace {

using Network::SessionEvent;
using NetworkTest::Loopback;
using NetworkTest::PumpBoth;
using NetworkTest::PumpUntil;
using NetworkTest::Recorder;

// StartListening takes no key, yet the tests reach its socket under this one: GetLocalAddress(2)
// answers after it, and OpenChannel(2) is refused until StopListening. The value has to match the
// key the session uses for its listener.
constexpr int32_t KeyListener = 2;
constexpr int32_t KeyClient = 3;
constexpr int32_t KeyDatagram = 4;

// The bytes depend only on size and seed, so a test rebuilds the expected payload at the receiving
// end instead of keeping the sent one. With seed 3, byte 0 is 21 >> 1 = 10 and byte 1 is (31 + 21)
// >> 1 = 26. Size 0 gives an empty vector.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 31u + seed * 7u) >> 1);
    return bytes;
}

// The result includes "." and "..", and for /proc/self/fd also the descriptor that opendir itself
// holds during the count. These extras are the same on each call, so compare two results and don't
// read one as an exact number. A folder that can't be opened counts as 0.
size_t CountEntries(const char* folder)
{
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return 0;
    size_t count = 0;
    while (readdir(dir) != nullptr)
        ++count;
    // Without this, each count would leave a descriptor open and raise the next count of
    // /proc/self/fd.
    closedir(dir);
    return count;
}

// Googletest builds a new fixture for each test, so each one starts with an empty manager and no
// recorders.
class NetworkSession : public ::testing::Test {
protected:
    // The recorder's address travels in the session definition as the context for
    // Recorder::Handle, so it must stay valid until the session has stopped. The manager keeps the
    // session; a test ends it through DestroySession or leaves it to the manager's destructor. A
    // null return means that creation failed.
    Network::Zan_Session* Create(Recorder& recorder, bool threaded = false, uint32_t maxEventThreads = 0)
    {
        return manager.CreateSession(
            TestSupport::PlainSessionDef("test", &Recorder::Handle, &recorder, threaded, maxEventThreads));
    }

    // A host listening on loopback and a client whose blocking stream (key 3) is connected to it; the host has
    // seen the connection. Returns the client's address as the host sees it. The count is taken before the
    // connect: a host with threaded events may record the accept before the connect returns here.
    Network::SocketAddress Connect(Network::Zan_Session& host, Recorder& hostEvents, Network::Zan_Session& client,
                                   int32_t clientFlags)
    {
        // EXPECT is used throughout this helper because googletest's ASSERT macros return without
        // a value and so don't compile in a function that returns one. After a failure the steps
        // below still run, and the caller gets whatever address was recorded last.
        EXPECT_TRUE(host.StartListening(Loopback(), 8));
        Network::SocketAddress hostAddress;
        // The listener is bound to port 0, so its real port is known only after the bind and has
        // to be asked for before the client can connect.
        EXPECT_TRUE(host.GetLocalAddress(KeyListener, hostAddress));
        // Type 1 is a stream and type 2 a datagram socket. With the last argument 0, Connect
        // blocks and returns the outcome itself; the tests that want a queued connect pass 64
        // there.
        EXPECT_TRUE(client.OpenChannel(KeyClient, 1, Loopback(), 0, 0));
        const size_t accepted = hostEvents.Count(SessionEvent::ConnectionAccepted) + 1;
        EXPECT_TRUE(client.Connect(KeyClient, hostAddress));
        // The flags are set only once the stream is connected. With 0 the worker leaves the
        // channel alone and Receive can read it; with Watched the worker reads it and posts the
        // frames as events.
        EXPECT_TRUE(client.SetChannelFlags(KeyClient, clientFlags));
        EXPECT_TRUE(PumpUntil(host, [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted) == accepted; }));
        // The host needs this address to name the connection: its sends and CloseConnection take
        // the listener's key plus the peer's address.
        return hostEvents.Last(SessionEvent::ConnectionAccepted).address;
    }

    // A std::list, because tests hold references from emplace_back while adding more recorders,
    // and list elements don't move. The order of the two members matters as well: members are
    // destroyed in reverse order, so the manager goes first, while the recorders its sessions
    // report to still exist.
    std::list<Recorder> recorders;  // outlive the sessions, which the manager stops last
    Network::Zan_Network_Manager manager;
};

TEST_F(NetworkSession, StartAndStopHandEventsInOrder)
{
    Recorder& hostEvents = recorders.emplace_back();
    Recorder& clientEvents = recorders.emplace_back();
    Network::Zan_Session* host = Create(hostEvents);
    Network::Zan_Session* client = Create(clientEvents);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(host->OpenChannel(0, 2, Loopback(), 0, 0));
    Connect(*host, hostEvents, *client, 0);
    ASSERT_TRUE(host->OpenChannel(KeyDatagram, 2, Loopback(), 1, 64));
    ASSERT_TRUE(client->OpenChannel(6, 1, Loopback(), 0, 0));
    Network::SocketAddress hostAddress;
    ASSERT_TRUE(host->GetLocalAddress(KeyListener, hostAddress));
    ASSERT_TRUE(client->Connect(6, hostAddress));
    // The second accept must be recorded before the session is destroyed, or its 1 would be
    // missing from the sequence expected below.
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted) == 2; }));
    EXPECT_EQ(host->GetConnectionCount(), 2u);

    // No pump follows, so the closing events must have reached the recorder by the time this
    // returns. A second call with the same pointer must report failure, as the manager no longer
    // holds that session.
    ASSERT_TRUE(manager.DestroySession(host));
    EXPECT_FALSE(manager.DestroySession(host));
    // Read as a timeline: 0 at the start, 5 for channel 0, 5 for the listener, 1 for the first
    // client, 5 for the datagram channel, 1 for the second client. Then the shutdown: 6 for each
    // of the three channels, 7 for each of the two accepted connections, and 8 last.
    const std::vector<int32_t> expected = {0, 5, 5, 1, 5, 1, 6, 6, 6, 7, 7, 8};
    EXPECT_EQ(hostEvents.Kinds(), expected);
    std::vector<int32_t> closedKeys;
    for (const NetworkTest::Recorded& event : hostEvents.events)
        if (event.kind == SessionEvent::ChannelClosed || event.kind == SessionEvent::ConnectionClosed)
            closedKeys.push_back(event.key);
    // The first three are the channels 0, 2 and 4. The last two are the accepted connections,
    // which report the key of the listener they came through, hence 2 twice.
    EXPECT_EQ(closedKeys, (std::vector<int32_t>{0, 2, 4, 2, 2}));
    EXPECT_EQ(manager.GetSessionCount(), 1u);

    // A manager ends only sessions it created itself: the client is alive, but unknown to this
    // one. Null is refused too.
    Network::Zan_Network_Manager other;
    EXPECT_FALSE(other.DestroySession(client));
    EXPECT_FALSE(manager.DestroySession(nullptr));
}

TEST_F(NetworkSession, OpeningAnOpenKeyFailsUntilItWasClosed)
{
    Recorder& events = recorders.emplace_back();
    Network::Zan_Session* session = Create(events);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartListening(Loopback(), 4));
    EXPECT_FALSE(session->StartListening(Loopback(), 4));
    EXPECT_FALSE(session->OpenChannel(KeyListener, 1, Loopback(), 0, 0));
    // The two refused opens must leave no event behind, so the listener's own is the only one.
    EXPECT_EQ(events.Count(SessionEvent::ChannelOpened), 1u);
    // With wait set, the key is free when the call returns. That is why the close below finds
    // nothing to close and the reopen succeeds straight away, this time as a plain stream.
    ASSERT_TRUE(session->StopListening(true));
    EXPECT_FALSE(session->CloseChannel(KeyListener, true));
    EXPECT_TRUE(session->OpenChannel(KeyListener, 1, Loopback(), 0, 0));
    // A port-0 bind reports its real port.
    Network::SocketAddress bound;
    ASSERT_TRUE(session->GetLocalAddress(KeyListener, bound));
    EXPECT_NE(bound.GetPort(), 0u);
    EXPECT_EQ(bound.text.View(), "127.0.0.1");
    // Every option bit at once; the debug bit's refusal (it needs privileges) does not fail the channel.
    EXPECT_TRUE(session->OpenChannel(11, 2, Loopback(), 0, 255));
    EXPECT_TRUE(session->OpenChannel(12, 1, Loopback(), 0, 255));
    // A blocking connect to a socket that does not listen is refused, and the channel stays unconnected.
    Network::SocketAddress notListening;
    // Channel 12 is a stream that is bound but not listening, so its address serves twice: as a
    // target that refuses connections, and further down as a port that is already taken.
    ASSERT_TRUE(session->GetLocalAddress(12, notListening));
    ASSERT_TRUE(session->OpenChannel(13, 1, Loopback(), 0, 0));
    EXPECT_FALSE(session->Connect(13, notListening));
    EXPECT_FALSE(session->Send(13, 1, nullptr, 0, notListening, nullptr));
    // A channel that cannot bind (the port is another stream's) fails without a closed event: none saw it open,
    // and an owner would take one for the close of the channel it opens next under that key.
    EXPECT_FALSE(session->OpenChannel(14, 1, notListening, 0, 0));
    // Closing 13 serves as a marker. Its closed event is posted after the failed open of 14, so
    // once it has been recorded, a wrongly posted event for 14 would have been recorded before it.
    ASSERT_TRUE(session->CloseChannel(13, true));
    ASSERT_TRUE(PumpUntil(*session, [&] {
        for (const NetworkTest::Recorded& event : events.events)
            if (event.kind == SessionEvent::ChannelClosed && event.key == 13)
                return true;
        return false;
    }));
    for (const NetworkTest::Recorded& event : events.events)
        EXPECT_FALSE(event.key == 14) << "event " << event.kind;
    // The failed open must not have kept the key: 14 can be opened at once, here as a datagram
    // socket.
    EXPECT_TRUE(session->OpenChannel(14, 2, Loopback(), 0, 0));
    // Key 9 was not opened in this test, so each call on it has to report failure.
    EXPECT_FALSE(session->GetLocalAddress(9, bound));
    EXPECT_FALSE(session->SetChannelFlags(9, 1));
    EXPECT_FALSE(session->Connect(9, bound));
    EXPECT_FALSE(session->Listen(9, 1));
}

TEST_F(NetworkSession, TcpFramesOfEverySizeArriveWholeAndInOrder)
{
    Recorder& hostEvents = recorders.emplace_back();
    Recorder& clientEvents = recorders.emplace_back();
    Network::Zan_Session* host = Create(hostEvents);
    Network::Zan_Session* client = Create(clientEvents);
    ASSERT_TRUE(host != nullptr && client != nullptr);
    const Network::SocketAddress clientAddress = Connect(*host, hostEvents, *client, Network::ChannelFlag::Watched);
    Network::SocketAddress hostAddress;
    // The client's send takes the peer's address even on a connected stream and refuses any other,
    // as the Loopback(9) case below shows.
    ASSERT_TRUE(client->GetPeerAddress(KeyClient, hostAddress));
    // Replies go through the worker: the listener's sends are queued.
    ASSERT_TRUE(host->SetChannelFlags(KeyListener, Network::ChannelFlag::Watched | Network::ChannelFlag::Queued));

    // The sizes sit around the edges where framing could go wrong: an empty payload, one byte, 7
    // to 9 around the 8 bytes that each frame adds, 65535 and 65536 around the 16-bit limit, and
    // the largest payload allowed.
    const std::vector<int32_t> sizes = {0, 1, 7, 8, 9, 100, 4096, 65535, 65536, 300001, Network::MaxPayloadBytes};
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::vector<uint8_t> payload = Pattern(static_cast<size_t>(sizes[i]), static_cast<uint32_t>(i));
        int32_t sent = 0;
        ASSERT_TRUE(client->Send(KeyClient, static_cast<int32_t>(i), payload.data(), sizes[i], hostAddress, &sent));
        // The count covers the whole frame, payload plus 8 bytes of header: 8 for the empty
        // payload, 108 for 100 bytes.
        EXPECT_EQ(sent, sizes[i] + 8);
        // Replies are numbered from 100, so a frame that turned up on the wrong side would show by
        // its id.
        ASSERT_TRUE(
            host->Send(KeyListener, 100 + static_cast<int32_t>(i), payload.data(), sizes[i], clientAddress, nullptr));
    }
    // Both sides are pumped together because frames run in both directions. The third condition
    // waits for one SendResult per queued reply; the client's sends aren't queued and add none.
    ASSERT_TRUE(PumpBoth(*host, *client, [&] {
        return hostEvents.Frames().size() == sizes.size() && clientEvents.Frames().size() == sizes.size() &&
               hostEvents.Count(SessionEvent::SendResult) == sizes.size();
    }));
    const std::vector<NetworkTest::Recorded> atHost = hostEvents.Frames();
    const std::vector<NetworkTest::Recorded> atClient = clientEvents.Frames();
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::vector<uint8_t> payload = Pattern(static_cast<size_t>(sizes[i]), static_cast<uint32_t>(i));
        EXPECT_EQ(atHost[i].messageId, static_cast<int32_t>(i));
        EXPECT_EQ(atHost[i].payload, payload);
        EXPECT_TRUE(atHost[i].fromConnection);
        EXPECT_TRUE(atHost[i].address.SameEndpoint(clientAddress));
        EXPECT_EQ(atClient[i].messageId, 100 + static_cast<int32_t>(i));
        EXPECT_EQ(atClient[i].payload, payload);
        EXPECT_EQ(atClient[i].key, KeyClient);
    }
    EXPECT_EQ(hostEvents.Count(SessionEvent::SendResult, 1), 0u);

    // Over the bound, to a stranger, and through a listener to nobody: refused, nothing sent.
    std::vector<uint8_t> tooLarge(static_cast<size_t>(Network::MaxPayloadBytes) + 1);
    EXPECT_FALSE(
        client->Send(KeyClient, 1, tooLarge.data(), static_cast<int32_t>(tooLarge.size()), hostAddress, nullptr));
    EXPECT_FALSE(client->Send(KeyClient, 1, nullptr, 0, Loopback(9), nullptr));
    // Queued is dropped so that the send is carried out within the call and its return value tells
    // the outcome. The last send takes the same path to a connected peer and must still work after
    // the refusals.
    ASSERT_TRUE(host->SetChannelFlags(KeyListener, Network::ChannelFlag::Watched));
    EXPECT_FALSE(host->Send(KeyListener, 1, nullptr, 0, Loopback(9), nullptr));
    EXPECT_TRUE(host->Send(KeyListener, 1, nullptr, 0, clientAddress, nullptr));
}

TEST_F(NetworkSession, DatagramsCarryFramesFromTheirSender)
{
    Recorder& aEvents = recorders.emplace_back();
    Recorder& bEvents = recorders.emplace_back();
    Network::Zan_Session* a = Create(aEvents);
    Network::Zan_Session* b = Create(bEvents);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_TRUE(a->OpenChannel(5, 2, Loopback(), Network::ChannelFlag::Watched, 64));
    // Only b queues its sends, so one exchange covers both ways out: a sends within the call, b
    // through its worker.
    ASSERT_TRUE(b->OpenChannel(5, 2, Loopback(), Network::ChannelFlag::Watched | Network::ChannelFlag::Queued, 64));
    Network::SocketAddress aAddress;
    Network::SocketAddress bAddress;
    ASSERT_TRUE(a->GetLocalAddress(5, aAddress));
    ASSERT_TRUE(b->GetLocalAddress(5, bAddress));

    // 65507 is the most a UDP datagram carries over IPv4: 65535 less 20 bytes of IP header and 8
    // of UDP header. The frame's own 8 bytes come out of that, which leaves 65499 for the largest
    // payload.
    const std::vector<int32_t> sizes = {0, 1, 1000, 65507 - 8};
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::vector<uint8_t> payload = Pattern(static_cast<size_t>(sizes[i]), 3);
        ASSERT_TRUE(a->Send(5, static_cast<int32_t>(i), payload.data(), sizes[i], bAddress, nullptr));
        ASSERT_TRUE(b->Send(5, static_cast<int32_t>(i), payload.data(), sizes[i], aAddress, nullptr));
    }
    // No datagram holds this much.
    std::vector<uint8_t> large(70000);
    EXPECT_FALSE(a->Send(5, 9, large.data(), static_cast<int32_t>(large.size()), bAddress, nullptr));

    ASSERT_TRUE(PumpBoth(*a, *b, [&] {
        return aEvents.Frames().size() == sizes.size() && bEvents.Frames().size() == sizes.size() &&
               bEvents.Count(SessionEvent::SendResult) == sizes.size();
    }));
    for (Recorder* recorder : {&aEvents, &bEvents}) {
        const std::vector<NetworkTest::Recorded> frames = recorder->Frames();
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(frames[i].messageId, static_cast<int32_t>(i));
            EXPECT_EQ(frames[i].payload, Pattern(static_cast<size_t>(sizes[i]), 3));
        }
    }
    // A datagram's sender is the address its socket is bound to, so what a sees must equal what b
    // reports as its local address.
    EXPECT_TRUE(aEvents.Frames()[0].address.SameEndpoint(bAddress));
    EXPECT_EQ(aEvents.Frames()[0].address.text.View(), "127.0.0.1");
    EXPECT_EQ(bEvents.Count(SessionEvent::SendResult, 1), 0u);
}

TEST_F(NetworkSession, NonBlockingConnectReportsItsOutcome)
{
    Recorder& hostEvents = recorders.emplace_back();
    Recorder& clientEvents = recorders.emplace_back();
    Network::Zan_Session* host = Create(hostEvents);
    Network::Zan_Session* client = Create(clientEvents);
    ASSERT_TRUE(host != nullptr && client != nullptr);
    ASSERT_TRUE(host->StartListening(Loopback(), 4));
    Network::SocketAddress listening;
    ASSERT_TRUE(host->GetLocalAddress(KeyListener, listening));
    // A bound stream socket that does not listen: connecting to it is refused.
    ASSERT_TRUE(host->OpenChannel(7, 1, Loopback(), 0, 0));
    Network::SocketAddress refusing;
    ASSERT_TRUE(host->GetLocalAddress(7, refusing));

    // The 64 makes Connect return before the outcome is known; the result arrives later as a
    // ConnectResult event for the channel.
    ASSERT_TRUE(client->OpenChannel(KeyClient, 1, Loopback(), Network::ChannelFlag::Watched, 64));
    ASSERT_TRUE(client->OpenChannel(8, 1, Loopback(), 0, 64));
    ASSERT_TRUE(client->Connect(KeyClient, listening));
    EXPECT_FALSE(client->Connect(KeyClient, listening));  // the first is queued, under way or done
    // True only means that the attempt was taken on. The refusal shows up in the event, unlike a
    // blocking connect, which returns false for the same kind of target.
    ASSERT_TRUE(client->Connect(8, refusing));
    ASSERT_TRUE(PumpUntil(*client, [&] { return clientEvents.Count(SessionEvent::ConnectResult) == 2; }));
    for (const NetworkTest::Recorded& event : clientEvents.events) {
        if (event.kind != SessionEvent::ConnectResult)
            continue;
        // Only channel 8 aimed at the socket that doesn't listen, so failed must be true for key 8
        // and false for KeyClient. The event also carries the address that was tried.
        EXPECT_EQ(event.failed, event.key == 8);
        EXPECT_TRUE(event.address.SameEndpoint(event.key == 8 ? refusing : listening));
    }
    Network::SocketAddress peer;
    ASSERT_TRUE(client->GetPeerAddress(KeyClient, peer));
    EXPECT_TRUE(peer.SameEndpoint(listening));
    EXPECT_FALSE(client->Connect(KeyClient, listening)) << "a connected stream connects no more";
    ASSERT_TRUE(client->Send(KeyClient, 42, "hi", 2, listening, nullptr));
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Frames().size() == 1; }));
    EXPECT_EQ(hostEvents.Frames()[0].payload, (std::vector<uint8_t>{'h', 'i'}));
}

TEST_F(NetworkSession, AClosedPeerIsReportedOnBothSides)
{
    Recorder& hostEvents = recorders.emplace_back();
    Recorder& clientEvents = recorders.emplace_back();
    Network::Zan_Session* host = Create(hostEvents);
    Network::Zan_Session* client = Create(clientEvents);
    ASSERT_TRUE(host != nullptr && client != nullptr);
    const Network::SocketAddress first = Connect(*host, hostEvents, *client, Network::ChannelFlag::Watched);

    // The client closes: the host's connection ends with event 7.
    ASSERT_TRUE(client->CloseChannel(KeyClient, true));
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionClosed) == 1; }));
    EXPECT_TRUE(hostEvents.Last(SessionEvent::ConnectionClosed).address.SameEndpoint(first));
    EXPECT_EQ(host->GetConnectionCount(), 0u);

    // The host closes the next connection: the client's watched stream ends with event 6.
    ASSERT_TRUE(client->OpenChannel(KeyClient, 1, Loopback(), 0, 0));
    Network::SocketAddress hostAddress;
    ASSERT_TRUE(host->GetLocalAddress(KeyListener, hostAddress));
    ASSERT_TRUE(client->Connect(KeyClient, hostAddress));
    ASSERT_TRUE(client->SetChannelFlags(KeyClient, Network::ChannelFlag::Watched));
    // The count runs over the whole test: the first connection's accept is still in it, so the
    // second one makes it 2.
    ASSERT_TRUE(PumpUntil(*host, [&] { return hostEvents.Count(SessionEvent::ConnectionAccepted) == 2; }));
    const Network::SocketAddress second = hostEvents.Last(SessionEvent::ConnectionAccepted).address;
    const size_t clientClosedBefore = clientEvents.Count(SessionEvent::ChannelClosed);
    // After this returns the connection is no longer known to the host, so closing it again must
    // fail even without waiting.
    ASSERT_TRUE(host->CloseConnection(KeyListener, second, true));
    EXPECT_FALSE(host->CloseConnection(KeyListener, second, false));
    ASSERT_TRUE(
        PumpUntil(*client, [&] { return clientEvents.Count(SessionEvent::ChannelClosed) > clientClosedBefore; }));
    EXPECT_EQ(clientEvents.Last(SessionEvent::ChannelClosed).key, KeyClient);
}

TEST_F(NetworkSession, BlockingReceiveCollectsFramesOrGivesUp)
{
    Recorder& hostEvents = recorders.emplace_back();
    Recorder& clientEvents = recorders.emplace_back();
    Network::Zan_Session* host = Create(hostEvents);
    Network::Zan_Session* client = Create(clientEvents);
    ASSERT_TRUE(host != nullptr && client != nullptr);
    // Flags 0 leave the stream unwatched, so the worker doesn't take the frames before Receive
    // can.
    const Network::SocketAddress clientAddress = Connect(*host, hostEvents, *client, 0);
    std::vector<SessionEvent> received;
    // Nothing sent: the wait ends after its time-out with nothing.
    EXPECT_FALSE(client->Receive(KeyClient, received, 20));
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(host->Send(KeyListener, 2, "reply", 5, clientAddress, nullptr));
    ASSERT_TRUE(host->Send(KeyListener, 3, "more", 4, clientAddress, nullptr));
    ASSERT_TRUE(client->Receive(KeyClient, received, 5000));
    // TCP keeps no message borders, so the first Receive may bring one frame or both. Each further
    // call adds to the same vector, and the loop ends at two frames or on the first call that
    // fails.
    while (received.size() < 2 && client->Receive(KeyClient, received, 5000)) {
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].messageId, 2);
    EXPECT_EQ(std::memcmp(received[0].payload, "reply", 5), 0);
    EXPECT_EQ(received[1].messageId, 3);
    // Events from Receive haven't reached the handler yet: this call passes them on, which is why
    // the recorder shows two frames only now. The payloads are read before ReleaseEvents, which
    // gives the events up and empties the vector.
    Network::Zan_Session::DispatchEvents(received);
    EXPECT_EQ(clientEvents.Frames().size(), 2u);
    Network::Zan_Session::ReleaseEvents(received);
    EXPECT_TRUE(received.empty());
    // A channel the worker watches is not read here.
    ASSERT_TRUE(client->SetChannelFlags(KeyClient, Network::ChannelFlag::Watched));
    EXPECT_FALSE(client->Receive(KeyClient, received, 20));
}

// A channel closed while another thread is inside a send on it: the socket is shut down under the sender, which
// fails and lets go; only then is the record freed (event 6), and the close with wait returns.
TEST_F(NetworkSession, ClosingAChannelInUseWaitsForTheSender)
{
    Recorder& events = recorders.emplace_back();
    Network::Zan_Session* session = Create(events);
    ASSERT_NE(session, nullptr);
    // A peer that accepts nothing and reads nothing: the kernel completes the connection, the sender's frames pile
    // up until its socket is full.
    namespace Socket = Network::Socket;
    // The socket is opened below the session layer, because a listening session would accept the
    // connection and read from it, and the sender would not get stuck.
    const Socket::Handle silent = Socket::Open(Socket::TypeStream, Socket::Endpoint{Loopback().ipv4, 0});
    ASSERT_NE(silent, Socket::None);
    ASSERT_TRUE(Socket::Listen(silent, 1));
    Socket::Endpoint endpoint;
    ASSERT_TRUE(Socket::LocalEndpoint(silent, endpoint));
    Network::SocketAddress peer;
    peer.ipv4 = endpoint.ipv4;
    peer.port = endpoint.port;
    ASSERT_TRUE(session->OpenChannel(KeyClient, 1, Loopback(), 0, 0));
    ASSERT_TRUE(session->Connect(KeyClient, peer));

    // Counted on the sender thread and read here, hence atomic. The thread uses session, peer and
    // the counter by reference, so they must stay alive until the join.
    std::atomic<int32_t> sent{0};
    std::thread sender([&] {
        const std::vector<uint8_t> payload(static_cast<size_t>(Network::MaxPayloadBytes), 1);
        // The loop has no other way out than a failing send; closing the channel is what ends the
        // thread.
        while (session->Send(KeyClient, 1, payload.data(), Network::MaxPayloadBytes, peer, nullptr))
            ++sent;
    });
    while (sent.load() < 2)
        PAL::SleepMilliseconds(1);
    // Most likely the sender now waits inside a send for room that never comes; the result holds either way.
    for (int32_t settle = 0, last = -1; settle < 400 && sent.load() != last; ++settle) {
        last = sent.load();
        PAL::SleepMilliseconds(5);
    }
    // EXPECT and not ASSERT: an early return here would destroy a thread that can still be joined,
    // which terminates the program. The join has to follow the close, since the sender doesn't
    // stop before its send fails.
    EXPECT_TRUE(session->CloseChannel(KeyClient, true));
    sender.join();
    EXPECT_FALSE(session->Send(KeyClient, 1, nullptr, 0, peer, nullptr));
    ASSERT_TRUE(PumpUntil(*session, [&] { return events.Count(SessionEvent::ChannelClosed) == 1; }));
    // No session owns this socket, so the test closes it itself.
    EXPECT_TRUE(Socket::Close(silent));
}

// Handlers send from inside their dispatch while the worker posts more frames: echoes in every event mode.
TEST_F(NetworkSession, HandlersMaySendWhileTheWorkerPosts)
{
    struct Mode {
        bool threaded;
        uint32_t maxThreads;
    };
    // Three ways of running handlers: from the pump on the test's thread, on an event thread one
    // at a time, and on up to three threads at once.
    for (const Mode mode : {Mode{false, 0}, Mode{true, 0}, Mode{true, 3}}) {
        // Gives each mode its own number in a failure message: 0, 10 and 13.
        SCOPED_TRACE(mode.maxThreads + (mode.threaded ? 10 : 0));
        Recorder& hostEvents = recorders.emplace_back();
        Recorder& clientEvents = recorders.emplace_back();
        Network::Zan_Session* host = Create(hostEvents, mode.threaded, mode.maxThreads);
        Network::Zan_Session* client = Create(clientEvents);
        ASSERT_TRUE(host != nullptr && client != nullptr);
        // Set before the host starts to listen, so no frame can reach the recorder while the
        // handler is being assigned. The echo goes out through the listener's key, and
        // event.address picks the connection the frame came from.
        hostEvents.onEvent = [](SessionEvent& event) {
            if (event.kind == SessionEvent::FrameReceived)
                event.session->Send(KeyListener, event.messageId, event.payload, event.payloadLength, event.address,
                                    nullptr);
        };
        Connect(*host, hostEvents, *client, Network::ChannelFlag::Watched);
        Network::SocketAddress hostAddress;
        ASSERT_TRUE(client->GetPeerAddress(KeyClient, hostAddress));
        constexpr int32_t Count = 200;
        for (int32_t i = 0; i < Count; ++i)
            ASSERT_TRUE(client->Send(KeyClient, i, &i, sizeof i, hostAddress, nullptr));
        ASSERT_TRUE(PumpBoth(*host, *client, [&] { return clientEvents.Frames().size() == Count; }));
        std::vector<int32_t> ids;
        for (const NetworkTest::Recorded& frame : clientEvents.Frames())
            ids.push_back(frame.messageId);
        // With several handlers at once, the echo of a later frame may be sent first. For that
        // mode the test checks only that all 200 came back.
        if (mode.maxThreads == 0) {  // one handler at a time answers in order
            for (int32_t i = 0; i < Count; ++i)
                EXPECT_EQ(ids[static_cast<size_t>(i)], i);
        }
        // The last handler may still be returning on a queue thread: the handler goes once the session has ended.
        ASSERT_TRUE(manager.DestroySession(host));
        hostEvents.onEvent = nullptr;
        ASSERT_TRUE(manager.DestroySession(client));
    }
}

TEST_F(NetworkSession, DiscoveryFindsTheHostOnLoopback)
{
    Recorder& hostEvents = recorders.emplace_back();
    Recorder& clientEvents = recorders.emplace_back();
    Network::Zan_Session* host = Create(hostEvents);
    Network::Zan_Session* client = Create(clientEvents);
    ASSERT_TRUE(host != nullptr && client != nullptr);
    ASSERT_TRUE(client->OpenDiscoveryListener(0, Loopback()));
    Network::SocketAddress listener;
    // The discovery listener sits under key 1. It was opened on port 0, so the port the host has
    // to announce to is read back here.
    ASSERT_TRUE(client->GetLocalAddress(1, listener));
    // Directs the announcements to loopback; it comes before StartBroadcast so that the first one
    // goes there too.
    host->SetBroadcastAddress(Loopback());
    // There is no payload to replace before a broadcast runs, so this fails; likewise a second
    // StartBroadcast is refused while the first one is running.
    EXPECT_FALSE(host->SetBroadcastPayload("x", 1));
    ASSERT_TRUE(host->StartBroadcast(listener.GetPort(), 1, 2, 0, "first announcement", 18, 0));
    EXPECT_FALSE(host->StartBroadcast(listener.GetPort(), 1, 2, 0, "again", 5, 0));
    // Searches all frames recorded so far, as announcements repeat and old ones stay in the
    // recorder. This works because the three texts differ: a match proves that the new payload
    // went out. The lengths passed to the host leave out the terminating zero, and strlen does the
    // same here.
    const auto heard = [&](const char* text) {
        for (const NetworkTest::Recorded& frame : clientEvents.Frames(1))
            if (frame.messageId == 0 && frame.payload == std::vector<uint8_t>(text, text + std::strlen(text)))
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(*client, [&] { return heard("first announcement"); }));
    // A shorter payload keeps the block, a longer one replaces it; both keep the message id.
    ASSERT_TRUE(host->SetBroadcastPayload("short", 5));
    ASSERT_TRUE(PumpUntil(*client, [&] { return heard("short"); }));
    ASSERT_TRUE(host->SetBroadcastPayload("a much longer announcement than the first", 41));
    ASSERT_TRUE(PumpUntil(*client, [&] { return heard("a much longer announcement than the first"); }));
    // Three different texts have been heard, so at least three announcements must have been sent.
    EXPECT_GT(host->GetBroadcastSentCount(), 2u);
    // The broadcast is still running at this point. Ending the session must stop it as well, with
    // SessionStopped as the last event.
    ASSERT_TRUE(manager.DestroySession(host));
    EXPECT_EQ(hostEvents.Kinds().back(), SessionEvent::SessionStopped);
}

TEST_F(NetworkSession, StartStopCyclesLeaveNothingBehind)
{
    // Taken before the first session exists, so the warm-up cycles are held to the same balance as
    // the rest.
    const int32_t objectsBefore = Core::Object::GetLiveCount();
    constexpr int32_t Warmup = 3;
    constexpr int32_t Cycles = 1000;
    size_t fdsBefore = 0;
    size_t threadsBefore = 0;
    for (int32_t cycle = 0; cycle < Warmup + Cycles; ++cycle) {
        // The baselines wait for three full cycles, so that whatever the process sets up once and
        // then keeps isn't mistaken for a leak.
        if (cycle == Warmup) {
            fdsBefore = CountEntries("/proc/self/fd");
            threadsBefore = CountEntries("/proc/self/task");
        }
        // One recorder per cycle stays in the list until the test ends, 1003 in all; they hold
        // neither descriptors nor threads, so the counts below aren't touched.
        Recorder& events = recorders.emplace_back();
        Network::Zan_Session* session = Create(events);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->StartListening(Loopback(), 4));
        ASSERT_TRUE(session->OpenChannel(KeyDatagram, 2, Loopback(), 1, 64));
        // True for cycles 0, 100 and so on up to 1000, eleven times in all; the first falls into
        // the warm-up, ahead of the baselines.
        if (cycle % 100 == 0) {
            session->SetBroadcastAddress(Loopback());
            ASSERT_TRUE(session->StartBroadcast(9, 1, 1000, 0, "x", 1, 0));
        }
        // The listener, the datagram channel and any broadcast are left open on purpose: ending
        // the session has to release them all.
        ASSERT_TRUE(manager.DestroySession(session));
        ASSERT_EQ(events.Kinds().back(), SessionEvent::SessionStopped);
    }
    EXPECT_EQ(CountEntries("/proc/self/fd"), fdsBefore);
    // A detached thread's task leaves the process a moment after its body has ended; a leaked one never does.
    for (int32_t wait = 0; wait < 2000 && CountEntries("/proc/self/task") > threadsBefore; ++wait)
        PAL::SleepMilliseconds(1);
    // Not an exact match: a thread from the warm-up may still have been on its way out when the
    // baseline was taken, so a lower count is fine.
    EXPECT_LE(CountEntries("/proc/self/task"), threadsBefore);
    EXPECT_EQ(Core::Object::GetLiveCount(), objectsBefore);
    EXPECT_EQ(manager.GetSessionCount(), 0u);
}

}  // namespace
