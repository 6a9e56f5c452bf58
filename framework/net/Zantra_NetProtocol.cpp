#include "framework/net/Zantra_NetProtocol.h"

#include "network/Network_Frame.h"

#include <cstring>

namespace Zantra::NetProtocol {

namespace {

constexpr uint8_t FamilyLow = Network::SocketAddress::FamilyIPv4 & 0xFF;
constexpr uint8_t FamilyHigh = (Network::SocketAddress::FamilyIPv4 >> 8) & 0xFF;

// Runs a decoder over a whole payload: it must succeed and read every byte.
template <typename Decode>
bool Whole(const uint8_t* bytes, size_t size, Decode decode)
{
    Reader in(bytes, size);
    return decode(in) && in.AtEnd();
}

}  // namespace

// ---- Reader ----

bool Reader::Fail()
{
    failed = true;
    return false;
}

bool Reader::Int32(int32_t& out)
{
    if (failed || length - position < 4)
        return Fail();
    out = Network::ReadInt32(data + position);
    position += 4;
    return true;
}

bool Reader::Byte(uint8_t& out)
{
    if (failed || length - position < 1)
        return Fail();
    out = data[position++];
    return true;
}

bool Reader::Address(Network::SocketAddress& out)
{
    const uint8_t* bytes = nullptr;
    if (!Bytes(Network::SocketAddress::EncodedBytes, bytes))
        return false;
    if (bytes[0] != FamilyLow || bytes[1] != FamilyHigh)
        return Fail();
    for (size_t i = 8; i < Network::SocketAddress::EncodedBytes; ++i) {
        if (bytes[i] != 0)
            return Fail();
    }
    Network::SocketAddress address;
    std::memcpy(&address.port, bytes + 2, sizeof(address.port));
    std::memcpy(&address.ipv4, bytes + 4, sizeof(address.ipv4));
    address.UpdateText();
    out = address;
    return true;
}

bool Reader::Flag(bool& out)
{
    uint8_t value = 0;
    if (!Byte(value))
        return false;
    if (value > 1)
        return Fail();
    out = value != 0;
    return true;
}

bool Reader::Text(Core::String& out, size_t maxBytes)
{
    if (failed)
        return false;
    const size_t available = length - position;
    const size_t searched = available < maxBytes + 1 ? available : maxBytes + 1;
    const void* end = searched > 0 ? std::memchr(data + position, 0, searched) : nullptr;
    if (end == nullptr)
        return Fail();
    const size_t textBytes = static_cast<size_t>(static_cast<const uint8_t*>(end) - (data + position));
    out.assign(reinterpret_cast<const char*>(data + position), textBytes);
    position += textBytes + 1;
    return true;
}

bool Reader::LengthString(Core::String& out, size_t maxBytes)
{
    int32_t count = 0;
    if (!Int32(count))
        return false;
    if (count < 0 || static_cast<size_t>(count) > maxBytes)
        return Fail();
    const uint8_t* bytes = nullptr;
    if (!Bytes(static_cast<size_t>(count), bytes))
        return false;
    out.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return true;
}

bool Reader::Bytes(size_t count, const uint8_t*& out)
{
    if (failed || length - position < count)
        return Fail();
    out = count > 0 ? data + position : nullptr;
    position += count;
    return true;
}

// ---- Writer ----

void Writer::Int32(int32_t value)
{
    uint8_t bytes[4];
    Network::WriteInt32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void Writer::Byte(uint8_t value)
{
    out.push_back(value);
}

void Writer::Address(const Network::SocketAddress& address)
{
    uint8_t bytes[Network::SocketAddress::EncodedBytes];
    address.Encode(bytes);
    out.insert(out.end(), bytes, bytes + sizeof(bytes));
}

void Writer::Text(const Core::String& text)
{
    const size_t end = text.find('\0');
    const size_t count = end == Core::String::npos ? text.size() : end;
    Bytes(text.data(), count);
    out.push_back(0);
}

void Writer::LengthString(const Core::String& text)
{
    Int32(static_cast<int32_t>(text.size()));
    Bytes(text.data(), text.size());
}

void Writer::Bytes(const void* bytes, size_t count)
{
    if (count == 0)
        return;
    const auto* first = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), first, first + count);
}

// ---- Records ----

void EncodePlayerRecord(Writer& out, const PlayerRecord& player)
{
    out.Int32(player.id);
    out.Byte(player.host ? 1 : 0);
    out.Address(player.address);
    out.Text(player.name);
}

