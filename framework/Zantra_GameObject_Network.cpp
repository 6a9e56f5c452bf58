// The game object's parts of network messages, its network identity and owner, and the smoothing of received
// poses.

#include "framework/Zantra_GameObject.h"

#include "core/Core_File.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_NetworkEngine.h"
#include "physics/Physics_Engine.h"
#include "platform/PAL_Paths.h"

#include <cmath>
#include <string_view>

namespace Zantra {

namespace {

// Each frame a remote-controlled object covers this share of the way to the received pose.
constexpr float SmoothingFactor = 0.5f;
// The snapshot writer loops over this count, while the reader spells out its two ReadInt32 calls;
// a change here needs the same change there, or the fields after them shift.
constexpr std::int32_t ReservedSnapshotValues = 2;

// Two floats, x first, as ReadVector takes them back.
void WriteVector(Core::File& file, const Math::Vector2D& v)
{
    file.WriteFloat(v.x);
    file.WriteFloat(v.y);
}

// Four floats in the order r, g, b, a, which ReadColor repeats.
void WriteColor(Core::File& file, const Math::Color& color)
{
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
}

// What this writes must stay in the form ReadNetworkString expects: a 32-bit length, then that
// many bytes.
void WriteString(Core::File& file, const Core::String& text)
{
    file.WriteText(text.data(), text.size());
}

// NaN and infinity are refused because they would stick: FollowNetworkState adds to the old
// position, so a NaN there never goes away. On failure v may be half written, so callers read into
// a temporary part.
bool ReadVector(Core::File& file, Math::Vector2D& v)
{
    return file.ReadFloat(v.x) && file.ReadFloat(v.y) && std::isfinite(v.x) && std::isfinite(v.y);
}

bool ReadFinite(Core::File& file, float& value)
{
    return file.ReadFloat(value) && std::isfinite(value);
}

bool ReadColor(Core::File& file, Math::Color& color)
{
    return ReadFinite(file, color.r) && ReadFinite(file, color.g) && ReadFinite(file, color.b) &&
           ReadFinite(file, color.a);
}

// Any nonzero byte counts as true.
bool ReadFlag(Core::File& file, bool& flag)
{
    std::uint8_t value = 0;
    const bool read = file.ReadUInt8(value);
    flag = value != 0;
    return read;
}

}  // namespace

// A zero byte ends the text, as in every stored string.
bool GameObject::ReadNetworkString(Core::File& file, Core::String& text)
{
    // The length is checked against zero and the limit before anything is allocated from it.
    std::int32_t length = 0;
    if (!file.ReadInt32(length) || length < 0 || length > GameObject::MaxNetworkStringBytes)
        return false;
    // An empty string leaves text as it was, which is why the part readers first fill in the
    // object's current name and script file.
    if (length == 0)
        return true;
    const auto bytes = static_cast<std::size_t>(length);
    // Checked before the allocation, so a length larger than the rest of the message costs no
    // memory.
    if (bytes > file.GetBytesRemaining())
        return false;
    Core::String read(bytes, '\0');
    if (!file.Read(read.data(), bytes))
        return false;
    // The five bytes "ab", zero, "cd" become "ab". All five are consumed, so the next field still
    // starts in the right place.
    if (const std::size_t end = std::string_view(read.data(), bytes).find('\0'); end != std::string_view::npos)
        read.resize(end);
    text = std::move(read);
    return true;
}

namespace {

bool ReadString(Core::File& file, Core::String& text)
{
    return GameObject::ReadNetworkString(file, text);
}

// A peer may name only a script file inside the scripts folder.
bool IsAcceptableScriptName(const Core::String& file)
{
    // An empty name is accepted and stands for no script file.
    return file.empty() || PAL::IsSafeName(std::string_view(file.data(), file.size()));
}

}  // namespace

// ---- Identity and owner ----

bool GameObject::CreateComponentManager()
{
    // Every call makes a new manager in place of the old one, on clients too; the result only
    // tells whether this machine is the server.
    componentManager = new ZanComponentManager();
    return engines->IsServer();
}

ZanComponentManager* GameObject::GetComponentManager() const
{
    return componentManager.Get();
}

bool GameObject::HasNetworkID() const
{
    return networkId != nullptr;
}

NetObjectID* GameObject::GetNetworkId() const
{
    return networkId.Get();
}

// Null removes the identity, and with it remote control and the network owner.
void GameObject::SetNetworkId(NetObjectID* identity)
{
    networkId = identity;
}

bool GameObject::IsRemoteControlled() const
{
    // Outside a network game no machine is the server, yet nothing controls the object from afar either.
    return networkId != nullptr && engines->IsNetworkGame() && !engines->IsServer();
}

// Looked up by id at each call, so no player pointer is kept in the object.
ZanPlayer* GameObject::GetNetworkOwner() const
{
    NetworkEngine* network = engines->network;
    if (networkId == nullptr || network == nullptr)
        return nullptr;
    return network->FindPlayerById(networkId->GetOwnerId());
}

// On the server an object whose owner id isn't 0 is driven by that player's keyboard. In all other
// cases, and when the player or its keyboard is missing, the machine's own keyboard is returned.
Input::Keyboard* GameObject::GetNetworkKeyboard() const
{
    if (engines->IsServer() && networkId != nullptr && networkId->GetOwnerId() != 0) {
        if (ZanPlayer* owner = GetNetworkOwner(); owner != nullptr && owner->GetKeyboard() != nullptr)
            return owner->GetKeyboard();
    }
    return engines->keyboard;
}

// The same choice as in GetNetworkKeyboard, for the mouse.
Input::Mouse* GameObject::GetNetworkMouse() const
{
    if (engines->IsServer() && networkId != nullptr && networkId->GetOwnerId() != 0) {
        if (ZanPlayer* owner = GetNetworkOwner(); owner != nullptr && owner->GetMouse() != nullptr)
            return owner->GetMouse();
    }
    return engines->mouse;
}

bool GameObject::ChangeNetworkOwner(ZanPlayer* player)
{
    if (networkId == nullptr)
        return false;
    // Null stands for the local player; without a network engine there is none and the call fails.
    if (player == nullptr) {
        NetworkEngine* network = engines->network;
        player = network != nullptr ? network->GetLocalPlayer() : nullptr;
    }
    if (player == nullptr)
        return false;
    // Only the owner changes: the object id is carried into the new identity, so the object can
    // still be matched by it.
    networkId = new NetObjectID(player->GetID(), networkId->GetObjectId());
    return true;
}

// ---- Smoothing ----

bool GameObject::FollowNetworkState()
{
    // False means the pose isn't driven by the network, as on the server or outside a network
    // game.
    if (!IsRemoteControlled())
        return false;
    // Each call covers half of what is left: from x = 0 towards 10 the object goes to 5, 7.5 and
    // 8.75. The step depends on the number of calls, not on elapsed time.
    const Math::Vector2D toTarget(netTargetPosition.x - position.x, netTargetPosition.y - position.y);
    if (std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y) > 0.0f)
        position = Math::Vector2D(position.x + toTarget.x * SmoothingFactor, position.y + toTarget.y * SmoothingFactor);
    if (std::fabs(netTargetAngle - angle) > 0.0f)
        angle += (netTargetAngle - angle) * SmoothingFactor;
    // The fields already hold the new pose, so the setters only pass it on to the engines and the node.
    SetRotationAngle(angle);
    SetPosition(position);
    return true;
}

