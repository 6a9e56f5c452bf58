#pragma once
// Stand-in for the game's network object until networking is built: no network game can be started, so it
// always reports that none is active and that this machine is not a server. The framework asks it the
// questions the real network object will answer.
//
// The stand-in can pretend to be in a session (PretendSession), as server or as client, with players of its
// own: nothing is sent or received, but the framework's network paths (remote-controlled objects, networked
// layer additions and removals, owners and their input devices) can be exercised without sockets.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zantra {

// The network identity of a synchronised game object: the owning player's id and the object's id.
class NetObjectID : public Core::Object {
public:
    NetObjectID(std::int32_t ownerPlayerId, std::int32_t objectId) : ownerId(ownerPlayerId), id(objectId) {}
    [[nodiscard]] std::int32_t GetOwnerId() const { return ownerId; }
    [[nodiscard]] std::int32_t GetObjectId() const { return id; }

private:
    std::int32_t ownerId;
    std::int32_t id;
};

// The empty component holder a game object makes for the network layer.
class ZanComponentManager : public Core::Object {};

// A player of the session, with the keyboard and mouse its input arrives on.
class ZanPlayer : public Core::Object {
public:
    ZanPlayer(std::int32_t playerId, Core::Ptr<Input::Keyboard> keys, Core::Ptr<Input::Mouse> pointer)
        : id(playerId), keyboard(std::move(keys)), mouse(std::move(pointer))
    {}
    [[nodiscard]] std::int32_t GetID() const { return id; }
    [[nodiscard]] Input::Keyboard* GetKeyboard() const { return keyboard.Get(); }
    [[nodiscard]] Input::Mouse* GetMouse() const { return mouse.Get(); }

private:
    std::int32_t id;
    Core::Ptr<Input::Keyboard> keyboard;
    Core::Ptr<Input::Mouse> mouse;
};

class ZanNet {
public:
    ZanNet() = default;
    ZanNet(const ZanNet&) = delete;
    ZanNet& operator=(const ZanNet&) = delete;

    [[nodiscard]] bool IsNetworkGame() const { return inSession; }
    [[nodiscard]] bool IsServer() const { return inSession && server; }
    // Ends the active network game; false when none is active.
    bool NetworkShutdown()
    {
        const bool wasActive = inSession;
        inSession = false;
        server = false;
        players.clear();
        localPlayer = nullptr;
        registered.clear();
        return wasActive;
    }
    void ClearBaseNetObjects() {}
    void ResetPlayerKeyboards() {}
    void Update(float) {}

    // Pretends a session is active with the given local player, which joins the player list.
    void PretendSession(bool asServer, const Core::Ptr<ZanPlayer>& local)
    {
        inSession = true;
        server = asServer;
        localPlayer = local;
        if (local != nullptr)
            AddPlayer(local);
    }
    void AddPlayer(const Core::Ptr<ZanPlayer>& player)
    {
        if (player != nullptr)
            players.push_back(player);
    }

    [[nodiscard]] ZanPlayer* GetLocalPlayer() const { return localPlayer.Get(); }
    [[nodiscard]] ZanPlayer* FindPlayerById(std::int32_t playerId) const
    {
        for (const Core::Ptr<ZanPlayer>& player : players) {
            if (player->GetID() == playerId)
                return player.Get();
        }
        return nullptr;
    }

    // Only the server registers objects. The identity names the owner (the local player without one) and the
    // next object id; the object keeps it until it is removed.
    bool AddNetworkObject(GameObject* object, std::uint32_t /*layerIndex*/, ZanPlayer* owner)
    {
        if (object == nullptr || !IsServer())
            return false;
        if (owner == nullptr)
            owner = localPlayer.Get();
        const std::int32_t ownerId = owner != nullptr ? owner->GetID() : 0;
        object->SetNetworkId(new NetObjectID(ownerId, nextObjectId++));
        registered.push_back(object);
        return true;
    }
    // Announces the removal of a registered object; false on a client or for an object never registered.
    bool RemoveNetworkObject(GameObject* object)
    {
        auto entry = std::find(registered.begin(), registered.end(), object);
        if (!IsServer() || entry == registered.end())
            return false;
        registered.erase(entry);
        return true;
    }
    [[nodiscard]] std::size_t GetNetworkObjectCount() const { return registered.size(); }

private:
    std::vector<Core::Ptr<ZanPlayer>> players;
    Core::Ptr<ZanPlayer> localPlayer;
    std::vector<GameObject*> registered;  // not owned: the layers own the objects
    std::int32_t nextObjectId = 1;
    bool inSession = false;
    bool server = false;
};

}  // namespace Zantra
