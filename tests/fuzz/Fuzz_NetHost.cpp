// Drives a live host with arbitrary messages. One hosting network object per process on 127.0.0.1: a level of two
// layers, registered prototypes, synchronised objects of the host, of a bystander and of the player the input speaks
// for (both joined over real connections), a group of the host's and one the bystander announced. Each input is a
// list of records
//   [control byte: path in bits 0-1, message id in bits 2-7] [payload length: 2 bytes, little end] [payload]
// each made into a received frame and handed to the host's session handler as the session's poll hands out what its
// worker read: path 0 on the player's connection, 1 as a datagram from the player's address, 2 as a datagram and 3 on
// a connection, both from an address no player has (the session is full: a join there is refused). After each input the
// host must still hold the same players, groups and objects, except what the player may change of its own (its groups,
// its objects, its input and ping); that is put back, and the live object count must be what it was. What the host sent
// the two peers is read and dropped on this thread, so every allocation of an input is made and freed here.

#include "core/Core_Object.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "framework/net/Zantra_Net.h"
#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Channel.h"
#include "network/Network_Engine.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "platform/PAL_Clock.h"
#include "tests/netgame/NetWorld.h"
#include "tests/support/PlainSessionDef.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

namespace P = Zantra::NetProtocol;
using Zantra::GameObject;
using Zantra::ZanGroup;
using Zantra::ZanNet;
using Zantra::ZanPlayer;

// Keys of the hand-made peers' session; their channels are not watched: this thread reads them.
constexpr std::int32_t KeyPlayer = 3;
constexpr std::int32_t KeyBystander = 6;
constexpr std::int32_t KeyStranger = 7;
constexpr std::size_t MaxRecords = 64;
constexpr double SetupLimitMs = 20000.0;  // monotonic milliseconds

void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_nethost: %s\n", what);
    __builtin_trap();
}

struct HeldObject {
    Core::Ptr<GameObject> object;
    std::int32_t ownerId;
    std::int32_t objectId;
    Zantra::Layer* layer;
};

struct HeldGroup {
    Core::Ptr<ZanGroup> group;
    ZanPlayer* owner;
    std::vector<std::int32_t> memberIds;
};

std::vector<std::int32_t> MemberIds(const ZanGroup& group)
{
    std::vector<std::int32_t> ids;
    for (const Core::Ptr<ZanPlayer>& member : group.GetPlayers())
        ids.push_back(member->GetID());
    return ids;
}

struct Host {
    Network::Zan_Network_Manager manager;
    Network::Zan_Session* raw = nullptr;
    ZanNet net;
    NetTest::World world{net};
    Network::SocketAddress playerAddress;
    ZanPlayer* player = nullptr;
    ZanPlayer* bystander = nullptr;
    std::vector<Core::Ptr<ZanPlayer>> players;
    std::vector<HeldGroup> groups;
    std::vector<HeldObject> objects;
    std::int32_t liveObjects = 0;
    Network::SocketAddress strangerAddress;
    // What the host's game heard.
    std::vector<std::pair<std::int32_t, ZanPlayer*>> heard;
    std::vector<Network::SessionEvent> drained;