bool DecodePlayerRecord(Reader& in, PlayerRecord& out)
{
    PlayerRecord player;
    if (!in.Int32(player.id) || !in.Flag(player.host) || !in.Address(player.address) ||
        !in.Text(player.name, MaxNameBytes))
        return false;
    out = std::move(player);
    return true;
}

std::vector<uint8_t> EncodeAnnouncement(const AnnouncementPayload& payload)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    out.Address(payload.address);
    out.Int32(payload.maxPlayers);
    out.Int32(payload.players);
    out.Byte(payload.passwordProtected ? 1 : 0);
    std::vector<uint8_t> name;
    Writer(name).Text(payload.sessionName);
    out.Int32(static_cast<int32_t>(name.size()));
    out.Bytes(name.data(), name.size());
    out.Text(payload.networkId);
    return bytes;
}

bool DecodeAnnouncement(const uint8_t* bytes, size_t size, AnnouncementPayload& out)
{
    AnnouncementPayload payload;
    const bool parsed = Whole(bytes, size, [&payload](Reader& in) {
        int32_t nameBytes = 0;
        if (!in.Address(payload.address) || !in.Int32(payload.maxPlayers) || !in.Int32(payload.players) ||
            !in.Flag(payload.passwordProtected) || !in.Int32(nameBytes))
            return false;
        // The name field holds exactly the name and its NUL.
        if (nameBytes < 1 || static_cast<size_t>(nameBytes) > in.Remaining())
            return false;
        const size_t nameStart = in.Position();
        if (!in.Text(payload.sessionName, MaxNameBytes) || in.Position() - nameStart != static_cast<size_t>(nameBytes))
            return false;
        return in.Text(payload.networkId, MaxNameBytes);
    });
    if (parsed)
        out = std::move(payload);
    return parsed;
}

std::vector<uint8_t> EncodeJoinRequest(const JoinRequestPayload& payload)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    out.Text(payload.password);
    EncodePlayerRecord(out, payload.player);
    return bytes;
}

bool DecodeJoinRequest(const uint8_t* bytes, size_t size, JoinRequestPayload& out)
{
    JoinRequestPayload payload;
    if (!Whole(bytes, size, [&payload](Reader& in) {
            return in.Text(payload.password, MaxNameBytes) && DecodePlayerRecord(in, payload.player);
        }))
        return false;
    out = std::move(payload);
    return true;
}

std::vector<uint8_t> EncodePlayer(const PlayerRecord& player)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    EncodePlayerRecord(out, player);
    return bytes;
}

bool DecodePlayer(const uint8_t* bytes, size_t size, PlayerRecord& out)
{
    PlayerRecord player;
    if (!Whole(bytes, size, [&player](Reader& in) { return DecodePlayerRecord(in, player); }))
        return false;
    out = std::move(player);
    return true;
}

std::vector<uint8_t> EncodeGroupCreated(const GroupCreatedPayload& payload)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    out.Int32(payload.ownerId);
    out.Int32(payload.groupId);
    out.Text(payload.name);
    for (int32_t member : payload.memberIds)
        out.Int32(member);
    return bytes;
}

bool DecodeGroupCreated(const uint8_t* bytes, size_t size, GroupCreatedPayload& out)
{
    GroupCreatedPayload payload;
    Reader in(bytes, size);
    if (!in.Int32(payload.ownerId) || !in.Int32(payload.groupId) || !in.Text(payload.name, MaxNameBytes))
        return false;
    // The member ids fill the rest exactly.
    if (in.Remaining() % 4 != 0 || in.Remaining() / 4 > MaxGroupMembers)
        return false;
    while (in.Remaining() > 0) {
        int32_t member = 0;
        if (!in.Int32(member))
            return false;
        payload.memberIds.push_back(member);
    }
    out = std::move(payload);
    return true;
}

std::vector<uint8_t> EncodeInt32(int32_t value)
{
    std::vector<uint8_t> bytes;
    Writer(bytes).Int32(value);
    return bytes;
}

bool DecodeInt32(const uint8_t* bytes, size_t size, int32_t& out)
{
    int32_t value = 0;
    if (!Whole(bytes, size, [&value](Reader& in) { return in.Int32(value); }))
        return false;
    out = value;
    return true;
}

