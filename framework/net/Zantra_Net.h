#pragma once
// The game's network object over a network session: hosting, discovery and joining, players and groups, text
// messages and the events handed to the game.
//
// Trust: everything a peer sends is decoded by Zantra_NetProtocol and ignored unless it parses exactly. On the
// host each player is bound to its accepted connection: its address is the connection's peer address (never
// what the client claims), and a message counts as that player's only when it arrived on that connection (or,
// on the UDP channel, from that address) and names that player's id. A connection whose join request has not come
// within the join deadline is closed (one that came in time is answered, however late the host's update), as is one
// after MaxWrongPasswords wrong passwords. A client accepts host messages only on
// its connection to the host, announcements only on the discovery channel (each session on the machine that sent it, in
// a list of bounded length), and a join reply only while it waits for one. A client's groups live under its own id: it
// can change only groups it owns, never All_Players.
//
// Joining does not block: JoinSession connects and sends the request; the reply is handled in a later Update,
// which sets joined (or, for a refusal, closes the connection). Several network objects may run at once in one
// process (each session hands its own object back with every event).
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetBroadcast.h"
#include "framework/Zantra_NetMessage.h"
#include "framework/Zantra_NetPlayer.h"
#include "framework/Zantra_NetworkEngine.h"
#include "framework/net/Zantra_NetGroup.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "network/Network_Engine.h"
#include "network/Network_SessionEvent.h"
#include "network/Network_SocketAddress.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

struct lua_State;

namespace Network {
class Zan_Session;
}

namespace Zantra {

namespace NetProtocol {
struct PlayerRecord;
}

class Level;
class NetObjectID;
class NetworkFile;

// Owned by the game as a plain member (never through references); scripts reach it as a weak handle.
class ZanNet : public NetworkEngine {
public:
    // Channel keys of the session.
    static constexpr std::int32_t KeyDiscovery = 1;
    static constexpr std::int32_t KeyHostStream = 2;
    static constexpr std::int32_t KeyClientStream = 3;
    static constexpr std::int32_t KeyHostDatagram = 4;
    static constexpr std::int32_t KeyClientDatagram = 5;
    // Sessions heard announcing: at most this many, and this many of one machine (a flood of forged sessions
    // from one sender leaves room for the others); announcements of further sessions from a machine at its share
    // are dropped. When the list is full, a machine's new session takes the place of the least recently heard
    // session of the machine holding the most, as long as that machine keeps at least as many as the newcomer's;
    // so a flood from a few machines can't hide a machine heard only after it began.
    static constexpr std::size_t MaxDiscoveredSessions = 64;
    static constexpr std::size_t MaxSessionsPerMachine = 8;
    // A connection is closed after this many wrong passwords: a guessing peer gets few answers.
    static constexpr std::int32_t MaxWrongPasswords = 3;
    // The host keeps at most this many groups of each client; a client's groups go when it leaves.
    static constexpr std::size_t MaxGroupsPerPlayer = 64;
    // A client holds at most this many of the host's objects unless set otherwise; further creations are dropped.
    static constexpr std::size_t DefaultHeldObjectLimit = 65536;

    ZanNet();
    ~ZanNet() override;
    ZanNet(const ZanNet&) = delete;
    ZanNet& operator=(const ZanNet&) = delete;

    [[nodiscard]] bool IsNetworkGame() const override;
    // Set by a host's Start and cleared by a client's; a shutdown leaves it as it was.
    [[nodiscard]] bool IsServer() const override { return server; }

    // Starts a session as host or client; a client then listens for announcements on the discovery port (0:
    // chosen by the system, see GetDiscoveryPort). False while a session runs. A send rate of 0 counts as 1;
    // the send period is 1.0f / rate in seconds (float division).
    bool Start(const NetSessionDef& def) override;
    // False while the network shuts down.
    bool ListenForSessions() override;
    // Opens the host's listener and datagram channel on the session's host address (or the address set with
    // SetHostAddress), announces the session, and makes the local host player.
    bool HostSession(const Core::String& playerName, std::int32_t maxPlayers, std::int32_t broadcastKind,
                     float broadcastPeriod) override;
    // Connects to a host and sends the join request; the reply arrives through Update.
    bool JoinSession(const Core::String& playerName, const Network::SocketAddress& address,
                     const Core::String& password) override;
    bool NetworkShutdown() override;
    void Update(float dt) override;
    void ResetPlayerKeyboards() override;