    bool Setup()
    {
        raw = manager.CreateSession(TestSupport::PlainSessionDef("raw", nullptr, this));
        const Network::SocketAddress loopback("127.0.0.1", 0);
        // The stranger's socket hears the host's announcements.
        if (raw == nullptr ||
            !raw->OpenChannel(KeyStranger, Network::Socket::TypeDatagram, loopback, 0,
                              Network::ChannelOption::NonBlocking) ||
            !raw->GetLocalAddress(KeyStranger, strangerAddress))
            return false;
        net.SetHostAddress(loopback);
        net.SetBroadcastAddress(loopback);
        const auto hear = [this](Zantra::NetMessage* message) {
            heard.emplace_back(message->kind, message->player);
            return true;
        };
        // Three players at most: any further join is refused as full.
        Zantra::NetSessionDef def;
        def.asServer = true;
        def.callback = hear;
        def.sessionName = Core::String("fuzz");
        def.maxPollMs = 2;
        def.idlePollMs = 0;
        def.discoveryPort = strangerAddress.GetPort();
        if (!net.Start(def) || !net.HostSession(Core::String("host"), 3, 1, 1000.0f))
            return false;
        world.level->SetName(Core::String("arena"));
        for (const char* typeName : {"crate", "ghost"}) {
            Core::Ptr<GameObject> prototype(new GameObject());
            if (!net.AddBaseNetObject(prototype.Get(), Core::String(typeName)))
                return false;
        }
        if (!Connect(KeyPlayer, "player") || !raw->GetLocalAddress(KeyPlayer, playerAddress) ||
            !Connect(KeyBystander, "bystander"))
            return false;
        player = net.GetAllPlayers()->FindPlayer(Core::String("player"));
        bystander = net.GetAllPlayers()->FindPlayer(Core::String("bystander"));
        if (player == nullptr || bystander == nullptr)
            return false;

        // The host's group, and one the bystander announces.
        Core::Ptr<ZanGroup> team(new ZanGroup(Core::String("team"), nullptr, net.NextGroupId()));
        (void)team->AddPlayer(net.GetLocalPlayer());
        (void)team->AddPlayer(bystander);
        if (!net.CreateGroup(team.Get()))
            return false;
        const std::vector<std::uint8_t> theirs = P::EncodeGroupCreated(
            {bystander->GetID(), 7, Core::String("theirs"), {bystander->GetID(), player->GetID()}});
        if (!Send(KeyBystander, P::GroupCreated, theirs.data(), theirs.size()) ||
            !Pump([this] { return net.GetGroups().size() == 3; }))
            return false;

        // Two objects of the host's, one of the bystander's, two of the player's.
        const struct {
            std::uint32_t layer;
            ZanPlayer* owner;
            const char* name;
        } placed[] = {{1, nullptr, "host-a"},
                      {0, nullptr, "host-b"},
                      {1, bystander, "bystander-a"},
                      {1, player, "player-a"},
                      {0, player, "player-b"}};
        for (const auto& place : placed) {
            Core::Ptr<GameObject> object(new GameObject());
            object->SetName(Core::String(place.name));
            object->SetNetworkOwnerName(Core::String("crate"));
            world.Layer(place.layer)->AddGameObject(object.Get(), true, place.owner);
            if (!object->HasNetworkID())
                return false;
            objects.push_back({object, object->GetNetworkId()->GetOwnerId(), object->GetNetworkId()->GetObjectId(),
                               world.Layer(place.layer)});
        }
        world.Settle();

        players = net.GetAllPlayers()->GetPlayers();
        for (const Core::Ptr<ZanGroup>& group : net.GetGroups())
            groups.push_back({group, group->GetOwner(), MemberIds(*group)});
        heard.clear();
        Drain();
        liveObjects = Core::Object::GetLiveCount();
        return true;
    }

    bool Connect(std::int32_t key, const char* name)
    {
        if (!raw->OpenChannel(key, Network::Socket::TypeStream, Network::SocketAddress("127.0.0.1", 0), 0,
                              Network::ChannelOption::NoDelay) ||
            !raw->Connect(key, net.GetSessionAddress()))
            return false;
        P::JoinRequestPayload request;
        request.player.name = Core::String(name);
        const std::vector<std::uint8_t> bytes = P::EncodeJoinRequest(request);
        return Send(key, P::JoinRequest, bytes.data(), bytes.size()) &&
               Pump([this, name] { return net.GetAllPlayers()->FindPlayer(Core::String(name)) != nullptr; });
    }

    bool Send(std::int32_t key, std::int32_t id, const std::uint8_t* bytes, std::size_t count)
    {
        return raw->Send(key, id, bytes, static_cast<std::int32_t>(count), net.GetSessionAddress(), nullptr);
    }

    // The host's own updates, while the peers join.
    template <class Done>
    bool Pump(Done done)
    {
        const double start = Core::HighResolutionTime();
        while (!done()) {
            if (Core::HighResolutionTime() - start > SetupLimitMs)
                return false;
            net.Update(0.0f);
            Drain();
        }
        return true;
    }

    // Reads what the host sent the peers, and drops it.
    void Drain()
    {
        for (std::int32_t key : {KeyPlayer, KeyBystander, KeyStranger})
            (void)raw->Receive(key, drained, 0);
        Network::Zan_Session::ReleaseEvents(drained);
    }

