// Decodes arbitrary bytes as the payload of the message whose id is the first byte. A payload that decodes must
// encode back to exactly the bytes it came from (every decoder accepts only an exact parse), every text must stay
// within its bound, and views into the payload must lie inside it.

#include "framework/net/Zantra_NetProtocol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

namespace P = Zantra::NetProtocol;

// The trap stops the process at the failed condition, so the fuzzer keeps the input that caused
// it. Unlike assert, it stays active when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Proves a decoder strict: one that skipped trailing bytes or quietly corrected a value would
// encode to something else.
void Same(const std::vector<uint8_t>& encoded, const uint8_t* bytes, size_t size)
{
    // Lengths are compared first, so the loop below cannot index past the end of either buffer.
    Check(encoded.size() == size);
    for (size_t i = 0; i < size; ++i)
        Check(encoded[i] == bytes[i]);
}

// Takes a view a decoder returned and the payload it was decoded from. An empty view has to be
// null rather than a pointer to some position in the payload.
void Inside(const uint8_t* view, size_t count, const uint8_t* bytes, size_t size)
{
    if (count == 0) {
        Check(view == nullptr);
        return;
    }
    Check(view >= bytes && view + count <= bytes + size);
}

// Reads object heads back to back from one reader. Nothing is encoded again here, so only the
// bounds of each head and the state of the reader are checked.
void DecodeObjects(const uint8_t* bytes, size_t size, bool list)
{
    Core::ByteReader in(bytes, size);
    // A message for a single object carries no count, so the loop runs once; a list overwrites
    // this with the count it reads.
    int32_t count = 1;
    if (list && !P::DecodeObjectCount(in, count))
        return;
    Check(count >= 0 && count <= P::MaxObjectCount);
    for (int32_t i = 0; i < count; ++i) {
        P::ObjectRecordHead head;
        // Refusing a head is a valid outcome, and the heads before it have already been checked.
        if (!P::DecodeObjectRecordHead(in, head))
            return;
        Check(head.layerIndex >= 0 && !head.typeName.empty() && head.typeName.size() <= P::MaxNameBytes);
        // A head reported as decoded must not come from a reader that ran out of bytes.
        Check(!in.HasFailed());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without an id byte there is nothing to choose a decoder by, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    // The remainder folds every byte value onto 0 to 18, so 20 selects the same decoder as 1 and
    // no first byte is wasted.
    switch (data[0] % 19) {
    case P::Announcement: {
        P::AnnouncementPayload payload;
        if (P::DecodeAnnouncement(bytes, length, payload)) {
            // The round trip alone would accept an overlong name, since it would encode back
            // unchanged; the bound needs its own check.
            Check(payload.sessionName.size() <= P::MaxNameBytes && payload.networkId.size() <= P::MaxNameBytes);
            Same(P::EncodeAnnouncement(payload), bytes, length);
        }
        break;
    }
    case P::JoinRequest: {
        P::JoinRequestPayload payload;
        if (P::DecodeJoinRequest(bytes, length, payload))
            Same(P::EncodeJoinRequest(payload), bytes, length);
        break;
    }
    case P::PlayerJoined:
    case P::PlayerLeft: {
        P::PlayerRecord player;
        if (P::DecodePlayer(bytes, length, player))
            Same(P::EncodePlayer(player), bytes, length);
        break;
    }
    case P::GroupCreated: {
        P::GroupCreatedPayload payload;
        if (P::DecodeGroupCreated(bytes, length, payload)) {
            Check(payload.memberIds.size() <= P::MaxGroupMembers);
            Same(P::EncodeGroupCreated(payload), bytes, length);
        }
        break;
    }
    case P::GroupDestroyed:
    case P::ObjectRemoved: {
        P::IdPairPayload payload;
        if (P::DecodeIdPair(bytes, length, payload))
            Same(P::EncodeIdPair(payload), bytes, length);
        break;
    }
    case P::ObjectCreated:
    case P::ObjectList:
        DecodeObjects(bytes, length, data[0] % 19 == P::ObjectList);
        break;
    case P::Snapshot: {
        Core::ByteReader in(bytes, length);
        P::SnapshotHead head;
        // The head takes 12 bytes and more may follow: 11 bytes must be refused, while 12 or 40
        // must decode. An exact round trip is therefore not asked for.
        Check(P::DecodeSnapshotHead(in, head) == (length >= 12));
        break;
    }
    case P::Text: {
        P::TextPayload payload;
        if (P::DecodeText(bytes, length, payload)) {
            Check(payload.text.size() <= P::MaxTextBytes);
            Same(P::EncodeText(payload), bytes, length);
        }
        break;
    }
    case P::Data: {
        P::DataPayload payload;
        if (P::DecodeData(bytes, length, payload)) {
            // The view is checked before the encoder is given it to read from.
            Inside(payload.data, static_cast<size_t>(payload.size), bytes, length);
            Same(P::EncodeData(payload.senderId, payload.groupId, payload.value, payload.data, payload.size), bytes,
                 length);
        }
        break;
    }
    case P::LevelName: {
        Core::String name;
        if (P::DecodeLevelName(bytes, length, name))
            Same(P::EncodeLevelName(name), bytes, length);
        break;
    }
    case P::KeyboardState:
    case P::MouseState: {
        P::InputStatePayload payload;
        if (P::DecodeInputState(bytes, length, payload)) {
            Inside(payload.record, static_cast<size_t>(payload.recordSize), bytes, length);
            Same(P::EncodeInputState(payload.senderId, payload.record, static_cast<size_t>(payload.recordSize)), bytes,
                 length);
        }
        break;
    }
    // Each remaining id is tried as a message holding one 32-bit integer.
    default: {
        int32_t value = 0;
        if (P::DecodeInt32(bytes, length, value))
            Same(P::EncodeInt32(value), bytes, length);
        break;
    }
    }
    return 0;
}
