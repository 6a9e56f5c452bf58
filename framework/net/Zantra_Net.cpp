#include "framework/net/Zantra_Net.h"

#include "framework/Zantra_Game.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetObject.h"
#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Channel.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "network/Network_Socket.h"
#include "platform/PAL_Clock.h"

#include <algorithm>
#include <memory>

namespace Zantra {

namespace P = NetProtocol;

namespace {

std::uint64_t IdentityKey(std::int32_t ownerId, std::int32_t objectId)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ownerId)) << 32) |
           static_cast<std::uint32_t>(objectId);
}

void SortById(std::vector<Core::Ptr<ZanPlayer>>& players)
{
    std::stable_sort(players.begin(), players.end(), [](const Core::Ptr<ZanPlayer>& a, const Core::Ptr<ZanPlayer>& b) {
        return a->GetID() < b->GetID();
    });
}

P::PlayerRecord RecordOf(const ZanPlayer& player)
{
    P::PlayerRecord record;
    record.id = player.GetID();
    record.host = player.IsHost();
    record.address = player.GetAddress();
    record.name = player.GetName();
    return record;
}

constexpr std::uint32_t SelectTimeoutMs = 1;

std::unique_ptr<NetworkEngine> MakeZanNet()
{
    return std::make_unique<ZanNet>();
}

// Every game made in a program that links this library gets a ZanNet as its network object.
const bool registered = (SetNetworkEngineFactory(&MakeZanNet), true);

}  // namespace

// ---- ZanGroup ----

bool ZanGroup::AddPlayer(ZanPlayer* player)
{
    if (player == nullptr || FindPlayer(player->GetID()) != nullptr)
        return false;
    players.emplace_back(player);
    SortById(players);
    return true;
}

bool ZanGroup::RemovePlayer(std::int32_t playerId)
{
    auto found = std::find_if(players.begin(), players.end(),
                              [playerId](const Core::Ptr<ZanPlayer>& p) { return p->GetID() == playerId; });
    if (found == players.end())
        return false;
    players.erase(found);
    return true;
}

bool ZanGroup::RemovePlayer(const Core::String& playerName)
{
    auto found = std::find_if(players.begin(), players.end(),
                              [&playerName](const Core::Ptr<ZanPlayer>& p) { return p->GetName() == playerName; });
    if (found == players.end())
        return false;
    players.erase(found);
    return true;
}

ZanPlayer* ZanGroup::FindPlayer(std::int32_t playerId) const
{
    for (const Core::Ptr<ZanPlayer>& player : players) {
        if (player->GetID() == playerId)
            return player.Get();
    }
    return nullptr;
}

ZanPlayer* ZanGroup::FindPlayer(const Core::String& playerName) const
{
    for (const Core::Ptr<ZanPlayer>& player : players) {
        if (player->GetName() == playerName)
            return player.Get();
    }
    return nullptr;
}

ZanPlayer* ZanGroup::FindPlayer(const Network::SocketAddress& address) const
{
    for (const Core::Ptr<ZanPlayer>& player : players) {
        if (player->GetAddress().SameEndpoint(address))
            return player.Get();
    }
    return nullptr;
}

// ---- ZanNet: life ----

ZanNet::ZanNet()
{
    (void)manager.Initialize();
    allPlayers = new ZanGroup(Core::String("All_Players"), nullptr, NextGroupId());
    groups.push_back(allPlayers);
}

ZanNet::~ZanNet()
{
    // Stopping the session hands its last events to the handlers, which must find this object whole.
    manager.DestroyAllSessions();
    session = nullptr;
    groups.clear();
}

bool ZanNet::IsNetworkGame() const
{
    return localPlayer != nullptr && session != nullptr && (server ? hosting : joined);
}

bool ZanNet::Start(bool asServer, NetEventCallback callback, const Core::String& name, const Core::String& password,
                   std::int32_t maxPoll, std::int32_t idlePoll, std::uint32_t sendRate, std::uint16_t discovery,
                   std::uint16_t host)
{
    if (session != nullptr)
        return false;
    // Names and passwords travel as plain text, bounded like every received name.
    if (name.size() > P::MaxNameBytes || password.size() > P::MaxNameBytes)
        return false;
    session = manager.CreateSession(name, asServer ? password : Core::String(), asServer && !password.empty(),
                                    asServer ? &ZanNet::HostHandler : &ZanNet::ClientHandler, 0, false, 0, 0,
                                    SelectTimeoutMs, this);
    if (session == nullptr)
        return false;
    eventCallback = std::move(callback);
    discoveryPort = discovery;
    hostPort = host;
    sessionName = name;
    if (!asServer && !ListenForSessions()) {
        (void)manager.DestroySession(session);
        session = nullptr;
        eventCallback = nullptr;
        return false;
    }
    maxPollMs = std::max(maxPoll, 0);
    idlePollMs = std::max(idlePoll, 0);
    server = asServer;
    // Float division: one tick every 1/rate seconds.
    sendPeriod = 1.0f / static_cast<float>(sendRate == 0 ? 1u : sendRate);
    sendAccumulator = 0.0f;
    return true;
}