    void Run(const std::uint8_t* data, std::size_t size)
    {
        std::size_t at = 0;
        for (std::size_t records = 0; records < MaxRecords && at + 3 <= size; ++records) {
            const std::uint8_t control = data[at];
            std::size_t length = data[at + 1] | static_cast<std::size_t>(data[at + 2]) << 8;
            at += 3;
            if (length > size - at)
                length = size - at;
            const bool stream = (control & 3) == 0 || (control & 3) == 3;
            const std::int32_t key = stream ? ZanNet::KeyHostStream : ZanNet::KeyHostDatagram;
            const Network::SocketAddress& from = (control & 3) >= 2 ? strangerAddress : playerAddress;
            // As the session's worker makes it and its poll hands it out.
            Network::FrameBlock frame = Network::NewFrame(control >> 2, data + at, static_cast<std::int32_t>(length));
            Check(static_cast<bool>(frame), "no frame");
            Network::SessionEvent event(Network::SessionEvent::FrameReceived, nullptr, &ZanNet::HostHandler, &net, key,
                                        from, std::move(frame), false);
            event.fromConnection = stream;
            Network::DispatchEvent(&event);
            at += length;
        }
        Drain();
    }

    // Only what the player may change of its own has changed.
    void Verify()
    {
        Check(net.IsServer() && net.IsNetworkGame(), "the session ended");
        Check(net.GetAllPlayers()->GetPlayers() == players, "All_Players changed");
        for (const Core::Ptr<ZanPlayer>& present : players)
            Check(!present->IsHost() || present->IsLocal(), "a remote player became host");
        Check(player->GetAddress().SameEndpoint(playerAddress), "the player's address changed");
        Check(!bystander->GetKeyboard()->AnyKey(), "the bystander's keyboard was driven");
        Check(bystander->GetPingTime() == 0.0, "the bystander's ping time changed");

        const std::vector<Core::Ptr<ZanGroup>>& now = net.GetGroups();
        Check(now.size() >= groups.size(), "a group went");
        for (std::size_t i = 0; i < groups.size(); ++i) {
            Check(now[i] == groups[i].group, "a group was replaced");
            Check(now[i]->GetOwner() == groups[i].owner && MemberIds(*now[i]) == groups[i].memberIds,
                  "another's group changed");
        }
        Check(now.size() - groups.size() <= ZanNet::MaxGroupsPerPlayer, "the player's groups grew past their bound");
        for (std::size_t i = groups.size(); i < now.size(); ++i) {
            Check(now[i]->GetOwner() == player, "a group under another owner");
            for (const Core::Ptr<ZanPlayer>& member : now[i]->GetPlayers())
                Check(net.FindPlayerById(member->GetID()) == member.Get(), "a group member that is no player");
        }

        Check(net.GetNetworkObjectCount() <= objects.size(), "synchronised objects were added");
        for (const HeldObject& held : objects) {
            GameObject* found = net.FindNetworkObject(held.ownerId, held.objectId);
            if (held.ownerId == player->GetID() && found == nullptr)
                continue;
            Check(found == held.object.Get() && found->GetLayer() == held.layer, "another's object changed");
        }

        for (const auto& [kind, sender] : heard) {
            const bool message = kind == Zantra::NetMessage::Text || kind == Zantra::NetMessage::Data;
            Check(message && sender == player, "an event other than the player's text or data");
        }
    }

    // Puts back what the player changed.
    void Reset()
    {
        net.ResetPlayerKeyboards();
        player->SetPingTime(0.0);
        for (const Core::Ptr<ZanGroup>& group : std::vector<Core::Ptr<ZanGroup>>(net.GetGroups())) {
            if (group->GetOwner() == player)
                (void)net.DestroyGroup(group.Get());
        }
        for (HeldObject& held : objects) {
            if (held.ownerId != player->GetID() || net.FindNetworkObject(held.ownerId, held.objectId) != nullptr)
                continue;
            // A new object under the old identity.
            Core::Ptr<GameObject> object(new GameObject());
            object->SetName(held.object->GetName());
            object->SetNetworkOwnerName(Core::String("crate"));
            held.layer->AddGameObject(object.Get(), true, player);
            object->SetNetworkId(new Zantra::NetObjectID(held.ownerId, held.objectId));
            held.object = object;
        }
        world.Settle();
        heard.clear();
        Drain();
        Check(Core::Object::GetLiveCount() == liveObjects, "engine objects grew");
    }
};

Host* TheHost()
{
    // Made once and kept for the process: its threads run until the process ends.
    static Host* host = [] {
        auto* made = new Host();
        Check(made->Setup(), "the host could not be set up");
        return made;
    }();
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Host* host = TheHost();
    host->Run(data, size);
    host->Verify();
    host->Reset();
    return 0;
}
