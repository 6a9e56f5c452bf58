// The synchronised objects: registering and removing them, the prototypes clients clone, object records and
// snapshots, and the host's and client's object messages.

#include "framework/net/Zantra_Net.h"

#include "framework/Zantra_Game.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetObject.h"
#include "framework/net/Zantra_NetProtocol.h"

#include <algorithm>

namespace Zantra {

namespace P = NetProtocol;

namespace {

// Packs both ids into one key, the owner in the upper 32 bits: owner 2 and object 5 give 2 *
// 4294967296 + 5 = 8589934597. The casts through unsigned matter, as a negative object id would
// otherwise spread its sign over the owner's half.
std::uint64_t IdentityKey(std::int32_t ownerId, std::int32_t objectId)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ownerId)) << 32) |
           static_cast<std::uint32_t>(objectId);
}

}  // namespace

// A level set on this object wins over the game's current one. The result is null when there is
// neither, and callers check for that.
Level* ZanNet::GetLevel() const
{
    if (ownLevel != nullptr)
        return ownLevel;
    const Game* game = Game::GetGame();
    return game != nullptr ? game->GetCurrentLevel() : nullptr;
}

// Writes the layer index, the length and bytes of the type name, then the object's own data.
// CreateFromRecord reads in the same order, so the two must change together.
void ZanNet::WriteRecord(NetworkFile& file, GameObject& object, std::int32_t layerIndex)
{
    file.WriteInt32(layerIndex);
    const Core::String& typeName = object.GetNetworkOwnerName();
    file.WriteInt32(static_cast<std::int32_t>(typeName.size()));
    file.Write(typeName.data(), typeName.size());
    // The object holds the file just while it saves. The callers' files are locals, so a pointer
    // left behind would dangle.
    object.SetNetworkFile(&file);
    object.NetworkSave(file);
    object.SetNetworkFile(nullptr);
}

// Host only. Gives the object its network identity, announces it and starts tracking it; an object
// already tracked is refused, so it cannot get a second identity.
bool ZanNet::AddNetworkObject(GameObject* object, std::uint32_t layerIndex, ZanPlayer* owner)
{
    if (object == nullptr || !server || !IsNetworkGame() ||
        std::find(synchronised.begin(), synchronised.end(), object) != synchronised.end())
        return false;
    // Without an owner the object belongs to the host's local player, who must exist by then.
    if (owner == nullptr)
        owner = localPlayer.Get();
    // One counter serves all owners, so two objects added here differ in object id even when their
    // owners differ. The identity must be set before the record is written.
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
    // A client stops here: it has sent its request but still tracks the object. Its list changes
    // when the host's own removal message reaches ClientObjectRemoved.
    if (!server)
        return false;
    // The list may hold the last reference, so this one keeps the object alive until the function
    // returns.
    Core::Ptr<GameObject> keep(object);
    synchronised.erase(std::remove(synchronised.begin(), synchronised.end(), object), synchronised.end());
    return true;
}

// Registers the object that CreateFromRecord clones for this type name. The first registration of
// a name stays until EndLevel, and a second is refused. Names over the limit are turned down
// because a record carrying one would be rejected.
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
        // Destroyed objects can stay in the list until the next snapshot pass, so they are skipped
        // here and count as not found.
        if (!object->IsDestroyed() && object->HasNetworkID() && object->GetNetworkId()->Is(ownerId, objectId))
            return object.Get();
    }
    return nullptr;
}