bool ZanNet::ListenForSessions()
{
    if (session == nullptr || shuttingDown)
        return false;
    // On the address set for this machine, or on every address.
    Network::SocketAddress local;
    local.ipv4 = hostAddressSetting.ipv4;
    return session->OpenDiscoveryListener(discoveryPort, local);
}

std::uint16_t ZanNet::GetDiscoveryPort() const
{
    Network::SocketAddress bound;
    if (session == nullptr || !session->GetLocalAddress(KeyDiscovery, bound))
        return 0;
    return bound.GetPort();
}

std::vector<std::uint8_t> ZanNet::AnnouncementPayload(std::int32_t players) const
{
    P::AnnouncementPayload payload;
    payload.address = sessionAddress;
    payload.maxPlayers = maxPlayers;
    payload.players = players;
    payload.passwordProtected = session != nullptr && session->HasPassword();
    payload.sessionName = sessionName;
    payload.networkId = networkId;
    return P::EncodeAnnouncement(payload);
}

bool ZanNet::HostSession(const Core::String& playerName, std::int32_t maximum, std::int32_t broadcastKind,
                         float broadcastPeriod)
{
    if (session == nullptr || !server || hosting || playerName.size() > P::MaxNameBytes || maximum < 1)
        return false;
    Network::SocketAddress listenAt = hostAddressSetting.ipv4 != 0 ? hostAddressSetting : session->GetHostAddress();
    listenAt.port = Network::SocketAddress(nullptr, hostPort).port;
    if (!session->StartListening(listenAt, maximum))
        return false;
    maxPlayers = maximum;
    if (!session->GetLocalAddress(KeyHostStream, sessionAddress) ||
        !session->OpenChannel(KeyHostDatagram, Network::Socket::TypeDatagram, sessionAddress,
                              Network::ChannelFlag::Watched, Network::ChannelOption::NonBlocking)) {
        (void)session->StopListening(true);
        return false;
    }
    sessionAddress.UpdateText();
    if (broadcastAddressSetting.ipv4 != 0)
        session->SetBroadcastAddress(broadcastAddressSetting);
    // The host player about to be made counts.
    const std::vector<std::uint8_t> payload = AnnouncementPayload(1);
    const float periodMs = std::max(broadcastPeriod, 0.0f) * 1000.0f;
    if (!session->StartBroadcast(discoveryPort, broadcastKind, static_cast<std::uint32_t>(periodMs), P::Announcement,
                                 payload.data(), static_cast<std::int32_t>(payload.size()), 0)) {
        (void)session->CloseChannel(KeyHostDatagram, true);
        (void)session->StopListening(true);
        return false;
    }
    Core::Ptr<NetMessage> hosted(new NetMessage(NetMessage::Hosted));
    hosted->address = sessionAddress;
    (void)Deliver(hosted);
    hosting = true;
    localPlayer = new ZanPlayer(playerName, true, true, sessionAddress);
    localPlayer->SetID(++playerCounter);
    (void)OnPlayerJoined(localPlayer.Get());
    return true;
}

bool ZanNet::JoinSession(const Core::String& playerName, const Network::SocketAddress& address,
                         const Core::String& password)
{
    if (session == nullptr || server || joined || joining || playerName.size() > P::MaxNameBytes ||
        password.size() > P::MaxNameBytes)
        return false;
    // The connection is read by the worker from the start: the reply comes through Update. It sends without
    // delay, as the host's connections do: small messages never wait for a delayed acknowledgement.
    Network::SocketAddress from;
    from.ipv4 = hostAddressSetting.ipv4;
    if (!session->OpenChannel(KeyClientStream, Network::Socket::TypeStream, from, Network::ChannelFlag::Watched,
                              Network::ChannelOption::NoDelay))
        return false;
    Network::SocketAddress local;
    if (!session->Connect(KeyClientStream, address) || !session->GetLocalAddress(KeyClientStream, local) ||
        !session->OpenChannel(KeyClientDatagram, Network::Socket::TypeDatagram, local, Network::ChannelFlag::Watched,
                              Network::ChannelOption::NonBlocking)) {
        (void)session->CloseChannel(KeyClientStream, true);
        return false;
    }
    local.UpdateText();
    localPlayer = new ZanPlayer(playerName, true, false, local);
    sessionAddress = address;
    (void)OnPlayerJoined(localPlayer.Get());
    P::JoinRequestPayload request;
    request.password = password;
    request.player = RecordOf(*localPlayer);
    const std::vector<std::uint8_t> bytes = P::EncodeJoinRequest(request);
    if (!session->Send(KeyClientStream, P::JoinRequest, bytes.data(), static_cast<std::int32_t>(bytes.size()), address,
                       nullptr)) {
        allPlayers->RemovePlayer(localPlayer->GetID());
        localPlayer = nullptr;
        (void)session->CloseChannel(KeyClientStream, true);
        (void)session->CloseChannel(KeyClientDatagram, true);
        return false;
    }
    joining = true;
    return true;
}