    // The address this machine uses (0 address: the session's own host address for the host's listener, every
    // address for the discovery listener), and where announcements go (0 address: derived from the host address
    // and the broadcast kind).
    void SetHostAddress(const Network::SocketAddress& address) { hostAddressSetting = address; }
    void SetBroadcastAddress(const Network::SocketAddress& address) { broadcastAddressSetting = address; }
    void SetNetworkId(const Core::String& id) override { networkId = id; }
    [[nodiscard]] const Core::String& GetNetworkId() const override { return networkId; }
    // The port the discovery channel is bound to; 0 without one.
    [[nodiscard]] std::uint16_t GetDiscoveryPort() const;
    [[nodiscard]] const Network::SocketAddress& GetSessionAddress() const { return sessionAddress; }
    [[nodiscard]] const std::vector<ZanBroadcast>& GetDiscoveredSessions() const override { return discovered; }
    // Seconds of updates after which a session unheard leaves the list.
    [[nodiscard]] float GetAnnouncementTimeOut() const { return announcementTimeOut; }
    // The game's own keyboard and mouse: the host player's devices, and what a client sends. Without them the
    // process's keyboard and mouse serve.
    void SetLocalInput(Input::Keyboard* keys, Input::Mouse* pointer) override
    {
        localKeyboard = keys;
        localMouse = pointer;
    }

    // ---- Players and groups ----
    [[nodiscard]] ZanPlayer* GetLocalPlayer() const override { return localPlayer.Get(); }
    [[nodiscard]] ZanPlayer* FindPlayerById(std::int32_t playerId) const override
    {
        return allPlayers->FindPlayer(playerId);
    }
    [[nodiscard]] ZanGroup* GetAllPlayers() const { return allPlayers.Get(); }
    [[nodiscard]] const std::vector<Core::Ptr<ZanGroup>>& GetGroups() const { return groups; }
    // The first group with that id (or name) whose owner is none or the given player (the local player when
    // none is given).
    [[nodiscard]] ZanGroup* FindGroup(std::int32_t groupId, ZanPlayer* owner = nullptr) const;
    [[nodiscard]] ZanGroup* FindGroup(const Core::String& groupName, ZanPlayer* owner = nullptr) const;
    bool CreateGroup(ZanGroup* group);
    bool DestroyGroup(ZanGroup* group);
    [[nodiscard]] std::int32_t NextGroupId() { return ++groupCounter; }

    // ---- Text ----
    bool SendTextMessage(bool reliable, const Core::String& text, bool notifySelf);
    bool SendTextMessage(bool reliable, const Core::String& text, ZanGroup* group, bool notifySelf);
    bool SendTextMessageToPlayer(bool reliable, const Core::String& text, ZanPlayer* player, bool notifySelf);

