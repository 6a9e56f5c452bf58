/*
 * Builds and parses message payloads field by field. Encoders append through Writer to a byte
 * vector, and decoders pull the fields through Core::ByteReader in the same order, so both halves
 * of a pair must change together. The small Read helpers check single fields, and Whole adds the
 * demand that nothing is left over. Decoders fill a local value and hand it to the output only
 * after success, so a rejected payload leaves the caller's value as it was.
 */
#include "framework/net/Zantra_NetProtocol.h"

#include "network/Network_Frame.h"

#include <cstring>
#include <string_view>

namespace Zantra::NetProtocol {

namespace {

// The family's two bytes, low one first, as they stand at offsets 0 and 1 of an encoded address.
// Comparing bytes keeps the test in ReadAddress independent of the machine's byte order.
constexpr uint8_t FamilyLow = Network::SocketAddress::FamilyIPv4 & 0xFF;
constexpr uint8_t FamilyHigh = (Network::SocketAddress::FamilyIPv4 >> 8) & 0xFF;

// Runs a decoder over a whole payload: it must succeed and read every byte.
template <typename Decode>
bool Whole(const uint8_t* bytes, size_t size, Decode decode)
{
    // The reader's failure state is tested as well as the decoder's result, and then the end: an
    // int32 payload of 5 bytes decodes its 4 and is still refused for the one left over.
    Core::ByteReader in(bytes, size);
    return decode(in) && !in.HasFailed() && in.Remaining() == 0;
}

// ---- Fields ----

// A byte of 0 or 1.
bool ReadFlag(Core::ByteReader& in, bool& out)
{
    std::uint8_t value = 0;
    if (!in.ReadU8(value))
        return false;
    // Values from 2 up are refused rather than taken as true, and the reader is marked as failed
    // so that the error also shows in HasFailed.
    if (value > 1) {
        in.Fail();
        return false;
    }
    out = value != 0;
    return true;
}

// A view of the next count bytes (null for 0).
bool ReadView(Core::ByteReader& in, size_t count, const uint8_t*& out)
{
    // The length is compared with what remains before anything is taken, so a count from the
    // payload can never reach past its end. The view points into the payload and copies nothing.
    if (in.HasFailed() || in.Remaining() < count) {
        in.Fail();
        return false;
    }
    out = count > 0 ? in.Take(count) : nullptr;
    return true;
}

// Family 2 and zero padding.
bool ReadAddress(Core::ByteReader& in, Network::SocketAddress& out)
{
    const uint8_t* bytes = nullptr;
    if (!ReadView(in, Network::SocketAddress::EncodedBytes, bytes))
        return false;
    bool valid = bytes[0] == FamilyLow && bytes[1] == FamilyHigh;
    // The port and the IPv4 address end at offset 8; from there to the end of the 16 bytes, one
    // nonzero byte makes the address invalid.
    for (size_t i = 8; i < Network::SocketAddress::EncodedBytes; ++i)
        valid = valid && bytes[i] == 0;
    if (!valid) {
        in.Fail();
        return false;
    }
    Network::SocketAddress address;
    // Both fields are copied byte for byte with no swap, and memcpy has no need of an aligned
    // source. UpdateText comes after the two copies because the text is made from them.
    std::memcpy(&address.port, bytes + 2, sizeof(address.port));
    std::memcpy(&address.ipv4, bytes + 4, sizeof(address.ipv4));
    address.UpdateText();
    out = address;
    return true;
}

// A text ended by a NUL within the payload, at most maxBytes long (the NUL not counted).
bool ReadText(Core::ByteReader& in, Core::String& out, size_t maxBytes)
{
    std::string_view text;
    if (!in.ReadText(text, maxBytes))
        return false;
    // The view points into the payload, so the text is copied to outlive it.
    out.assign(text.data(), text.size());
    return true;
}

// A string written as an int32 length and that many bytes, the length within 0..maxBytes and the payload.
bool ReadLengthString(Core::ByteReader& in, Core::String& out, size_t maxBytes)
{
    int32_t count = 0;
    if (!in.ReadI32(count))
        return false;
    // The sign is tested before the cast, which would turn -1 into a huge size_t. A count within
    // maxBytes can still exceed the payload; ReadView catches that.
    if (count < 0 || static_cast<size_t>(count) > maxBytes) {
        in.Fail();
        return false;
    }
    const uint8_t* bytes = nullptr;
    if (!ReadView(in, static_cast<size_t>(count), bytes))
        return false;
    out.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return true;
}

}  // namespace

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
    // Readers stop at the first NUL, so bytes written after an inner one would be taken for the
    // next field. The text "ab", NUL, "cd" goes out as 3 bytes: a, b and the NUL. The length is
    // not limited here; a text over its decoder's bound is refused on arrival.
    const size_t end = text.find('\0');
    const size_t count = end == Core::String::npos ? text.size() : end;
    Bytes(text.data(), count);
    out.push_back(0);
}