bool ZanNet::NetworkShutdown()
{
    if (session == nullptr)
        return false;
    baseObjects.clear();
    // A client's copies of the host's objects leave its level with the session (a rejoin brings them again); the
    // host's own objects stay where they are.
    if (server)
        synchronised.clear();
    else
        DetachNetworkObjects();
    objectListReceived = false;
    pings.clear();
    // The stop hands the channels' closing to the handlers, which end the session for the local player.
    shuttingDown = true;
    (void)manager.DestroySession(session);
    shuttingDown = false;
    session = nullptr;
    hosting = joined = joining = false;
    allPlayers->Clear();
    localPlayer = nullptr;
    return true;
}

// ---- Update ----

void ZanNet::Update(float dt)
{
    if (session == nullptr)
        return;
    sendAccumulator += dt;
    for (ZanBroadcast& heard : discovered)
        heard.age += dt;
    discovered.erase(std::remove_if(discovered.begin(), discovered.end(),
                                    [](const ZanBroadcast& heard) { return heard.age >= AnnouncementTimeOut; }),
                     discovered.end());
    std::int32_t handled = 0;
    std::int32_t remaining = 0;
    const bool tick = sendAccumulator >= sendPeriod;
    if (tick) {
        sendAccumulator -= sendPeriod;
        if (sendAccumulator > dt)
            sendAccumulator = dt;
    }
    if (server) {
        if (hosting && localPlayer != nullptr)
            SendPings();
        RefreshAnnouncement();
        session->PollEvents(static_cast<std::uint32_t>(maxPollMs), static_cast<std::uint32_t>(idlePollMs), handled,
                            remaining);
        if (tick && hosting)
            SendSnapshots();
        return;
    }
    if (tick && IsNetworkGame())
        SendInputState();
    if (session != nullptr)
        session->PollEvents(static_cast<std::uint32_t>(maxPollMs), static_cast<std::uint32_t>(idlePollMs), handled,
                            remaining);
}

void ZanNet::RefreshAnnouncement()
{
    if (!hosting)
        return;
    const std::vector<std::uint8_t> payload =
        AnnouncementPayload(static_cast<std::int32_t>(allPlayers->GetPlayerCount()));
    (void)session->SetBroadcastPayload(payload.data(), static_cast<std::int32_t>(payload.size()));
}

Input::Keyboard* ZanNet::LocalKeyboard() const
{
    return localKeyboard != nullptr ? localKeyboard : Input::GetKeyboard();
}

Input::Mouse* ZanNet::LocalMouse() const
{
    return localMouse != nullptr ? localMouse : Input::GetMouse();
}

void ZanNet::SendInputState()
{
    const std::int32_t id = localPlayer->GetID();
    Input::Keyboard* keys = LocalKeyboard();
    if (keys != nullptr && keys->HasNetworkState()) {
        const std::uint8_t* record = nullptr;
        size_t size = 0;
        keys->GetNetworkState(record, size);
        if (record != nullptr && size > 0)
            (void)Send(P::KeyboardState, P::EncodeInputState(id, record, size), nullptr, false);
    }
    if (Input::Mouse* pointer = LocalMouse(); pointer != nullptr) {
        const std::uint8_t* record = nullptr;
        size_t size = 0;
        pointer->GetNetworkState(record, size);
        if (record != nullptr && size > 0)
            (void)Send(P::MouseState, P::EncodeInputState(id, record, size), nullptr, false);
    }
}

void ZanNet::ResetPlayerKeyboards()
{
    if (!hosting)
        return;
    for (const Core::Ptr<ZanPlayer>& player : allPlayers->GetPlayers()) {
        if (!player->IsLocal() && player->GetKeyboard() != nullptr)
            player->GetKeyboard()->ClearKeys();
    }
}

// ---- Sending ----

bool ZanNet::Send(std::int32_t messageId, const std::uint8_t* bytes, std::size_t count, ZanGroup* group, bool reliable)
{
    if (session == nullptr || count > static_cast<std::size_t>(Network::MaxPayloadBytes))
        return false;
    const auto length = static_cast<std::int32_t>(count);
    if (server) {
        if (!hosting)
            return false;
        bool all = true;
        for (const Core::Ptr<ZanPlayer>& member : (group != nullptr ? group : allPlayers.Get())->GetPlayers()) {
            if (member->IsLocal())
                continue;
            all = session->Send(reliable ? KeyHostStream : KeyHostDatagram, messageId, bytes, length,
                                member->GetAddress(), nullptr) &&
                  all;
        }
        return all;
    }
    if (!joined)
        return false;
    return session->Send(reliable ? KeyClientStream : KeyClientDatagram, messageId, bytes, length, sessionAddress,
                         nullptr);
}

bool ZanNet::SendToPlayer(std::int32_t messageId, const std::uint8_t* bytes, std::size_t count, ZanPlayer* player,
                          bool reliable)
{
    if (session == nullptr || count > static_cast<std::size_t>(Network::MaxPayloadBytes))
        return false;
    const auto length = static_cast<std::int32_t>(count);
    if (server) {
        if (!hosting || player == nullptr)
            return false;
        return session->Send(reliable ? KeyHostStream : KeyHostDatagram, messageId, bytes, length, player->GetAddress(),
                             nullptr);
    }
    if (!joined)
        return false;
    return session->Send(reliable ? KeyClientStream : KeyClientDatagram, messageId, bytes, length, sessionAddress,
                         nullptr);
}

