// Two network objects in one process over 127.0.0.1 (ports chosen by the system): a host announces, a client
// hears it, joins and leaves; refusals answer with their codes; texts reach the other side's game; and a hostile
// peer's forged messages change nothing on the host.

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "framework/net/Zantra_Net.h"
#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Channel.h"
#include "network/Network_Engine.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "network/Network_SessionEvent.h"
#include "network/Network_Socket.h"
#include "tests/support/NetSessionDefs.h"
#include "tests/support/PlainSessionDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace P = Zantra::NetProtocol;
using Zantra::NetMessage;
using Zantra::ZanBroadcast;
using Zantra::ZanNet;

constexpr int MaxPumps = 4000;  // each pump waits a few milliseconds at most

Network::SocketAddress Loopback(int32_t port = 0)
{
    return Network::SocketAddress("127.0.0.1", port);
}

struct Heard {
    int32_t kind;
    int32_t playerId;
    int32_t value;
    Core::String text;
};

// A network object with the events its game hears.
struct Side {
    std::vector<Heard> heard;
    std::vector<uint8_t> dataBytes;  // of the last data event
    bool accept = true;
    std::unique_ptr<ZanNet> net = std::make_unique<ZanNet>();  // last: its end may still tell heard

    void Reset()
    {
        net.reset();
        heard.clear();
        accept = true;
        net = std::make_unique<ZanNet>();
    }

    Zantra::NetEventCallback Callback()
    {
        return [this](NetMessage* message) {
            heard.push_back({message->kind, message->player != nullptr ? message->player->GetID() : 0, message->value,
                             message->text});
            if (message->kind == NetMessage::Data)
                dataBytes.assign(message->data, message->data + message->size);
            return accept;
        };
    }
    [[nodiscard]] size_t Count(int32_t kind) const
    {
        size_t count = 0;
        for (const Heard& h : heard)
            count += h.kind == kind ? 1 : 0;
        return count;
    }
};

namespace Socket = Network::Socket;

// A peer on a bare socket to the host: it sends what it likes and reads only when asked to.
class RawPeer {
public:
    explicit RawPeer(const Network::SocketAddress& host)
    {
        socket = Socket::Open(Socket::TypeStream, Socket::Endpoint{Loopback().ipv4, 0});
        connected = socket != Socket::None &&
                    Socket::ConnectBlocking(socket, Socket::Endpoint{host.ipv4, host.port}, 5000) &&
                    Socket::SetNonBlocking(socket, true);
    }
    ~RawPeer() { Socket::Close(socket); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    [[nodiscard]] bool IsConnected() const { return connected; }
    // The whole frame, waiting for room.
    bool Send(int32_t messageId, const std::vector<uint8_t>& payload)
    {
        const Network::FrameBlock frame =
            Network::NewFrame(messageId, payload.data(), static_cast<int32_t>(payload.size()));
        const size_t total = payload.size() + Network::FrameHeaderBytes;
        for (size_t done = 0; done < total;) {
            size_t sent = 0;
            const Socket::Transfer result = Socket::Send(socket, frame.Get() + done, total - done, sent);
            if (result == Socket::Transfer::Done)
                done += sent;
            else if (result != Socket::Transfer::WouldBlock || !Socket::WaitOne(socket, Socket::WatchWrite, 5000))
                return false;
        }
        return true;
    }
    // Takes the frames that have come, without waiting; true once the host has closed the connection.
    bool Read()
    {
        while (!closed) {
            size_t received = 0;
            const Socket::Transfer result = Socket::Receive(socket, buffer.data(), buffer.size(), received);
            if (result == Socket::Transfer::WouldBlock)
                break;
            closed = result != Socket::Transfer::Done;
            if (!closed)
                (void)assembler.Feed(buffer.data(), received, frames);
        }
        return closed;
    }
    size_t Count(int32_t messageId) const
    {
        return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [messageId](const auto& frame) {
            return Network::FrameMessageId(frame.Get()) == messageId;
        }));
    }
    bool Join(const char* name, const char* password)
    {
        P::JoinRequestPayload request;
        request.player.name = Core::String(name);
        request.password = Core::String(password);
        return Send(P::JoinRequest, P::EncodeJoinRequest(request));
    }
    // The value of the last join reply; 0 without one.
    int32_t JoinReply() const
    {
        int32_t value = 0;
        for (const Network::FrameBlock& frame : frames)
            if (Network::FrameMessageId(frame.Get()) == P::JoinReply)
                (void)P::DecodeInt32(
                    frame.Get() + Network::FrameHeaderBytes,
                    static_cast<size_t>(Network::FrameTotalLength(frame.Get())) - Network::FrameHeaderBytes, value);
        return value;
    }

    Socket::Handle socket = Socket::None;
    std::vector<Network::FrameBlock> frames;

private:
    bool connected = false;
    bool closed = false;
    Network::FrameAssembler assembler;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * 1024);
};

