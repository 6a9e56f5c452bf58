#include "sound/Sound_VorbisSetup.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// A setup header packet, its bits read least significant first:
//
//   type 5, "vorbis"                                  8 + 48 bits
//   codebook count - 1                                8 bits
//   per codebook:
//     sync pattern 0x564342                           24 bits
//     dimensions, entries                             16, 24 bits
//     ordered                                         1 bit
//       no:  sparse (1 bit), then per entry: [used (1 bit) when sparse] length - 1 (5 bits)
//       yes: first length - 1 (5 bits), then runs: count of entries (ilog(entries left) bits), each run one
//            bit longer than the last
//     lookup type                                     4 bits
//       1, 2: minimum, delta (32 bits each), value bits - 1 (4 bits), sequence (1 bit), then the values:
//             type 1: the largest r with r^dimensions <= entries; type 2: entries × dimensions
//   time domains, floors, residues, mappings, modes   not read here

namespace {

constexpr uint32_t SetupPacketType = 5;
constexpr uint32_t IdentificationPacketType = 1;
constexpr uint32_t CommentPacketType = 3;
constexpr size_t PacketSignatureBytes = 7;  // the type byte and "vorbis"
constexpr uint32_t CodebookSync = 0x564342;
constexpr uint32_t MaxCodewordBits = 32;  // the longest codeword the format has
constexpr uint32_t LookupValueMapFromLattice = 1;
constexpr uint32_t LookupValueMapListed = 2;

// ---- Bounds ----
// Real codebooks are Huffman codes over small lattices, of a few thousand entries at most, and one setup header's
// codebooks sum to tens of thousands of entries and of values (VorbisSetupHeaders in the sound tests reads every
// mode of libvorbisenc). Each bound leaves one to two orders of magnitude above that for other encoders, and keeps
// what the decoder builds to tens of megabytes and a fraction of a second.

// The decoder sorts a codebook's codewords through a stack array of a pointer per entry: 64 Ki entries take
// 512 KiB of the stack of whichever thread opens the file.
constexpr uint32_t MaxCodebookEntries = 1u << 16;
// Real vectors have up to eight values; the format allows 65535.
constexpr uint32_t MaxCodebookDimensions = 256;
// A value map unpacks to entries × dimensions floats: at most 4 MiB for one codebook.
constexpr uint64_t MaxValueMapValues = 1u << 20;
// Over every codebook of the file, all streams and links together (the decoder keeps every link's codebooks
// while the file is open): its tables take tens of bytes an entry, and the value maps 16 MiB of floats.
constexpr uint64_t MaxTotalEntries = 1u << 20;
constexpr uint64_t MaxTotalValueMapValues = 1u << 22;
// Streams whose headers are read at once: real files have one, or a few multiplexed beside video.
constexpr size_t MaxOpenStreams = 64;
constexpr size_t FeedBytes = 64u << 10;  // file bytes handed to the page reader at a time

// Reads bits least significant first from a packet; the first read past its end fails the reader for good.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data(data), bitSize(uint64_t(size) * 8) {}

    // count (at most 32) bits into value; false and 0 past the end.
    bool Read(uint32_t count, uint32_t& value)
    {
        value = 0;
        if (!Skip(count))
            return false;
        uint64_t at = position - count;
        for (uint32_t done = 0; done < count;) {
            const uint32_t shift = uint32_t(at % 8);
            const uint32_t take = std::min(8 - shift, count - done);
            const uint32_t bits = (uint32_t(data[at / 8]) >> shift) & ((1u << take) - 1);
            value |= bits << done;
            done += take;
            at += take;
        }
        return true;
    }

    bool Skip(uint64_t count)
    {
        if (failed || bitSize - position < count) {
            failed = true;
            return false;
        }
        position += count;
        return true;
    }

    [[nodiscard]] uint64_t Position() const { return position; }

private:
    const uint8_t* data;
    uint64_t bitSize;
    uint64_t position = 0;
    bool failed = false;
};

