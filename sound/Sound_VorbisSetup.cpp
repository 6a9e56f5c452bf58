#include "sound/Sound_VorbisSetup.h"

#include <algorithm>
#include <cstring>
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
//   time domain count - 1                             6 bits, then 16 bits each
//   floor count - 1                                   6 bits, then per floor its type (16 bits) and
//     type 0: order 8, rate 16, bark map size 16, amplitude bits 6, amplitude offset 8, books - 1 (4), a book
//             (8 bits) each
//     type 1: partitions 5, a class (4 bits) per partition; per class up to the largest used: dimensions - 1 (3),
//             subclasses 2, [masterbook 8 when subclasses], 2^subclasses books (8 bits each); multiplier - 1 (2),
//             range bits 4, then an X value (range bits) per dimension of each partition's class
//   residue count - 1                                 6 bits, then per residue its type (16 bits, 0 to 2) and
//     begin 24, end 24, partition size - 1 (24), classifications - 1 (6), classbook 8, per classification its
//     stages (low 3 bits, a flag, high 5 bits when flagged), then a book (8 bits) per stage of each
//   mapping count - 1                                 6 bits, then per mapping its type (16 bits, 0) and
//     submaps flag [submaps - 1 (4)], coupling flag [steps - 1 (8), then per step two channels of
//     ilog(channels - 1) bits], reserved 2, [a submap (4 bits) per channel when submaps > 1], per submap unused 8,
//     floor 8, residue 8
//   mode count - 1                                    6 bits, then per mode 1 + 16 + 16 + 8 bits
//   framing                                           1 bit

