// The host side of the network object: what it does with its clients' messages, and its pings.

#include "framework/net/Zantra_Net.h"

#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Session.h"
#include "platform/PAL_Clock.h"

#include <algorithm>

namespace Zantra {

namespace P = NetProtocol;

namespace {

// A ping not answered within this time counts as lost, and the next one goes out.
constexpr double PingLostMs = 1000.0;

}  // namespace

// Session events arrive with the ZanNet in their context. One without a context, or with no
// session left, is dropped before any host code runs. The result is true in either case.
bool ZanNet::HostHandler(Network::SessionEvent* event)
{
    if (auto* self = static_cast<ZanNet*>(event->context); self != nullptr && self->session != nullptr)
        self->HandleHost(*event);
    return true;
}

// Resolves a message to the player who sent it. The connection's address picks the player, and the
// id written in the payload must then agree with it, so a client cannot speak for another. The
// other host handlers call this after decoding, because the claimed id is inside the payload.
ZanPlayer* ZanNet::HostSender(const Network::SessionEvent& event, std::int32_t claimedId) const
{
    // A stream message must also come from a connection, while a datagram is matched by its
    // address alone. Handlers that accept just one of the two channels check the key themselves.
    const bool stream = event.key == KeyHostStream && event.fromConnection;
    const bool datagram = event.key == KeyHostDatagram;
    if (!stream && !datagram)
        return nullptr;
    ZanPlayer* player = allPlayers->FindPlayer(event.address);
    // The host's own player is refused here, since its messages do not arrive over the network.
    if (player == nullptr || player->IsLocal() || player->GetID() != claimedId)
        return nullptr;
    return player;
}

// Close events are handled before frames, as they carry no message to decode. Each frame handler
// decodes its own payload and returns without effect if that fails.
void ZanNet::HandleHost(const Network::SessionEvent& event)
{
    using Kind = Network::SessionEvent::Kind;
    if (event.kind == Kind::ChannelClosed && event.key == KeyHostStream && hosting && localPlayer != nullptr) {
        // The close of a listener given up while hosting began comes after the one that serves is open.
        if (Network::SocketAddress open; session->GetLocalAddress(KeyHostStream, open))
            return;
        (void)OnPlayerLeft(localPlayer.Get());
        return;
    }
    // Forgetting the connection's wrong passwords here means that a later connection from the same
    // endpoint starts counting afresh. This happens even when no player ever joined on it.
    if (event.kind == Kind::ConnectionClosed && hosting) {
        wrongPasswords.erase(std::remove_if(wrongPasswords.begin(), wrongPasswords.end(),
                                            [&event](const WrongPasswords& entry) {
                                                return entry.connection.SameEndpoint(event.address);
                                            }),
                             wrongPasswords.end());
        // A connection that closes before its join was accepted has no player, so nobody is
        // reported as leaving.
        if (ZanPlayer* player = allPlayers->FindPlayer(event.address); player != nullptr && !player->IsLocal())
            (void)OnPlayerLeft(player, event.reason);
        return;
    }
    if (event.kind != Kind::FrameReceived || !hosting)
        return;
    const std::uint8_t* bytes = event.payload;
    const auto size = static_cast<size_t>(event.payloadLength);
    switch (event.messageId) {
    case P::JoinRequest:
        HandleJoinRequest(event);
        break;
    case P::GroupCreated:
        HostGroupCreated(event);
        break;
    case P::GroupDestroyed:
        HostGroupDestroyed(event);
        break;
    case P::Text:
    case P::Data:
        HostTextOrData(event);
        break;
    case P::KeyboardState:
    case P::MouseState:
        HostInput(event, event.messageId == P::KeyboardState);
        break;
    case P::ObjectRemoved:
        HostObjectRemoved(event);
        break;
    case P::LevelReady:
        HostLevelReady(event);
        break;
    case P::PingAnswer:
        HostPingAnswer(event);
        break;
    default:
        (void)bytes;
        (void)size;
        break;
    }
}

// Checks run in a fixed order: room, password, id, then the callback's decision. Each failure
// sends one code and adds no player. The callback is therefore not asked about a join that could
// not succeed anyway.
void ZanNet::HandleJoinRequest(const Network::SessionEvent& event)
{
    // Only on a connection no player holds yet.
    if (event.key != KeyHostStream || !event.fromConnection || allPlayers->FindPlayer(event.address) != nullptr)
        return;
    P::JoinRequestPayload request;
    if (!P::DecodeJoinRequest(event.payload, static_cast<size_t>(event.payloadLength), request))
        return;
    // The same message carries either a refusal code or, on success, the new player's id.
    const auto reply = [this, &event](std::int32_t value) {
        const std::vector<std::uint8_t> bytes = P::EncodeInt32(value);
        (void)session->Send(KeyHostStream, P::JoinReply, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            event.address, nullptr);
    };
    // With maxPlayers at 8, a request is refused when 8 players are present and goes on when there
    // are 7.
    if (static_cast<std::int32_t>(allPlayers->GetPlayerCount()) >= maxPlayers) {
        reply(P::JoinFull);
        return;
    }
    if (session->HasPassword() && request.password != session->GetPassword()) {
        // The answer that uses up the connection's tries goes before its close; requests still on their way get
        // none.
        const std::int32_t wrong = CountWrongPassword(event.address);
        if (wrong > MaxWrongPasswords)
            return;
        reply(P::JoinWrongPassword);
        if (wrong == MaxWrongPasswords)
            (void)session->CloseConnection(KeyHostStream, event.address, false);
        return;
    }
    // The player is reached where its connection comes from, whatever its record claims.
    Core::Ptr<ZanPlayer> player(new ZanPlayer(request.player.name, false, false, event.address));
    // The counter moves on before the remaining checks, so a refused join still uses up its
    // number: if the counter was 4 and the callback refuses, the next request gets 6.
    player->SetID(++playerCounter);
    if (allPlayers->FindPlayer(player->GetID()) != nullptr) {
        reply(P::JoinIdPresent);
        return;
    }
    // Nobody to decide without a callback: the join is refused.
    Core::Ptr<NetMessage> asked(new NetMessage(NetMessage::JoinRequest));
    // The message points at a player that is not yet in the session. The local Ptr keeps it alive
    // while the callback decides, and releases it on refusal if nobody else holds it.
    asked->player = player.Get();
    if (!Deliver(asked)) {
        reply(P::JoinRefused);
        return;
    }
    // The order matters from here: the client learns its id first, then its connection is
    // admitted, then it is sent the players already present, and last OnPlayerJoined runs for the
    // newcomer.
    reply(player->GetID());
    (void)session->AdmitConnection(KeyHostStream, event.address);
    for (const Core::Ptr<ZanPlayer>& present : allPlayers->GetPlayers())
        (void)SendToPlayer(P::PlayerJoined, P::EncodePlayer(RecordOf(*present)), player.Get(), true);
    (void)OnPlayerJoined(player.Get());
}

// Returns the connection's wrong tries so far, this one included. The count stops at one past the
// limit so it cannot overflow. If the limit were 3, the tries would return 1, 2, 3, 4, 4: the
// third is answered and closes the connection, and later ones are met with silence.
std::int32_t ZanNet::CountWrongPassword(const Network::SocketAddress& connection)
{
    for (WrongPasswords& entry : wrongPasswords)
        if (entry.connection.SameEndpoint(connection)) {
            entry.count += entry.count > MaxWrongPasswords ? 0 : 1;
            return entry.count;
        }
    wrongPasswords.push_back({connection, 1});
    return 1;
}

void ZanNet::HostGroupCreated(const Network::SessionEvent& event)
{
    P::GroupCreatedPayload payload;
    if (!P::DecodeGroupCreated(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    // The owner id in the payload must be the sender's own, so a client cannot create a group in
    // another player's name.
    ZanPlayer* owner = HostSender(event, payload.ownerId);
    // Group ids are the owner's own: one the owner already uses is refused, as is one past its bound.
    if (owner == nullptr || event.key != KeyHostStream)
        return;
    std::size_t owned = 0;
    for (const Core::Ptr<ZanGroup>& group : groups) {
        if (group->GetOwner() != owner)
            continue;
        // The count rises for each group the sender owns, and reaching the bound refuses the new
        // one. If the bound were 4, a player with 3 groups gets a fourth, and one with 4 is turned
        // down.
        if (group->GetID() == payload.groupId || ++owned == MaxGroupsPerPlayer)
            return;
    }
    Core::Ptr<ZanGroup> group(new ZanGroup(payload.name, owner, payload.groupId));
    for (std::int32_t memberId : payload.memberIds)
        (void)group->AddPlayer(allPlayers->FindPlayer(memberId));
    groups.push_back(group);
}

void ZanNet::HostGroupDestroyed(const Network::SessionEvent& event)
{
    P::IdPairPayload payload;
    if (!P::DecodeIdPair(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    // The pair holds the owner's id first and the group's id second.
    ZanPlayer* owner = HostSender(event, payload.first);
    if (owner == nullptr || event.key != KeyHostStream)
        return;
    // Only a group this player owns: never All_Players or another player's group.
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if ((*group)->GetOwner() == owner && (*group)->GetID() == payload.second) {
            // Erasing invalidates the iterator, so the loop must end here.
            groups.erase(group);
            return;
        }
    }
}

// Text and data share one path: decode, confirm the sender, find the group, relay, then deliver
// locally if the host's player is a member.
void ZanNet::HostTextOrData(const Network::SessionEvent& event)
{
    const auto size = static_cast<size_t>(event.payloadLength);
    const bool text = event.messageId == P::Text;
    P::TextPayload textPayload;
    P::DataPayload dataPayload;
    if (text ? !P::DecodeText(event.payload, size, textPayload) : !P::DecodeData(event.payload, size, dataPayload))
        return;
    ZanPlayer* sender = HostSender(event, text ? textPayload.senderId : dataPayload.senderId);
    if (sender == nullptr)
        return;
    // The sender is passed along with the id because group ids are chosen by their owners, so two
    // players may use the same number.
    ZanGroup* group = FindGroup(text ? textPayload.targetId : dataPayload.groupId, sender);
    if (group == nullptr)
        return;
    // The bytes are relayed as they came. The sender id in them was already matched to the
    // connection, so receivers get a confirmed one.
    std::vector<std::uint8_t> relay(event.payload, event.payload + size);
    (void)Send(event.messageId, relay, group, true);
    if (localPlayer == nullptr || group->FindPlayer(localPlayer->GetID()) == nullptr)
        return;
    Core::Ptr<NetMessage> message(new NetMessage(text ? NetMessage::Text : NetMessage::Data));
    message->player = sender;
    if (text) {
        message->text = textPayload.text;
    } else {
        message->value = dataPayload.value;
        message->size = dataPayload.size;
        message->data = dataPayload.data;
    }
    (void)Deliver(message);
}

// Stores a remote player's keyboard or mouse record in that player's own device object. A player
// without the matching device is skipped.
void ZanNet::HostInput(const Network::SessionEvent& event, bool keyboard)
{
    P::InputStatePayload payload;
    if (!P::DecodeInputState(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    ZanPlayer* sender = HostSender(event, payload.senderId);
    if (sender == nullptr)
        return;
    const auto count = static_cast<size_t>(payload.recordSize);
    if (keyboard && sender->GetKeyboard() != nullptr)
        sender->GetKeyboard()->SetNetworkState(payload.record, count);
    else if (!keyboard && sender->GetMouse() != nullptr)
        sender->GetMouse()->SetNetworkState(payload.record, count);
}

// ---- Pings ----

void ZanNet::SendPings()
{
    // One reading serves the whole pass. A ping sent at 5000 is still awaited at 5999; at 6000 it
    // is dropped, and the loop below can send a new one in the same call.
    const double now = Core::GetTime();
    // Answers of players who left no longer count.
    pings.erase(std::remove_if(pings.begin(), pings.end(),
                               [this, now](const PingRecord& ping) {
                                   return allPlayers->FindPlayer(ping.playerId) == nullptr ||
                                          now - ping.sentAt >= PingLostMs;
                               }),
                pings.end());
    // Needs a local player, whose id goes out in the ping.
    const std::vector<std::uint8_t> payload = P::EncodeInt32(localPlayer->GetID());
    for (const Core::Ptr<ZanPlayer>& player : allPlayers->GetPlayers()) {
        if (player->IsLocal())
            continue;
        const std::int32_t id = player->GetID();
        // At most one ping per player is in flight. A ping is recorded only if it was sent, so a
        // failed send is tried again on the next call.
        if (std::any_of(pings.begin(), pings.end(), [id](const PingRecord& ping) { return ping.playerId == id; }))
            continue;
        if (SendToPlayer(P::Ping, payload, player.Get(), false))
            pings.push_back({id, now});
    }
}

void ZanNet::HostPingAnswer(const Network::SessionEvent& event)
{
    std::int32_t senderId = 0;
    if (event.key != KeyHostDatagram ||
        !P::DecodeInt32(event.payload, static_cast<size_t>(event.payloadLength), senderId))
        return;
    ZanPlayer* sender = HostSender(event, senderId);
    if (sender == nullptr)
        return;
    // Measured against the ping it answers; an answer with none in flight measures nothing.
    const auto ping = std::find_if(pings.begin(), pings.end(),
                                   [senderId](const PingRecord& record) { return record.playerId == senderId; });
    if (ping == pings.end())
        return;
    // Clamped at zero so a clock reading earlier than the send time cannot give a negative ping.
    sender->SetPingTime(std::max(Core::GetTime() - ping->sentAt, 0.0));
    // Dropping the record lets the next SendPings ping this player again, and makes a repeated
    // answer count for nothing.
    pings.erase(ping);
}

}  // namespace Zantra
