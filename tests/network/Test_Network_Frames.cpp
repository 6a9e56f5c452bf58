// Socket addresses, frames and the reassembly of frames from a byte stream.

#include "network/Network_Frame.h"
#include "network/Network_Session.h"
#include "network/Network_Socket.h"
#include "network/Network_SocketAddress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Network::FrameAssembler;

// Checks addresses, socket options and frames mostly against exact bytes and numbers worked out by
// hand. Valid input is built through NewFrame, while damaged input comes from a raw header writer
// that accepts any length. The stream tests pass slices of a byte vector to a FrameAssembler and
// compare what it cuts; one assembler must serve all slices of a stream, because it holds the
// incomplete tail between calls. Datagrams take a separate path that keeps nothing from one call
// to the next.
std::vector<uint8_t> Frame(int32_t id, const std::vector<uint8_t>& payload)
{
    const Network::FrameBlock block = Network::NewFrame(id, payload.data(), static_cast<int32_t>(payload.size()));
    // The bytes are copied because block frees its frame at return. The payload must be within
    // MaxPayloadBytes: a refused frame has no bytes to copy.
    return std::vector<uint8_t>(block.Get(), block.Get() + payload.size() + Network::FrameHeaderBytes);
}

// length is the total including these 8 bytes, and it is written unchecked so that tests can claim
// impossible sizes.
std::vector<uint8_t> Header(int32_t id, int32_t length)
{
    std::vector<uint8_t> bytes(8);
    Network::WriteInt32(bytes.data(), id);
    Network::WriteInt32(bytes.data() + 4, length);
    return bytes;
}

// Frames cut by one Feed, copied out.
struct Cut {
    FrameAssembler::Result result;
    std::vector<std::vector<uint8_t>> frames;
};

// from + count must not exceed bytes.size(), as nothing here checks it.
Cut Feed(FrameAssembler& assembler, const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    std::vector<Network::FrameBlock> frames;
    // The assembler runs while cut is being initialised, so frames is already filled when the loop
    // below copies it.
    Cut cut{assembler.Feed(bytes.data() + from, count, frames), {}};
    for (const Network::FrameBlock& frame : frames)
        cut.frames.emplace_back(frame.Get(), frame.Get() + Network::FrameTotalLength(frame.Get()));
    return cut;
}

}  // namespace