void Writer::LengthString(const Core::String& text)
{
    // With the length in front, no terminator is written and a NUL inside the text survives,
    // unlike in Text.
    Int32(static_cast<int32_t>(text.size()));
    Bytes(text.data(), text.size());
}

void Writer::Bytes(const void* bytes, size_t count)
{
    // Leaving early lets callers pass null with a count of 0, as EncodeData does when it has no
    // data.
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

bool DecodePlayerRecord(Core::ByteReader& in, PlayerRecord& out)
{
    PlayerRecord player;
    // The order of these reads is the wire order, and the first failure stops the rest. The end of
    // the payload is not checked here because the record can follow other fields, as in a join
    // request; DecodePlayer and DecodeJoinRequest check it through Whole.
    if (!in.ReadI32(player.id) || !ReadFlag(in, player.host) || !ReadAddress(in, player.address) ||
        !ReadText(in, player.name, MaxNameBytes))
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
    // The name is encoded into its own buffer first because its size goes ahead of it. That size
    // counts the NUL and leaves out whatever an inner NUL cuts off: "Lobby" gives 6, then its 5
    // letters and the NUL.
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
    const bool parsed = Whole(bytes, size, [&payload](Core::ByteReader& in) {
        int32_t nameBytes = 0;
        if (!ReadAddress(in, payload.address) || !in.ReadI32(payload.maxPlayers) || !in.ReadI32(payload.players) ||
            !ReadFlag(in, payload.passwordProtected) || !in.ReadI32(nameBytes))
            return false;
        // The name field holds exactly the name and its NUL.
        if (nameBytes < 1 || static_cast<size_t>(nameBytes) > in.Remaining())
            return false;
        // The stated size must agree with where the NUL really is. For "Lobby" the reader has to
        // advance by exactly 6; a stated 7 would fail here even if enough bytes remained.
        const size_t nameStart = in.Offset();
        if (!ReadText(in, payload.sessionName, MaxNameBytes) ||
            in.Offset() - nameStart != static_cast<size_t>(nameBytes))
            return false;
        return ReadText(in, payload.networkId, MaxNameBytes);
    });
    if (parsed)
        out = std::move(payload);
    return parsed;
}

std::vector<uint8_t> EncodeJoinRequest(const JoinRequestPayload& payload)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    // An empty password still takes one byte, its NUL, so the player record can be found behind
    // it.
    out.Text(payload.password);
    EncodePlayerRecord(out, payload.player);
    return bytes;
}

