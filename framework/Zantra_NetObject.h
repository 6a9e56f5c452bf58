#pragma once
// What a synchronised game object carries for the network: its identity, its component holder, and the file its
// records are written into and read from.
#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"

#include <cstdint>
#include <vector>

namespace Zantra {

class GameObject;

// The network identity of a synchronised game object: the owning player's id and the object's id.
class NetObjectID : public Core::Object {
public:
    NetObjectID(std::int32_t ownerPlayerId, std::int32_t objectId) : ownerId(ownerPlayerId), id(objectId) {}
    [[nodiscard]] std::int32_t GetOwnerId() const { return ownerId; }
    [[nodiscard]] std::int32_t GetObjectId() const { return id; }
    [[nodiscard]] bool Is(std::int32_t owner, std::int32_t object) const { return ownerId == owner && id == object; }
    const char* GetTypeName() const override { return "Zantra::NetObjectID"; }

private:
    std::int32_t ownerId;
    std::int32_t id;
};

// The component holder every game object makes; it holds no components.
class ZanComponentManager : public Core::Object {
public:
    [[nodiscard]] std::size_t GetComponentCount() const { return components.size(); }
    const char* GetTypeName() const override { return "Zantra::ZanComponentManager"; }

private:
    std::vector<Core::Object*> components;
};

// The memory file of one object record or snapshot. Its object references have a network form: a null object is
// the byte 0; another is the byte 1, the class name (int32 length and bytes) and the object's network record
// (NetworkSave). Reading one accepts only game-object classes of the class registry and only records that load;
// anything else fails the file. Objects read are held by the file until it goes.
class NetworkFile : public Core::MemoryFile {
public:
    NetworkFile() = default;
    NetworkFile(const void* bytes, std::size_t count) : Core::MemoryFile(bytes, count) {}

    // Deepest nesting of network object references a read follows.
    static constexpr int MaxObjectDepth = 16;

    void WriteNetworkObject(GameObject* object);
    GameObject* ReadNetworkObject();
    Core::Object* ReadObject() override;

    // The bytes written.
    [[nodiscard]] std::size_t ByteCount() const { return GetBuffer().GetSize(); }
    [[nodiscard]] const std::uint8_t* Bytes() const { return GetBuffer().GetData(); }

private:
    std::vector<Core::Ptr<GameObject>> read;
    int depth = 0;
};

}  // namespace Zantra