class NetSession : public ::testing::Test {
protected:
    // A client listening for announcements on 127.0.0.1, then a host announcing to it.
    void StartBoth(const char* password = "pw", int32_t maxPlayers = 4, bool hostCallback = true)
    {
        StartClient(client);
        StartHost(password, maxPlayers, hostCallback);
    }
    void StartHost(const char* password, int32_t maxPlayers, bool hostCallback = true,
                   uint32_t joinDeadlineMs = Zantra::NetSessionDef().joinDeadlineMs)
    {
        host.net->SetHostAddress(Loopback());
        host.net->SetBroadcastAddress(Loopback());
        Zantra::NetSessionDef def = TestSupport::HostDef(hostCallback ? host.Callback() : Zantra::NetEventCallback(),
                                                         "lounge", password, client.net->GetDiscoveryPort());
        def.joinDeadlineMs = joinDeadlineMs;
        ASSERT_TRUE(host.net->Start(def));
        host.net->SetNetworkId(Core::String("sugarloom"));
        ASSERT_TRUE(host.net->HostSession(Core::String("hana"), maxPlayers, 1, 0.01f));
    }
    void StartClient(Side& side)
    {
        side.net->SetHostAddress(Loopback());
        ASSERT_TRUE(side.net->Start(TestSupport::ClientDef(side.Callback(), "c")));
        ASSERT_NE(side.net->GetDiscoveryPort(), 0);
    }
    bool Pump(const std::function<bool()>& done, std::vector<Side*> sides = {})
    {
        if (sides.empty())
            sides = {&host, &client};
        for (int i = 0; i < MaxPumps; ++i) {
            if (done())
                return true;
            for (Side* side : sides)
                side->net->Update(0.001f);
        }
        return done();
    }
    bool Join(Side& side, const char* name, const char* password)
    {
        return side.net->JoinSession(Core::String(name), host.net->GetSessionAddress(), Core::String(password));
    }

    Side host;
    Side client;
};

TEST_F(NetSession, AClientHearsTheHostJoinsTalksAndLeaves)
{
    StartBoth();
    EXPECT_TRUE(host.net->IsServer());
    EXPECT_TRUE(host.net->IsNetworkGame());
    EXPECT_FALSE(client.net->IsNetworkGame());
    ASSERT_TRUE(Pump([&] { return !client.net->GetDiscoveredSessions().empty(); }));
    const Zantra::ZanBroadcast heard = client.net->GetDiscoveredSessions().front();
    EXPECT_EQ(heard.sessionName, Core::String("lounge"));
    EXPECT_EQ(heard.networkId, Core::String("sugarloom"));
    EXPECT_TRUE(heard.passwordProtected);
    EXPECT_EQ(heard.players, 1);
    EXPECT_EQ(heard.maxPlayers, 4);
    EXPECT_TRUE(heard.address.SameEndpoint(host.net->GetSessionAddress()));

    ASSERT_TRUE(client.net->JoinSession(Core::String("kai"), heard.address, Core::String("pw")));
    ASSERT_TRUE(
        Pump([&] { return client.net->IsNetworkGame() && client.net->GetAllPlayers()->GetPlayerCount() == 2; }));
    EXPECT_FALSE(client.net->IsServer());
    EXPECT_EQ(client.net->GetLocalPlayer()->GetID(), 2);
    EXPECT_EQ(host.net->GetAllPlayers()->GetPlayerCount(), 2u);
    const Zantra::ZanPlayer* guest = host.net->FindPlayerById(2);
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->GetName(), Core::String("kai"));
    EXPECT_FALSE(guest->IsLocal());
    EXPECT_NE(guest->GetKeyboard(), nullptr);  // the host feeds it from the client's messages
    const Zantra::ZanPlayer* hostSeen = client.net->FindPlayerById(1);
    ASSERT_NE(hostSeen, nullptr);
    EXPECT_TRUE(hostSeen->IsHost());
    EXPECT_EQ(hostSeen->GetName(), Core::String("hana"));

    std::vector<int32_t> hostKinds, clientKinds;
    for (const Heard& h : host.heard)
        hostKinds.push_back(h.kind);
    for (const Heard& h : client.heard)
        clientKinds.push_back(h.kind);
    EXPECT_EQ(hostKinds, (std::vector<int32_t>{NetMessage::Hosted, NetMessage::PlayerJoined, NetMessage::JoinRequest,
                                               NetMessage::PlayerJoined}));
    EXPECT_EQ(clientKinds, (std::vector<int32_t>{NetMessage::PlayerJoined, NetMessage::JoinReply, NetMessage::Joined,
                                                 NetMessage::PlayerJoined}));
    EXPECT_EQ(client.heard[1].value, 2);

    // Texts both ways; a client's text to All_Players reaches the host's game, not the sender's own.
    ASSERT_TRUE(client.net->SendTextMessage(true, Core::String("hi host"), false));
    ASSERT_TRUE(host.net->SendTextMessage(true, Core::String("hi all"), false));
    ASSERT_TRUE(Pump([&] { return host.Count(NetMessage::Text) == 1 && client.Count(NetMessage::Text) == 1; }));
    EXPECT_EQ(host.heard.back().text, Core::String("hi host"));
    EXPECT_EQ(host.heard.back().playerId, 2);
    EXPECT_EQ(client.heard.back().text, Core::String("hi all"));
    EXPECT_EQ(client.heard.back().playerId, 1);
    EXPECT_TRUE(client.net->SendTextMessage(true, Core::String("me too"), true));
    EXPECT_EQ(client.heard.back().text, Core::String("me too"));

    // The client leaves: the host sees it go; then it starts again and rejoins.
    ASSERT_TRUE(client.net->NetworkShutdown());
    EXPECT_FALSE(client.net->IsNetworkGame());
    EXPECT_EQ(client.Count(NetMessage::Lost), 1u);
    ASSERT_TRUE(Pump([&] { return host.net->GetAllPlayers()->GetPlayerCount() == 1; }, {&host}));
    EXPECT_EQ(host.Count(NetMessage::PlayerLeft), 1u);
    EXPECT_FALSE(client.net->NetworkShutdown());
    StartClient(client);
    ASSERT_TRUE(Join(client, "kai", "pw"));
    ASSERT_TRUE(Pump([&] { return client.net->IsNetworkGame() && host.net->GetAllPlayers()->GetPlayerCount() == 2; }));
    EXPECT_EQ(client.net->GetLocalPlayer()->GetID(), 3);

    // The host ends the session: the client loses it. The host's object stays the server side until a client
    // start.
    ASSERT_TRUE(host.net->NetworkShutdown());
    EXPECT_TRUE(host.net->IsServer());
    EXPECT_FALSE(host.net->IsNetworkGame());
    ASSERT_TRUE(Pump([&] { return !client.net->IsNetworkGame(); }, {&client}));
    EXPECT_EQ(client.net->GetLocalPlayer(), nullptr);
    EXPECT_EQ(client.net->GetAllPlayers()->GetPlayerCount(), 0u);
    StartClient(host);
    EXPECT_FALSE(host.net->IsServer());
}

