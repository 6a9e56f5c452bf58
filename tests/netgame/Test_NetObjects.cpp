// Object synchronisation between two network objects on 127.0.0.1, each with a level of its own: the host's
// networked objects appear on the client as copies of its prototypes, follow the host's snapshots and go when the
// host removes them; a client removes only what it owns; a fresh object list replaces the old one. A hand-made
// host sends the client broken and hostile object messages, and the client keeps only what parses, and no longer a
// list of players than any session has.

#include "framework/Zantra_Engines.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetObject.h"
#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Channel.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "tests/netgame/NetWorld.h"
#include "tests/support/LoopbackNetwork.h"
#include "tests/support/NetSessionDefs.h"
#include "tests/support/PlainSessionDef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

namespace P = Zantra::NetProtocol;
using Zantra::GameObject;
using Zantra::ZanNet;
using World = NetTest::World;

Core::Ptr<GameObject> Named(const char* name, float x)
{
    Core::Ptr<GameObject> object(new GameObject());
    object->SetName(Core::String(name));
    object->SetPosition(x, 0.0f);
    return object;
}

class NetObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Host());
        client = &session.Peer();
        hostWorld = std::make_unique<World>(host);
        clientWorld = std::make_unique<World>(*client);
        ASSERT_TRUE(client->AddBaseNetObject(Named("prototype", 0.0f).Get(), Core::String("crate")));
    }
    void TearDown() override
    {
        session.Stop();
        clientWorld.reset();
        hostWorld.reset();
    }
    // The host adds a networked object of that type name to layer 1.
    Core::Ptr<GameObject> AddOnHost(const char* name, const char* typeName, float x, Zantra::ZanPlayer* owner = nullptr)
    {
        Core::Ptr<GameObject> object = Named(name, x);
        object->SetNetworkOwnerName(Core::String(typeName));
        hostWorld->Layer(1)->AddGameObject(object.Get(), true, owner);
        hostWorld->Settle();
        return object;
    }
    // The client's copy of a host object.
    GameObject* CopyOf(const GameObject& object) const
    {
        const Zantra::NetObjectID* id = object.GetNetworkId();
        return id != nullptr ? client->FindNetworkObject(id->GetOwnerId(), id->GetObjectId()) : nullptr;
    }
    bool Pump(const std::function<bool()>& done) { return session.Pump(done); }

    ZanNet host;
    TestSupport::LoopbackNetwork session{host};
    ZanNet* client = nullptr;
    std::unique_ptr<World> hostWorld;
    std::unique_ptr<World> clientWorld;
};

TEST_F(NetObjects, HostObjectsAppearFollowSnapshotsAndGo)
{
    EXPECT_FALSE(client->AddBaseNetObject(Named("second", 0.0f).Get(), Core::String("crate")));
    EXPECT_EQ(client->FindBaseNetObject(Core::String("crate"))->GetName(), Core::String("prototype"));

    Core::Ptr<GameObject> crate = AddOnHost("crate-a", "crate", 5.0f);
    ASSERT_TRUE(crate->HasNetworkID());
    EXPECT_EQ(crate->GetNetworkId()->GetOwnerId(), 1) << "no owner given: the host's player";
    Core::Ptr<GameObject> ghost = AddOnHost("ghost-a", "ghost", 1.0f);
    EXPECT_EQ(host.GetNetworkObjectCount(), 2u);
    ASSERT_TRUE(Pump([&] { return CopyOf(*crate) != nullptr && clientWorld->Held(1) == 1; }));
    GameObject* copy = CopyOf(*crate);
    EXPECT_EQ(copy->GetName(), Core::String("crate-a"));
    EXPECT_EQ(copy->GetPosition(), Math::Vector2D(5.0f, 0.0f));
    EXPECT_EQ(copy->GetLayer(), clientWorld->Layer(1));
    EXPECT_EQ(copy->GetNetworkOwnerName(), Core::String("crate"));
    EXPECT_TRUE(copy->IsRemoteControlled());
    EXPECT_EQ(CopyOf(*ghost), nullptr) << "no prototype of that name: nothing is made";
    EXPECT_EQ(client->GetNetworkObjectCount(), 1u);

    // Snapshots each send tick: the first puts the copy where the host's object is, later ones set the target
    // the copy goes half the way to in each frame.
    crate->SetName(Core::String("crate-b"));
    ASSERT_TRUE(Pump([&] { return copy->GetName() == Core::String("crate-b"); }));
    crate->SetPosition(25.0f, 4.0f);
    ASSERT_TRUE(Pump([&] { return copy->GetNetTargetPosition() == Math::Vector2D(25.0f, 4.0f); }));
    clientWorld->level->UpdateLayers(0.016f);
    EXPECT_FLOAT_EQ(copy->GetPositionX(), 15.0f);

    // The host removes it: gone on both sides.
    hostWorld->Layer(1)->RemoveGameObject(crate.Get());
    hostWorld->Settle();
    EXPECT_TRUE(crate->IsDestroyed());
    EXPECT_EQ(host.GetNetworkObjectCount(), 1u);
    ASSERT_TRUE(Pump([&] { return client->GetNetworkObjectCount() == 0; }));
    clientWorld->Settle();
    EXPECT_EQ(clientWorld->Held(1), 0u);
}