bool ZanNet::SendText(bool reliable, const Core::String& text, std::int32_t targetId, ZanGroup* group,
                      ZanPlayer* player, bool notifySelf)
{
    if (localPlayer == nullptr || text.size() > P::MaxTextBytes)
        return false;
    const std::vector<std::uint8_t> payload = P::EncodeText({localPlayer->GetID(), targetId, text});
    const bool sent =
        player != nullptr ? SendToPlayer(P::Text, payload, player, reliable) : Send(P::Text, payload, group, reliable);
    if (sent && notifySelf) {
        Core::Ptr<NetMessage> message(new NetMessage(NetMessage::Text));
        message->text = text;
        message->player = localPlayer.Get();
        (void)Deliver(message);
    }
    return sent;
}

bool ZanNet::SendTextMessage(bool reliable, const Core::String& text, bool notifySelf)
{
    return SendText(reliable, text, allPlayers->GetID(), nullptr, nullptr, notifySelf);
}

bool ZanNet::SendTextMessage(bool reliable, const Core::String& text, ZanGroup* group, bool notifySelf)
{
    return group != nullptr && SendText(reliable, text, group->GetID(), group, nullptr, notifySelf);
}

bool ZanNet::SendTextMessageToPlayer(bool reliable, const Core::String& text, ZanPlayer* player, bool notifySelf)
{
    return player != nullptr && SendText(reliable, text, player->GetID(), nullptr, player, notifySelf);
}

bool ZanNet::Deliver(const Core::Ptr<NetMessage>& message)
{
    // The record is held for the call; the callback may keep a reference of its own.
    return eventCallback ? eventCallback(message.Get()) : false;
}

// ---- Players ----

bool ZanNet::OnPlayerJoined(ZanPlayer* player)
{
    if (session == nullptr || player == nullptr)
        return false;
    Core::Ptr<ZanPlayer> keep(player);
    if (hosting) {
        if (player->IsLocal())
            player->SetInput(Core::Ptr<Input::Keyboard>(LocalKeyboard()), Core::Ptr<Input::Mouse>(LocalMouse()));
        else
            player->SetInput(Input::CreateRemoteKeyboard(), Input::CreateRemoteMouse());
        (void)Send(P::PlayerJoined, P::EncodePlayer(RecordOf(*player)), nullptr, true);
    }
    (void)allPlayers->AddPlayer(player);
    Core::Ptr<NetMessage> joinedMessage(new NetMessage(NetMessage::PlayerJoined));
    joinedMessage->player = player;
    (void)Deliver(joinedMessage);
    return true;
}

bool ZanNet::OnPlayerLeft(ZanPlayer* player)
{
    if (session == nullptr || player == nullptr)
        return false;
    Core::Ptr<ZanPlayer> keep(player);
    const bool local = player->IsLocal();
    const bool host = player->IsHost();
    Core::Ptr<NetMessage> left(new NetMessage(NetMessage::PlayerLeft));
    left->player = player;
    (void)Deliver(left);
    (void)allPlayers->RemovePlayer(player->GetID());
    if (hosting && !local) {
        // Nobody else can destroy a client's groups: they go with it.
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [player](const Core::Ptr<ZanGroup>& group) { return group->GetOwner() == player; }),
                     groups.end());
        (void)Send(P::PlayerLeft, P::EncodePlayer(RecordOf(*player)), nullptr, true);
    }
    if (local)
        joining = false;
    if (local || host) {
        if (joined)
            EndClientSession();
        if (hosting)
            EndHostSession();
        if (local)
            localPlayer = nullptr;
    }
    return true;
}

void ZanNet::EndClientSession()
{
    joined = joining = false;
    // The host's objects stop where they are.
    DetachNetworkObjects();
    objectListReceived = false;
    (void)session->CloseChannel(KeyClientStream, false);
    (void)session->CloseChannel(KeyClientDatagram, false);
    Core::Ptr<NetMessage> lost(new NetMessage(NetMessage::Lost));
    lost->address = sessionAddress;
    (void)Deliver(lost);
    allPlayers->Clear();
    localPlayer = nullptr;
}

void ZanNet::EndHostSession()
{
    hosting = false;
    (void)session->StopListening(false);
    (void)session->CloseChannel(KeyHostDatagram, false);
    Core::Ptr<NetMessage> lost(new NetMessage(NetMessage::Lost));
    lost->address = sessionAddress;
    (void)Deliver(lost);
    allPlayers->Clear();
    localPlayer = nullptr;
}

// ---- Groups ----

