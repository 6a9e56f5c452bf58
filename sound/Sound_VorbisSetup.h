#pragma once
// The codebooks of Vorbis setup headers, read before the decoder sees them. The decoder builds every codebook of
// a stream as it opens it, at a cost that follows from a few fields of the header alone: a codebook's entries (its
// lookup tables, and a stack frame that grows with them), its dimensions and, for a codebook with a value map, the
// map's entries × dimensions values. A few kilobytes can claim gigabytes and minutes that way, so these fields
// are summed here and a file whose setup header asks far more than any real encoder's output is refused.
// sound/ only.
#include "core/Core_FailureReason.h"

#include <cstddef>
#include <cstdint>

namespace SoundVorbis {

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

// The setup header of every Vorbis stream in an Ogg file, chained and multiplexed streams included, checked as
// ReadCodebooks does, and their sum over the file too. False, with the reason, for the first that fails; a file
// whose streams break off before their setup header passes (the decoder refuses it).
bool CheckSetupHeaders(const uint8_t* bytes, size_t size, Core::FailureReason& reason);

}  // namespace SoundVorbis
