// The game's network message payloads: each kind encoded and decoded back, and the payloads a peer could forge
// (short, over-long, without their NUL, with counts and sizes past the end) refused whole.

#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Checks the payload codec by round trips and by damage: a payload is encoded, compared with a
// size worked out by hand, decoded into a separate struct and compared field by field, then cut,
// padded or patched at fixed offsets to see it refused. Small builders give the tests known
// records, so offsets such as 25 or 12 can be written as plain numbers. The round-trip test also
// hands its payloads to a seed writer, which does nothing unless an environment variable is set.
// The last test reads the seed directory back and runs each file through the fuzz entry declared
// here, which must therefore be linked into the test program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace P = Zantra::NetProtocol;

using Bytes = std::vector<uint8_t>;

// Stores a payload as a fuzz seed: one byte of message id, then the payload bytes as they are. The
// calls follow the decode assertion for their payload, so one that does not decode ends the test
// before it becomes a seed.
void WriteSeed(const std::string& name, int32_t messageId, const Bytes& payload)
{
#ifdef ZAN_SOURCE_DIR
    // Being set is enough, whatever the value, even an empty one. Without this check each ordinary
    // test run would rewrite files in the source tree.
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") == nullptr)
        return;
    // Replaces a seed of the same name. The stream creates the file but not its directories, so
    // the corpus directory has to be there already.
    std::ofstream out(std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/netprotocol/" + name, std::ios::binary);
    // Only the low byte of the id is kept, so ids must fit in one byte for a seed to name its
    // message.
    out.put(static_cast<char>(messageId));
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
#else
    (void)name, (void)messageId, (void)payload;
#endif
}

// The address is fixed, so the encoded size varies with the name alone: 22 bytes plus the name's
// length.
P::PlayerRecord Player(int32_t id, const char* name, bool host = false)
{
    P::PlayerRecord player;
    player.id = id;
    player.host = host;
    player.address = Network::SocketAddress("127.0.0.1", 40123);
    player.name = Core::String(name);
    return player;
}

// The tests depend on these values: "lounge" with its NUL makes the name length 7, which the
// forged lengths 6 and 8 are chosen to miss by one on either side.
P::AnnouncementPayload Announcement()
{
    P::AnnouncementPayload payload;
    payload.address = Network::SocketAddress("127.0.0.1", 3456);
    payload.maxPlayers = 4;
    payload.players = 2;
    payload.passwordProtected = true;
    payload.sessionName = Core::String("lounge");
    payload.networkId = Core::String("sugarloom");
    return payload;
}

// The vector gets its four bytes before the write, since WriteInt32 is given only a pointer and
// cannot grow it.
Bytes Int32Bytes(int32_t value)
{
    Bytes bytes(4);
    Network::WriteInt32(bytes.data(), value);
    return bytes;
}

// Joins the parts in the order given with nothing between them, so a record can be put together
// with a length that does not match its letters.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Decoding is asserted and the fields are only expected: a failed decode ends the test before its
// output is read, while one wrong field still lets the other kinds be checked.
TEST(NetProtocol, EveryMessageKindReadsBackWhatWasWritten)
{
    const Bytes announcement = P::EncodeAnnouncement(Announcement());
    // Address, counts, flag, N, "lounge\0", "sugarloom\0".
    EXPECT_EQ(announcement.size(), 31u + 6u + 9u);
    // The length N follows 16 bytes of address, two 4-byte counts and the 1-byte flag: 16 + 8 + 1
    // = 25. It counts the NUL, so "lounge" gives 7.
    EXPECT_EQ(Network::ReadInt32(announcement.data() + 25), 7);
    P::AnnouncementPayload heard;
    ASSERT_TRUE(P::DecodeAnnouncement(announcement.data(), announcement.size(), heard));
    EXPECT_TRUE(heard.address.SameEndpoint(Network::SocketAddress("127.0.0.1", 3456)));
    EXPECT_EQ(heard.address.text, Core::String("127.0.0.1"));
    EXPECT_EQ(heard.maxPlayers, 4);
    EXPECT_EQ(heard.players, 2);
    EXPECT_TRUE(heard.passwordProtected);
    EXPECT_EQ(heard.sessionName, Core::String("lounge"));
    EXPECT_EQ(heard.networkId, Core::String("sugarloom"));
    WriteSeed("announcement", P::Announcement, announcement);

    P::JoinRequestPayload request;
    request.password = Core::String("secret");
    request.player = Player(0, "ann");
    const Bytes requestBytes = P::EncodeJoinRequest(request);
    EXPECT_EQ(requestBytes.size(), 6u + 3u + 23u);  // password, name and 23 bytes of fields and NULs
    P::JoinRequestPayload asked;
    ASSERT_TRUE(P::DecodeJoinRequest(requestBytes.data(), requestBytes.size(), asked));
    EXPECT_EQ(asked.password, Core::String("secret"));
    EXPECT_EQ(asked.player.name, Core::String("ann"));
    EXPECT_TRUE(asked.player.address.SameEndpoint(request.player.address));
    WriteSeed("join_request", P::JoinRequest, requestBytes);

    const Bytes playerBytes = P::EncodePlayer(Player(7, "host", true));
    // 22 is the id (4), the host flag (1), the address (16) and the name's NUL (1); the other 4
    // are the letters of "host".
    EXPECT_EQ(playerBytes.size(), 22u + 4u);
    P::PlayerRecord player;
    ASSERT_TRUE(P::DecodePlayer(playerBytes.data(), playerBytes.size(), player));
    EXPECT_EQ(player.id, 7);
    EXPECT_TRUE(player.host);
    EXPECT_EQ(player.name, Core::String("host"));
    WriteSeed("player", P::PlayerJoined, playerBytes);

    P::GroupCreatedPayload group;
    group.ownerId = 2;
    group.groupId = 9;
    group.name = Core::String("team");
    group.memberIds = {2, 3, 5};
    const Bytes groupBytes = P::EncodeGroupCreated(group);
    P::GroupCreatedPayload created;
    ASSERT_TRUE(P::DecodeGroupCreated(groupBytes.data(), groupBytes.size(), created));
    EXPECT_EQ(created.ownerId, 2);
    EXPECT_EQ(created.groupId, 9);
    EXPECT_EQ(created.name, Core::String("team"));
    // The vectors are compared in order, so the member ids must come back in the order they were
    // written.
    EXPECT_EQ(created.memberIds, (std::vector<int32_t>{2, 3, 5}));
    WriteSeed("group_created", P::GroupCreated, groupBytes);

    const Bytes textBytes = P::EncodeText({3, 1, Core::String("hello")});
    // 5 letters, plus 9 bytes for two 4-byte ids and the NUL.
    EXPECT_EQ(textBytes.size(), 5u + 9u);
    P::TextPayload text;
    ASSERT_TRUE(P::DecodeText(textBytes.data(), textBytes.size(), text));
    EXPECT_EQ(text.senderId, 3);
    EXPECT_EQ(text.targetId, 1);
    EXPECT_EQ(text.text, Core::String("hello"));
    WriteSeed("text", P::Text, textBytes);

    const uint8_t blob[] = {9, 8, 7};
    const Bytes dataBytes = P::EncodeData(3, 1, 42, blob, 3);
    P::DataPayload data;
    ASSERT_TRUE(P::DecodeData(dataBytes.data(), dataBytes.size(), data));
    EXPECT_EQ(data.value, 42);
    ASSERT_EQ(data.size, 3);
    // The decoded pointer refers into the payload, past four 4-byte fields (sender, target, value,
    // size). Nothing is copied, so the payload must outlive the decoded struct.
    EXPECT_EQ(data.data, dataBytes.data() + 16);
    WriteSeed("data", P::Data, dataBytes);
    const Bytes emptyData = P::EncodeData(3, 1, 42, nullptr, 0);
    ASSERT_TRUE(P::DecodeData(emptyData.data(), emptyData.size(), data));
    // The struct still held the pointer from the decode above, so this also shows that an empty
    // blob overwrites it with null and leaves no stale address.
    EXPECT_EQ(data.data, nullptr);

    const Bytes level = P::EncodeLevelName(Core::String("Stage4"));
    Core::String levelName;
    ASSERT_TRUE(P::DecodeLevelName(level.data(), level.size(), levelName));
    EXPECT_EQ(levelName, Core::String("Stage4"));
    WriteSeed("level_name", P::LevelName, level);

    const Bytes keys = P::EncodeInputState(4, blob, 3);
    P::InputStatePayload input;
    ASSERT_TRUE(P::DecodeInputState(keys.data(), keys.size(), input));
    EXPECT_EQ(input.senderId, 4);
    EXPECT_EQ(input.recordSize, 3);
    // The record begins straight after the 4-byte sender id, with no size field before it, and it
    // too points into the payload.
    EXPECT_EQ(input.record, keys.data() + 4);
    WriteSeed("keyboard", P::KeyboardState, keys);

    P::IdPairPayload pair;
    const Bytes removed = P::EncodeIdPair({2, 11});
    ASSERT_TRUE(P::DecodeIdPair(removed.data(), removed.size(), pair));
    EXPECT_EQ(pair.first, 2);
    EXPECT_EQ(pair.second, 11);
    WriteSeed("object_removed", P::ObjectRemoved, removed);
    int32_t reply = 0;
    const Bytes replyBytes = P::EncodeInt32(P::JoinWrongPassword);
    ASSERT_TRUE(P::DecodeInt32(replyBytes.data(), replyBytes.size(), reply));
    // The reply code is negative, so this also checks that the sign survives the four bytes.
    EXPECT_EQ(reply, -2);
    WriteSeed("join_reply", P::JoinReply, replyBytes);

    Bytes list;
    // The writer appends to the vector it was given, so the count, the record head and the
    // object's data must be written in the order they are read.
    P::Writer out(list);
    out.Int32(1);
    P::EncodeObjectRecordHead(out, {2, Core::String("Crate")});
    out.Int32(77);  // the object's own data
    Core::ByteReader in(list.data(), list.size());
    int32_t count = 0;
    P::ObjectRecordHead head;
    // Both decoders advance the same reader, and && keeps their order: the head is read only after
    // the count was accepted.
    ASSERT_TRUE(P::DecodeObjectCount(in, count) && P::DecodeObjectRecordHead(in, head));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(head.layerIndex, 2);
    EXPECT_EQ(head.typeName, Core::String("Crate"));
    // The four bytes of 77 are left over: reading the head must stop exactly where the object's
    // own data begins, or the object would load from the wrong place.
    EXPECT_EQ(in.Remaining(), 4u);
    WriteSeed("object_list", P::ObjectList, list);
}

// Every proper prefix of a payload with a fixed end, and the payload with a byte more, is refused.
TEST(NetProtocol, TruncatedAndPaddedPayloadsAreRefused)
{
    P::JoinRequestPayload request;
    request.password = Core::String("pw");
    request.player = Player(0, "bo");
    P::GroupCreatedPayload group;
    group.ownerId = 2;
    group.groupId = 3;
    group.name = Core::String("g");
    // One member, so that cutting the last 4 bytes takes away exactly one whole id, which the loop
    // below allows for.
    group.memberIds = {2};
    const uint8_t blob[] = {1, 2};
    struct Case {
        const char* name;
        Bytes bytes;
        // A plain function pointer, so the lambdas in the table may capture nothing; each makes
        // its own struct to decode into.
        bool (*decode)(const Bytes&);
    };
    const Case cases[] = {
        {"announcement", P::EncodeAnnouncement(Announcement()),
         [](const Bytes& b) {
             P::AnnouncementPayload p;
             return P::DecodeAnnouncement(b.data(), b.size(), p);
         }},
        {"join request", P::EncodeJoinRequest(request),
         [](const Bytes& b) {
             P::JoinRequestPayload p;
             return P::DecodeJoinRequest(b.data(), b.size(), p);
         }},
        {"player", P::EncodePlayer(Player(3, "cy")),
         [](const Bytes& b) {
             P::PlayerRecord p;
             return P::DecodePlayer(b.data(), b.size(), p);
         }},
        {"group created", P::EncodeGroupCreated(group),
         [](const Bytes& b) {
             P::GroupCreatedPayload p;
             // A byte more or fewer than whole member ids.
             return P::DecodeGroupCreated(b.data(), b.size(), p);
         }},
        {"text", P::EncodeText({1, 1, Core::String("hi")}),
         [](const Bytes& b) {
             P::TextPayload p;
             return P::DecodeText(b.data(), b.size(), p);
         }},
        {"data", P::EncodeData(1, 1, 5, blob, 2),
         [](const Bytes& b) {
             P::DataPayload p;
             return P::DecodeData(b.data(), b.size(), p);
         }},
        {"level name", P::EncodeLevelName(Core::String("L")),
         [](const Bytes& b) {
             Core::String name;
             return P::DecodeLevelName(b.data(), b.size(), name);
         }},
        {"id pair", P::EncodeIdPair({1, 2}),
         [](const Bytes& b) {
             P::IdPairPayload p;
             return P::DecodeIdPair(b.data(), b.size(), p);
         }},
        {"int32", P::EncodeInt32(5),
         [](const Bytes& b) {
             int32_t v = 0;
             return P::DecodeInt32(b.data(), b.size(), v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.decode(c.bytes));
        // Starts at 0, so decoders also meet an empty payload, for which the vector's data pointer
        // may be null.
        for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
            const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            // A group with no members is whole once its name has ended.
            const bool memberless = std::string(c.name) == "group created" && cut == c.bytes.size() - 4;
            // For the group the one accepted cut is at size - 4, where owner, group id and name
            // are complete and no member follows. Any other cut leaves the name unfinished or a
            // member id in part.
            EXPECT_EQ(c.decode(prefix), memberless) << "cut at " << cut;
        }
        Bytes padded = c.bytes;
        // The added byte is a zero, which could pass for a second NUL after a text; the decoders
        // must still see that the payload runs on past its end.
        padded.push_back(0);
        EXPECT_FALSE(c.decode(padded));
    }
}

TEST(NetProtocol, ForgedFieldsAreRefused)
{
    P::AnnouncementPayload announcement;
    P::PlayerRecord player;
    P::TextPayload text;
    P::DataPayload data;
    P::GroupCreatedPayload group;
    Core::String name;

    // The announcement's name length must cover exactly the name and its NUL, within the payload.
    Bytes heard = P::EncodeAnnouncement(Announcement());
    for (int32_t n : {0, -1, 6, 8, 1 << 30}) {
        Bytes forged = heard;
        // With the true length at 7, a 6 ends on the "e" of "lounge" before its NUL, an 8 takes in
        // the first letter of the network id, and 1 << 30 reaches far past the payload.
        Network::WriteInt32(forged.data() + 25, n);
        EXPECT_FALSE(P::DecodeAnnouncement(forged.data(), forged.size(), announcement)) << n;
    }
    // A network id without its NUL.
    heard.pop_back();
    EXPECT_FALSE(P::DecodeAnnouncement(heard.data(), heard.size(), announcement));

    // A player record whose host flag is not 0 or 1, whose address is not IPv4, or whose padding is set.
    for (size_t offset : {size_t{4}, size_t{5}, size_t{20}}) {
        Bytes forged = P::EncodePlayer(Player(2, "x"));
        // Offset 4 is the host flag, 5 the first byte of the address and 20 its last; the name
        // starts at 21, so the name is untouched in each case.
        forged[offset] = 7;
        EXPECT_FALSE(P::DecodePlayer(forged.data(), forged.size(), player)) << offset;
    }

    // Names and texts past their bounds, even with their NUL in place.
    const std::string longName(P::MaxNameBytes + 1, 'n');
    // The size is worked out as letters plus NUL because the payload is a temporary; it lives
    // until the end of this statement, long enough for the decoder to read it.
    EXPECT_FALSE(P::DecodeLevelName(P::EncodeLevelName(Core::String(longName)).data(), longName.size() + 1, name));
    // Exactly MaxNameBytes letters are accepted with the NUL on top, so the bound counts letters
    // only.
    const std::string justFits(P::MaxNameBytes, 'n');
    const Bytes fits = P::EncodeLevelName(Core::String(justFits));
    EXPECT_TRUE(P::DecodeLevelName(fits.data(), fits.size(), name));
    const Bytes longText = P::EncodeText({1, 1, Core::String(std::string(P::MaxTextBytes + 1, 't'))});
    EXPECT_FALSE(P::DecodeText(longText.data(), longText.size(), text));

    // A data size past the end, or negative.
    for (int32_t size : {3, -1, 1 << 30}) {
        Bytes forged = P::EncodeData(1, 1, 0, "ab", 2);
        // The size field sits at 12, after three 4-byte fields. Two bytes of data follow it, so 3
        // is the smallest size that runs past the end.
        Network::WriteInt32(forged.data() + 12, size);
        EXPECT_FALSE(P::DecodeData(forged.data(), forged.size(), data)) << size;
    }

    // More member ids than a group may hold.
    P::GroupCreatedPayload big;
    big.name = Core::String("g");
    // One id over the limit, with whole ids throughout, so the length of the member list is not
    // what gives it away as malformed.
    big.memberIds.assign(P::MaxGroupMembers + 1, 4);
    const Bytes bigBytes = P::EncodeGroupCreated(big);
    EXPECT_FALSE(P::DecodeGroupCreated(bigBytes.data(), bigBytes.size(), group));

    // An object list count or type name length outside its bounds, an empty type name, a negative layer.
    const Bytes crate = Concat({Int32Bytes(5), Bytes{'C', 'r', 'a', 't', 'e'}});
    // Each case goes to one decoder, chosen by count, and ok is the answer expected.
    // MaxObjectCount passes with no records behind it, as the count is held to its bounds and not
    // to the bytes that follow. A type name has a length and no NUL: length 6 before the five
    // letters of "Crate" asks for one byte too many.
    struct ObjectCase {
        Bytes bytes;
        bool count;
        bool ok;
    } objectCases[] = {
        {Int32Bytes(-1), true, false},
        {Int32Bytes(P::MaxObjectCount + 1), true, false},
        {Int32Bytes(P::MaxObjectCount), true, true},
        {Concat({Int32Bytes(0), crate}), false, true},
        {Concat({Int32Bytes(-1), crate}), false, false},
        {Concat({Int32Bytes(0), Int32Bytes(0)}), false, false},
        {Concat({Int32Bytes(0), Int32Bytes(6), Bytes{'C', 'r', 'a', 't', 'e'}}), false, false},
        {Concat({Int32Bytes(0), Int32Bytes(-5)}), false, false},
    };
    for (const ObjectCase& c : objectCases) {
        // A new reader for each case, because one that has failed would refuse the next case as
        // well.
        Core::ByteReader in(c.bytes.data(), c.bytes.size());
        int32_t count = 0;
        P::ObjectRecordHead head;
        EXPECT_EQ(c.count ? P::DecodeObjectCount(in, count) : P::DecodeObjectRecordHead(in, head), c.ok);
    }

    // A failed reader stays failed.
    const uint8_t two[] = {1, 2};
    // Two bytes are too few for the 4-byte read but enough for the 1-byte read after it. That
    // second read must fail too, so that a decoder never goes on with what a failed read left
    // behind.
    Core::ByteReader in(two, sizeof(two));
    int32_t value = 0;
    uint8_t byte = 0;
    EXPECT_FALSE(in.ReadI32(value));
    EXPECT_FALSE(in.ReadU8(byte));
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(NetProtocol, TextsEndAtTheirFirstNul)
{
    // A text given with a NUL inside travels up to that NUL.
    const Bytes bytes = P::EncodeLevelName(Core::String(std::string("ab\0cd", 5)));
    // "a", "b" and the closing NUL; the "cd" after the inner NUL is not sent.
    EXPECT_EQ(bytes.size(), 3u);
    Core::String name;
    ASSERT_TRUE(P::DecodeLevelName(bytes.data(), bytes.size(), name));
    EXPECT_EQ(name, Core::String("ab"));
}

#ifdef ZAN_SOURCE_DIR
// Replays the seeds on disk in an ordinary test run, without a fuzzing engine.
TEST(NetProtocolFuzzSeeds, EverySeedRunsThroughTheFuzzEntry)
{
    const std::filesystem::path corpus = std::filesystem::path(ZAN_SOURCE_DIR) / "tests/fuzz/corpus/netprotocol";
    int seeds = 0;
    // A missing directory makes the iterator throw, which fails the test. The order of the files
    // is unspecified, so no seed may depend on another.
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        // The entry's normal result is 0; what a seed mostly brings to light is a crash or a
        // sanitizer report inside the call, and the trace above names the file for a wrong result.
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        ++seeds;
    }
    // An empty directory would pass the loop without running anything, so a minimum number of
    // seeds is required.
    EXPECT_GE(seeds, 8);
}
#endif

}  // namespace