ZanGroup* ZanNet::FindGroup(std::int32_t groupId, ZanPlayer* owner) const
{
    if (owner == nullptr)
        owner = localPlayer.Get();
    for (const Core::Ptr<ZanGroup>& group : groups) {
        if (group->GetID() == groupId && (group->GetOwner() == nullptr || group->GetOwner() == owner))
            return group.Get();
    }
    return nullptr;
}

ZanGroup* ZanNet::FindGroup(const Core::String& groupName, ZanPlayer* owner) const
{
    if (owner == nullptr)
        owner = localPlayer.Get();
    for (const Core::Ptr<ZanGroup>& group : groups) {
        if (group->GetName() == groupName && (group->GetOwner() == nullptr || group->GetOwner() == owner))
            return group.Get();
    }
    return nullptr;
}

bool ZanNet::CreateGroup(ZanGroup* group)
{
    if (localPlayer == nullptr || group == nullptr || group == allPlayers.Get() ||
        std::find(groups.begin(), groups.end(), group) != groups.end() || group->GetName().size() > P::MaxNameBytes)
        return false;
    if (server) {
        if (!hosting)
            return false;
        groups.emplace_back(group);
        return true;
    }
    if (!joined)
        return false;
    group->SetOwner(localPlayer.Get());
    if (group->GetPlayerCount() == 0 || group->GetPlayerCount() > P::MaxGroupMembers)
        return false;
    P::GroupCreatedPayload payload;
    payload.ownerId = localPlayer->GetID();
    payload.groupId = group->GetID();
    payload.name = group->GetName();
    for (const Core::Ptr<ZanPlayer>& member : group->GetPlayers())
        payload.memberIds.push_back(member->GetID());
    if (!Send(P::GroupCreated, P::EncodeGroupCreated(payload), nullptr, true))
        return false;
    groups.emplace_back(group);
    return true;
}

bool ZanNet::DestroyGroup(ZanGroup* group)
{
    // All_Players lasts as long as this object.
    if (localPlayer == nullptr || group == allPlayers.Get())
        return false;
    Core::Ptr<ZanGroup> keep(group);
    const auto erase = [this, group] { groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end()); };
    if (server) {
        if (!hosting)
            return false;
        erase();
        return true;
    }
    if (!joined || group == nullptr ||
        !Send(P::GroupDestroyed, P::EncodeIdPair({localPlayer->GetID(), group->GetID()}), nullptr, true))
        return false;
    erase();
    return true;
}

// ---- Objects ----

Level* ZanNet::GetLevel() const
{
    if (ownLevel != nullptr)
        return ownLevel;
    const Game* game = Game::GetGame();
    return game != nullptr ? game->GetCurrentLevel() : nullptr;
}

void ZanNet::WriteRecord(NetworkFile& file, GameObject& object, std::int32_t layerIndex)
{
    file.WriteInt32(layerIndex);
    const Core::String& typeName = object.GetNetworkOwnerName();
    file.WriteInt32(static_cast<std::int32_t>(typeName.size()));
    file.Write(typeName.data(), typeName.size());
    object.SetNetworkFile(&file);
    object.NetworkSave(file);
    object.SetNetworkFile(nullptr);
}

bool ZanNet::AddNetworkObject(GameObject* object, std::uint32_t layerIndex, ZanPlayer* owner)
{
    if (object == nullptr || !server || !IsNetworkGame() ||
        std::find(synchronised.begin(), synchronised.end(), object) != synchronised.end())
        return false;
    if (owner == nullptr)
        owner = localPlayer.Get();
    object->SetNetworkId(new NetObjectID(owner->GetID(), ++objectCounter));
    NetworkFile record;
    WriteRecord(record, *object, static_cast<std::int32_t>(layerIndex));
    (void)Send(P::ObjectCreated, record.Bytes(), record.ByteCount(), nullptr, true);
    synchronised.emplace_back(object);
    return true;
}

bool ZanNet::RemoveNetworkObject(GameObject* object)
{
    if (object == nullptr || !IsNetworkGame() || !object->HasNetworkID())
        return false;
    const NetObjectID& identity = *object->GetNetworkId();
    (void)Send(P::ObjectRemoved, P::EncodeIdPair({identity.GetOwnerId(), identity.GetObjectId()}), nullptr, true);
    if (!server)
        return false;
    Core::Ptr<GameObject> keep(object);
    synchronised.erase(std::remove(synchronised.begin(), synchronised.end(), object), synchronised.end());
    return true;
}

bool ZanNet::AddBaseNetObject(GameObject* object, const Core::String& typeName)
{
    if (object == nullptr || typeName.empty() || typeName.size() > P::MaxNameBytes ||
        FindBaseNetObject(typeName) != nullptr)
        return false;
    object->SetNetworkOwnerName(typeName);
    baseObjects.emplace_back(object);
    return true;
}

GameObject* ZanNet::FindBaseNetObject(const Core::String& typeName) const
{
    for (const Core::Ptr<GameObject>& prototype : baseObjects) {
        if (prototype->GetNetworkOwnerName() == typeName)
            return prototype.Get();
    }
    return nullptr;
}

