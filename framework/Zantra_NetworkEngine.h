#pragma once
// The network object as the game and its objects use it. The framework declares it and holds one per game; the
// network library above the framework (framework/net, Zantra::ZanNet) implements it and registers the factory the
// game makes it with, so the framework never includes the network object and the libraries link downward only.
// Without a registered factory a game has no network object, and every network call answers as outside a network
// game.
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "framework/Zantra_NetBroadcast.h"
#include "framework/Zantra_NetMessage.h"
#include "framework/Zantra_NetPlayer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Input {
class Keyboard;
class Mouse;
}  // namespace Input

namespace Zantra {

class GameObject;

// How a network object starts its session (NetworkEngine::Start); the defaults are the game's.
//   NetSessionDef def;
//   def.asServer = true;
//   def.sessionName = ...;
//   network->Start(def);
struct NetSessionDef {
    bool asServer = false;  // host; a client listens for announcements on the discovery port
    NetEventCallback callback;
    Core::String sessionName;  // the session's name and a host's password: at most 255 bytes each
    Core::String password;
    std::int32_t maxPollMs = 5;       // the most time one update spends handing out events
    std::int32_t idlePollMs = 3;      // the least time one update waits for events
    std::uint32_t sendRate = 60;      // sends per second (snapshots or input states); 0 counts as 1
    std::uint16_t discoveryPort = 0;  // 0: chosen by the system
    std::uint16_t hostPort = 0;       // the host's listener; 0: chosen by the system
    // A host closes a connection whose join request has not come this long after it was accepted (one that came
    // in time is answered first, however late the host's update); 0: never.
    std::uint32_t joinDeadlineMs = 5000;
    float announcementTimeOut = 0.5f;  // a client forgets a session unheard for this long (seconds of updates)
};

class NetworkEngine : public Core::Object {
public:
    [[nodiscard]] virtual bool IsNetworkGame() const = 0;
    [[nodiscard]] virtual bool IsServer() const = 0;

    virtual bool Start(const NetSessionDef& def) = 0;
    virtual bool ListenForSessions() = 0;
    virtual bool HostSession(const Core::String& playerName, std::int32_t maxPlayers, std::int32_t broadcastKind,
                             float broadcastPeriod) = 0;
    virtual bool JoinSession(const Core::String& playerName, const Network::SocketAddress& address,
                             const Core::String& password) = 0;
    virtual bool NetworkShutdown() = 0;
    virtual void Update(float dt) = 0;
    virtual void ResetPlayerKeyboards() = 0;
    // A level change: before the new level and after it.
    virtual void EndLevel() = 0;
    virtual void StartLevel() = 0;

    virtual void SetNetworkId(const Core::String& id) = 0;
    [[nodiscard]] virtual const Core::String& GetNetworkId() const = 0;
    [[nodiscard]] virtual const std::vector<ZanBroadcast>& GetDiscoveredSessions() const = 0;
    virtual void SetLocalInput(Input::Keyboard* keys, Input::Mouse* pointer) = 0;

    [[nodiscard]] virtual ZanPlayer* GetLocalPlayer() const = 0;
    [[nodiscard]] virtual ZanPlayer* FindPlayerById(std::int32_t playerId) const = 0;

    virtual bool AddNetworkObject(GameObject* object, std::uint32_t layerIndex, ZanPlayer* owner) = 0;
    virtual bool RemoveNetworkObject(GameObject* object) = 0;
    [[nodiscard]] virtual GameObject* FindBaseNetObject(const Core::String& typeName) const = 0;
};

using NetworkEngineFactory = std::unique_ptr<NetworkEngine> (*)();

// Called once by the network library's static registration; a later call replaces the factory.
void SetNetworkEngineFactory(NetworkEngineFactory factory);
// A new network object, or null when no network library registered a factory.
[[nodiscard]] std::unique_ptr<NetworkEngine> MakeNetworkEngine();

}  // namespace Zantra