bool DecodeJoinRequest(const uint8_t* bytes, size_t size, JoinRequestPayload& out)
{
    JoinRequestPayload payload;
    if (!Whole(bytes, size, [&payload](Core::ByteReader& in) {
            return ReadText(in, payload.password, MaxNameBytes) && DecodePlayerRecord(in, payload.player);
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
    if (!Whole(bytes, size, [&player](Core::ByteReader& in) { return DecodePlayerRecord(in, player); }))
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
    // The ids carry no count of their own; the receiver works it out from the bytes left, so no
    // field can be added after them.
    for (int32_t member : payload.memberIds)
        out.Int32(member);
    return bytes;
}

bool DecodeGroupCreated(const uint8_t* bytes, size_t size, GroupCreatedPayload& out)
{
    GroupCreatedPayload payload;
    // Whole is not needed here, since the loop below runs until the reader is empty. After the
    // name, 12 bytes left mean 3 members, 10 are refused as no multiple of 4, and 0 give a group
    // without members. The limit is tested before the loop, so the vector cannot grow past
    // MaxGroupMembers.
    Core::ByteReader in(bytes, size);
    if (!in.ReadI32(payload.ownerId) || !in.ReadI32(payload.groupId) || !ReadText(in, payload.name, MaxNameBytes))
        return false;
    // The member ids fill the rest exactly.
    if (in.Remaining() % 4 != 0 || in.Remaining() / 4 > MaxGroupMembers)
        return false;
    while (in.Remaining() > 0) {
        int32_t member = 0;
        if (!in.ReadI32(member))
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
    if (!Whole(bytes, size, [&value](Core::ByteReader& in) { return in.ReadI32(value); }))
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
    // Both ids are required and nothing may follow, so the payload is exactly 8 bytes.
    if (!Whole(bytes, size,
               [&payload](Core::ByteReader& in) { return in.ReadI32(payload.first) && in.ReadI32(payload.second); }))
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
    if (!Whole(bytes, size, [&payload](Core::ByteReader& in) {
            return in.ReadI32(payload.senderId) && in.ReadI32(payload.targetId) &&
                   ReadText(in, payload.text, MaxTextBytes);
        }))
        return false;
    out = std::move(payload);
    return true;
}

std::vector<uint8_t> EncodeData(int32_t senderId, int32_t groupId, int32_t value, const void* data, int32_t size)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    // Null data or a size of 0 or less becomes a count of 0, which gives a valid message of just
    // the four integers. Otherwise 3 data bytes make a payload of 16 + 3 = 19.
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
    if (!Whole(bytes, size, [&payload](Core::ByteReader& in) {
            // The size is checked for a negative value before it is cast for ReadView. Whole then
            // makes it match exactly: a size below the bytes that follow leaves a rest and is
            // refused too.
            if (!in.ReadI32(payload.senderId) || !in.ReadI32(payload.groupId) || !in.ReadI32(payload.value) ||
                !in.ReadI32(payload.size) || payload.size < 0)
                return false;
            return ReadView(in, static_cast<size_t>(payload.size), payload.data);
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
    if (!Whole(bytes, size, [&name](Core::ByteReader& in) { return ReadText(in, name, MaxNameBytes); }))
        return false;
    out = std::move(name);
    return true;
}

std::vector<uint8_t> EncodeInputState(int32_t senderId, const void* record, size_t size)
{
    std::vector<uint8_t> bytes;
    Writer out(bytes);
    out.Int32(senderId);
    // The record goes out without a length, as the decoder takes everything after the sender id. A
    // null record sends the id alone.
    out.Bytes(record, record != nullptr ? size : 0);
    return bytes;
}

bool DecodeInputState(const uint8_t* bytes, size_t size, InputStatePayload& out)
{
    // A frame never exceeds MaxFrameBytes, so a valid record size fits an int32.
    if (size > static_cast<size_t>(Network::MaxPayloadBytes))
        return false;
    InputStatePayload payload;
    Core::ByteReader in(bytes, size);
    if (!in.ReadI32(payload.senderId))
        return false;
    // The size has to be taken before ReadView, which consumes those bytes. A 4-byte payload is
    // accepted with a size of 0 and a null record.
    payload.recordSize = static_cast<int32_t>(in.Remaining());
    if (!ReadView(in, in.Remaining(), payload.record))
        return false;
    out = payload;
    return true;
}

void EncodeObjectRecordHead(Writer& out, const ObjectRecordHead& head)
{
    out.Int32(head.layerIndex);
    out.LengthString(head.typeName);
}

bool DecodeObjectRecordHead(Core::ByteReader& in, ObjectRecordHead& out)
{
    ObjectRecordHead head;
    // A negative layer index or an empty type name fails the record. Bytes behind the head are
    // left unread for the object's own decoding, so there is no check for the end, and after a
    // failure the reader may stand in the middle of the head.
    if (!in.ReadI32(head.layerIndex) || head.layerIndex < 0 || !ReadLengthString(in, head.typeName, MaxNameBytes) ||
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

bool DecodeSnapshotHead(Core::ByteReader& in, SnapshotHead& out)
{
    SnapshotHead head;
    if (!in.ReadI32(head.objectCount) || !in.ReadI32(head.ownerId) || !in.ReadI32(head.objectId))
        return false;
    out = head;
    return true;
}

bool DecodeObjectCount(Core::ByteReader& in, int32_t& out)
{
    int32_t count = 0;
    // The limit itself is allowed: 65536 passes and 65537 does not. Checking here gives the caller
    // a bounded count before it reads the first record.
    if (!in.ReadI32(count) || count < 0 || count > MaxObjectCount)
        return false;
    out = count;
    return true;
}

}  // namespace Zantra::NetProtocol