TEST(NetworkAddress, PortsOutsideTheRangeGiveTheSystemChosenPort)
{
    struct Case {
        int32_t port;
        uint16_t expected;  // host byte order
    };
    // An out-of-range port becomes 0 and is not cut to 16 bits: truncation would turn 70000 into
    // 4464 and -1 into 65535.
    for (const Case c : {Case{3000, 3000}, Case{1, 1}, Case{40000, 40000}, Case{65535, 65535}, Case{0, 0}, Case{-1, 0},
                         Case{65536, 0}, Case{70000, 0}}) {
        SCOPED_TRACE(c.port);
        const Network::SocketAddress address("127.0.0.1", c.port);
        EXPECT_EQ(address.GetPort(), c.expected);
    }
    uint8_t bytes[Network::SocketAddress::EncodedBytes];
    Network::SocketAddress("192.168.1.7", 3000).Encode(bytes);
    const std::vector<uint8_t> encoded(bytes, bytes + sizeof bytes);
    // The port is stored high byte first, 3000 being 0x0BB8, then the four address bytes in
    // written order, then eight zero bytes up to 16.
    EXPECT_EQ(encoded, (std::vector<uint8_t>{2, 0, 0x0B, 0xB8, 192, 168, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(NetworkAddress, HostTextGivesTheAddressOrTheAnyAddress)
{
    const Network::SocketAddress dotted("192.168.1.7", 0);
    // Host order, with the first number in the highest byte: 192 is C0, 168 is A8, then 01 and 07.
    EXPECT_EQ(dotted.GetAddress(), 0xC0A80107u);
    EXPECT_EQ(dotted.text.View(), "192.168.1.7");
    const Network::SocketAddress localhost("localhost", 5);
    EXPECT_EQ(localhost.GetAddress(), 0x7F000001u);
    // The text stays as it was given, even though the name was turned into 127.0.0.1.
    EXPECT_EQ(localhost.text.View(), "localhost");
    // The all-ones address gives 0 when written as text, so a broadcast destination cannot be made
    // this way.
    const Network::SocketAddress none("255.255.255.255", 5);
    EXPECT_EQ(none.GetAddress(), 0u);
    const Network::SocketAddress any;
    EXPECT_EQ(any.GetAddress(), 0u);
    EXPECT_EQ(any.GetPort(), 0u);
    EXPECT_TRUE(any.text.View().empty());
}

TEST(NetworkAddress, SameEndpointComparesPortAndAddressOnly)
{
    Network::SocketAddress a("127.0.0.1", 4000);
    Network::SocketAddress b = Network::SocketAddress::FromHostOrder(0x7F000001u, 4000);
    // Gives b a different text from a, to show that the text plays no part in the comparison.
    b.text = Core::String("another text");
    EXPECT_TRUE(a.SameEndpoint(b));
    EXPECT_FALSE(a.SameEndpoint(Network::SocketAddress("127.0.0.1", 4001)));
    EXPECT_FALSE(a.SameEndpoint(Network::SocketAddress("127.0.0.2", 4000)));
    // Without a given text the dotted form is made from the number: 0A, 00, 02, 03 reads 10.0.2.3.
    EXPECT_EQ(Network::SocketAddress::FromHostOrder(0x0A000203u, 1).text.View(), "10.0.2.3");
}

TEST(NetworkAddress, BroadcastDestinationFollowsTheAddressKind)
{
    const uint32_t host = 0xC0A80114u;  // 192.168.1.20
    // Kinds 1, 2 and 3 set the last 8, 16 and 24 bits of the host address to ones; any other value
    // gives the all-ones address.
    EXPECT_EQ(Network::Zan_Session::BroadcastDestination(host, 1), 0xC0A801FFu);
    EXPECT_EQ(Network::Zan_Session::BroadcastDestination(host, 2), 0xC0A8FFFFu);
    EXPECT_EQ(Network::Zan_Session::BroadcastDestination(host, 3), 0xC0FFFFFFu);
    EXPECT_EQ(Network::Zan_Session::BroadcastDestination(host, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Network::Zan_Session::BroadcastDestination(host, 7), 0xFFFFFFFFu);
}

TEST(NetworkSocket, OptionBitsReachTheSocket)
{
    namespace Socket = Network::Socket;
    const Socket::Endpoint loopback{Network::SocketAddress("127.0.0.1", 0).ipv4, 0};
    for (const int32_t type : {Socket::TypeStream, Socket::TypeDatagram}) {
        SCOPED_TRACE(type);
        const Socket::Handle socket = Socket::Open(type, loopback);
        ASSERT_NE(socket, Socket::None);
        // The bits are applied one after another to the same socket, and each must read as off
        // before its turn, so setting one must not switch on a later one.
        for (const int32_t bit : {1, 8, 16, 32, 64, 128}) {
            SCOPED_TRACE(bit);
            EXPECT_FALSE(Socket::HasOption(socket, bit));
            EXPECT_TRUE(Socket::ApplyOption(socket, type, bit));
            // No delay and lingering belong to streams; on a datagram socket they change nothing.
            const bool streamOnly = bit == 32 || bit == 128;
            // ApplyOption returned true in the datagram case as well, so its result does not prove
            // that the option is on.
            EXPECT_EQ(Socket::HasOption(socket, bit), type == Socket::TypeStream || !streamOnly);
        }
        EXPECT_TRUE(Socket::Close(socket));
    }
}

TEST(NetworkFrame, HeaderIsIdAndTotalLengthLittleEndian)
{
    // The length counts the header: 8 + 4 payload bytes is 12, or 0x0C.
    EXPECT_EQ(Frame(17, {1, 2, 3, 4}), (std::vector<uint8_t>{0x11, 0, 0, 0, 0x0C, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(Frame(-2, {}), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 8, 0, 0, 0}));
    EXPECT_FALSE(Network::NewFrame(1, nullptr, -1));
    // A null payload is accepted only with length 0.
    EXPECT_FALSE(Network::NewFrame(1, nullptr, 4));
    std::vector<uint8_t> big(Network::MaxPayloadBytes + 1);
    EXPECT_FALSE(Network::NewFrame(1, big.data(), static_cast<int32_t>(big.size())));
    // The same buffer with one byte less, which is exactly the limit.
    const Network::FrameBlock largest = Network::NewFrame(1, big.data(), Network::MaxPayloadBytes);
    ASSERT_TRUE(largest);
    EXPECT_EQ(Network::FrameTotalLength(largest.Get()), Network::MaxFrameBytes);
}

TEST(NetworkFrame, StreamPiecesMakeFramesOnlyWhenComplete)
{
    // 8 header bytes and 7 of payload, 15 in all.
    const std::vector<uint8_t> one = Frame(5, {10, 11, 12, 13, 14, 15, 16});
    FrameAssembler assembler;
    // Five bytes do not yet reach the end of the length field.
    EXPECT_TRUE(Feed(assembler, one, 0, 5).frames.empty());
    // The header is now complete and announces 15 bytes, of which 7 are still to come.
    EXPECT_TRUE(Feed(assembler, one, 5, 3).frames.empty());
    const Cut last = Feed(assembler, one, 8, one.size() - 8);
    ASSERT_EQ(last.frames.size(), 1u);
    EXPECT_EQ(last.frames[0], one);
    EXPECT_EQ(assembler.Held(), 0u);

    // Two whole frames and the first 3 bytes of a third; the third follows with its bytes.
    std::vector<uint8_t> stream = Frame(1, {1});
    const std::vector<uint8_t> second = Frame(2, {});
    const std::vector<uint8_t> third = Frame(3, {7, 7, 7});
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), third.begin(), third.end());
    // The frames take 9, 8 and 11 bytes, so the cut falls at 28 - 11 + 3 = 20.
    const size_t cut = stream.size() - third.size() + 3;
    const Cut first = Feed(assembler, stream, 0, cut);
    ASSERT_EQ(first.frames.size(), 2u);
    EXPECT_EQ(first.frames[1], second);
    // Three bytes are less than a header, so they are held without a known frame length.
    EXPECT_EQ(assembler.Held(), 3u);
    const Cut rest = Feed(assembler, stream, cut, stream.size() - cut);
    ASSERT_EQ(rest.frames.size(), 1u);
    EXPECT_EQ(rest.frames[0], third);
}

TEST(NetworkFrame, ByteAtATimeStreamOfEverySizeKeepsOrder)
{
    FrameAssembler assembler;
    std::vector<uint8_t> stream;
    for (int32_t size = 0; size < 40; ++size) {
        // Id, payload length and fill byte are all the same number, so a lost or swapped frame
        // shows up in the checks below.
        const std::vector<uint8_t> frame = Frame(size, std::vector<uint8_t>(static_cast<size_t>(size), uint8_t(size)));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    std::vector<std::vector<uint8_t>> frames;
    // The range-for keeps the temporary Cut alive until its inner loop ends, so its frames can be
    // moved out. A call yields no frame until the byte that completes one.
    for (size_t i = 0; i < stream.size(); ++i)
        for (std::vector<uint8_t>& frame : Feed(assembler, stream, i, 1).frames)
            frames.push_back(std::move(frame));
    ASSERT_EQ(frames.size(), 40u);
    for (int32_t size = 0; size < 40; ++size) {
        EXPECT_EQ(Network::FrameMessageId(frames[size].data()), size);
        EXPECT_EQ(frames[size].size(), static_cast<size_t>(size) + 8);
    }
}

TEST(NetworkFrame, InvalidLengthsBreakTheStreamForGood)
{
    // Below 8 a length cannot even cover its own header; the others are negative or above the
    // largest frame.
    for (const int32_t length : {0, 3, 7, -1, -8, Network::MaxFrameBytes + 1, INT32_MAX}) {
        SCOPED_TRACE(length);
        // A fresh assembler for each length, as a broken one does not recover.
        FrameAssembler assembler;
        std::vector<uint8_t> stream = Frame(1, {9});
        const std::vector<uint8_t> bad = Header(2, length);
        stream.insert(stream.end(), bad.begin(), bad.end());
        const Cut cut = Feed(assembler, stream, 0, stream.size());
        EXPECT_EQ(cut.result, FrameAssembler::Result::Broken);
        EXPECT_EQ(cut.frames.size(), 1u);  // the good frame before it still counts
        // The bad header is dropped and not held for later.
        EXPECT_EQ(assembler.Held(), 0u);
        const std::vector<uint8_t> good = Frame(3, {});
        // After a wrong length the start of the next frame is unknown, so even a valid frame is
        // refused.
        EXPECT_EQ(Feed(assembler, good, 0, good.size()).result, FrameAssembler::Result::Broken);
    }
}

TEST(NetworkFrame, HeldBytesStayWithinOneFrame)
{
    // A largest frame arriving in pieces: nothing is cut before its last byte, and nothing beyond it is held.
    FrameAssembler assembler;
    std::vector<uint8_t> bytes = Header(4, Network::MaxFrameBytes);
    // Only the header has meaning; the filler brings the buffer to the length it claims.
    bytes.resize(Network::MaxFrameBytes, 0xAB);
    size_t fed = 0;
    constexpr size_t Piece = 60000;
    // Strictly less, so the loop stops with at least one byte unfed and cannot complete the frame
    // itself.
    while (fed + Piece < bytes.size()) {
        EXPECT_TRUE(Feed(assembler, bytes, fed, Piece).frames.empty());
        fed += Piece;
    }
    // Everything fed so far is held, because the frame is not complete yet.
    EXPECT_EQ(assembler.Held(), fed);
    const Cut last = Feed(assembler, bytes, fed, bytes.size() - fed);
    ASSERT_EQ(last.frames.size(), 1u);
    EXPECT_EQ(last.frames[0].size(), bytes.size());
    EXPECT_EQ(assembler.Held(), 0u);
}

TEST(NetworkFrame, DatagramCarriesOneFrameAtItsStart)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        int32_t frameLength;  // 0: dropped
    };
    std::vector<uint8_t> padded = Frame(9, {1, 2, 3, 4});
    // A 12-byte frame in a 20-byte datagram: the 8 bytes after it are ignored.
    padded.resize(20, 0xEE);
    // The header claims 30 bytes but only 20 arrive. In a stream the rest could follow; a datagram
    // has no continuation, so it is dropped.
    std::vector<uint8_t> claimsMore = Header(9, 30);
    claimsMore.resize(20);
    const std::vector<Case> cases = {
        {"frame then extra bytes", padded, 12},
        {"exact", Frame(1, {}), 8},
        {"empty", {}, 0},
        {"shorter than a header", {1, 0, 0, 0, 8, 0, 0}, 0},
        {"length over the datagram", claimsMore, 0},
        {"length under a header", Header(1, 4), 0},
        {"negative length", Header(1, -20), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A dropped datagram gives an empty block, whose Get() is null.
        const Network::FrameBlock block = Network::FrameFromDatagram(c.datagram.data(), c.datagram.size());
        const uint8_t* frame = block.Get();
        if (c.frameLength == 0) {
            EXPECT_EQ(frame, nullptr);
            // There is no frame to read in this case, so the checks below must be skipped.
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Network::FrameTotalLength(frame), c.frameLength);
        // Compares header and payload with the start of the datagram, leaving any extra bytes out.
        EXPECT_EQ(std::vector<uint8_t>(frame, frame + c.frameLength),
                  std::vector<uint8_t>(c.datagram.begin(), c.datagram.begin() + c.frameLength));
    }
}
