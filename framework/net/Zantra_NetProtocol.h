#pragma once
// The payloads of the game's network messages, encoded and decoded with no socket involved. Every decoder takes
// the received payload as it came and accepts it only when it parses exactly: every field present, every text
// ended by its NUL inside the payload and within its length bound, every count and size within what remains, and
// no bytes left over where the layout has a fixed end. A payload that fails is ignored by the caller. Integers
// are little-endian and read with Core::ByteReader; texts are bytes followed by a NUL; an address is the 16-byte IPv4
// form of Network::SocketAddress. Names and passwords travel as plain text: the game is a LAN game.
#include "core/Core_ByteReader.h"
#include "core/Core_String.h"
#include "network/Network_SocketAddress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zantra::NetProtocol {

enum MessageId : int32_t {
    Announcement = 0,
    JoinRequest = 1,
    JoinReply = 2,
    PlayerJoined = 3,
    PlayerLeft = 4,
    GroupCreated = 5,
    GroupDestroyed = 6,
    ObjectCreated = 7,
    ObjectRemoved = 8,
    Snapshot = 9,
    Text = 10,
    Data = 11,
    LevelName = 12,
    ObjectList = 13,
    KeyboardState = 14,
    MouseState = 15,
    LevelReady = 16,
    Ping = 17,
    PingAnswer = 18,
};

// Join reply codes below 0.
enum JoinCode : int32_t {
    JoinFull = -1,
    JoinWrongPassword = -2,
    JoinIdPresent = -3,
    JoinRefused = -4,
};

constexpr size_t MaxNameBytes = 255;       // player, session, group and level names, passwords, network ids
constexpr size_t MaxTextBytes = 4096;      // text messages
constexpr size_t MaxGroupMembers = 256;    // member ids of a group announced by a client
constexpr int32_t MaxObjectCount = 65536;  // object records in one object list

// Appends fields to a payload.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& target) : out(target) {}
    void Int32(int32_t value);
    void Byte(uint8_t value);
    void Address(const Network::SocketAddress& address);
    void Text(const Core::String& text);  // the bytes up to a NUL inside the text, then a NUL
    void LengthString(const Core::String& text);
    void Bytes(const void* bytes, size_t count);

private:
    std::vector<uint8_t>& out;
};

// A player as the messages carry it (join request, player joined, player left).
struct PlayerRecord {
    int32_t id = 0;
    bool host = false;
    Network::SocketAddress address;
    Core::String name;
};

struct AnnouncementPayload {
    Network::SocketAddress address;  // the host's TCP listener
    int32_t maxPlayers = 0;
    int32_t players = 0;
    bool passwordProtected = false;
    Core::String sessionName;
    Core::String networkId;
};

struct JoinRequestPayload {
    Core::String password;
    PlayerRecord player;
};

struct GroupCreatedPayload {
    int32_t ownerId = 0;
    int32_t groupId = 0;
    Core::String name;
    std::vector<int32_t> memberIds;
};

// Two ids: group destroyed {owner, group}, object removed {owner, object}.
struct IdPairPayload {
    int32_t first = 0;
    int32_t second = 0;
};

struct TextPayload {
    int32_t senderId = 0;
    int32_t targetId = 0;
    Core::String text;
};

// Views into the received payload stay valid while it does.
struct DataPayload {
    int32_t senderId = 0;
    int32_t groupId = 0;
    int32_t value = 0;
    int32_t size = 0;
    const uint8_t* data = nullptr;  // null when size is 0
};

// Keyboard and mouse state: the sender id and the device's state record after it.
struct InputStatePayload {
    int32_t senderId = 0;
    int32_t recordSize = 0;
    const uint8_t* record = nullptr;
};

// The front of an object record (created, list entry): the layer index and the network type name; the object's
// own data follows.
struct ObjectRecordHead {
    int32_t layerIndex = 0;
    Core::String typeName;
};

// The front of a snapshot: the count of synchronised objects, the owner id and the object id.
struct SnapshotHead {
    int32_t objectCount = 0;
    int32_t ownerId = 0;
    int32_t objectId = 0;
};

void EncodePlayerRecord(Writer& out, const PlayerRecord& player);
[[nodiscard]] bool DecodePlayerRecord(Core::ByteReader& in, PlayerRecord& out);

[[nodiscard]] std::vector<uint8_t> EncodeAnnouncement(const AnnouncementPayload& payload);
[[nodiscard]] bool DecodeAnnouncement(const uint8_t* bytes, size_t size, AnnouncementPayload& out);
[[nodiscard]] std::vector<uint8_t> EncodeJoinRequest(const JoinRequestPayload& payload);
[[nodiscard]] bool DecodeJoinRequest(const uint8_t* bytes, size_t size, JoinRequestPayload& out);
// Player joined and player left: one player record.
[[nodiscard]] std::vector<uint8_t> EncodePlayer(const PlayerRecord& player);
[[nodiscard]] bool DecodePlayer(const uint8_t* bytes, size_t size, PlayerRecord& out);
[[nodiscard]] std::vector<uint8_t> EncodeGroupCreated(const GroupCreatedPayload& payload);
[[nodiscard]] bool DecodeGroupCreated(const uint8_t* bytes, size_t size, GroupCreatedPayload& out);
// Join reply, level ready, ping and ping answer: one int32.
[[nodiscard]] std::vector<uint8_t> EncodeInt32(int32_t value);
[[nodiscard]] bool DecodeInt32(const uint8_t* bytes, size_t size, int32_t& out);
[[nodiscard]] std::vector<uint8_t> EncodeIdPair(const IdPairPayload& payload);
[[nodiscard]] bool DecodeIdPair(const uint8_t* bytes, size_t size, IdPairPayload& out);
[[nodiscard]] std::vector<uint8_t> EncodeText(const TextPayload& payload);
[[nodiscard]] bool DecodeText(const uint8_t* bytes, size_t size, TextPayload& out);
[[nodiscard]] std::vector<uint8_t> EncodeData(int32_t senderId, int32_t groupId, int32_t value, const void* data,
                                              int32_t size);
[[nodiscard]] bool DecodeData(const uint8_t* bytes, size_t size, DataPayload& out);
[[nodiscard]] std::vector<uint8_t> EncodeLevelName(const Core::String& name);
[[nodiscard]] bool DecodeLevelName(const uint8_t* bytes, size_t size, Core::String& out);
[[nodiscard]] std::vector<uint8_t> EncodeInputState(int32_t senderId, const void* record, size_t size);
[[nodiscard]] bool DecodeInputState(const uint8_t* bytes, size_t size, InputStatePayload& out);

void EncodeObjectRecordHead(Writer& out, const ObjectRecordHead& head);
// Reads the head; the object's data follows in the reader.
[[nodiscard]] bool DecodeObjectRecordHead(Core::ByteReader& in, ObjectRecordHead& out);
void EncodeSnapshotHead(Writer& out, const SnapshotHead& head);
[[nodiscard]] bool DecodeSnapshotHead(Core::ByteReader& in, SnapshotHead& out);
// The object list's count, within 0..MaxObjectCount; the records follow.
[[nodiscard]] bool DecodeObjectCount(Core::ByteReader& in, int32_t& out);

}  // namespace Zantra::NetProtocol