TEST_F(NetSession, RefusedJoinsAnswerWithTheirCodeAndLeaveTheClientFree)
{
    struct Case {
        const char* name;
        const char* password;
        int32_t maxPlayers;
        bool accept;
        bool callback;
        int32_t code;
    } cases[] = {
        {"wrong password", "nope", 4, true, true, P::JoinWrongPassword},
        {"full", "pw", 1, true, true, P::JoinFull},
        {"refused by the game", "pw", 4, false, true, P::JoinRefused},
        {"no one to ask", "pw", 4, true, false, P::JoinRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Reset();
        client.Reset();
        host.accept = c.accept;
        StartBoth("pw", c.maxPlayers, c.callback);
        ASSERT_TRUE(Join(client, "kai", c.password));
        ASSERT_TRUE(Pump([&] { return client.Count(NetMessage::JoinReply) == 1; }));
        EXPECT_EQ(client.heard[1].value, c.code);
        ASSERT_TRUE(Pump([&] { return client.net->GetLocalPlayer() == nullptr; }));
        EXPECT_FALSE(client.net->IsNetworkGame());
        EXPECT_EQ(client.net->GetAllPlayers()->GetPlayerCount(), 0u);
        EXPECT_EQ(host.net->GetAllPlayers()->GetPlayerCount(), 1u);
        EXPECT_EQ(client.Count(NetMessage::PlayerLeft), 1u);
        EXPECT_EQ(client.Count(NetMessage::Lost), 0u);
        if (c.code == P::JoinWrongPassword) {
            // After a refusal the same client can join.
            ASSERT_TRUE(Join(client, "kai", "pw"));
            ASSERT_TRUE(Pump([&] { return client.net->IsNetworkGame(); }));
        }
    }
}

// An announcement as the client's discovery channel hands it over: from `source`, claiming `claimed`.
void Announce(ZanNet& net, const Network::SocketAddress& source, const Network::SocketAddress& claimed,
              int32_t players = 1)
{
    P::AnnouncementPayload payload;
    payload.address = claimed;
    payload.maxPlayers = 4;
    payload.players = players;
    payload.sessionName = Core::String("forged");
    payload.networkId = Core::String("sugarloom");
    const std::vector<uint8_t> bytes = P::EncodeAnnouncement(payload);
    Network::SessionEvent event;
    event.kind = Network::SessionEvent::FrameReceived;
    event.context = &net;
    event.key = ZanNet::KeyDiscovery;
    event.messageId = P::Announcement;
    event.address = source;
    event.payload = bytes.data();
    event.payloadLength = static_cast<int32_t>(bytes.size());
    ZanNet::ClientHandler(&event);
}

// A session is where its announcement came from (the payload gives only the listener's port), and the list of
// sessions stays bounded overall and per sending machine however many distinct sessions are announced. The
// senders are addresses in the events only: nothing is sent anywhere.
TEST_F(NetSession, AnnouncedSessionsComeFromTheirSenderAndStayBounded)
{
    StartClient(client);
    const std::vector<ZanBroadcast>& sessions = client.net->GetDiscoveredSessions();
    const Network::SocketAddress machine = Loopback(4000);
    Announce(*client.net, machine, Network::SocketAddress("10.1.2.3", 5000));  // names another machine
    Announce(*client.net, machine, Loopback(0));                               // names no port
    EXPECT_TRUE(sessions.empty());
    Announce(*client.net, machine, Loopback(5000));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].address.SameEndpoint(Loopback(5000)));
    EXPECT_EQ(sessions[0].address.text, Core::String("127.0.0.1"));

    // One machine announcing ever new sessions keeps its share; a known session still updates.
    for (int32_t port = 5001; port < 5200; ++port)
        Announce(*client.net, machine, Loopback(port));
    EXPECT_EQ(sessions.size(), ZanNet::MaxSessionsPerMachine);
    Announce(*client.net, machine, Loopback(5000), 3);
    EXPECT_EQ(sessions[0].players, 3);

    // Many machines: the whole list keeps its bound.
    for (uint32_t host = 1; host <= 40; ++host) {
        const Network::SocketAddress sender = Network::SocketAddress::FromHostOrder(0x0A000000u + host, 3000);
        for (uint16_t port = 1; port <= 20; ++port)
            Announce(*client.net, sender, Network::SocketAddress::FromHostOrder(0x0A000000u + host, port));
    }
    EXPECT_EQ(sessions.size(), ZanNet::MaxDiscoveredSessions);

    // Unheard sessions age out and make room again.
    for (int frame = 0; frame < 6; ++frame)
        client.net->Update(0.1f);
    EXPECT_TRUE(sessions.empty());
    Announce(*client.net, machine, Loopback(6000));
    EXPECT_EQ(sessions.size(), 1u);
}