std::vector<uint8_t> EncodeIdPair(const IdPairPayload& payload)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    out.Int32(payload.first);
    out.Int32(payload.second);
    return bytes;
}

bool DecodeIdPair(const uint8_t* bytes, size_t size, IdPairPayload& out)
{
    IdPairPayload payload;
    if (!Whole(bytes, size, [&payload](Reader& in) { return in.Int32(payload.first) && in.Int32(payload.second); }))
        return false;
    out = payload;
    return true;
}

std::vector<uint8_t> EncodeText(const TextPayload& payload)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    out.Int32(payload.senderId);
    out.Int32(payload.targetId);
    out.Text(payload.text);
    return bytes;
}

bool DecodeText(const uint8_t* bytes, size_t size, TextPayload& out)
{
    TextPayload payload;
    if (!Whole(bytes, size, [&payload](Reader& in) {
            return in.Int32(payload.senderId) && in.Int32(payload.targetId) && in.Text(payload.text, MaxTextBytes);
        }))
        return false;
    out = std::move(payload);
    return true;
}

std::vector<uint8_t> EncodeData(int32_t senderId, int32_t groupId, int32_t value, const void* data, int32_t size)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    const int32_t count = data != nullptr && size > 0 ? size : 0;
    out.Int32(senderId);
    out.Int32(groupId);
    out.Int32(value);
    out.Int32(count);
    out.Bytes(data, static_cast<size_t>(count));
    return bytes;
}

bool DecodeData(const uint8_t* bytes, size_t size, DataPayload& out)
{
    DataPayload payload;
    if (!Whole(bytes, size, [&payload](Reader& in) {
            if (!in.Int32(payload.senderId) || !in.Int32(payload.groupId) || !in.Int32(payload.value) ||
                !in.Int32(payload.size) || payload.size < 0)
                return false;
            return in.Bytes(static_cast<size_t>(payload.size), payload.data);
        }))
        return false;
    out = payload;
    return true;
}

std::vector<uint8_t> EncodeLevelName(const Core::String& name)
{
    std::vector<uint8_t> bytes;
    Writer(bytes).Text(name);
    return bytes;
}

bool DecodeLevelName(const uint8_t* bytes, size_t size, Core::String& out)
{
    Core::String name;
    if (!Whole(bytes, size, [&name](Reader& in) { return in.Text(name, MaxNameBytes); }))
        return false;
    out = std::move(name);
    return true;
}

std::vector<uint8_t> EncodeInputState(int32_t senderId, const void* record, size_t size)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    out.Int32(senderId);
    out.Bytes(record, record != nullptr ? size : 0);
    return bytes;
}

bool DecodeInputState(const uint8_t* bytes, size_t size, InputStatePayload& out)
{
    // A frame never exceeds MaxFrameBytes, so a valid record size fits an int32.
    if (size > static_cast<size_t>(Network::MaxPayloadBytes))
        return false;
    InputStatePayload payload;
    Reader in(bytes, size);
    if (!in.Int32(payload.senderId))
        return false;
    payload.recordSize = static_cast<int32_t>(in.Remaining());
    if (!in.Bytes(in.Remaining(), payload.record))
        return false;
    out = payload;
    return true;
}

void EncodeObjectRecordHead(Writer& out, const ObjectRecordHead& head)
{
    out.Int32(head.layerIndex);
    out.LengthString(head.typeName);
}

bool DecodeObjectRecordHead(Reader& in, ObjectRecordHead& out)
{
    ObjectRecordHead head;
    if (!in.Int32(head.layerIndex) || head.layerIndex < 0 || !in.LengthString(head.typeName, MaxNameBytes) ||
        head.typeName.empty())
        return false;
    out = std::move(head);
    return true;
}

void EncodeSnapshotHead(Writer& out, const SnapshotHead& head)
{
    out.Int32(head.objectCount);
    out.Int32(head.ownerId);
    out.Int32(head.objectId);
}

bool DecodeSnapshotHead(Reader& in, SnapshotHead& out)
{
    SnapshotHead head;
    if (!in.Int32(head.objectCount) || !in.Int32(head.ownerId) || !in.Int32(head.objectId))
        return false;
    out = head;
    return true;
}

bool DecodeObjectCount(Reader& in, int32_t& out)
{
    int32_t count = 0;
    if (!in.Int32(count) || count < 0 || count > MaxObjectCount)
        return false;
    out = count;
    return true;
}

}  // namespace Zantra::NetProtocol