TEST_F(NetObjects, AClientRemovesOnlyWhatItOwns)
{
    Zantra::ZanPlayer* guest = host.FindPlayerById(client->GetLocalPlayer()->GetID());
    ASSERT_NE(guest, nullptr);
    Core::Ptr<GameObject> hosts = AddOnHost("hosts", "crate", 1.0f);
    Core::Ptr<GameObject> guests = AddOnHost("guests", "crate", 2.0f, guest);
    ASSERT_TRUE(Pump([&] { return CopyOf(*hosts) != nullptr && CopyOf(*guests) != nullptr; }));
    const Core::Ptr<GameObject> hostsCopy(CopyOf(*hosts));
    const Core::Ptr<GameObject> guestsCopy(CopyOf(*guests));

    // The client's removals are requests: the host's own object stays everywhere.
    EXPECT_FALSE(client->RemoveNetworkObject(hostsCopy.Get()));
    EXPECT_FALSE(client->RemoveNetworkObject(guestsCopy.Get()));
    ASSERT_TRUE(Pump([&] { return client->GetNetworkObjectCount() == 1; }));
    clientWorld->Settle();
    EXPECT_EQ(CopyOf(*guests), nullptr);
    EXPECT_EQ(guestsCopy->GetLayer(), nullptr);
    EXPECT_EQ(CopyOf(*hosts), hostsCopy.Get());
    EXPECT_FALSE(hosts->IsDestroyed());
    EXPECT_EQ(host.GetNetworkObjectCount(), 1u);
    hostWorld->Settle();
    EXPECT_EQ(hostWorld->Held(1), 1u);
    EXPECT_EQ(host.FindNetworkObject(1, hosts->GetNetworkId()->GetObjectId()), hosts.Get());
}

TEST_F(NetObjects, AFreshObjectListReplacesTheOld)
{
    Core::Ptr<GameObject> first = AddOnHost("first", "crate", 1.0f);
    Core::Ptr<GameObject> second = AddOnHost("second", "crate", 2.0f);
    ASSERT_TRUE(Pump([&] { return client->GetNetworkObjectCount() == 2 && clientWorld->Held(1) == 2; }));
    const Core::Ptr<GameObject> before(CopyOf(*second));
    // Asked again (as after a level change), the host's list gives each object once, in new copies.
    client->StartLevel();
    ASSERT_TRUE(Pump([&] { return CopyOf(*second) != nullptr && CopyOf(*second) != before.Get(); }));
    clientWorld->Settle();
    EXPECT_EQ(client->GetNetworkObjectCount(), 2u);
    EXPECT_EQ(clientWorld->Held(1), 2u) << "the earlier copies left their layer";
    EXPECT_EQ(before->GetLayer(), nullptr);
}

