/*
 * Moves game-object references through a network file, with each object's own NetworkSave and
 * NetworkLoad handling the rest of its record. A null result from reading can mean a stored null
 * or a rejected record, and a rejection also marks the file failed.
 */
#include "framework/Zantra_NetObject.h"

#include "core/Core_ClassRegistry.h"
#include "framework/Zantra_GameObject.h"

namespace Zantra {

void NetworkFile::WriteNetworkObject(GameObject* object)
{
    if (object == nullptr) {
        WriteUInt8(0);
        return;
    }
    WriteUInt8(1);
    const Core::String name(object->GetTypeName());
    WriteInt32(static_cast<std::int32_t>(name.size()));
    Write(name.data(), name.size());
    object->NetworkSave(*this);
}

GameObject* NetworkFile::ReadNetworkObject()
{
    std::uint8_t presence = 0;
    if (!ReadUInt8(presence) || presence == 0)
        return nullptr;
    Core::String name;
    if (presence != 1 || !GameObject::ReadNetworkString(*this, name) || name.empty() || depth >= MaxObjectDepth) {
        MarkFailed();
        return nullptr;
    }
    // Only the registry's game-object classes: anything else made from a peer's name is released unread.
    Core::Ptr<Core::Object> created(Core::CreateObjectByName(name.c_str()));
    Core::Ptr<GameObject> object(dynamic_cast<GameObject*>(created.Get()));
    if (object == nullptr) {
        MarkFailed();
        return nullptr;
    }
    // A NetworkLoad that reads a reference of its own comes back here through ReadObject, so depth
    // counts the loads in progress and bounds the recursion.
    ++depth;
    const bool loaded = object->NetworkLoad(*this);
    --depth;
    if (!loaded || HasFailed()) {
        MarkFailed();
        return nullptr;
    }
    // This reference keeps the object alive after the locals go.
    read.push_back(object);
    return object.Get();
}

Core::Object* NetworkFile::ReadObject()
{
    return ReadNetworkObject();
}

}  // namespace Zantra
