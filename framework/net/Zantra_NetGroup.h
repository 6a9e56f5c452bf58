#pragma once
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_NetPlayer.h"
#include "network/Network_SocketAddress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct lua_State;

namespace Zantra {

// A named set of players, kept in ascending id order.
class ZanGroup : public Core::Object {
public:
    ZanGroup(const Core::String& groupName, ZanPlayer* groupOwner, std::int32_t groupId)
        : name(groupName), id(groupId), owner(groupOwner)
    {}

    [[nodiscard]] const Core::String& GetName() const { return name; }
    [[nodiscard]] std::int32_t GetID() const { return id; }
    void SetID(std::int32_t groupId) { id = groupId; }
    [[nodiscard]] ZanPlayer* GetOwner() const { return owner.Get(); }
    void SetOwner(ZanPlayer* player) { owner = player; }
    // The number of members (GetSize is the object's own size, as for every object).
    [[nodiscard]] std::size_t GetPlayerCount() const { return players.size(); }

    // False for null or when a member has the same id.
    bool AddPlayer(ZanPlayer* player);
    // The first member with that id (or name) leaves; false when none matches.
    bool RemovePlayer(std::int32_t playerId);
    bool RemovePlayer(const Core::String& playerName);
    [[nodiscard]] ZanPlayer* FindPlayer(std::int32_t playerId) const;
    [[nodiscard]] ZanPlayer* FindPlayer(const Core::String& playerName) const;
    [[nodiscard]] ZanPlayer* FindPlayer(const Network::SocketAddress& address) const;
    // A copy of the members, for iterating while the group may change.
    [[nodiscard]] std::vector<Core::Ptr<ZanPlayer>> GetPlayers() const { return players; }
    void Clear() { players.clear(); }

    int PushToLua(lua_State* state) override;  // "ZanGroup"
    const char* GetTypeName() const override { return "Zantra::ZanGroup"; }

private:
    Core::String name;
    std::int32_t id;
    Core::Ptr<ZanPlayer> owner;
    std::vector<Core::Ptr<ZanPlayer>> players;
};

}  // namespace Zantra