TEST_F(NetObjects, TheClientFollowsTheHostsLevelAndAnswersPings)
{
    std::vector<Core::String> asked;
    client->SetLevelRequest([&asked](const Core::String& name) { asked.push_back(name); });
    hostWorld->level->SetName(Core::String("stage-2"));
    clientWorld->level->SetName(Core::String("title"));
    ASSERT_TRUE(Pump([&] { return !asked.empty(); }));
    EXPECT_EQ(asked.front(), Core::String("stage-2"));
    // On the host's level it asks for nothing, however many ticks pass.
    clientWorld->level->SetName(Core::String("stage-2"));
    asked.clear();
    int pumps = 0;
    ASSERT_TRUE(Pump([&] { return ++pumps == 200; }));
    EXPECT_TRUE(asked.empty());

    // Pings go to each remote player and its answer sets that player's ping time.
    Zantra::ZanPlayer* guest = host.FindPlayerById(client->GetLocalPlayer()->GetID());
    guest->SetPingTime(-1.0);
    ASSERT_TRUE(Pump([&] { return guest->GetPingTime() >= 0.0; }));
}

// A hand-made host: it accepts the client's join, then sends what it likes.
class HostileHost : public ::testing::Test {
protected:
    static bool Keep(Network::SessionEvent* event)
    {
        auto* self = static_cast<HostileHost*>(event->context);
        if (event->kind == Network::SessionEvent::FrameReceived) {
            self->ids.push_back(event->messageId);
            self->clientAddress = event->address;
        }
        return true;
    }
    void SetUp() override
    {
        raw = manager.CreateSession(TestSupport::PlainSessionDef("raw", &HostileHost::Keep, this));
        ASSERT_NE(raw, nullptr);
        ASSERT_TRUE(raw->StartListening(Network::SocketAddress("127.0.0.1", 0), 4));
        ASSERT_TRUE(raw->GetLocalAddress(ZanNet::KeyHostStream, hostAddress));
        ASSERT_TRUE(raw->OpenChannel(ZanNet::KeyHostDatagram, Network::Socket::TypeDatagram, hostAddress,
                                     Network::ChannelFlag::Watched, Network::ChannelOption::NonBlocking));
        client.SetHostAddress(Network::SocketAddress("127.0.0.1", 0));
        ASSERT_TRUE(client.Start(TestSupport::ClientDef(nullptr, "c")));
        world = std::make_unique<World>(client);
        ASSERT_TRUE(client.AddBaseNetObject(Named("prototype", 0.0f).Get(), Core::String("crate")));
        ASSERT_TRUE(client.JoinSession(Core::String("kai"), hostAddress, Core::String()));
        ASSERT_TRUE(Pump([&] { return Count(P::JoinRequest) == 1; }));
        SendStream(P::JoinReply, P::EncodeInt32(2));
        // Joined, the client asks for the object list.
        ASSERT_TRUE(Pump([&] { return Count(P::LevelReady) == 1; }));
    }
    void TearDown() override
    {
        (void)client.NetworkShutdown();
        world.reset();
    }
    [[nodiscard]] size_t Count(std::int32_t id) const
    {
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < TestSupport::LoopbackNetwork::MaxPumps; ++i) {
            if (done())
                return true;
            client.Update(0.001f);
            std::int32_t handled = 0, remaining = 0;
            raw->PollEvents(0, 0, handled, remaining);
            world->Settle();
        }
        return done();
    }
    void SendStream(std::int32_t id, const std::vector<std::uint8_t>& payload)
    {
        ASSERT_TRUE(raw->Send(ZanNet::KeyHostStream, id, payload.data(), static_cast<std::int32_t>(payload.size()),
                              clientAddress, nullptr));
    }
    // Sends, then a player record on the same stream, and waits for that player: everything sent before it
    // has been handled.
    void SendThenSync(std::int32_t id, const std::vector<std::uint8_t>& payload)
    {
        SendStream(id, payload);
        const std::int32_t marker = ++markers;
        SendStream(P::PlayerJoined, P::EncodePlayer({marker, false, hostAddress, Core::String("marker")}));
        ASSERT_TRUE(Pump([&] { return client.FindPlayerById(marker) != nullptr; }));
    }
    // The record the host writes for a plain game object of that type name.
    static std::vector<std::uint8_t> Record(std::int32_t layer, const char* typeName, std::int32_t objectId, float x)
    {
        Core::Ptr<GameObject> object = Named("made", x);
        object->SetNetworkId(new Zantra::NetObjectID(1, objectId));
        Zantra::NetworkFile data;
        object->NetworkSave(data);
        std::vector<std::uint8_t> out;
        P::Writer head(out);
        head.Int32(layer);
        head.LengthString(Core::String(typeName));
        out.insert(out.end(), data.Bytes(), data.Bytes() + data.ByteCount());
        return out;
    }
    static std::vector<std::uint8_t> List(const std::vector<std::vector<std::uint8_t>>& records, std::int32_t count)
    {
        std::vector<std::uint8_t> out = P::EncodeInt32(count);
        for (const std::vector<std::uint8_t>& record : records)
            out.insert(out.end(), record.begin(), record.end());
        return out;
    }

    std::int32_t markers = 50;
    Network::Zan_Network_Manager manager;
    Network::Zan_Session* raw = nullptr;
    Network::SocketAddress hostAddress;
    Network::SocketAddress clientAddress;
    std::vector<std::int32_t> ids;
    ZanNet client;
    std::unique_ptr<World> world;
};