// The bits needed to write value: 0 for 0.
uint32_t BitLength(uint32_t value)
{
    uint32_t bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// base^exponent, or limit + 1 once it passes limit.
uint64_t PowerUpTo(uint64_t base, uint32_t exponent, uint64_t limit)
{
    if (base <= 1)
        return exponent == 0 ? 1 : base;
    uint64_t power = 1;
    for (uint32_t i = 0; i < exponent; ++i) {
        power *= base;
        if (power > limit)
            return limit + 1;
    }
    return power;
}

// The values a lattice value map lists: the largest r with r^dimensions <= entries (dimensions > 0).
uint64_t LatticeValues(uint32_t entries, uint32_t dimensions)
{
    uint64_t low = 0;
    uint64_t high = uint64_t(entries) + 1;  // low^dimensions <= entries < high^dimensions
    while (high - low > 1) {
        const uint64_t middle = low + (high - low) / 2;
        if (PowerUpTo(middle, dimensions, entries) <= entries)
            low = middle;
        else
            high = middle;
    }
    return low;
}

bool HasSignature(const uint8_t* packet, size_t size, uint32_t type)
{
    return size >= PacketSignatureBytes && packet[0] == type && std::memcmp(packet + 1, "vorbis", 6) == 0;
}

// The lengths of one codebook's entries, read past.
bool SkipLengths(BitReader& bits, uint32_t entries, uint32_t book, Core::FailureReason& reason)
{
    uint32_t ordered = 0;
    if (!bits.Read(1, ordered))
        return false;
    if (ordered == 0) {
        uint32_t sparse = 0;
        if (!bits.Read(1, sparse))
            return false;
        if (sparse == 0)
            return bits.Skip(uint64_t(entries) * 5);
        for (uint32_t i = 0; i < entries; ++i) {
            uint32_t used = 0;
            if (!bits.Read(1, used) || (used != 0 && !bits.Skip(5)))
                return false;
        }
        return true;
    }
    uint32_t length = 0;
    if (!bits.Read(5, length))
        return false;
    ++length;
    for (uint32_t entry = 0; entry < entries; ++length) {
        uint32_t run = 0;
        if (length > MaxCodewordBits || !bits.Read(BitLength(entries - entry), run) || run > entries - entry) {
            reason.Set("damaged Ogg Vorbis file: the codeword lengths of codebook %u do not add up", book);
            return false;
        }
        entry += run;
    }
    return true;
}

// The value map of one codebook, read past; its size is in values.
bool SkipValueMap(BitReader& bits, uint32_t type, uint32_t entries, uint32_t dimensions, uint32_t book,
                  uint64_t& values, Core::FailureReason& reason)
{
    uint32_t valueBits = 0;
    if (!bits.Skip(64) || !bits.Read(4, valueBits) || !bits.Skip(1))
        return false;
    ++valueBits;
    if (type == LookupValueMapFromLattice && dimensions == 0) {
        reason.Set("damaged Ogg Vorbis file: codebook %u has a value map but no dimensions", book);
        return false;
    }
    values = type == LookupValueMapFromLattice ? LatticeValues(entries, dimensions) : uint64_t(entries) * dimensions;
    return bits.Skip(values * valueBits);
}

bool PastBound(Core::FailureReason& reason, uint32_t book, const char* what, uint64_t value, uint64_t bound)
{
    if (value <= bound)
        return false;
    reason.Set("Ogg Vorbis file asking more of the decoder than any real one: codebook %u gives %llu %s, at most "
               "%llu",
               book, static_cast<unsigned long long>(value), what, static_cast<unsigned long long>(bound));
    return true;
}

// One codebook from its sync pattern on, its bounds checked before its lengths are walked.
bool ReadCodebook(BitReader& bits, uint32_t book, SoundVorbis::CodebookCost& cost, Core::FailureReason& reason)
{
    uint32_t sync = 0;
    uint32_t dimensions = 0;
    uint32_t entries = 0;
    if (!bits.Read(24, sync) || !bits.Read(16, dimensions) || !bits.Read(24, entries))
        return false;
    if (sync != CodebookSync) {
        reason.Set("damaged Ogg Vorbis file: codebook %u lacks its sync pattern", book);
        return false;
    }
    cost.entries += entries;
    cost.largestEntries = std::max(cost.largestEntries, entries);
    cost.largestDimensions = std::max(cost.largestDimensions, dimensions);
    if (PastBound(reason, book, "entries", entries, MaxCodebookEntries) ||
        PastBound(reason, book, "dimensions", dimensions, MaxCodebookDimensions) ||
        PastBound(reason, book, "entries in all codebooks so far", cost.entries, MaxTotalEntries) ||
        !SkipLengths(bits, entries, book, reason))
        return false;
    uint32_t lookup = 0;
    if (!bits.Read(4, lookup))
        return false;
    if (lookup == 0)
        return true;
    if (lookup != LookupValueMapFromLattice && lookup != LookupValueMapListed) {
        reason.Set("damaged Ogg Vorbis file: codebook %u has an unknown lookup type %u", book, lookup);
        return false;
    }
    const uint64_t mapped = uint64_t(entries) * dimensions;
    cost.valueMap += mapped;
    cost.largestValueMap = std::max(cost.largestValueMap, mapped);
    uint64_t values = 0;
    return !PastBound(reason, book, "values in its value map", mapped, MaxValueMapValues) &&
           !PastBound(reason, book, "values in all value maps so far", cost.valueMap, MaxTotalValueMapValues) &&
           SkipValueMap(bits, lookup, entries, dimensions, book, values, reason);
}

}  // namespace

bool SoundVorbis::ReadCodebooks(const uint8_t* packet, size_t size, CodebookCost& cost, Core::FailureReason& reason)
{
    cost = CodebookCost();
    if (!HasSignature(packet, size, SetupPacketType)) {
        reason.Set("damaged Ogg Vorbis file: a bad Vorbis header");
        return false;
    }
    BitReader bits(packet + PacketSignatureBytes, size - PacketSignatureBytes);
    uint32_t count = 0;
    bits.Read(8, count);
    ++count;
    for (uint32_t book = 0; book < count; ++book) {
        if (!ReadCodebook(bits, book, cost, reason)) {
            reason.Set("damaged Ogg Vorbis file: its setup header breaks off in codebook %u", book);
            return false;
        }
        cost.books = book + 1;
    }
    cost.endBit = bits.Position() + PacketSignatureBytes * 8;
    return true;
}