// A flood of distinct announcements over real datagrams on 127.0.0.1: the list never passes its bound and the
// real host, heard first, stays in it. Then forged machines (addresses in the events only) fill the whole list and
// go on refreshing it: a real host heard only after the flood began is listed at its first announcement, in the
// place of a session of the machine holding the most.
TEST_F(NetSession, AFloodOfAnnouncementsLeavesTheRealSessionListed)
{
    StartBoth();
    const std::vector<ZanBroadcast>& sessions = client.net->GetDiscoveredSessions();
    ASSERT_TRUE(Pump([&] { return sessions.size() == 1; }));
    Network::Zan_Network_Manager manager;
    Network::Zan_Session* flooder = manager.CreateSession(TestSupport::PlainSessionDef("flood", nullptr, nullptr));
    ASSERT_NE(flooder, nullptr);
    ASSERT_TRUE(flooder->OpenChannel(5, Network::Socket::TypeDatagram, Loopback(), 0, 0));
    P::AnnouncementPayload payload;
    payload.maxPlayers = 4;
    payload.sessionName = Core::String("forged");
    payload.networkId = Core::String("sugarloom");
    const Network::SocketAddress discovery = Loopback(client.net->GetDiscoveryPort());
    for (int32_t port = 20000; port < 20400; ++port) {
        payload.address = Loopback(port);
        const std::vector<uint8_t> bytes = P::EncodeAnnouncement(payload);
        ASSERT_TRUE(
            flooder->Send(5, P::Announcement, bytes.data(), static_cast<int32_t>(bytes.size()), discovery, nullptr));
        if (port % 50 == 0)
            client.net->Update(0.001f);
        ASSERT_LE(sessions.size(), ZanNet::MaxSessionsPerMachine);
    }
    ASSERT_TRUE(Pump([&] { return sessions.size() == ZanNet::MaxSessionsPerMachine; }));
    for (int i = 0; i < 200; ++i) {
        client.net->Update(0.001f);
        host.net->Update(0.001f);
        ASSERT_LE(sessions.size(), ZanNet::MaxSessionsPerMachine);
    }
    const auto real = std::find_if(sessions.begin(), sessions.end(), [&](const ZanBroadcast& s) {
        return s.address.SameEndpoint(host.net->GetSessionAddress());
    });
    ASSERT_NE(real, sessions.end());
    EXPECT_EQ(real->sessionName, Core::String("lounge"));

    host.Reset();
    client.Reset();
    StartClient(client);
    const std::vector<ZanBroadcast>& list = client.net->GetDiscoveredSessions();
    constexpr uint32_t Machines = ZanNet::MaxDiscoveredSessions / ZanNet::MaxSessionsPerMachine;
    const auto floodMachines = [&] {
        for (uint32_t machine = 1; machine <= Machines; ++machine)
            for (uint16_t port = 1; port <= ZanNet::MaxSessionsPerMachine; ++port)
                Announce(*client.net, Network::SocketAddress::FromHostOrder(0x0A000000u + machine, 3000),
                         Network::SocketAddress::FromHostOrder(0x0A000000u + machine, port));
    };
    floodMachines();
    ASSERT_EQ(list.size(), ZanNet::MaxDiscoveredSessions);
    StartHost("pw", 4);
    const auto listed = [&] {
        return std::any_of(list.begin(), list.end(), [&](const ZanBroadcast& s) {
            return s.address.SameEndpoint(host.net->GetSessionAddress());
        });
    };
    ASSERT_TRUE(Pump([&] {
        floodMachines();
        return listed();
    }));
    for (int i = 0; i < 100; ++i) {
        floodMachines();
        client.net->Update(0.001f);
        host.net->Update(0.001f);
    }
    EXPECT_TRUE(listed());
    EXPECT_EQ(list.size(), ZanNet::MaxDiscoveredSessions);
    // One forged machine gave up one session, and only one: the others keep their share.
    std::vector<size_t> held(Machines + 1, 0);
    for (const ZanBroadcast& s : list)
        if (s.address.GetAddress() != Loopback().GetAddress())
            ++held[s.address.GetAddress() - 0x0A000000u];
    EXPECT_EQ(std::count(held.begin() + 1, held.end(), ZanNet::MaxSessionsPerMachine), Machines - 1);
    EXPECT_EQ(std::count(held.begin() + 1, held.end(), ZanNet::MaxSessionsPerMachine - 1), 1);
}

