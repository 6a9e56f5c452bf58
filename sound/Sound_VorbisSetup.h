#pragma once
// Vorbis headers, read before the decoder sees them. The decoder builds what a stream's setup header describes,
// at a cost that follows from a few of its fields alone: codebook tables from their entries and dimensions, value
// maps of entries × dimensions values, residue decode maps of classifications^dimensions vectors, sample buffers
// from channels and block sizes. A few kilobytes can claim gigabytes and minutes that way, so the cost is modelled
// here from every part of the header, as the decoder allocates it, and a file that asks far more than any real
// encoder's output is refused, per stream and over the file. A few fields also multiply the work of every audio
// packet; those are bounded to what encoders write.
// sound/ only.
#include "core/Core_FailureReason.h"

#include <cstddef>
#include <cstdint>

namespace SoundVorbis {

// What the decoder may build for one stream: its unpacked header, its tables and one start together.
constexpr uint64_t MaxStreamBytes = 32u << 20;
// The order of a floor of type 0, whose curve costs its order per sample of every packet.
constexpr uint32_t MaxFloorZeroOrder = 64;
// The decoder's work for a sample of one channel of a stream like every mode of libvorbisenc, in the units
// SetupCost::sampleWork counts.
constexpr uint32_t OrdinarySampleWork = 16;

// What one setup header's codebooks ask of the decoder.
struct CodebookCost {
    uint32_t books = 0;              // codebooks read
    uint32_t largestEntries = 0;     // of one codebook
    uint32_t largestDimensions = 0;  // of one codebook
    uint64_t largestValueMap = 0;    // entries × dimensions of one codebook's value map
    uint64_t entries = 0;            // over every codebook
    uint64_t valueMap = 0;           // over every value map
    uint64_t endBit = 0;             // the bit after the last codebook, counted from the packet's first bit
};

// The codebooks of one setup header packet (packet type 5, "vorbis", the codebook count, the codebooks), read up
// to the end of the last one. False, with the reason, when the packet is no setup header, breaks off inside its
// codebooks, or a codebook passes a bound; cost then holds what was read before.
bool ReadCodebooks(const uint8_t* packet, size_t size, CodebookCost& cost, Core::FailureReason& reason);

// What the decoder's sample buffers and transforms follow: the identification header's channels and block sizes.
struct StreamShape {
    uint32_t channels = 0;
    uint32_t shortBlock = 0;  // samples
    uint32_t longBlock = 0;
};

// The shape of an identification header packet; false when it is none, or too short.
bool ReadIdentification(const uint8_t* packet, size_t size, StreamShape& shape);

// What the decoder builds for one stream, in bytes, and its work for each sample.
struct SetupCost {
    uint64_t unpacked = 0;  // the setup header unpacked, as the decoder keeps it from the file's opening on
    uint64_t tables = 0;    // codebook decode tables and value maps: built when the stream first plays, then kept
    uint64_t start = 0;     // built again each time the decoder starts the stream: residue decode maps, floor
                            // tables, sample buffers and transforms; freed when it leaves the stream
    // The decoder's work for each sample of a channel, past what the packet's bits pay for: OrdinarySampleWork for
    // an ordinary stream, more for a floor of type 0 or residue passes beyond what encoders write.
    uint32_t sampleWork = OrdinarySampleWork;

    [[nodiscard]] uint64_t Total() const { return unpacked + tables + start; }
};

// A whole setup header packet for a stream of this shape: its cost, and false with the reason when the packet
// breaks off, is not as the format lays it out, or asks more than a bound.
bool ReadSetup(const uint8_t* packet, size_t size, const StreamShape& shape, SetupCost& cost,
               Core::FailureReason& reason);

// The first byte of a Vorbis identification or setup header packet, before "vorbis".
constexpr uint32_t IdentificationPacketType = 1;
constexpr uint32_t SetupPacketType = 5;

// The packet begins as a Vorbis header of this type.
bool IsHeader(const uint8_t* packet, size_t size, uint32_t type);

// Why libvorbis refuses an identification header packet of link (from 1), into reason.
void DescribeIdentification(const uint8_t* packet, size_t size, uint32_t link, Core::FailureReason& reason);

// How a reason for a file past a bound of this reader begins.
constexpr const char* PastBoundsPrefix = "Ogg Vorbis file asking more of the decoder than any real one";

}  // namespace SoundVorbis