namespace {

using SoundVorbis::IdentificationPacketType;
using SoundVorbis::MaxFloorZeroOrder;
using SoundVorbis::MaxStreamBytes;
using SoundVorbis::SetupPacketType;
constexpr size_t PacketSignatureBytes = 7;  // the type byte and "vorbis"
constexpr size_t IdentificationBytes = 30;
constexpr size_t ChannelsByte = 11;
constexpr size_t BlockSizesByte = 28;
constexpr uint32_t LargestBlockExponent = 13;  // 8192 samples, the largest block the format has
constexpr uint32_t CodebookSync = 0x564342;
constexpr uint32_t MaxCodewordBits = 32;  // the longest codeword the format has
constexpr uint32_t LookupValueMapFromLattice = 1;
constexpr uint32_t LookupValueMapListed = 2;
constexpr uint32_t MaxFloorOneClasses = 16;
constexpr uint32_t ModeBits = 1 + 16 + 16 + 8;

// ---- What the decoder allocates ----
// libvorbis's allocations, measured with a counting allocator for each part of the header and rounded up; a
// fixed record's size covers the allocator's own overhead too.

constexpr uint64_t UnpackedCodebookBytes = 128;
constexpr uint64_t UnpackedLengthBytes = 1;  // a codeword length per entry
constexpr uint64_t UnpackedValueBytes = 8;   // a value map's values as listed, a long each
constexpr uint64_t TableCodebookBytes = 2048;
constexpr uint64_t TableEntryBytes = 16;  // codeword, index and length per entry, and their sort while built
constexpr uint64_t TableValueBytes = 4;   // a value map expands to entries × dimensions floats
constexpr uint64_t UnpackedFloorBytes = 2048;
constexpr uint64_t StartFloorBytes = 2048;
constexpr uint64_t FloorZeroMapBytes = 4;  // per half of either block size: the curve's bark map, built once played
constexpr uint64_t UnpackedResidueBytes = 4096;
constexpr uint64_t StartResidueBytes = 1024;
constexpr uint64_t StartClassificationBytes = 64;  // its stages' books
constexpr uint64_t DecodeMapVectorBytes = 24;      // per vector: its pointer and allocation; then 4 per dimension
constexpr uint64_t DecodeMapValueBytes = 4;
constexpr uint64_t UnpackedMappingBytes = 4096;
constexpr uint64_t UnpackedModeBytes = 64;
constexpr uint64_t StartStreamBytes = 4096;
constexpr uint64_t SampleBytes = 8;  // per channel and sample of the long block: the stream's and the block's buffers
constexpr uint64_t TransformBytes = 16;  // per sample of either block size: transform and window tables

// ---- Bounds ----
// Real codebooks are Huffman codes over small lattices, of a few thousand entries at most; every mode of
// libvorbisenc (VorbisSetupHeaders in the sound tests reads them all) builds well under a mebibyte for a stream.
// Each bound leaves one to two orders of magnitude above that for other encoders, and keeps what the decoder
// builds to tens of megabytes and a fraction of a second.

// The decoder sorts a codebook's codewords through a stack array of a pointer per entry: 64 Ki entries take
// 512 KiB of the stack of whichever thread opens the file.
constexpr uint32_t MaxCodebookEntries = 1u << 16;
// Real vectors have up to eight values; the format allows 65535.
constexpr uint32_t MaxCodebookDimensions = 256;
// A value map unpacks to entries × dimensions values, a long each and then a float each: at most 12 MiB.
constexpr uint64_t MaxValueMapValues = 1u << 20;
// MaxStreamBytes (Sound_VorbisSetup.h) bounds what the decoder builds for one stream. Floor 0 draws each channel's
// curve of every packet at a cost of its order per sample: MaxFloorZeroOrder, twice the orders of a few tens that
// encoders writing floor 0 used (libvorbisenc writes floor 1 only).
// Every coupling step of a mapping runs over half a block on every packet; a step per channel couples them all.
constexpr uint32_t MaxCouplingStepsPerChannel = 1;

// ---- Work for each sample ----
// In sixteenths of an ordinary sample's (SoundVorbis::OrdinarySampleWork), which covers the transform, the window, a
// floor of type 1 and the residue passes encoders write, whatever the block size; measured against libvorbis
// decoding each part alone and rounded up. Work that follows the packet's bits (a codeword for each vector) stays a
// multiple of the file's size and is not counted. Floor 0 evaluates its curve at every point of its bark map that a
// block's half reaches, at a cost that grows with its order; a residue pass adds every value of a vector.
constexpr uint64_t FloorZeroPointWork = 56;
constexpr uint64_t FloorZeroOrderWork = 1;
constexpr uint32_t EncoderResiduePasses = 4;  // the most libvorbisenc writes, for six channels
constexpr uint32_t ResiduePassWork = 2;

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

uint32_t ReadLittle32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

using SoundVorbis::PastBoundsPrefix;

bool PastBound(Core::FailureReason& reason, uint32_t book, const char* what, uint64_t value, uint64_t bound)
{
    if (value <= bound)
        return false;
    reason.Set("%s: codebook %u gives %llu %s, at most %llu", PastBoundsPrefix, book,
               static_cast<unsigned long long>(value), what, static_cast<unsigned long long>(bound));
    return true;
}

// ---- Codebooks ----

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

// One codebook as the rest of the header refers to it.
struct BookShape {
    uint32_t entries = 0;
    uint32_t dimensions = 0;
};

// One codebook from its sync pattern on, its bounds checked before its lengths are walked; what the decoder
// builds from it is added to setup.
bool ReadCodebook(BitReader& bits, uint32_t book, SoundVorbis::CodebookCost& cost, SoundVorbis::SetupCost& setup,
                  BookShape& shape, Core::FailureReason& reason)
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
    shape = BookShape{entries, dimensions};
    cost.entries += entries;
    cost.largestEntries = std::max(cost.largestEntries, entries);
    cost.largestDimensions = std::max(cost.largestDimensions, dimensions);
    setup.unpacked += UnpackedCodebookBytes + uint64_t(entries) * UnpackedLengthBytes;
    setup.tables += TableCodebookBytes + uint64_t(entries) * TableEntryBytes;
    if (PastBound(reason, book, "entries", entries, MaxCodebookEntries) ||
        PastBound(reason, book, "dimensions", dimensions, MaxCodebookDimensions) ||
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
    if (PastBound(reason, book, "values in its value map", mapped, MaxValueMapValues) ||
        !SkipValueMap(bits, lookup, entries, dimensions, book, values, reason))
        return false;
    setup.unpacked += values * UnpackedValueBytes;
    setup.tables += mapped * TableValueBytes;
    return true;
}

bool ReadAllCodebooks(BitReader& bits, SoundVorbis::CodebookCost& cost, SoundVorbis::SetupCost& setup,
                      std::vector<BookShape>& books, Core::FailureReason& reason)
{
    uint32_t count = 0;
    bits.Read(8, count);
    ++count;
    books.resize(count);
    for (uint32_t book = 0; book < count; ++book) {
        if (!ReadCodebook(bits, book, cost, setup, books[book], reason)) {
            reason.Set("damaged Ogg Vorbis file: its setup header breaks off in codebook %u", book);
            return false;
        }
        cost.books = book + 1;
    }
    cost.endBit = bits.Position() + PacketSignatureBytes * 8;
    return true;
}

// ---- Floors, residues, mappings and modes ----

// The setup header after its codebooks, read part by part; each part adds what the decoder builds for it.
class SetupParts {
public:
    SetupParts(BitReader& bits, const SoundVorbis::StreamShape& shape, const std::vector<BookShape>& books,
               SoundVorbis::SetupCost& cost, Core::FailureReason& reason)
        : bits(bits), shape(shape), books(books), cost(cost), reason(reason)
    {}