// Connections that never join are closed at the join deadline: silent ones holding every slot keep a real client
// out only until then (its refused joins are tried again, as a player would), and a joined player outlives the
// deadline.
TEST_F(NetSession, ConnectionsThatNeverJoinMakeRoomAtTheJoinDeadline)
{
    constexpr uint32_t JoinDeadlineMs = 300;
    StartClient(client);
    StartHost("pw", static_cast<int32_t>(Network::Zan_Session::MaxConnections), true, JoinDeadlineMs);
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (size_t i = 0; i < Network::Zan_Session::MaxConnections; ++i) {
        silent.push_back(std::make_unique<RawPeer>(host.net->GetSessionAddress()));
        ASSERT_TRUE(silent.back()->IsConnected());
    }
    ASSERT_TRUE(Pump([&] {
        if (client.net->GetLocalPlayer() == nullptr)
            (void)Join(client, "kai", "pw");
        return client.net->IsNetworkGame();
    }));
    ASSERT_TRUE(Pump([&] {
        return std::all_of(silent.begin(), silent.end(),
                           [](const std::unique_ptr<RawPeer>& peer) { return peer->Read(); });
    }));

    // A connection made after the client joined reaches its deadline after the client's.
    RawPeer late(host.net->GetSessionAddress());
    ASSERT_TRUE(late.IsConnected());
    ASSERT_TRUE(Pump([&] { return late.Read(); }));
    EXPECT_TRUE(late.frames.empty());
    EXPECT_TRUE(client.net->IsNetworkGame());
    EXPECT_EQ(host.net->GetAllPlayers()->GetPlayerCount(), 2u);
}

// A joined player that stops reading while another relays data to everyone: the host's loop never waits for it. The
// other player, on a thread of its own, gets each relay of its own back while the stuck player's socket is full and
// the host queues for it; then its send queue overflows and the host drops it, telling the game why. A host that
// waited for the stuck player would answer no more, keep it, or drop it for a failed send instead.
TEST_F(NetSession, APlayerThatStopsReadingNeverHoldsUpTheHost)
{
    constexpr size_t RelayBytes = 256 * 1024;
    constexpr int32_t MaxRounds = 200;  // far more than the stuck player's socket and queue hold
    // Polls (each waits at most a millisecond) before a relay counts as never coming back: a failure guard, never a
    // measure of time.
    constexpr size_t RoundTripPollLimit = 20000;
    StartBoth("", 8);
    RawPeer stuck(host.net->GetSessionAddress());
    RawPeer other(host.net->GetSessionAddress());
    ASSERT_TRUE(stuck.IsConnected() && other.IsConnected());
    ASSERT_TRUE(stuck.Join("stuck", ""));
    ASSERT_TRUE(Pump([&] { return host.net->GetAllPlayers()->GetPlayerCount() == 2; }));
    ASSERT_TRUE(other.Join("other", ""));
    ASSERT_TRUE(Pump([&] {
        other.Read();
        return other.JoinReply() > 0;
    }));
    const int32_t stuckId = host.net->GetAllPlayers()->FindPlayer(Core::String("stuck"))->GetID();
    const int32_t otherId = other.JoinReply();
    const int32_t everyone = host.net->GetAllPlayers()->GetID();

    std::atomic<bool> stuckGone{false};
    std::atomic<bool> finished{false};
    int32_t roundsAfterDrop = 0;
    std::thread relaying([&] {
        const std::vector<uint8_t> bytes(RelayBytes, 0x5A);
        for (int32_t round = 0; round < MaxRounds && roundsAfterDrop < 4; ++round) {
            const bool droppedBefore = stuckGone.load();
            if (!other.Send(P::Data, P::EncodeData(otherId, everyone, round, bytes.data(), bytes.size())))
                break;
            bool back = false;
            size_t polls = 0;
            while (!back && polls <= RoundTripPollLimit && !other.Read()) {
                for (const Network::FrameBlock& frame : other.frames) {
                    P::DataPayload data;
                    back = back || (Network::FrameMessageId(frame.Get()) == P::Data &&
                                    P::DecodeData(frame.Get() + Network::FrameHeaderBytes,
                                                  static_cast<size_t>(Network::FrameTotalLength(frame.Get())) -
                                                      Network::FrameHeaderBytes,
                                                  data) &&
                                    data.value == round);
                }
                other.frames.clear();
                ++polls;
                (void)Socket::WaitOne(other.socket, Socket::WatchRead, 1);
            }
            if (!back)
                break;
            roundsAfterDrop += droppedBefore ? 1 : 0;
        }
        finished = true;
    });
    while (!finished.load()) {
        host.net->Update(0.001f);
        stuckGone = host.net->FindPlayerById(stuckId) == nullptr;
    }
    relaying.join();

    EXPECT_EQ(roundsAfterDrop, 4);
    const auto left = std::find_if(host.heard.begin(), host.heard.end(), [stuckId](const Heard& heard) {
        return heard.kind == NetMessage::PlayerLeft && heard.playerId == stuckId;
    });
    ASSERT_NE(left, host.heard.end());
    EXPECT_EQ(left->value, Network::SessionEvent::SendQueueFull);
    EXPECT_NE(host.net->FindPlayerById(otherId), nullptr);
}