GameObject* ZanNet::FindNetworkObject(std::int32_t ownerId, std::int32_t objectId) const
{
    for (const Core::Ptr<GameObject>& object : synchronised) {
        if (!object->IsDestroyed() && object->HasNetworkID() && object->GetNetworkId()->Is(ownerId, objectId))
            return object.Get();
    }
    return nullptr;
}

void ZanNet::RemoveNetObjectsControlledBy(ZanPlayer* player)
{
    if (player == nullptr)
        return;
    std::vector<Core::Ptr<GameObject>> owned;
    for (const Core::Ptr<GameObject>& object : synchronised) {
        if (object->HasNetworkID() && object->GetNetworkId()->GetOwnerId() == player->GetID())
            owned.push_back(object);
    }
    for (const Core::Ptr<GameObject>& object : owned) {
        if (Layer* layer = object->GetLayer(); layer != nullptr)
            layer->RemoveGameObject(object.Get());
        else
            (void)RemoveNetworkObject(object.Get());
    }
}

void ZanNet::Detach(GameObject* object)
{
    if (Layer* layer = object->GetLayer(); layer != nullptr && !object->IsDestroyed())
        layer->DetachGameObject(object);
}

void ZanNet::DetachNetworkObjects()
{
    const std::vector<Core::Ptr<GameObject>> objects = std::move(synchronised);
    synchronised.clear();
    madeIdentities.clear();
    for (const Core::Ptr<GameObject>& object : objects)
        Detach(object.Get());
}

void ZanNet::EndLevel()
{
    baseObjects.clear();
    // They end with the old level; a client's list is asked for again.
    synchronised.clear();
    madeIdentities.clear();
    objectListReceived = false;
}

void ZanNet::StartLevel()
{
    if (!server && joined)
        (void)SendLevelReady();
}

bool ZanNet::SendLevelReady()
{
    return localPlayer != nullptr && Send(P::LevelReady, P::EncodeInt32(localPlayer->GetID()), nullptr, true);
}

void ZanNet::WriteSnapshot(NetworkFile& snapshot, GameObject& object, std::int32_t count)
{
    snapshot.WriteInt32(count);
    snapshot.WriteInt32(object.GetNetworkId()->GetOwnerId());
    snapshot.WriteInt32(object.GetNetworkId()->GetObjectId());
    object.SetNetworkFile(&snapshot);
    object.NetworkSyncSend(snapshot);
    object.SetNetworkFile(nullptr);
}

void ZanNet::SendSnapshots()
{
    if (const Level* level = GetLevel(); level != nullptr && level->GetName().size() <= P::MaxNameBytes)
        (void)Send(P::LevelName, P::EncodeLevelName(level->GetName()), nullptr, false);
    synchronised.erase(std::remove_if(synchronised.begin(), synchronised.end(),
                                      [](const Core::Ptr<GameObject>& object) { return object->IsDestroyed(); }),
                       synchronised.end());
    const auto count = static_cast<std::int32_t>(synchronised.size());
    // A copy: an object's own network code may change the list.
    for (const Core::Ptr<GameObject>& object : std::vector<Core::Ptr<GameObject>>(synchronised)) {
        if (!object->HasNetworkID())
            continue;
        NetworkFile snapshot;
        WriteSnapshot(snapshot, *object, count);
        (void)Send(P::Snapshot, snapshot.Bytes(), snapshot.ByteCount(), nullptr, false);
    }
}

bool ZanNet::CreateFromRecord(NetworkFile& file)
{
    std::int32_t layerIndex = 0;
    Core::String typeName;
    if (!file.ReadInt32(layerIndex) || !GameObject::ReadNetworkString(file, typeName) ||
        typeName.size() > P::MaxNameBytes)
        return false;
    // Only a prototype this machine registered: a peer names no other class.
    GameObject* prototype = FindBaseNetObject(typeName);
    if (prototype == nullptr)
        return false;
    Core::Ptr<GameObject> clone(prototype->Clone());
    if (clone == nullptr)
        return false;
    clone->SetNetworkFile(&file);
    const bool loaded = clone->NetworkLoad(file);
    clone->SetNetworkFile(nullptr);
    if (!loaded || file.HasFailed() || !clone->HasNetworkID())
        return false;
    clone->SetNetworkOwnerName(typeName);
    const NetObjectID& identity = *clone->GetNetworkId();
    // A record of an object already held, or for no layer of this level, adds nothing; the file stays sound.
    Level* level = GetLevel();
    Layer* layer =
        level != nullptr && layerIndex >= 0 ? level->GetLayer(static_cast<std::uint32_t>(layerIndex)) : nullptr;
    const std::uint64_t key = IdentityKey(identity.GetOwnerId(), identity.GetObjectId());
    const bool held =
        madeIdentities.count(key) != 0 && FindNetworkObject(identity.GetOwnerId(), identity.GetObjectId()) != nullptr;
    // A host cannot make a client hold objects without end.
    if (layer == nullptr || held || synchronised.size() >= heldObjectLimit)
        return true;
    layer->AddGameObject(clone.Get());
    if (clone->GetLayer() == layer) {
        synchronised.push_back(clone);
        madeIdentities.insert(key);
    }
    return true;
}