    bool Read()
    {
        uint32_t times = 0;
        if (!bits.Read(6, times) || !bits.Skip(uint64_t(times + 1) * 16))
            return BreaksOff("time domains", 0);
        if (!ReadEach("floors", &SetupParts::ReadFloor) || !ReadEach("residues", &SetupParts::ReadResidue) ||
            !ReadEach("mappings", &SetupParts::ReadMapping) || !ReadModes())
            return false;
        // A channel's samples go through one floor and one residue: the heaviest of each stands for all.
        cost.sampleWork = SoundVorbis::OrdinarySampleWork + floorWork + residueWork;
        return true;
    }

private:
    bool ReadEach(const char* part, bool (SetupParts::*readOne)(uint32_t))
    {
        uint32_t count = 0;
        if (!bits.Read(6, count))
            return BreaksOff(part, 0);
        for (uint32_t index = 0; index <= count; ++index)
            if (!(this->*readOne)(index))
                return BreaksOff(part, index);
        return true;
    }

    bool BreaksOff(const char* part, uint32_t index)
    {
        reason.Set("damaged Ogg Vorbis file: its setup header breaks off in its %s (at %u)", part, index);
        return false;
    }

    bool Unknown(const char* part, uint32_t index, uint32_t type)
    {
        reason.Set("damaged Ogg Vorbis file: its %s %u has an unknown type %u", part, index, type);
        return false;
    }

    bool ReadFloor(uint32_t index)
    {
        uint32_t type = 0;
        if (!bits.Read(16, type))
            return false;
        cost.unpacked += UnpackedFloorBytes;
        cost.start += StartFloorBytes;
        if (type == 0)
            return ReadFloorZero(index);
        if (type == 1)
            return ReadFloorOne();
        return Unknown("floor", index, type);
    }

    bool ReadFloorZero(uint32_t index)
    {
        uint32_t order = 0;
        uint32_t barkMap = 0;
        uint32_t books = 0;
        if (!bits.Read(8, order) || !bits.Skip(16) || !bits.Read(16, barkMap) || !bits.Skip(6 + 8) ||
            !bits.Read(4, books) || !bits.Skip(uint64_t(books + 1) * 8))
            return false;
        if (order > MaxFloorZeroOrder) {
            reason.Set("%s: floor %u is of type 0 and order %u, at most %u", PastBoundsPrefix, index, order,
                       MaxFloorZeroOrder);
            return false;
        }
        cost.start += FloorZeroMapBytes * (shape.shortBlock + shape.longBlock) / 2;
        // The curve is evaluated at each point of the bark map that half a block reaches; for each sample, the short
        // block's half reaches the most.
        const uint64_t half = std::max<uint32_t>(shape.shortBlock / 2, 1);
        const uint64_t work = (FloorZeroPointWork + order * FloorZeroOrderWork) * std::min<uint64_t>(barkMap, half);
        floorWork = std::max(floorWork, uint32_t((work + half - 1) / half));
        return true;
    }

    bool ReadFloorOne()
    {
        uint32_t partitions = 0;
        if (!bits.Read(5, partitions))
            return false;
        uint32_t classOf[32] = {};
        uint32_t classes = 0;
        for (uint32_t i = 0; i < partitions; ++i) {
            if (!bits.Read(4, classOf[i]))
                return false;
            classes = std::max(classes, classOf[i] + 1);
        }
        uint32_t dimensions[MaxFloorOneClasses] = {};
        for (uint32_t c = 0; c < classes; ++c) {
            uint32_t subclasses = 0;
            if (!bits.Read(3, dimensions[c]) || !bits.Read(2, subclasses) || (subclasses != 0 && !bits.Skip(8)) ||
                !bits.Skip(8u << subclasses))
                return false;
            ++dimensions[c];
        }
        uint32_t rangeBits = 0;
        uint64_t values = 0;
        if (!bits.Skip(2) || !bits.Read(4, rangeBits))
            return false;
        for (uint32_t i = 0; i < partitions; ++i)
            values += dimensions[classOf[i]];
        return bits.Skip(values * rangeBits);
    }