void ZanNet::RemoveNetObjectsControlledBy(ZanPlayer* player)
{
    if (player == nullptr)
        return;
    // Collected first and removed afterwards, because removal erases from the synchronised list
    // and would break a loop running over it.
    std::vector<Core::Ptr<GameObject>> owned;
    for (const Core::Ptr<GameObject>& object : synchronised) {
        if (object->HasNetworkID() && object->GetNetworkId()->GetOwnerId() == player->GetID())
            owned.push_back(object);
    }
    for (const Core::Ptr<GameObject>& object : owned) {
        // An object on a layer is taken out through that layer; one without a layer is removed
        // from the network directly.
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
    // The list is moved out before anything is detached, so code that runs during a detach finds
    // nothing tracked. The local vector keeps the objects alive until the loop is done.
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
    // Until a new list arrives, created objects and snapshots are ignored, so messages still on
    // their way from the old level cannot touch the new one.
    objectListReceived = false;
}

// A joined client reports that its level is ready. The host answers with an object list in
// HostLevelReady, and ClientObjectList then opens the way for further object messages.
void ZanNet::StartLevel()
{
    if (!server && joined)
        (void)SendLevelReady();
}

bool ZanNet::SendLevelReady()
{
    return localPlayer != nullptr && Send(P::LevelReady, P::EncodeInt32(localPlayer->GetID()), nullptr, true);
}

// The header is the number of tracked objects, then the owner id and object id; the object's own
// state follows. ClientSnapshot reads the three numbers in this order. The object must already
// have a network identity.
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
    // A level name over the limit is not sent, but the snapshots still go out.
    if (const Level* level = GetLevel(); level != nullptr && level->GetName().size() <= P::MaxNameBytes)
        (void)Send(P::LevelName, P::EncodeLevelName(level->GetName()), nullptr, false);
    synchronised.erase(std::remove_if(synchronised.begin(), synchronised.end(),
                                      [](const Core::Ptr<GameObject>& object) { return object->IsDestroyed(); }),
                       synchronised.end());
    // Counted after destroyed objects are dropped, and the same number goes into each snapshot of
    // this pass.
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

// The result tells whether the file can be read further, not whether an object was made. False
// means the record was broken or of an unknown type; true can also mean it was read in full and
// then discarded.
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
    // The record must be loaded even if the clone is thrown away later, since loading is what
    // moves the file on to the next record.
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
    // The set is asked first, which spares a walk through the list for new identities. The second
    // test lets an identity be made again when its earlier object has been destroyed.
    const bool held =
        madeIdentities.count(key) != 0 && FindNetworkObject(identity.GetOwnerId(), identity.GetObjectId()) != nullptr;
    // A host cannot make a client hold objects without end.
    if (layer == nullptr || held || synchronised.size() >= heldObjectLimit)
        return true;
    layer->AddGameObject(clone.Get());
    // Tracked only if the layer really took the object; otherwise the clone is released on return.
    if (clone->GetLayer() == layer) {
        synchronised.push_back(clone);
        madeIdentities.insert(key);
    }
    return true;
}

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
    // The object leaves its layer before it leaves the list, and the reference above keeps it
    // alive through both steps.
    Detach(object);
    synchronised.erase(std::remove(synchronised.begin(), synchronised.end(), object), synchronised.end());
    (void)Send(P::ObjectRemoved, event.payload, static_cast<size_t>(event.payloadLength), nullptr, true);
}

// Answers a client's ready message with all tracked objects in one message: a count, then the
// records one after another.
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
        // Objects without a layer are left out because a record must name one. Past the maximum
        // the rest are skipped, as the client rejects a list with a larger count.
        if (object->IsDestroyed() || object->GetLayer() == nullptr || count == P::MaxObjectCount)
            continue;
        WriteRecord(records, *object, static_cast<std::int32_t>(object->GetLayer()->GetIndex()));
        ++count;
    }
    // The count goes in front but is made last, so it matches the records actually written and not
    // the size of the tracked list.
    std::vector<std::uint8_t> bytes = P::EncodeInt32(count);
    bytes.insert(bytes.end(), records.Bytes(), records.Bytes() + records.ByteCount());
    (void)SendToPlayer(P::ObjectList, bytes, sender, true);
}

void ZanNet::ClientObjectCreated(const Network::SessionEvent& event)
{
    // Before the list has arrived there is nothing to add to, and the record is dropped.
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
    // The key goes too, so the set does not keep identities of objects that were removed.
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
    // The object's own receive code may cause it to be removed, so it is held until its file
    // pointer has been cleared.
    Core::Ptr<GameObject> keep(object);
    object->SetNetworkFile(&snapshot);
    (void)object->NetworkSyncReceive(snapshot);
    object->SetNetworkFile(nullptr);
}

// A bad header leaves the current objects untouched. The product is taken in 64 bits so it cannot
// overflow: a count of 3 needs at least 24 bytes, and with 20 remaining the list is refused.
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
    // Set even if reading stopped at a bad record: the objects made before it stay, and later
    // messages are accepted.
    if (localPlayer != nullptr)
        objectListReceived = true;
}

}  // namespace Zantra