// ---- Snapshot ----

void GameObject::WriteNetworkSnapshotPart(Core::File& file)
{
    // The fields carry no tags, so this order and ReadNetworkSnapshotPart must change together.
    WriteString(file, name);
    WriteVector(file, position);
    WriteVector(file, center);
    file.WriteFloat(angle);
    file.WriteFloat(scaleX);
    file.WriteFloat(scaleY);
    file.WriteBool(GetVisible());
    file.WriteFloat(lifeTime);
    file.WriteFloat(age);
    file.WriteFloat(zOrder);
    WriteColor(file, modulationColor);
    for (std::int32_t i = 0; i < ReservedSnapshotValues; ++i)
        file.WriteInt32(0);
    // Tells the reader whether the two ids follow.
    file.WriteBool(networkId != nullptr);
    if (networkId != nullptr) {
        file.WriteInt32(networkId->GetOwnerId());
        file.WriteInt32(networkId->GetObjectId());
    }
    file.WriteBool(scriptEnabled);
    WriteString(file, scriptFile);
    file.WriteBool(scriptIsClone);
    file.WriteBool(scriptLoaded);
}

// Fills the part and leaves the object alone, so a message that breaks off or holds a bad value
// changes nothing.
bool GameObject::ReadNetworkSnapshotPart(Core::File& file, NetworkSnapshotPart& part) const
{
    part.name = name;
    part.scriptFile = scriptFile;
    std::int32_t reserved = 0;
    bool read = ReadString(file, part.name) && ReadVector(file, part.position) && ReadVector(file, part.center) &&
                ReadFinite(file, part.angle) && ReadFinite(file, part.scaleX) && ReadFinite(file, part.scaleY) &&
                ReadFlag(file, part.visible) && ReadFinite(file, part.lifeTime) && ReadFinite(file, part.age) &&
                ReadFinite(file, part.zOrder) && ReadColor(file, part.color) && file.ReadInt32(reserved) &&
                file.ReadInt32(reserved) && ReadFlag(file, part.hasIdentity);
    // Without an identity no ids were written, and reading them would eat into the script fields.
    if (read && part.hasIdentity)
        read = file.ReadInt32(part.ownerId) && file.ReadInt32(part.objectId);
    read = read && ReadFlag(file, part.scriptEnabled) && ReadString(file, part.scriptFile) &&
           ReadFlag(file, part.scriptIsClone) && ReadFlag(file, part.scriptLoaded);
    // A refused script name fails the whole part, not just the script fields.
    return read && !file.HasFailed() && IsAcceptableScriptName(part.scriptFile);
}