TEST_F(HostileHost, BrokenObjectMessagesAddNothing)
{
    // Before the first list, creations and snapshots count for nothing.
    SendThenSync(P::ObjectCreated, Record(1, "crate", 7, 1.0f));
    EXPECT_EQ(client.GetNetworkObjectCount(), 0u);
    EXPECT_FALSE(client.HasObjectList());

    std::vector<std::uint8_t> truncated = Record(1, "crate", 8, 1.0f);
    truncated.resize(truncated.size() - 3);
    std::vector<std::uint8_t> negativeName = Record(1, "crate", 9, 1.0f);
    negativeName[7] = 0x80;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> list;
        size_t kept;
    } cases[] = {
        {"an empty list", List({}, 0), 0},
        {"a count past what follows", List({Record(1, "crate", 1, 1.0f)}, 1000), 0},
        {"a negative count", List({}, -1), 0},
        {"an unknown type name stops the list",
         List({Record(1, "Zantra::GameObject", 2, 1.0f), Record(1, "crate", 3, 1.0f)}, 2), 0},
        {"a short record", List({truncated}, 1), 0},
        {"a negative name length", List({negativeName}, 1), 0},
        {"a layer the level lacks", List({Record(5, "crate", 4, 1.0f), Record(-1, "crate", 5, 1.0f)}, 2), 0},
        {"one good record", List({Record(1, "crate", 6, 1.0f)}, 1), 1},
        {"the same object twice", List({Record(1, "crate", 6, 1.0f), Record(1, "crate", 6, 1.0f)}, 2), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendThenSync(P::ObjectList, c.list);
        EXPECT_EQ(client.GetNetworkObjectCount(), c.kept);
        EXPECT_EQ(world->Held(1), c.kept);
        EXPECT_EQ(world->Held(0), 0u);
        EXPECT_TRUE(client.HasObjectList()) << "any list that starts sound counts";
    }
    GameObject* kept = client.FindNetworkObject(1, 6);
    ASSERT_NE(kept, nullptr);

    // Snapshots come by datagram from the host's address only, and must parse.
    std::vector<std::uint8_t> snapshot = P::EncodeInt32(1);
    P::Writer(snapshot).Int32(1);
    P::Writer(snapshot).Int32(6);
    Zantra::NetworkFile sync;
    Core::Ptr<GameObject> moved = Named("made", 40.0f);
    moved->NetworkSyncSend(sync);
    snapshot.insert(snapshot.end(), sync.Bytes(), sync.Bytes() + sync.ByteCount());
    SendThenSync(P::Snapshot, snapshot);  // on the stream: ignored
    EXPECT_EQ(kept->GetNetTargetPosition(), Math::Vector2D(1.0f, 0.0f));
    std::vector<std::uint8_t> shortSnapshot(snapshot.begin(), snapshot.end() - 2);
    ASSERT_TRUE(raw->Send(ZanNet::KeyHostDatagram, P::Snapshot, shortSnapshot.data(),
                          static_cast<std::int32_t>(shortSnapshot.size()), clientAddress, nullptr));
    ASSERT_TRUE(raw->Send(ZanNet::KeyHostDatagram, P::Snapshot, snapshot.data(),
                          static_cast<std::int32_t>(snapshot.size()), clientAddress, nullptr));
    ASSERT_TRUE(Pump([&] { return kept->GetNetTargetPosition() == Math::Vector2D(40.0f, 0.0f); }));

    // Removal of an object the client does not hold changes nothing; of one it holds, detaches it.
    SendThenSync(P::ObjectRemoved, P::EncodeIdPair({2, 6}));
    EXPECT_EQ(client.GetNetworkObjectCount(), 1u);
    SendThenSync(P::ObjectRemoved, {1, 0, 0, 0, 6});
    EXPECT_EQ(client.GetNetworkObjectCount(), 1u);
    SendThenSync(P::ObjectRemoved, P::EncodeIdPair({1, 6}));
    EXPECT_EQ(client.GetNetworkObjectCount(), 0u);
    EXPECT_EQ(world->Held(1), 0u);
}