namespace {

// One logical stream whose headers are still to come.
struct HeaderStream {
    explicit HeaderStream(int serial) : serial(serial) { ogg_stream_init(&state, serial); }
    ~HeaderStream() { ogg_stream_clear(&state); }
    HeaderStream(const HeaderStream&) = delete;
    HeaderStream& operator=(const HeaderStream&) = delete;

    int serial;
    ogg_stream_state state{};
    bool vorbis = false;  // its first packet is a Vorbis identification header
};

// Walks an Ogg file's pages as the decoder's page reader does (a damaged stretch skipped up to the next page whose
// checksum holds) and reads the setup header of every stream that begins as Vorbis.
class SetupScan {
public:
    explicit SetupScan(Core::FailureReason& reason) : reason(reason) { ogg_sync_init(&sync); }
    ~SetupScan() { ogg_sync_clear(&sync); }
    SetupScan(const SetupScan&) = delete;
    SetupScan& operator=(const SetupScan&) = delete;

    bool Run(const uint8_t* bytes, size_t size)
    {
        size_t fed = 0;
        ogg_page page;
        for (;;) {
            const int got = ogg_sync_pageout(&sync, &page);
            if (got > 0 && !TakePage(page))
                return false;
            if (got != 0)
                continue;
            if (fed == size)
                return true;
            const size_t chunk = std::min(FeedBytes, size - fed);
            char* buffer = ogg_sync_buffer(&sync, static_cast<long>(chunk));
            if (buffer == nullptr) {
                reason.Set("Ogg Vorbis file whose pages cannot be read: out of memory");
                return false;
            }
            std::memcpy(buffer, bytes + fed, chunk);
            ogg_sync_wrote(&sync, static_cast<long>(chunk));
            fed += chunk;
        }
    }

private:
    bool TakePage(ogg_page& page)
    {
        const int serial = ogg_page_serialno(&page);
        auto found = std::find_if(streams.begin(), streams.end(),
                                  [serial](const std::unique_ptr<HeaderStream>& s) { return s->serial == serial; });
        if (ogg_page_bos(&page) != 0) {
            // A chained link may begin again with the serial number of the link before.
            if (found != streams.end()) {
                ogg_stream_reset_serialno(&(*found)->state, serial);
                (*found)->vorbis = false;
            } else if (streams.size() == MaxOpenStreams) {
                reason.Set("damaged Ogg Vorbis file: more than %zu streams begin before their headers end",
                           MaxOpenStreams);
                return false;
            } else {
                streams.push_back(std::make_unique<HeaderStream>(serial));
                found = streams.end() - 1;
            }
        }
        // A page of a stream not begun, or already read, or one the stream cannot take, tells nothing here.
        if (found == streams.end() || ogg_stream_pagein(&(*found)->state, &page) != 0)
            return true;
        bool done = false;
        while (!done) {
            ogg_packet packet;
            const int got = ogg_stream_packetout(&(*found)->state, &packet);
            if (got == 0)
                break;
            if (got > 0 && !TakePacket(**found, packet, done))
                return false;
        }
        if (done)
            streams.erase(found);
        return true;
    }

    // A stream is done once its setup header is read, or once a packet shows it is no Vorbis stream or has no
    // setup header where one belongs.
    bool TakePacket(HeaderStream& stream, const ogg_packet& packet, bool& done)
    {
        const auto* data = packet.packet;
        const auto size = static_cast<size_t>(packet.bytes);
        if (!stream.vorbis) {
            stream.vorbis = HasSignature(data, size, IdentificationPacketType);
            done = !stream.vorbis;
            return true;
        }
        if (HasSignature(data, size, CommentPacketType))
            return true;
        done = true;
        if (!HasSignature(data, size, SetupPacketType))
            return true;
        SoundVorbis::CodebookCost cost;
        if (!SoundVorbis::ReadCodebooks(data, size, cost, reason))
            return false;
        fileEntries += cost.entries;
        fileValueMap += cost.valueMap;
        if (fileEntries > MaxTotalEntries || fileValueMap > MaxTotalValueMapValues) {
            reason.Set("Ogg Vorbis file asking more of the decoder than any real one: its streams' codebooks give "
                       "%llu entries and %llu values in value maps, at most %llu and %llu",
                       static_cast<unsigned long long>(fileEntries), static_cast<unsigned long long>(fileValueMap),
                       static_cast<unsigned long long>(MaxTotalEntries),
                       static_cast<unsigned long long>(MaxTotalValueMapValues));
            return false;
        }
        return true;
    }

    Core::FailureReason& reason;
    ogg_sync_state sync{};
    std::vector<std::unique_ptr<HeaderStream>> streams;
    uint64_t fileEntries = 0;
    uint64_t fileValueMap = 0;
};

}  // namespace

bool SoundVorbis::CheckSetupHeaders(const uint8_t* bytes, size_t size, Core::FailureReason& reason)
{
    SetupScan scan(reason);
    return scan.Run(bytes, size);
}
