// The network object's life, update and sending, and its players and groups. Its host side is in
// Zantra_Net_Host.cpp, its client side in Zantra_Net_Client.cpp, the synchronised objects in Zantra_Net_Sync.cpp.

#include "framework/net/Zantra_Net.h"

#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Channel.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "network/Network_Socket.h"

#include <algorithm>
#include <memory>

namespace Zantra {

namespace P = NetProtocol;

namespace {

// Copied into each session definition that Start builds, for hosts and clients alike.
constexpr std::uint32_t SelectTimeoutMs = 1;
// A stream's datagram channel takes the stream's port number. Where the system chose that number for the stream,
// another datagram socket may hold it already: the pair is opened again on another number, this many times at most.
constexpr int PortPairAttempts = 16;

std::unique_ptr<NetworkEngine> MakeZanNet()
{
    return std::make_unique<ZanNet>();
}

// Every game made in a program that links this library gets a ZanNet as its network object.
const bool registered = (SetNetworkEngineFactory(&MakeZanNet), true);

}  // namespace

// Builds the form in which a player travels in join requests and in joined and left messages. It
// carries identity and address only; input devices stay on the machine that made them.
P::PlayerRecord ZanNet::RecordOf(const ZanPlayer& player)
{
    P::PlayerRecord record;
    record.id = player.GetID();
    record.host = player.IsHost();
    record.address = player.GetAddress();
    record.name = player.GetName();
    return record;
}

// ---- Life ----

ZanNet::ZanNet()
{
    (void)manager.Initialize();
    // The group has no owner, which lets FindGroup match it whichever player is asked for. It is
    // held twice, by this member for direct use and by the list for lookups.
    allPlayers = new ZanGroup(Core::String("All_Players"), nullptr, NextGroupId());
    groups.push_back(allPlayers);
}

ZanNet::~ZanNet()
{
    // Stopping the session hands its last events to the handlers, which must find this object whole.
    manager.DestroyAllSessions();
    // The pointer is dropped only after the sessions are destroyed, since OnPlayerLeft returns
    // early when it is null.
    session = nullptr;
    groups.clear();
}

// A started session isn't enough: the host must have finished HostSession, and a client must have
// been accepted. A client still waiting for the reply gets false.
bool ZanNet::IsNetworkGame() const
{
    return localPlayer != nullptr && session != nullptr && (server ? hosting : joined);
}

// Creates the session and stores the settings, but neither hosts nor joins; HostSession or
// JoinSession comes next. A client also begins listening for announcements here. A second call is
// refused while a session exists.
bool ZanNet::Start(const NetSessionDef& def)
{
    if (session != nullptr)
        return false;
    // Names and passwords travel as plain text, bounded like every received name.
    if (def.sessionName.size() > P::MaxNameBytes || def.password.size() > P::MaxNameBytes)
        return false;
    const bool asServer = def.asServer;
    Network::SessionDef sessionDef;
    sessionDef.name = def.sessionName;
    // Only a server's session holds the password. A client gives its own to JoinSession, which
    // sends it in the join request.
    sessionDef.password = asServer ? def.password : Core::String();
    sessionDef.hasPassword = asServer && !def.password.empty();
    sessionDef.handler = asServer ? &ZanNet::HostHandler : &ZanNet::ClientHandler;
    sessionDef.selectTimeoutMs = SelectTimeoutMs;
    // A player's connection is admitted by its accepted join request.
    sessionDef.admitDeadlineMs = asServer ? def.joinDeadlineMs : 0;
    // Gives the handler functions a way back to this object.
    sessionDef.context = this;
    session = manager.CreateSession(sessionDef);
    if (session == nullptr)
        return false;
    eventCallback = def.callback;
    // Must be stored before ListenForSessions is called below, because that method takes the port
    // from the member.
    discoveryPort = def.discoveryPort;
    hostPort = def.hostPort;
    sessionName = def.sessionName;
    // A client that can't listen is undone completely, so Start may be called again.
    if (!asServer && !ListenForSessions()) {
        (void)manager.DestroySession(session);
        session = nullptr;
        eventCallback = nullptr;
        return false;
    }
    // Update casts both times to unsigned, where -1 would turn into 4294967295 milliseconds.
    // Raising negatives to 0 here prevents that.
    maxPollMs = std::max(def.maxPollMs, 0);
    idlePollMs = std::max(def.idlePollMs, 0);
    server = asServer;
    // Float division: one tick every 1/rate seconds.
    sendPeriod = 1.0f / static_cast<float>(def.sendRate == 0 ? 1u : def.sendRate);
    sendAccumulator = 0.0f;
    announcementTimeOut = def.announcementTimeOut;
    return true;
}

bool ZanNet::ListenForSessions()
{
    // shuttingDown is true while NetworkShutdown destroys the session, so a handler running at
    // that moment can't open a new listener.
    if (session == nullptr || shuttingDown)
        return false;
    // On the address set for this machine, or on every address.
    Network::SocketAddress local;
    local.ipv4 = hostAddressSetting.ipv4;
    return session->OpenDiscoveryListener(discoveryPort, local);
}

// Asks the session for the bound address instead of returning the setting, so the answer is the
// number actually in use. 0 means that no listener is open.
std::uint16_t ZanNet::GetDiscoveryPort() const
{
    Network::SocketAddress bound;
    if (session == nullptr || !session->GetLocalAddress(KeyDiscovery, bound))
        return 0;
    return bound.GetPort();
}

// The announcement tells whether a password is needed, not what it is. The player count is a
// parameter because HostSession announces before its own player exists.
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

// Opens the stream and datagram channels, then the broadcast, and only then makes the local
// player. A failure at any of the opening steps closes what was opened before it, so the call can
// be repeated.
bool ZanNet::HostSession(const Core::String& playerName, std::int32_t maximum, std::int32_t broadcastKind,
                         float broadcastPeriod)
{
    if (session == nullptr || !server || hosting || playerName.size() > P::MaxNameBytes || maximum < 1)
        return false;
    Network::SocketAddress listenAt = hostAddressSetting.ipv4 != 0 ? hostAddressSetting : session->GetHostAddress();
    // The port field is copied from an address built with the number, so it has the same form as
    // in other addresses.
    listenAt.port = Network::SocketAddress(nullptr, hostPort).port;
    bool paired = false;
    for (int attempt = 0; attempt < PortPairAttempts && !paired; ++attempt) {
        if (!session->StartListening(listenAt, maximum))
            return false;
        // GetLocalAddress fills in the number really bound. With hostPort 0 the system might give
        // the stream 50123, and the datagram channel is then opened on 50123 too. If that is
        // taken, the listener is closed and the next round gets a new number.
        paired = session->GetLocalAddress(KeyHostStream, sessionAddress) &&
                 session->OpenChannel(KeyHostDatagram, Network::Socket::TypeDatagram, sessionAddress,
                                      Network::ChannelFlag::Watched, Network::ChannelOption::NonBlocking);
        if (!paired) {
            (void)session->StopListening(true);
            if (hostPort != 0)
                return false;  // the port asked for is taken
        }
    }
    if (!paired)
        return false;
    // Needed before AnnouncementPayload runs, since the payload includes this member.
    maxPlayers = maximum;
    sessionAddress.UpdateText();
    if (broadcastAddressSetting.ipv4 != 0)
        session->SetBroadcastAddress(broadcastAddressSetting);
    // The host player about to be made counts.
    const std::vector<std::uint8_t> payload = AnnouncementPayload(1);
    // Seconds become milliseconds, so 2.5 gives 2500. A negative period counts as 0, which also
    // keeps the cast to unsigned valid.
    const float periodMs = std::max(broadcastPeriod, 0.0f) * 1000.0f;
    if (!session->StartBroadcast(discoveryPort, broadcastKind, static_cast<std::uint32_t>(periodMs), P::Announcement,
                                 payload.data(), static_cast<std::int32_t>(payload.size()), 0)) {
        (void)session->CloseChannel(KeyHostDatagram, true);
        (void)session->StopListening(true);
        return false;
    }
    // Delivered before hosting is set, so a callback that asks IsNetworkGame during this message
    // gets false.
    Core::Ptr<NetMessage> hosted(new NetMessage(NetMessage::Hosted));
    hosted->address = sessionAddress;
    (void)Deliver(hosted);
    // OnPlayerJoined checks this flag to decide whether to attach input devices and tell others,
    // so it is set before the local player joins.
    hosting = true;
    localPlayer = new ZanPlayer(playerName, true, true, sessionAddress);
    // The id is given first because OnPlayerJoined puts it in the record that it sends.
    localPlayer->SetID(++playerCounter);
    (void)OnPlayerJoined(localPlayer.Get());
    return true;
}

// Returning true means the request was sent, not that the host accepted it: joining is set here,
// joined is not. Until the reply arrives, Send refuses messages.
bool ZanNet::JoinSession(const Core::String& playerName, const Network::SocketAddress& address,
                         const Core::String& password)
{
    if (session == nullptr || server || joined || joining || playerName.size() > P::MaxNameBytes ||
        password.size() > P::MaxNameBytes)
        return false;
    // The connection is read by the worker from the start: the reply comes through Update. It sends without
    // delay, as the host's connections do: small messages never wait for a delayed acknowledgement.
    // The datagram channel is opened first, on a number the system chooses, and the stream bound to the same number
    // before it connects, so the host never sees a connection given up for want of the pair.
    Network::SocketAddress local;
    bool paired = false;
    for (int attempt = 0; attempt < PortPairAttempts && !paired; ++attempt) {
        Network::SocketAddress from;
        from.ipv4 = hostAddressSetting.ipv4;
        if (!session->OpenChannel(KeyClientDatagram, Network::Socket::TypeDatagram, from, Network::ChannelFlag::Watched,
                                  Network::ChannelOption::NonBlocking))
            return false;
        // The datagram channel's number is read back and the stream opened on the same one. If
        // that fails, the datagram channel is closed, and the next round asks the system for
        // another number.
        paired = session->GetLocalAddress(KeyClientDatagram, local) &&
                 session->OpenChannel(KeyClientStream, Network::Socket::TypeStream, local,
                                      Network::ChannelFlag::Watched, Network::ChannelOption::NoDelay);
        if (!paired)
            (void)session->CloseChannel(KeyClientDatagram, true);
    }
    if (!paired)
        return false;
    if (!session->Connect(KeyClientStream, address)) {
        (void)session->CloseChannel(KeyClientStream, true);
        (void)session->CloseChannel(KeyClientDatagram, true);
        return false;
    }
    local.UpdateText();
    // The local player is made before the request because the request carries its record. On a
    // client OnPlayerJoined attaches no devices and sends nothing; it adds the player to
    // All_Players and reports it to the callback.
    localPlayer = new ZanPlayer(playerName, true, false, local);
    sessionAddress = address;
    (void)OnPlayerJoined(localPlayer.Get());
    P::JoinRequestPayload request;
    request.password = password;
    request.player = RecordOf(*localPlayer);
    const std::vector<std::uint8_t> bytes = P::EncodeJoinRequest(request);
    if (!session->Send(KeyClientStream, P::JoinRequest, bytes.data(), static_cast<std::int32_t>(bytes.size()), address,
                       nullptr)) {
        // Takes back what OnPlayerJoined added. The id is read from localPlayer, so the removal
        // has to come before the pointer is cleared.
        allPlayers->RemovePlayer(localPlayer->GetID());
        localPlayer = nullptr;
        (void)session->CloseChannel(KeyClientStream, true);
        (void)session->CloseChannel(KeyClientDatagram, true);
        return false;
    }
    // Blocks a second JoinSession while the reply is pending.
    joining = true;
    return true;
}

// Works for host and client. Objects are released or detached first, then the session is destroyed
// with its handlers still able to run, and the remaining state is cleared last. Without a session
// it returns false.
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
    // Kept until now because the handlers that run during the destruction go through OnPlayerLeft,
    // which does nothing once session is null.
    session = nullptr;
    // The flags, the player list and the local player are reset here whether or not a handler has
    // already done it.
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
    // Time collects here until a whole send period has passed, so the sending rate doesn't follow
    // the frame rate.
    sendAccumulator += dt;
    for (ZanBroadcast& heard : discovered)
        heard.age += dt;
    // Ages grew by dt just above, and hosts not heard from for announcementTimeOut are dropped
    // from the list.
    discovered.erase(std::remove_if(discovered.begin(), discovered.end(),
                                    [this](const ZanBroadcast& heard) { return heard.age >= announcementTimeOut; }),
                     discovered.end());
    std::int32_t handled = 0;
    std::int32_t remaining = 0;
    const bool tick = sendAccumulator >= sendPeriod;
    if (tick) {
        // One tick at most is sent per call, and the rest is capped at dt so a stall causes no
        // long burst. With a period of 0.05, a frame of 0.2 leaves 0.15; a following frame of
        // 0.016 makes 0.166, sends, and cuts the remaining 0.116 to 0.016.
        sendAccumulator -= sendPeriod;
        if (sendAccumulator > dt)
            sendAccumulator = dt;
    }
    if (server) {
        if (hosting && localPlayer != nullptr)
            SendPings();
        RefreshAnnouncement();
        // Received events are worked through before the snapshots go out, so these can include
        // their effects. hosting is tested again afterwards because an event may have ended the
        // session.
        session->PollEvents(static_cast<std::uint32_t>(maxPollMs), static_cast<std::uint32_t>(idlePollMs), handled,
                            remaining);
        if (tick && hosting)
            SendSnapshots();
        return;
    }
    // A client sends its input before polling, so the input doesn't wait for the time spent there.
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
    // Rebuilt on each server update, so the announced player count follows joins and departures
    // without restarting the broadcast.
    const std::vector<std::uint8_t> payload =
        AnnouncementPayload(static_cast<std::int32_t>(allPlayers->GetPlayerCount()));
    (void)session->SetBroadcastPayload(payload.data(), static_cast<std::int32_t>(payload.size()));
}