TEST_F(HostileHost, HeldObjectsStopAtTheLimit)
{
    EXPECT_EQ(ZanNet::DefaultHeldObjectLimit, static_cast<size_t>(P::MaxObjectCount)) << "what one list may carry";
    constexpr std::int32_t limit = 40;
    client.SetHeldObjectLimit(limit);
    SendThenSync(P::ObjectList, List({}, 0));
    ASSERT_TRUE(client.HasObjectList());
    // One record patched with each new object id: the id is where two records differ.
    std::vector<std::uint8_t> record = Record(1, "crate", 1, 1.0f);
    const std::vector<std::uint8_t> other = Record(1, "crate", 0x01020304, 1.0f);
    ASSERT_EQ(record.size(), other.size());
    size_t at = 0;
    while (at < record.size() && record[at] == other[at])
        ++at;
    ASSERT_LE(at + 4, record.size());
    // A host that goes on creating objects, one message each, as its connection would hand them over.
    for (std::int32_t id = 1; id <= limit + 2; ++id) {
        const std::vector<std::uint8_t> idBytes = P::EncodeInt32(id);
        std::copy(idBytes.begin(), idBytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
        Network::FrameBlock frame =
            Network::NewFrame(P::ObjectCreated, record.data(), static_cast<std::int32_t>(record.size()));
        ASSERT_TRUE(frame);
        Network::SessionEvent event(Network::SessionEvent::FrameReceived, nullptr, &ZanNet::ClientHandler, &client,
                                    ZanNet::KeyClientStream, hostAddress, std::move(frame), false);
        event.fromConnection = false;
        Network::DispatchEvent(&event);
    }
    world->Settle();
    EXPECT_EQ(client.GetNetworkObjectCount(), static_cast<size_t>(limit));
    EXPECT_EQ(world->Held(1), static_cast<size_t>(limit));
    EXPECT_NE(client.FindNetworkObject(1, limit), nullptr);
    EXPECT_EQ(client.FindNetworkObject(1, limit + 1), nullptr);

    // One removed makes room for one more; a record of an object still held adds nothing.
    SendThenSync(P::ObjectRemoved, P::EncodeIdPair({1, 3}));
    SendThenSync(P::ObjectCreated, Record(1, "crate", 5, 1.0f));
    SendThenSync(P::ObjectCreated, Record(1, "crate", 3, 1.0f));
    SendThenSync(P::ObjectCreated, Record(1, "crate", limit + 1, 1.0f));
    EXPECT_EQ(client.GetNetworkObjectCount(), static_cast<size_t>(limit));
    EXPECT_NE(client.FindNetworkObject(1, 3), nullptr);
    EXPECT_EQ(client.FindNetworkObject(1, limit + 1), nullptr);
}

TEST_F(HostileHost, APlayerListLongerThanAnySessionsIsCut)
{
    // The host's player and one per connection it can accept.
    const std::size_t cap = Network::Zan_Session::MaxConnections + 1;
    const auto record = [this](std::int32_t id) {
        return P::EncodePlayer({id, false, hostAddress, Core::String("flood")});
    };
    for (std::int32_t id = 100; id < 170; ++id)
        SendStream(P::PlayerJoined, record(id));
    // One leaves and one more comes: room made counts again.
    SendStream(P::PlayerLeft, record(100));
    SendStream(P::PlayerJoined, record(999));
    ASSERT_TRUE(Pump([&] { return client.FindPlayerById(999) != nullptr; }));
    EXPECT_EQ(client.GetAllPlayers()->GetPlayerCount(), cap);
    EXPECT_EQ(client.FindPlayerById(169), nullptr);
    EXPECT_NE(client.FindPlayerById(163), nullptr);
}

}  // namespace