    bool ReadResidue(uint32_t index)
    {
        uint32_t type = 0;
        uint32_t classifications = 0;
        uint32_t classbook = 0;
        if (!bits.Read(16, type))
            return false;
        if (type > 2)
            return Unknown("residue", index, type);
        if (!bits.Skip(24 + 24 + 24) || !bits.Read(6, classifications) || !bits.Read(8, classbook))
            return false;
        ++classifications;
        uint64_t stages = 0;
        uint32_t passes = 0;  // the stages of its classification with the most
        for (uint32_t c = 0; c < classifications; ++c) {
            uint32_t low = 0;
            uint32_t flagged = 0;
            uint32_t high = 0;
            if (!bits.Read(3, low) || !bits.Read(1, flagged) || (flagged != 0 && !bits.Read(5, high)))
                return false;
            const auto classStages = uint32_t(__builtin_popcount(low | high << 3));
            stages += classStages;
            passes = std::max(passes, classStages);
        }
        if (!bits.Skip(stages * 8))
            return false;
        residueWork =
            std::max(residueWork, (std::max(passes, EncoderResiduePasses) - EncoderResiduePasses) * ResiduePassWork);
        if (classbook >= books.size()) {
            reason.Set("damaged Ogg Vorbis file: its residue %u names codebook %u of %zu", index, classbook,
                       books.size());
            return false;
        }
        // The decode map holds a vector of classifications for every value of the classbook's entries that
        // classifications^dimensions reaches; the decoder refuses a classbook with fewer entries.
        const BookShape& book = books[classbook];
        const uint64_t vectors = PowerUpTo(classifications, book.dimensions, book.entries);
        cost.unpacked += UnpackedResidueBytes;
        cost.start += StartResidueBytes + classifications * StartClassificationBytes +
                      vectors * (DecodeMapVectorBytes + DecodeMapValueBytes * book.dimensions);
        return true;
    }

    bool ReadMapping(uint32_t index)
    {
        uint32_t type = 0;
        uint32_t flag = 0;
        uint32_t submaps = 0;
        if (!bits.Read(16, type))
            return false;
        if (type != 0)
            return Unknown("mapping", index, type);
        if (!bits.Read(1, flag) || (flag != 0 && !bits.Read(4, submaps)))
            return false;
        ++submaps;
        uint32_t steps = 0;
        if (!bits.Read(1, flag) || (flag != 0 && !bits.Read(8, steps)))
            return false;
        steps += flag;
        if (!bits.Skip(uint64_t(steps) * 2 * BitLength(shape.channels > 0 ? shape.channels - 1 : 0)) || !bits.Skip(2) ||
            (submaps > 1 && !bits.Skip(uint64_t(shape.channels) * 4)) || !bits.Skip(uint64_t(submaps) * 24))
            return false;
        if (steps > uint64_t(shape.channels) * MaxCouplingStepsPerChannel) {
            reason.Set("%s: mapping %u couples %u pairs of %u channels", PastBoundsPrefix, index, steps,
                       shape.channels);
            return false;
        }
        cost.unpacked += UnpackedMappingBytes;
        return true;
    }

    bool ReadModes()
    {
        uint32_t count = 0;
        if (!bits.Read(6, count) || !bits.Skip(uint64_t(count + 1) * ModeBits))
            return BreaksOff("modes", 0);
        cost.unpacked += uint64_t(count + 1) * UnpackedModeBytes;
        return true;
    }

    BitReader& bits;
    const SoundVorbis::StreamShape& shape;
    const std::vector<BookShape>& books;
    SoundVorbis::SetupCost& cost;
    Core::FailureReason& reason;
    uint32_t floorWork = 0;  // beyond an ordinary sample's, as cost.sampleWork counts
    uint32_t residueWork = 0;
};

// Reads a setup header's codebooks and, given the stream's shape, its floors, residues, mappings and modes.
bool ReadSetupHeader(const uint8_t* packet, size_t size, const SoundVorbis::StreamShape* shape,
                     SoundVorbis::CodebookCost& books, SoundVorbis::SetupCost& cost, Core::FailureReason& reason)
{
    if (!SoundVorbis::IsHeader(packet, size, SetupPacketType)) {
        reason.Set("damaged Ogg Vorbis file: a bad Vorbis header");
        return false;
    }
    BitReader bits(packet + PacketSignatureBytes, size - PacketSignatureBytes);
    std::vector<BookShape> shapes;
    if (!ReadAllCodebooks(bits, books, cost, shapes, reason))
        return false;
    return !shape || SetupParts(bits, *shape, shapes, cost, reason).Read();
}

}  // namespace