Input::Keyboard* ZanNet::LocalKeyboard() const
{
    // A keyboard set on this object takes precedence over the program's own. LocalMouse chooses in
    // the same way, and both results may be null.
    return localKeyboard != nullptr ? localKeyboard : Input::GetKeyboard();
}

Input::Mouse* ZanNet::LocalMouse() const
{
    return localMouse != nullptr ? localMouse : Input::GetMouse();
}

// The caller must have checked IsNetworkGame, because localPlayer is used without a test. Both
// records go out unreliably: a lost one isn't repeated, and the next tick sends a newer state.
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
        // The local player is skipped because its keyboard is the one from LocalKeyboard, and
        // clearing it would wipe the keys held on this machine.
        if (!player->IsLocal() && player->GetKeyboard() != nullptr)
            player->GetKeyboard()->ClearKeys();
    }
}

// ---- Sending ----

bool ZanNet::Send(std::int32_t messageId, const std::uint8_t* bytes, std::size_t count, ZanGroup* group, bool reliable)
{
    // The size is checked before it is narrowed to int32, so the cast can't change the value.
    if (session == nullptr || count > static_cast<std::size_t>(Network::MaxPayloadBytes))
        return false;
    const auto length = static_cast<std::int32_t>(count);
    if (server) {
        if (!hosting)
            return false;
        bool all = true;
        // Without a group the message goes to All_Players. The local player is passed over, as it
        // has no connection to itself.
        for (const Core::Ptr<ZanPlayer>& member : (group != nullptr ? group : allPlayers.Get())->GetPlayers()) {
            if (member->IsLocal())
                continue;
            // Send stands to the left of &&, so it runs for each remote member even after a
            // failure. If the second of three fails, the third still gets the message and the
            // result is false. With no remote members the result is true.
            all = session->Send(reliable ? KeyHostStream : KeyHostDatagram, messageId, bytes, length,
                                member->GetAddress(), nullptr) &&
                  all;
        }
        return all;
    }
    if (!joined)
        return false;
    // A client has one connection, to the host, so the group has no effect on where the message
    // goes.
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
    // On a client the player argument isn't used: the message goes to the host, and the payload
    // has to say whom it is for.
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
    // The target id travels with the text because a client's message reaches only the host,
    // whichever group or player was meant.
    const std::vector<std::uint8_t> payload = P::EncodeText({localPlayer->GetID(), targetId, text});
    const bool sent =
        player != nullptr ? SendToPlayer(P::Text, payload, player, reliable) : Send(P::Text, payload, group, reliable);
    // The sender's own copy is delivered directly, since Send skips the local player. It appears
    // only if the sending succeeded.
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
    // The null group makes Send address everybody, while the payload names All_Players by its id.
    return SendText(reliable, text, allPlayers->GetID(), nullptr, nullptr, notifySelf);
}