// Wrong passwords get MaxWrongPasswords answers on one connection, then the host closes it; a player who mistyped
// fewer times joins on the same connection.
TEST_F(NetSession, AConnectionIsClosedAfterAFewWrongPasswords)
{
    StartClient(client);
    StartHost("pw", 8, true, 0);  // no join deadline closes the guesser instead
    RawPeer typist(host.net->GetSessionAddress());
    ASSERT_TRUE(typist.IsConnected());
    for (int32_t i = 1; i < ZanNet::MaxWrongPasswords; ++i)
        ASSERT_TRUE(typist.Join("typist", "pW"));
    ASSERT_TRUE(typist.Join("typist", "pw"));
    ASSERT_TRUE(Pump([&] {
        typist.Read();
        return typist.Count(P::JoinReply) == static_cast<size_t>(ZanNet::MaxWrongPasswords);
    }));
    EXPECT_GT(typist.JoinReply(), 0);

    RawPeer guesser(host.net->GetSessionAddress());
    ASSERT_TRUE(guesser.IsConnected());
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_TRUE(guesser.Join("guesser", "guess"));
    ASSERT_TRUE(Pump([&] { return guesser.Read(); }));
    EXPECT_EQ(guesser.Count(P::JoinReply), static_cast<size_t>(ZanNet::MaxWrongPasswords));
    EXPECT_EQ(guesser.JoinReply(), P::JoinWrongPassword);
    EXPECT_EQ(host.net->GetAllPlayers()->GetPlayerCount(), 2u);
}

// One keyboard network record: the "A" key held (five flag bytes, padding, the virtual key).
const std::vector<uint8_t> KeyA = {1, 0, 1, 0, 0, 0, 0, 0, 0x41, 0, 0, 0};

// A hand-made client on a raw session: it joins properly, then forges.
class HostilePeer : public NetSession {
protected:
    static bool Keep(Network::SessionEvent* event)
    {
        auto* self = static_cast<HostilePeer*>(event->context);
        if (event->kind == Network::SessionEvent::FrameReceived)
            self->frames.emplace_back(event->messageId,
                                      std::vector<uint8_t>(event->payload, event->payload + event->payloadLength));
        return true;
    }
    void Connect()
    {
        StartBoth("", 8);
        raw = manager.CreateSession(TestSupport::PlainSessionDef("raw", &HostilePeer::Keep, this));
        ASSERT_NE(raw, nullptr);
        ASSERT_TRUE(raw->OpenChannel(3, Network::Socket::TypeStream, Loopback(), Network::ChannelFlag::Watched, 0));
        ASSERT_TRUE(raw->Connect(3, host.net->GetSessionAddress()));
        ASSERT_TRUE(raw->GetLocalAddress(3, rawAddress));
        ASSERT_TRUE(raw->OpenChannel(5, Network::Socket::TypeDatagram, rawAddress, Network::ChannelFlag::Watched,
                                     Network::ChannelOption::NonBlocking));
        // A real client joins too: the one the hostile peer tries to impersonate.
        ASSERT_TRUE(Join(client, "kai", ""));
        ASSERT_TRUE(Pump([&] { return client.net->IsNetworkGame(); }));
    }
    void SendRaw(int32_t key, int32_t id, const std::vector<uint8_t>& payload)
    {
        ASSERT_TRUE(raw->Send(key, id, payload.data(), static_cast<int32_t>(payload.size()),
                              host.net->GetSessionAddress(), nullptr));
    }
    // Sends, then a marker text from the peer's true id, and pumps until the marker arrived: everything sent
    // before it has been handled.
    void SendThenSync(int32_t key, int32_t id, const std::vector<uint8_t>& payload, int32_t selfId)
    {
        SendRaw(key, id, payload);
        const size_t texts = host.Count(NetMessage::Text);
        SendRaw(3, P::Text, P::EncodeText({selfId, 1, Core::String("marker")}));
        ASSERT_TRUE(Pump([&] {
            raw->PollEvents(0, 0, polled, left);
            return host.Count(NetMessage::Text) > texts;
        }));
    }