    // ---- Synchronised objects ----
    // Only the host registers objects, in a network game: the identity names the owner (the local player without
    // one) and the next object id; the object's record goes to every client. False on a client, outside a
    // network game and for an object already registered.
    bool AddNetworkObject(GameObject* object, std::uint32_t layerIndex, ZanPlayer* owner) override;
    // The host tells every client and lets the object go (true); a client asks the host and keeps the object
    // until the host's answer removes it (false). False outside a network game or without an identity.
    bool RemoveNetworkObject(GameObject* object) override;
    // A prototype that clients clone for the host's objects of that network type name; false when the name is
    // taken or empty. The prototype is not added to any layer.
    bool AddBaseNetObject(GameObject* object, const Core::String& typeName);
    [[nodiscard]] GameObject* FindBaseNetObject(const Core::String& typeName) const override;
    void ClearBaseNetObjects() { baseObjects.clear(); }
    // Removes every synchronised object the player owns from its layer.
    void RemoveNetObjectsControlledBy(ZanPlayer* player);
    // Takes every synchronised object out of its layer and forgets them.
    void DetachNetworkObjects();
    // The first synchronised object, not destroyed, with that identity.
    [[nodiscard]] GameObject* FindNetworkObject(std::int32_t ownerId, std::int32_t objectId) const;
    [[nodiscard]] std::size_t GetNetworkObjectCount() const { return synchronised.size(); }
    void SetHeldObjectLimit(std::size_t limit) { heldObjectLimit = limit; }
    // Writes the snapshot of one synchronised object, as the host sends it, among `count` objects.
    static void WriteSnapshot(NetworkFile& snapshot, GameObject& object, std::int32_t count);
    [[nodiscard]] const std::vector<Core::Ptr<GameObject>>& GetNetworkObjects() const { return synchronised; }
    // A client has its object list once the host's first list arrived; the host's objects count only after it.
    [[nodiscard]] bool HasObjectList() const { return objectListReceived; }
    // A level change: before the new level, prototypes go and the host forgets the old level's objects; after
    // it, a joined client asks for the host's object list.
    void EndLevel() override;
    void StartLevel() override;
    // The level whose layers hold this object's synchronised objects and whose name the host announces (not
    // owned); without one, the running game's current level.
    void SetLevel(Level* level) { ownLevel = level; }
    [[nodiscard]] Level* GetLevel() const;
    // What a client does when the host is on another level; without it, the running game goes to the level of
    // that name when this is the game's network object.
    void SetLevelRequest(std::function<void(const Core::String&)> request) { levelRequest = std::move(request); }

    int PushToLua(lua_State* state) override;  // "ZanNet"
    const char* GetTypeName() const override { return "Zantra::ZanNet"; }

    // The handlers of the host's and the client's session: every event the session's poll hands out arrives
    // here, with the network object as its context.
    static bool HostHandler(Network::SessionEvent* event);
    static bool ClientHandler(Network::SessionEvent* event);

private:
    void HandleHost(const Network::SessionEvent& event);
    void HandleClient(const Network::SessionEvent& event);
    void HandleJoinRequest(const Network::SessionEvent& event);
    // The player a host message came from: bound to the connection (or datagram source) and naming its own id.
    ZanPlayer* HostSender(const Network::SessionEvent& event, std::int32_t claimedId) const;
    void HostGroupCreated(const Network::SessionEvent& event);
    void HostGroupDestroyed(const Network::SessionEvent& event);
    void HostTextOrData(const Network::SessionEvent& event);
    void HostInput(const Network::SessionEvent& event, bool keyboard);
    void ClientAnnouncement(const Network::SessionEvent& event);
    void ClientJoinReply(const Network::SessionEvent& event);
    void ClientPlayer(const Network::SessionEvent& event, bool joined);
    void ClientText(const Network::SessionEvent& event);
    void HostObjectRemoved(const Network::SessionEvent& event);
    void HostLevelReady(const Network::SessionEvent& event);
    void ClientObjectCreated(const Network::SessionEvent& event);
    void ClientObjectRemoved(const Network::SessionEvent& event);
    void ClientSnapshot(const Network::SessionEvent& event);
    void ClientObjectList(const Network::SessionEvent& event);
    // Reads one object record into a clone of its prototype and adds the clone to its layer; false when the
    // record is unusable (the rest of the file cannot be trusted after it).
    bool CreateFromRecord(NetworkFile& file);
    void WriteRecord(NetworkFile& file, GameObject& object, std::int32_t layerIndex);
    void SendSnapshots();
    void SendPings();
    void HostPingAnswer(const Network::SessionEvent& event);
    void ClientLevelName(const Network::SessionEvent& event);
    void ClientPing(const Network::SessionEvent& event);
    void ClientData(const Network::SessionEvent& event);
    bool SendLevelReady();
    void Detach(GameObject* object);