void GameObject::ApplyNetworkSnapshotPart(const NetworkSnapshotPart& part)
{
    // The pose is stored without telling the collision engine: the next level update rebuilds the transform.
    name = part.name;
    position = part.position;
    center = part.center;
    angle = part.angle;
    // The targets move along with the pose; old ones would make FollowNetworkState pull the object
    // away again before the first update.
    netTargetPosition = part.position;
    netTargetAngle = part.angle;
    // Makes the first update set its pose at once instead of gliding to it.
    netFirstUpdate = true;
    scaleX = part.scaleX;
    scaleY = part.scaleY;
    SetVisible(part.visible);
    lifeTime = part.lifeTime;
    age = part.age;
    zOrder = part.zOrder;
    modulationColor = part.color;
    // Clients do not simulate synchronised objects.
    if (physicsId != 0) {
        if (Physics2D::PhysicsEngine* physics = engines->physics)
            physics->RemoveRigidBody(physicsId);
        physicsId = 0;
    }
    // A snapshot without an identity leaves the present one in place.
    if (part.hasIdentity)
        networkId = new NetObjectID(part.ownerId, part.objectId);
    scriptEnabled = part.scriptEnabled;
    scriptFile = part.scriptFile;
    scriptIsClone = part.scriptIsClone;
    // This is the sender's flag and doesn't prove that a script is attached here, so
    // ReceiveNetworkScriptData loads it on a snapshot without asking.
    scriptLoaded = part.scriptLoaded;
}

void GameObject::SendNetworkScriptData(Core::File& file, const char* hook)
{
    if (!scriptEnabled || !scriptLoaded || !ScriptRuns())
        return;
    // networkFile names the message only while the hook runs. Putting the previous value back
    // keeps an outer call's file intact if hooks nest.
    Core::File* previous = networkFile;
    networkFile = &file;
    script.Call(hook);
    networkFile = previous;
}