bool ZanNet::SendTextMessage(bool reliable, const Core::String& text, ZanGroup* group, bool notifySelf)
{
    return group != nullptr && SendText(reliable, text, group->GetID(), group, nullptr, notifySelf);
}

bool ZanNet::SendTextMessageToPlayer(bool reliable, const Core::String& text, ZanPlayer* player, bool notifySelf)
{
    // Here the target id is a player's, where the two overloads above pass a group's. The null
    // test comes first because the id is read from the player.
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
    // Holds the player for the whole call, so it outlives whatever the callback releases.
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

bool ZanNet::OnPlayerLeft(ZanPlayer* player, std::int32_t reason)
{
    if (session == nullptr || player == nullptr)
        return false;
    // The removal below may drop the list's reference, and the player is still needed afterwards
    // for its record and its groups.
    Core::Ptr<ZanPlayer> keep(player);
    const bool local = player->IsLocal();
    const bool host = player->IsHost();
    Core::Ptr<NetMessage> left(new NetMessage(NetMessage::PlayerLeft));
    left->player = player;
    // The callback hears of the departure while the player is still in All_Players. The removal
    // follows, and only then does the host tell the others, so nothing is sent to the one who
    // left.
    left->value = reason;
    (void)Deliver(left);
    (void)allPlayers->RemovePlayer(player->GetID());
    if (hosting && !local) {
        // Nobody else can destroy a client's groups: they go with it.
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [player](const Core::Ptr<ZanGroup>& group) { return group->GetOwner() == player; }),
                     groups.end());
        (void)Send(P::PlayerLeft, P::EncodePlayer(RecordOf(*player)), nullptr, true);
    }
    // Also covers a player who leaves while the join request is still unanswered.
    if (local)
        joining = false;
    // The session ends for this machine when its own player leaves or when the host does. Other
    // departures stop here.
    if (local || host) {
        if (joined)
            EndClientSession();
        if (hosting)
            EndHostSession();
        // The two methods above clear this as well, but neither runs if the player leaves before
        // joining was completed.
        if (local)
            localPlayer = nullptr;
    }
    return true;
}