    Network::Zan_Session* raw = nullptr;
    Network::SocketAddress rawAddress;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> frames;
    int32_t polled = 0;
    int32_t left = 0;
    Network::Zan_Network_Manager manager;  // last: stopping the raw session still hands it frames
};

TEST_F(HostilePeer, ForgedMessagesChangeNothingOnTheHost)
{
    Connect();
    // It joins claiming another player's address and the host flag: the host keeps its own view.
    P::JoinRequestPayload request;
    request.player.name = Core::String("mallory");
    request.player.host = true;
    request.player.address = client.net->GetLocalPlayer()->GetAddress();
    SendRaw(3, P::JoinRequest, P::EncodeJoinRequest(request));
    ASSERT_TRUE(Pump([&] { return host.net->GetAllPlayers()->GetPlayerCount() == 3; }));
    Zantra::ZanPlayer* mallory = host.net->GetAllPlayers()->FindPlayer(Core::String("mallory"));
    ASSERT_NE(mallory, nullptr);
    EXPECT_FALSE(mallory->IsHost());
    EXPECT_TRUE(mallory->GetAddress().SameEndpoint(rawAddress));
    const int32_t self = mallory->GetID();
    const int32_t kai = client.net->GetLocalPlayer()->GetID();

    // Group ids of All_Players and of a group the host made.
    Core::Ptr<Zantra::ZanGroup> hostGroup(new Zantra::ZanGroup(Core::String("mine"), nullptr, host.net->NextGroupId()));
    ASSERT_TRUE(host.net->CreateGroup(hostGroup.Get()));
    const size_t groups = host.net->GetGroups().size();
    const size_t texts = host.Count(NetMessage::Text);
    // Synchronised objects of the host and of the real client.
    const Core::Ptr<Zantra::GameObject> hostObject(new Zantra::GameObject());
    const Core::Ptr<Zantra::GameObject> kaiObject(new Zantra::GameObject());
    ASSERT_TRUE(host.net->AddNetworkObject(hostObject.Get(), 0, nullptr));
    ASSERT_TRUE(host.net->AddNetworkObject(kaiObject.Get(), 0, host.net->FindPlayerById(kai)));
    const int32_t hostObjectId = hostObject->GetNetworkId()->GetObjectId();
    const int32_t kaiObjectId = kaiObject->GetNetworkId()->GetObjectId();
    std::vector<uint8_t> oversized(P::MaxNameBytes + 20, 'x');
    oversized.push_back(0);

    struct Forgery {
        const char* name;
        int32_t key;
        int32_t id;
        std::vector<uint8_t> payload;
    } forgeries[] = {
        {"text as another player", 3, P::Text, P::EncodeText({kai, 1, Core::String("forged")})},
        {"text as the host", 3, P::Text, P::EncodeText({1, 1, Core::String("forged")})},
        {"text by datagram as another player", 5, P::Text, P::EncodeText({kai, 1, Core::String("forged")})},
        {"group for another owner", 3, P::GroupCreated,
         P::EncodeGroupCreated({kai, 50, Core::String("theirs"), {kai}})},
        {"destroy All_Players", 3, P::GroupDestroyed, P::EncodeIdPair({self, 1})},
        {"destroy the host's group", 3, P::GroupDestroyed, P::EncodeIdPair({self, hostGroup->GetID()})},
        {"destroy as another player", 3, P::GroupDestroyed, P::EncodeIdPair({kai, hostGroup->GetID()})},
        {"keyboard of another player", 3, P::KeyboardState, P::EncodeInputState(kai, KeyA.data(), KeyA.size())},
        {"a second join", 3, P::JoinRequest, P::EncodeJoinRequest(request)},
        {"short text", 3, P::Text, {1, 0, 0}},
        {"text without its NUL", 3, P::Text, {2, 0, 0, 0, 1, 0, 0, 0, 'a'}},
        {"oversized group name", 3, P::GroupCreated, P::EncodeInt32(self)},
        {"unknown id", 3, 99, {1, 2, 3}},
        {"player left for the host", 3, P::PlayerLeft, P::EncodePlayer({1, true, Loopback(), Core::String("hana")})},
        {"remove the host's object", 3, P::ObjectRemoved, P::EncodeIdPair({1, hostObjectId})},
        {"remove another player's object", 3, P::ObjectRemoved, P::EncodeIdPair({kai, kaiObjectId})},
        {"remove by datagram", 5, P::ObjectRemoved, P::EncodeIdPair({kai, kaiObjectId})},
        {"short removal", 3, P::ObjectRemoved, {1, 0, 0, 0}},
    };
    forgeries[11].payload.insert(forgeries[11].payload.end(), {7, 0, 0, 0});
    forgeries[11].payload.insert(forgeries[11].payload.end(), oversized.begin(), oversized.end());
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.name);
        SendThenSync(f.key, f.id, f.payload, self);
        EXPECT_EQ(host.net->GetGroups().size(), groups);
        EXPECT_EQ(host.net->GetAllPlayers()->GetPlayerCount(), 3u);
        EXPECT_TRUE(host.net->IsNetworkGame());
        EXPECT_EQ(host.heard.back().text, Core::String("marker"));
        EXPECT_EQ(host.Count(NetMessage::Text), texts + 1);  // the marker alone
        EXPECT_FALSE(host.net->FindPlayerById(kai)->GetKeyboard()->AnyKey());
        EXPECT_EQ(host.net->GetNetworkObjectCount(), 2u);
        host.heard.pop_back();
    }

    // Its keyboard state, by datagram from its own address, drives its own network keyboard only; the host
    // clears it before each frame's messages.
    const std::vector<uint8_t> forged = P::EncodeInputState(kai, KeyA.data(), KeyA.size());
    SendRaw(5, P::KeyboardState, forged);
    SendRaw(5, P::KeyboardState, P::EncodeInputState(self, KeyA.data(), KeyA.size()));
    ASSERT_TRUE(Pump([&] { return mallory->GetKeyboard()->AnyKey(); }));
    EXPECT_FALSE(host.net->FindPlayerById(kai)->GetKeyboard()->AnyKey());
    host.net->ResetPlayerKeyboards();
    EXPECT_FALSE(mallory->GetKeyboard()->AnyKey());

    // Its own group, under its own id, is kept; destroying it works.
    SendThenSync(3, P::GroupCreated, P::EncodeGroupCreated({self, 1, Core::String("ours"), {self, kai}}), self);
    ASSERT_EQ(host.net->GetGroups().size(), groups + 1);
    EXPECT_EQ(host.net->GetGroups().back()->GetOwner(), mallory);
    EXPECT_EQ(host.net->GetGroups().back()->GetPlayerCount(), 2u);
    SendThenSync(3, P::GroupDestroyed, P::EncodeIdPair({self, 1}), self);
    EXPECT_EQ(host.net->GetGroups().size(), groups);

    // It keeps no more groups than its bound.
    const auto bound = static_cast<int32_t>(ZanNet::MaxGroupsPerPlayer);
    for (int32_t id = 1; id <= bound; ++id)
        SendRaw(3, P::GroupCreated, P::EncodeGroupCreated({self, id, Core::String("many"), {self}}));
    SendThenSync(3, P::GroupCreated, P::EncodeGroupCreated({self, bound + 1, Core::String("many"), {self}}), self);
    EXPECT_EQ(host.net->GetGroups().size(), groups + ZanNet::MaxGroupsPerPlayer);
    EXPECT_EQ(host.net->FindGroup(bound + 1, mallory), nullptr);

    // Leaving takes it out, and its groups with it.
    ASSERT_TRUE(raw->CloseChannel(3, true));
    ASSERT_TRUE(Pump([&] { return host.net->GetAllPlayers()->GetPlayerCount() == 2; }));
    EXPECT_EQ(host.net->GetGroups().size(), groups);
    EXPECT_EQ(host.net->GetGroups().back(), hostGroup);
    ASSERT_TRUE(Pump([&] { return client.net->GetAllPlayers()->GetPlayerCount() == 2; }));
}

