// The client side of the network object: what it does with the host's messages and the announcements it hears.

#include "framework/net/Zantra_Net.h"

#include "framework/Zantra_Game.h"
#include "framework/Zantra_Level.h"
#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Session.h"

#include <algorithm>

namespace Zantra {

namespace P = NetProtocol;

bool ZanNet::ClientHandler(Network::SessionEvent* event)
{
    if (auto* self = static_cast<ZanNet*>(event->context); self != nullptr && self->session != nullptr)
        self->HandleClient(*event);
    return true;
}

void ZanNet::HandleClient(const Network::SessionEvent& event)
{
    using Kind = Network::SessionEvent::Kind;
    if (event.kind == Kind::ChannelClosed && event.key == KeyClientStream && localPlayer != nullptr) {
        // Closed before a reply (a host out of room closes at once): the datagram channel goes too, so that the
        // next join can open it again.
        if (!joined)
            (void)session->CloseChannel(KeyClientDatagram, false);
        (void)OnPlayerLeft(localPlayer.Get());
        return;
    }
    if (event.kind != Kind::FrameReceived)
        return;
    if (event.key == KeyDiscovery) {
        if (event.messageId == P::Announcement)
            ClientAnnouncement(event);
        return;
    }
    // Datagrams count only from the host's address.
    if (event.key == KeyClientDatagram) {
        if (!joined || !event.address.SameEndpoint(sessionAddress))
            return;
        if (event.messageId == P::Snapshot)
            ClientSnapshot(event);
        else if (event.messageId == P::LevelName)
            ClientLevelName(event);
        else if (event.messageId == P::Ping)
            ClientPing(event);
        return;
    }
    // Everything else comes from the host on the connection to it.
    if (event.key != KeyClientStream)
        return;
    if (joined) {
        switch (event.messageId) {
        case P::ObjectCreated:
            ClientObjectCreated(event);
            return;
        case P::ObjectRemoved:
            ClientObjectRemoved(event);
            return;
        case P::ObjectList:
            ClientObjectList(event);
            return;
        case P::Data:
            ClientData(event);
            return;
        default:
            break;
        }
    }
    switch (event.messageId) {
    case P::JoinReply:
        ClientJoinReply(event);
        break;
    case P::PlayerJoined:
    case P::PlayerLeft:
        if (joined)
            ClientPlayer(event, event.messageId == P::PlayerJoined);
        break;
    case P::Text:
        if (joined)
            ClientText(event);
        break;
    default:
        break;
    }
}

void ZanNet::ClientAnnouncement(const Network::SessionEvent& event)
{
    P::AnnouncementPayload payload;
    if (joined || !P::DecodeAnnouncement(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    // The session is on the machine the datagram came from: only its listener's port is taken from the payload,
    // and an announcement that names another machine (or no port) is dropped.
    if (payload.address.ipv4 != event.address.ipv4 || payload.address.port == 0)
        return;
    ZanBroadcast heard;
    heard.sessionName = payload.sessionName;
    heard.networkId = payload.networkId;
    heard.address = event.address;
    heard.address.port = payload.address.port;
    heard.address.UpdateText();
    heard.maxPlayers = payload.maxPlayers;
    heard.players = payload.players;
    heard.passwordProtected = payload.passwordProtected;
    AddDiscovered(heard);
}

// A known session is refreshed. A new one needs room for its machine; when the list is full, it takes the place of
// the least recently heard session of the machine holding the most, if that machine still holds at least as many
// as the newcomer's machine afterwards (machines are compared by address; the first of equals counts).
void ZanNet::AddDiscovered(const ZanBroadcast& heard)
{
    std::size_t fromSender = 0;
    for (ZanBroadcast& known : discovered) {
        if (known.address.SameEndpoint(heard.address)) {
            known = heard;
            return;
        }
        fromSender += known.address.ipv4 == heard.address.ipv4 ? 1 : 0;
    }
    if (fromSender >= MaxSessionsPerMachine)
        return;
    if (discovered.size() < MaxDiscoveredSessions) {
        discovered.push_back(heard);
        return;
    }
    std::uint32_t busiest = 0;
    std::size_t busiestCount = 0;
    for (const ZanBroadcast& known : discovered) {
        const std::uint32_t machine = known.address.ipv4;
        const auto count = static_cast<std::size_t>(
            std::count_if(discovered.begin(), discovered.end(),
                          [machine](const ZanBroadcast& other) { return other.address.ipv4 == machine; }));
        if (count > busiestCount) {
            busiest = known.address.ipv4;
            busiestCount = count;
        }
    }
    if (busiestCount < fromSender + 2)
        return;
    auto oldest = discovered.end();
    for (auto known = discovered.begin(); known != discovered.end(); ++known)
        if (known->address.ipv4 == busiest && (oldest == discovered.end() || known->age > oldest->age))
            oldest = known;
    discovered.erase(oldest);
    discovered.push_back(heard);
}

void ZanNet::ClientJoinReply(const Network::SessionEvent& event)
{
    std::int32_t value = 0;
    if (!joining || !P::DecodeInt32(event.payload, static_cast<size_t>(event.payloadLength), value))
        return;
    joining = false;
    Core::Ptr<NetMessage> reply(new NetMessage(NetMessage::JoinReply));
    reply->value = value;
    (void)Deliver(reply);
    if (value < 1 || localPlayer == nullptr) {
        // Refused: the closing of the connection, handled in a later poll, lets the local player go.
        (void)session->CloseChannel(KeyClientStream, false);
        (void)session->CloseChannel(KeyClientDatagram, false);
        return;
    }
    joined = true;
    (void)session->CloseDiscoveryListener(false);
    // The local player takes its id; All_Players stays in id order.
    Core::Ptr<ZanPlayer> local = localPlayer;
    (void)allPlayers->RemovePlayer(local->GetID());
    local->SetID(value);
    (void)allPlayers->AddPlayer(local.Get());
    Core::Ptr<NetMessage> joinedMessage(new NetMessage(NetMessage::Joined));
    joinedMessage->address = sessionAddress;
    (void)Deliver(joinedMessage);
    // The host's objects of the level it is on: the list makes later creations and snapshots count.
    objectListReceived = false;
    (void)SendLevelReady();
}

void ZanNet::ClientPlayer(const Network::SessionEvent& event, bool joinedPlayer)
{
    P::PlayerRecord record;
    if (!P::DecodePlayer(event.payload, static_cast<size_t>(event.payloadLength), record))
        return;
    if (!joinedPlayer) {
        // The local player leaves only when the host says so through the connection's end.
        ZanPlayer* known = allPlayers->FindPlayer(record.id);
        if (known != nullptr && !known->IsLocal())
            (void)OnPlayerLeft(known);
        return;
    }
    // A host has at most one player per accepted connection besides its own: a longer list is no real session's.
    if (allPlayers->FindPlayer(record.id) != nullptr ||
        allPlayers->GetPlayerCount() > Network::Zan_Session::MaxConnections)
        return;
    Core::Ptr<ZanPlayer> player(new ZanPlayer(record.name, false, record.host, record.address));
    player->SetID(record.id);
    // The host is reached where this client's connection goes.
    if (record.host)
        player->SetAddress(sessionAddress);
    (void)OnPlayerJoined(player.Get());
}

void ZanNet::ClientText(const Network::SessionEvent& event)
{
    P::TextPayload payload;
    if (!P::DecodeText(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    ZanPlayer* sender = allPlayers->FindPlayer(payload.senderId);
    if (sender == nullptr || sender->IsLocal())
        return;
    Core::Ptr<NetMessage> message(new NetMessage(NetMessage::Text));
    message->text = payload.text;
    message->player = sender;
    (void)Deliver(message);
}

// ---- Level name, ping, data ----

void ZanNet::ClientLevelName(const Network::SessionEvent& event)
{
    Core::String name;
    if (!P::DecodeLevelName(event.payload, static_cast<size_t>(event.payloadLength), name) || name.empty())
        return;
    const Level* level = GetLevel();
    if (level != nullptr && level->GetName() == name)
        return;
    if (levelRequest) {
        levelRequest(name);
        return;
    }
    if (Game* game = Game::GetGame(); game != nullptr && game->GetNetworkEngine() == this)
        game->GoToLevel(name);
}

void ZanNet::ClientPing(const Network::SessionEvent& event)
{
    std::int32_t hostId = 0;
    if (localPlayer == nullptr || !P::DecodeInt32(event.payload, static_cast<size_t>(event.payloadLength), hostId))
        return;
    (void)Send(P::PingAnswer, P::EncodeInt32(localPlayer->GetID()), nullptr, false);
}

void ZanNet::ClientData(const Network::SessionEvent& event)
{
    P::DataPayload payload;
    if (!P::DecodeData(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    ZanPlayer* sender = allPlayers->FindPlayer(payload.senderId);
    if (sender == nullptr || sender->IsLocal())
        return;
    Core::Ptr<NetMessage> message(new NetMessage(NetMessage::Data));
    message->player = sender;
    message->value = payload.value;
    message->size = payload.size;
    message->data = payload.data;
    (void)Deliver(message);
}

}  // namespace Zantra