void ZanNet::EndClientSession()
{
    // Cleared first, so that code reached from the steps below already sees the game as ended and
    // Send refuses messages.
    joined = joining = false;
    // The host's objects stop where they are.
    DetachNetworkObjects();
    objectListReceived = false;
    (void)session->CloseChannel(KeyClientStream, false);
    (void)session->CloseChannel(KeyClientDatagram, false);
    Core::Ptr<NetMessage> lost(new NetMessage(NetMessage::Lost));
    lost->address = sessionAddress;
    (void)Deliver(lost);
    // The players are dropped after the Lost message, so the callback can still look at who was
    // there.
    allPlayers->Clear();
    localPlayer = nullptr;
}

void ZanNet::EndHostSession()
{
    // Cleared before the channels close and the callback runs, so Send refuses new messages from
    // here on.
    hosting = false;
    wrongPasswords.clear();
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
    // No owner given means the local player's groups.
    if (owner == nullptr)
        owner = localPlayer.Get();
    for (const Core::Ptr<ZanGroup>& group : groups) {
        // The id has to match together with the owner, so two clients can each have a group 3
        // without being confused. A group without an owner matches for everyone.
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
        // Same owner rule as the lookup by id. If several groups share a name, the first in the
        // list is returned.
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
        // The host keeps its group locally and sends no message about it.
        groups.emplace_back(group);
        return true;
    }
    if (!joined)
        return false;
    group->SetOwner(localPlayer.Get());
    // Checked before anything is sent: an empty group or one with more than MaxGroupMembers is
    // refused.
    if (group->GetPlayerCount() == 0 || group->GetPlayerCount() > P::MaxGroupMembers)
        return false;
    P::GroupCreatedPayload payload;
    payload.ownerId = localPlayer->GetID();
    payload.groupId = group->GetID();
    payload.name = group->GetName();
    for (const Core::Ptr<ZanPlayer>& member : group->GetPlayers())
        payload.memberIds.push_back(member->GetID());
    // Sent reliably, and the group is stored only if the sending succeeded, so the client doesn't
    // keep a group that the host was never sent.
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
    // The list may hold the last reference, and the group must survive the erasing, which compares
    // against its pointer.
    Core::Ptr<ZanGroup> keep(group);
    const auto erase = [this, group] { groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end()); };
    if (server) {
        if (!hosting)
            return false;
        erase();
        return true;
    }
    // The message goes out before the group is erased. If it can't be sent, the client keeps the
    // group and the call can be repeated.
    if (!joined || group == nullptr ||
        !Send(P::GroupDestroyed, P::EncodeIdPair({localPlayer->GetID(), group->GetID()}), nullptr, true))
        return false;
    erase();
    return true;
}

}  // namespace Zantra