TEST_F(HostilePeer, DataIsRelayedToItsGroupUnderItsSendersOwnId)
{
    Connect();
    P::JoinRequestPayload request;
    request.player.name = Core::String("raw");
    SendRaw(3, P::JoinRequest, P::EncodeJoinRequest(request));
    ASSERT_TRUE(Pump([&] { return host.net->GetAllPlayers()->GetPlayerCount() == 3; }));
    const int32_t self = host.net->GetAllPlayers()->FindPlayer(Core::String("raw"))->GetID();
    const int32_t kai = client.net->GetLocalPlayer()->GetID();
    const uint8_t bytes[] = {9, 8, 7};
    // Forged as the real client: dropped. Under its own id: the host's game and the client hear it once each.
    SendRaw(3, P::Data, P::EncodeData(kai, 1, 5, bytes, 3));
    SendRaw(3, P::Data, P::EncodeData(self, 1, 6, bytes, 3));
    ASSERT_TRUE(Pump([&] { return host.Count(NetMessage::Data) == 1 && client.Count(NetMessage::Data) == 1; }));
    for (const Side* side : {&host, &client}) {
        const Heard& heard = side->heard.back();
        EXPECT_EQ(heard.kind, NetMessage::Data);
        EXPECT_EQ(heard.value, 6);
        EXPECT_EQ(heard.playerId, self);
    }
    EXPECT_EQ(client.dataBytes, std::vector<uint8_t>(bytes, bytes + 3));
}

}  // namespace
