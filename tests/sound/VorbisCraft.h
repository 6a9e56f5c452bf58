#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Ogg Vorbis streams written field by field, for files no encoder makes: setup headers of any shape, silent audio
// packets, pages with anything in their bodies. tools/vorbis_craft.py writes the same for the fuzz seeds.
namespace VorbisCraft {

// Writes bits least significant first, as Vorbis packs them.
class BitWriter {
public:
    void Put(uint64_t value, uint32_t count);
    void Copy(const std::vector<uint8_t>& from, uint64_t beginBit, uint64_t endBit);
    std::vector<uint8_t> bytes;

private:
    uint64_t bits = 0;
};

// The bits value takes: 0 for 0.
uint32_t BitLength(uint32_t value);
// The largest r with r^dimensions <= entries: the values of a lattice value map.
uint64_t LatticeValues(uint32_t entries, uint32_t dimensions);

// A codebook of entries codewords forming a complete code, every entry used; with a value map (lookup 1: a
// lattice, 2: listed) of one-bit values, all zero.
struct Book {
    uint32_t entries = 2;
    uint32_t dimensions = 1;
    uint32_t lookup = 0;
};

struct Floor {
    uint32_t type = 1;       // 1: one partition of one X value; 0: of this order and bark map, over book 0
    uint32_t order = 1;      // floor 0 only
    uint32_t barkMap = 256;  // floor 0 only: the points its curve is evaluated at over half a block, at most
};

struct Residue {
    uint32_t classbook = 1;
    uint32_t classifications = 2;
};

// A setup header every part of which the decoder accepts: book 0 (2 entries, a lattice value map, the residues'
// and floor 0's book) and book 1 (2 entries, the plain classbook) come first, then the extra books; then the floors,
// the residues, one mapping of every channel to floor 0 and residue 0, and a short and a long mode.
struct Setup {
    uint32_t channels = 1;
    uint32_t shortExponent = 8;  // block sizes as powers of two
    uint32_t longExponent = 11;
    std::vector<Book> books;
    std::vector<Floor> floors = {Floor{}};
    std::vector<Residue> residues = {Residue{}};
    uint32_t couplingSteps = 0;  // each couples channel 0 with channel 1
    uint32_t commentBytes = 0;   // of the comment header's vendor string, to make a file larger
};

std::vector<uint8_t> SetupPacket(const Setup& setup);

// A long-block packet of the setup's second mode in which every channel is unused: its type bit, mode and window
// flags, a byte in all.
std::vector<uint8_t> SilentPacket();

// Packets or pages, each whole.
using Parts = std::vector<std::vector<uint8_t>>;

// The identification, comment and setup headers SilentStream writes.
Parts HeaderPackets(const Setup& setup, long rate = 22050);

// Page header flags.
constexpr uint8_t Continued = 1;
constexpr uint8_t Beginning = 2;
constexpr uint8_t Ending = 4;

// One page with its checksum, of the body cut by these lacing values.
std::vector<uint8_t> Page(int serial, uint32_t sequence, int64_t granule, uint8_t flags,
                          const std::vector<uint8_t>& lacing, const std::vector<uint8_t>& body);

// A stream page by page: each header packet given ends a page of its own, the first beginning the stream; then,
// unless packets is 0, that many silent packets of long blocks of the setup SilentStream writes on one page, with
// its true granule position, ending the stream.
Parts StreamPages(const Parts& headers, uint32_t packets, int serial, uint32_t longExponent = 11);

std::vector<uint8_t> Join(const Parts& pages);

// A whole stream: its three headers, then packets silent packets, perPage to a page, with true granule positions;
// its last page ends it.
std::vector<uint8_t> SilentStream(const Setup& setup, uint32_t packets, int serial, long rate = 22050,
                                  uint32_t perPage = 64);

// A stream as SilentStream writes it, with another stream beside it that begins with it and then begins again
// after each of its first count audio pages.
std::vector<uint8_t> WithBeginnings(const std::vector<uint8_t>& stream, uint32_t count);

// The offsets of the file's pages, which follow one another from its start.
std::vector<size_t> PageStarts(const std::vector<uint8_t>& file);

// The file with its last page's granule position replaced (its checksum made again).
std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> file, int64_t granule);

// The file with hidden appended to the last packet of its last page, at the end of a body of the largest size
// (what follows an audio packet's last field is never read), and zeros after the page: a reader that looks for the
// last page from 64 KiB before the end lands inside that body.
std::vector<uint8_t> HideInLastPage(const std::vector<uint8_t>& file, const std::vector<uint8_t>& hidden);

}  // namespace VorbisCraft