bool SoundVorbis::ReadCodebooks(const uint8_t* packet, size_t size, CodebookCost& cost, Core::FailureReason& reason)
{
    cost = CodebookCost();
    SetupCost setup;
    return ReadSetupHeader(packet, size, nullptr, cost, setup, reason);
}

bool SoundVorbis::ReadIdentification(const uint8_t* packet, size_t size, StreamShape& shape)
{
    if (!IsHeader(packet, size, IdentificationPacketType) || size < IdentificationBytes)
        return false;
    // Block sizes past the largest the format has are refused by the decoder; modelled as the largest.
    const uint32_t shortExponent = std::min<uint32_t>(packet[BlockSizesByte] & 0x0F, LargestBlockExponent);
    const uint32_t longExponent = std::min<uint32_t>(packet[BlockSizesByte] >> 4, LargestBlockExponent);
    shape.channels = packet[ChannelsByte];
    shape.shortBlock = 1u << shortExponent;
    shape.longBlock = 1u << longExponent;
    return true;
}

bool SoundVorbis::ReadSetup(const uint8_t* packet, size_t size, const StreamShape& shape, SetupCost& cost,
                            Core::FailureReason& reason)
{
    cost = SetupCost();
    CodebookCost books;
    if (!ReadSetupHeader(packet, size, &shape, books, cost, reason))
        return false;
    cost.start += StartStreamBytes + uint64_t(shape.channels) * shape.longBlock * SampleBytes +
                  uint64_t(shape.shortBlock + shape.longBlock) * TransformBytes;
    if (cost.Total() > MaxStreamBytes) {
        reason.Set("%s: its setup header makes the decoder build %llu MiB for a stream, at most %llu", PastBoundsPrefix,
                   static_cast<unsigned long long>(cost.Total() >> 20),
                   static_cast<unsigned long long>(MaxStreamBytes >> 20));
        return false;
    }
    return true;
}

bool SoundVorbis::IsHeader(const uint8_t* packet, size_t size, uint32_t type)
{
    return size >= PacketSignatureBytes && packet[0] == type && std::memcmp(packet + 1, "vorbis", 6) == 0;
}

// Why the decoder refuses an identification header, its fields in the order they are stored.
void SoundVorbis::DescribeIdentification(const uint8_t* packet, size_t size, uint32_t link, Core::FailureReason& reason)
{
    constexpr size_t VersionByte = 7;
    constexpr size_t RateByte = 12;
    constexpr size_t FramingByte = 29;
    constexpr uint32_t SmallestBlockExponent = 6;
    if (size < IdentificationBytes) {
        reason.Set("damaged Ogg Vorbis file: the identification header of link %u is cut short", link);
        return;
    }
    const uint32_t version = ReadLittle32(packet + VersionByte);
    const uint32_t shortExponent = packet[BlockSizesByte] & 0x0F;
    const uint32_t longExponent = packet[BlockSizesByte] >> 4;
    if (version != 0)
        reason.Set("Ogg Vorbis file of an unsupported version (%u, in link %u)", version, link);
    else if (packet[ChannelsByte] == 0)
        reason.Set("damaged Ogg Vorbis file: the identification header of link %u gives no channels", link);
    else if (ReadLittle32(packet + RateByte) == 0)
        reason.Set("damaged Ogg Vorbis file: the identification header of link %u gives a rate of 0", link);
    else if (shortExponent < SmallestBlockExponent || longExponent < shortExponent ||
             longExponent > LargestBlockExponent)
        reason.Set("damaged Ogg Vorbis file: the identification header of link %u gives blocks of 2^%u and 2^%u "
                   "samples",
                   link, shortExponent, longExponent);
    else if ((packet[FramingByte] & 1) == 0)
        reason.Set("damaged Ogg Vorbis file: the identification header of link %u lacks its framing bit", link);
    else
        reason.Set("damaged Ogg Vorbis file: the identification header of link %u is refused", link);
}