// Does nothing when the sender had no script loaded, since SendNetworkScriptData then called no
// hook.
void GameObject::ReceiveNetworkScriptData(Core::File& file, const char* hook, bool senderLoaded, bool snapshot)
{
    if (!scriptEnabled || !senderLoaded)
        return;
    // A snapshot attaches the script and runs its constructor; an update attaches it only if none
    // is loaded yet, and then without the constructor.
    if (snapshot)
        LoadScript(false);
    else if (!scriptLoaded)
        LoadScript(true);
    if (!ScriptRuns())
        return;
    Core::File* previous = networkFile;
    networkFile = &file;
    script.Call(hook);
    networkFile = previous;
}

// The object's fields come before whatever the hook writes, because the receiver needs the script
// flags and file name before it can load the script.
void GameObject::NetworkSave(Core::File& file)
{
    WriteNetworkSnapshotPart(file);
    SendNetworkScriptData(file, "NetworkSave");
}

// The callable reads nothing and only reports whether the stream has failed.
bool GameObject::NetworkLoad(Core::File& file)
{
    return ReceiveNetworkSnapshot(file, [&file] { return !file.HasFailed(); });
}

// ---- Update ----

void GameObject::WriteNetworkSyncPart(Core::File& file)
{
    // Updates carry less than snapshots: life time, age, z order, identity and the clone flag are
    // left out.
    WriteString(file, name);
    WriteVector(file, position);
    WriteVector(file, center);
    file.WriteFloat(angle);
    file.WriteFloat(scaleX);
    file.WriteFloat(scaleY);
    file.WriteBool(GetVisible());
    WriteColor(file, modulationColor);
    file.WriteBool(scriptEnabled);
    file.WriteBool(scriptLoaded);
    if (scriptEnabled && scriptLoaded)
        WriteString(file, scriptFile);
}

bool GameObject::ReadNetworkSyncPart(Core::File& file, NetworkSyncPart& part) const
{
    part.name = name;
    part.scriptFile = scriptFile;
    bool read = ReadString(file, part.name) && ReadVector(file, part.position) && ReadVector(file, part.center) &&
                ReadFinite(file, part.angle) && ReadFinite(file, part.scaleX) && ReadFinite(file, part.scaleY) &&
                ReadFlag(file, part.visible) && ReadColor(file, part.color) && ReadFlag(file, part.scriptEnabled) &&
                ReadFlag(file, part.scriptLoaded);
    // Must be the writer's condition exactly, or the file name is skipped or read where none was
    // sent.
    if (read && part.scriptEnabled && part.scriptLoaded)
        read = ReadString(file, part.scriptFile);
    return read && !file.HasFailed() && IsAcceptableScriptName(part.scriptFile);
}

void GameObject::ApplyNetworkSyncPart(const NetworkSyncPart& part)
{
    name = part.name;
    // The pose goes to the targets, and FollowNetworkState brings the object there step by step.
    netTargetPosition = part.position;
    center = part.center;
    netTargetAngle = part.angle;
    if (netFirstUpdate) {
        // The fields take the pose first, so the setters move nothing mounted on the object.
        position = netTargetPosition;
        angle = netTargetAngle;
        SetPosition(position);
        SetRotationAngle(angle);
        netFirstUpdate = false;
    }
    scaleX = part.scaleX;
    scaleY = part.scaleY;
    SetVisible(part.visible);
    modulationColor = part.color;
    // scriptLoaded isn't taken over: ReceiveNetworkScriptData reads this machine's own value to
    // decide whether the script still has to be attached.
    scriptEnabled = part.scriptEnabled;
    if (part.scriptEnabled && part.scriptLoaded)
        scriptFile = part.scriptFile;
}

void GameObject::NetworkSyncSend(Core::File& file)
{
    WriteNetworkSyncPart(file);
    SendNetworkScriptData(file, "NetworkSyncSend");
}

bool GameObject::NetworkSyncReceive(Core::File& file)
{
    return ReceiveNetworkUpdate(file, [&file] { return !file.HasFailed(); });
}

}  // namespace Zantra