    // A player as the messages carry it.
    static NetProtocol::PlayerRecord RecordOf(const ZanPlayer& player);
    bool OnPlayerJoined(ZanPlayer* player);
    // reason: why the host's session closed the player's connection (a SessionEvent::CloseReason), told to the game
    // as the player-left event's value.
    bool OnPlayerLeft(ZanPlayer* player, std::int32_t reason = 0);
    // Counts a wrong password on the connection; the count so far, which stops one past MaxWrongPasswords.
    std::int32_t CountWrongPassword(const Network::SocketAddress& connection);
    void AddDiscovered(const ZanBroadcast& heard);
    void EndClientSession();
    void EndHostSession();
    bool Deliver(const Core::Ptr<NetMessage>& message);
    bool Send(std::int32_t messageId, const std::uint8_t* bytes, std::size_t count, ZanGroup* group, bool reliable);
    bool Send(std::int32_t messageId, const std::vector<std::uint8_t>& payload, ZanGroup* group, bool reliable)
    {
        return Send(messageId, payload.data(), payload.size(), group, reliable);
    }
    bool SendToPlayer(std::int32_t messageId, const std::uint8_t* bytes, std::size_t count, ZanPlayer* player,
                      bool reliable);
    bool SendToPlayer(std::int32_t messageId, const std::vector<std::uint8_t>& payload, ZanPlayer* player,
                      bool reliable)
    {
        return SendToPlayer(messageId, payload.data(), payload.size(), player, reliable);
    }
    bool SendText(bool reliable, const Core::String& text, std::int32_t targetId, ZanGroup* group, ZanPlayer* player,
                  bool notifySelf);
    void RefreshAnnouncement();
    [[nodiscard]] std::vector<std::uint8_t> AnnouncementPayload(std::int32_t players) const;
    void SendInputState();
    [[nodiscard]] Input::Keyboard* LocalKeyboard() const;
    [[nodiscard]] Input::Mouse* LocalMouse() const;

    Network::Zan_Network_Manager manager;
    Network::Zan_Session* session = nullptr;
    NetEventCallback eventCallback;
    std::int32_t idlePollMs = 0;
    std::int32_t maxPollMs = 0;
    bool server = false;
    bool hosting = false;
    bool joining = false;  // a join request waits for its reply
    bool joined = false;
    bool shuttingDown = false;  // the session is being destroyed: nothing new opens on it
    std::uint16_t discoveryPort = 0;
    std::uint16_t hostPort = 0;
    std::int32_t maxPlayers = 0;
    float sendPeriod = 1.0f;
    float sendAccumulator = 0.0f;
    float announcementTimeOut = NetSessionDef().announcementTimeOut;
    Core::String sessionName;
    Core::String networkId;
    std::vector<ZanBroadcast> discovered;
    // The host's connections with wrong passwords, and how many each had; a connection leaves when it closes.
    struct WrongPasswords {
        Network::SocketAddress connection;
        std::int32_t count;
    };
    std::vector<WrongPasswords> wrongPasswords;
    Core::Ptr<ZanGroup> allPlayers;
    std::vector<Core::Ptr<ZanGroup>> groups;
    Core::Ptr<ZanPlayer> localPlayer;
    Network::SocketAddress sessionAddress;
    Network::SocketAddress hostAddressSetting;
    Network::SocketAddress broadcastAddressSetting;
    Input::Keyboard* localKeyboard = nullptr;  // not owned: the game's devices
    Input::Mouse* localMouse = nullptr;
    std::vector<Core::Ptr<GameObject>> synchronised;
    // A client's identities of the objects made from records: one not here is not held, so a record needs no scan.
    std::unordered_set<std::uint64_t> madeIdentities;
    std::size_t heldObjectLimit = DefaultHeldObjectLimit;
    std::vector<Core::Ptr<GameObject>> baseObjects;
    Level* ownLevel = nullptr;  // not owned
    std::function<void(const Core::String&)> levelRequest;
    // One ping in flight per player: its id and when it left (process clock, milliseconds).
    struct PingRecord {
        std::int32_t playerId;
        double sentAt;
    };
    std::vector<PingRecord> pings;
    bool objectListReceived = false;
    std::int32_t playerCounter = 0;
    std::int32_t groupCounter = 0;
    std::int32_t objectCounter = 0;
};

}  // namespace Zantra