// ---- Host handling ----

bool ZanNet::HostHandler(Network::SessionEvent* event)
{
    if (auto* self = static_cast<ZanNet*>(event->context); self != nullptr && self->session != nullptr)
        self->HandleHost(*event);
    return true;
}

ZanPlayer* ZanNet::HostSender(const Network::SessionEvent& event, std::int32_t claimedId) const
{
    const bool stream = event.key == KeyHostStream && event.fromConnection;
    const bool datagram = event.key == KeyHostDatagram;
    if (!stream && !datagram)
        return nullptr;
    ZanPlayer* player = allPlayers->FindPlayer(event.address);
    if (player == nullptr || player->IsLocal() || player->GetID() != claimedId)
        return nullptr;
    return player;
}

void ZanNet::HandleHost(const Network::SessionEvent& event)
{
    using Kind = Network::SessionEvent::Kind;
    if (event.kind == Kind::ChannelClosed && event.key == KeyHostStream && hosting && localPlayer != nullptr) {
        (void)OnPlayerLeft(localPlayer.Get());
        return;
    }
    if (event.kind == Kind::ConnectionClosed && hosting) {
        if (ZanPlayer* player = allPlayers->FindPlayer(event.address); player != nullptr && !player->IsLocal())
            (void)OnPlayerLeft(player);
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

void ZanNet::HandleJoinRequest(const Network::SessionEvent& event)
{
    // Only on a connection no player holds yet.
    if (event.key != KeyHostStream || !event.fromConnection || allPlayers->FindPlayer(event.address) != nullptr)
        return;
    P::JoinRequestPayload request;
    if (!P::DecodeJoinRequest(event.payload, static_cast<size_t>(event.payloadLength), request))
        return;
    const auto reply = [this, &event](std::int32_t value) {
        const std::vector<std::uint8_t> bytes = P::EncodeInt32(value);
        (void)session->Send(KeyHostStream, P::JoinReply, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            event.address, nullptr);
    };
    if (static_cast<std::int32_t>(allPlayers->GetPlayerCount()) >= maxPlayers) {
        reply(P::JoinFull);
        return;
    }
    if (session->HasPassword() && request.password != session->GetPassword()) {
        reply(P::JoinWrongPassword);
        return;
    }
    // The player is reached where its connection comes from, whatever its record claims.
    Core::Ptr<ZanPlayer> player(new ZanPlayer(request.player.name, false, false, event.address));
    player->SetID(++playerCounter);
    if (allPlayers->FindPlayer(player->GetID()) != nullptr) {
        reply(P::JoinIdPresent);
        return;
    }
    // Nobody to decide without a callback: the join is refused.
    Core::Ptr<NetMessage> asked(new NetMessage(NetMessage::JoinRequest));
    asked->player = player.Get();
    if (!Deliver(asked)) {
        reply(P::JoinRefused);
        return;
    }
    reply(player->GetID());
    for (const Core::Ptr<ZanPlayer>& present : allPlayers->GetPlayers())
        (void)SendToPlayer(P::PlayerJoined, P::EncodePlayer(RecordOf(*present)), player.Get(), true);
    (void)OnPlayerJoined(player.Get());
}

void ZanNet::HostGroupCreated(const Network::SessionEvent& event)
{
    P::GroupCreatedPayload payload;
    if (!P::DecodeGroupCreated(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    ZanPlayer* owner = HostSender(event, payload.ownerId);
    // Group ids are the owner's own: one the owner already uses is refused, as is one past its bound.
    if (owner == nullptr || event.key != KeyHostStream)
        return;
    std::size_t owned = 0;
    for (const Core::Ptr<ZanGroup>& group : groups) {
        if (group->GetOwner() != owner)
            continue;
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
    ZanPlayer* owner = HostSender(event, payload.first);
    if (owner == nullptr || event.key != KeyHostStream)
        return;
    // Only a group this player owns: never All_Players or another player's group.
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if ((*group)->GetOwner() == owner && (*group)->GetID() == payload.second) {
            groups.erase(group);
            return;
        }
    }
}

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
    ZanGroup* group = FindGroup(text ? textPayload.targetId : dataPayload.groupId, sender);
    if (group == nullptr)
        return;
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

// ---- Client handling ----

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
    std::size_t fromSender = 0;
    for (ZanBroadcast& known : discovered) {
        if (known.address.SameEndpoint(heard.address)) {
            known = heard;
            return;
        }
        fromSender += known.address.ipv4 == heard.address.ipv4 ? 1 : 0;
    }
    // A new session only while there is room, overall and for its machine; the others age out meanwhile.
    if (discovered.size() >= MaxDiscoveredSessions || fromSender >= MaxSessionsPerMachine)
        return;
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

}  // namespace Zantra

namespace Zantra {

// ---- Object messages ----

void ZanNet::HostObjectRemoved(const Network::SessionEvent& event)
{
    P::IdPairPayload payload;
    if (event.key != KeyHostStream || !event.fromConnection ||
        !P::DecodeIdPair(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    // A client removes only objects it owns.
    ZanPlayer* sender = HostSender(event, payload.first);
    GameObject* object = sender != nullptr ? FindNetworkObject(payload.first, payload.second) : nullptr;
    if (object == nullptr)
        return;
    Core::Ptr<GameObject> keep(object);
    Detach(object);
    synchronised.erase(std::remove(synchronised.begin(), synchronised.end(), object), synchronised.end());
    (void)Send(P::ObjectRemoved, event.payload, static_cast<size_t>(event.payloadLength), nullptr, true);
}

void ZanNet::HostLevelReady(const Network::SessionEvent& event)
{
    std::int32_t senderId = 0;
    if (event.key != KeyHostStream ||
        !P::DecodeInt32(event.payload, static_cast<size_t>(event.payloadLength), senderId))
        return;
    ZanPlayer* sender = HostSender(event, senderId);
    if (sender == nullptr)
        return;
    NetworkFile records;
    std::int32_t count = 0;
    for (const Core::Ptr<GameObject>& object : std::vector<Core::Ptr<GameObject>>(synchronised)) {
        if (object->IsDestroyed() || object->GetLayer() == nullptr || count == P::MaxObjectCount)
            continue;
        WriteRecord(records, *object, static_cast<std::int32_t>(object->GetLayer()->GetIndex()));
        ++count;
    }
    std::vector<std::uint8_t> bytes = P::EncodeInt32(count);
    bytes.insert(bytes.end(), records.Bytes(), records.Bytes() + records.ByteCount());
    (void)SendToPlayer(P::ObjectList, bytes, sender, true);
}

void ZanNet::ClientObjectCreated(const Network::SessionEvent& event)
{
    if (localPlayer == nullptr || !objectListReceived)
        return;
    NetworkFile record(event.payload, static_cast<size_t>(event.payloadLength));
    (void)CreateFromRecord(record);
}

void ZanNet::ClientObjectRemoved(const Network::SessionEvent& event)
{
    P::IdPairPayload payload;
    if (!P::DecodeIdPair(event.payload, static_cast<size_t>(event.payloadLength), payload))
        return;
    GameObject* object = FindNetworkObject(payload.first, payload.second);
    if (object == nullptr)
        return;
    Core::Ptr<GameObject> keep(object);
    Detach(object);
    synchronised.erase(std::remove(synchronised.begin(), synchronised.end(), object), synchronised.end());
    madeIdentities.erase(IdentityKey(payload.first, payload.second));
}

void ZanNet::ClientSnapshot(const Network::SessionEvent& event)
{
    if (localPlayer == nullptr || !objectListReceived)
        return;
    NetworkFile snapshot(event.payload, static_cast<size_t>(event.payloadLength));
    std::int32_t count = 0, ownerId = 0, objectId = 0;
    if (!snapshot.ReadInt32(count) || !snapshot.ReadInt32(ownerId) || !snapshot.ReadInt32(objectId))
        return;
    // Snapshots of objects this machine does not hold are ignored.
    GameObject* object = FindNetworkObject(ownerId, objectId);
    if (object == nullptr)
        return;
    Core::Ptr<GameObject> keep(object);
    object->SetNetworkFile(&snapshot);
    (void)object->NetworkSyncReceive(snapshot);
    object->SetNetworkFile(nullptr);
}

void ZanNet::ClientObjectList(const Network::SessionEvent& event)
{
    NetworkFile list(event.payload, static_cast<size_t>(event.payloadLength));
    std::int32_t count = 0;
    // Each record takes at least its layer index and its name's length.
    if (!list.ReadInt32(count) || count < 0 || count > P::MaxObjectCount ||
        static_cast<std::uint64_t>(count) * 8u > list.GetBytesRemaining())
        return;
    // The new list replaces what an earlier one made.
    DetachNetworkObjects();
    for (std::int32_t i = 0; i < count; ++i) {
        // Records carry no length: after a bad one nothing later can be read.
        if (!CreateFromRecord(list))
            break;
    }
    if (localPlayer != nullptr)
        objectListReceived = true;
}

}  // namespace Zantra

namespace Zantra {

// ---- Level name, ping, data ----

namespace {

// A ping not answered within this time counts as lost, and the next one goes out.
constexpr double PingLostMs = 1000.0;

}  // namespace

void ZanNet::SendPings()
{
    const double now = Core::GetTime();
    // Answers of players who left no longer count.
    pings.erase(std::remove_if(pings.begin(), pings.end(),
                               [this, now](const PingRecord& ping) {
                                   return allPlayers->FindPlayer(ping.playerId) == nullptr ||
                                          now - ping.sentAt >= PingLostMs;
                               }),
                pings.end());
    const std::vector<std::uint8_t> payload = P::EncodeInt32(localPlayer->GetID());
    for (const Core::Ptr<ZanPlayer>& player : allPlayers->GetPlayers()) {
        if (player->IsLocal())
            continue;
        const std::int32_t id = player->GetID();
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
    sender->SetPingTime(std::max(Core::GetTime() - ping->sentAt, 0.0));
    pings.erase(ping);
}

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
