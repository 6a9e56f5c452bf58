#pragma once
// The network identity and component holder of synchronised game objects. The network object, its players and
// groups are in Zantra_Net.h.
#include "core/Core_Object.h"
#include "framework/Zantra_Net.h"

#include <cstdint>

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

}  // namespace Zantra
