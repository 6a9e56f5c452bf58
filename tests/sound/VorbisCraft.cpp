/*
 * Builds Vorbis headers bit by bit and puts them into Ogg pages in two ways: through libogg's
 * stream state, which cuts the pages itself, or by laying out a page's bytes directly. The header
 * packets come from a Setup, one-byte silent packets follow them, and the finished bytes can then
 * be altered: another stream mixed in, the last granule position replaced, data hidden in the last
 * page. The altering functions find pages by adding up their lacing values, and expect whole pages
 * with nothing after the last one.
 */
#include "VorbisCraft.h"

#include <ogg/ogg.h>

#include <cstring>

namespace {

constexpr size_t PageHeaderBytes = 27;
constexpr size_t MaxLacingValues = 255;
constexpr size_t ReaderWindowBytes = 65536;  // how far before the end the decoder starts looking for the last page

void PutSignature(VorbisCraft::BitWriter& out, uint32_t type)
{
    out.Put(type, 8);
    for (const char* c = "vorbis"; *c != '\0'; ++c)
        out.Put(uint8_t(*c), 8);
}

// Lengths in runs: 2^L - n entries one bit shorter than the rest make a complete code of n entries.
void PutBook(VorbisCraft::BitWriter& out, const VorbisCraft::Book& book)
{
    out.Put(0x564342, 24);
    out.Put(book.dimensions, 16);
    out.Put(book.entries, 24);
    // Lengths are stored less one and rise by one from run to run, so the second run states none.
    // With 5 entries longest is 3 and shorter is 8 - 5 = 3: three codewords of 2 bits and two of 3
    // bits fill the code, 3/4 + 2/8 = 1. With 4 entries shorter is 0 and a single run of 2-bit
    // codewords remains.
    const uint32_t longest = VorbisCraft::BitLength(book.entries - 1);
    const uint32_t shorter = (1u << longest) - book.entries;
    out.Put(1, 1);
    if (shorter != 0) {
        out.Put(longest - 2, 5);
        out.Put(shorter, VorbisCraft::BitLength(book.entries));
    } else {
        out.Put(longest - 1, 5);
    }
    // A run's count is as wide as the number of entries still without a length: of 5 entries, the
    // first 3 are counted in 3 bits, the last 2 in 2 bits.
    out.Put(book.entries - shorter, VorbisCraft::BitLength(book.entries - shorter));
    out.Put(book.lookup, 4);
    if (book.lookup == 0)
        return;
    out.Put(0, 32);
    out.Put(0x60000000, 32);  // minimum 0, delta 1
    out.Put(0, 4 + 1);        // one-bit values, no sequence
    const uint64_t values = book.lookup == 1 ? VorbisCraft::LatticeValues(book.entries, book.dimensions)
                                             : uint64_t(book.entries) * book.dimensions;
    for (uint64_t i = 0; i < values; i += 32)
        out.Put(0, uint32_t(std::min<uint64_t>(32, values - i)));
}

void PutFloor(VorbisCraft::BitWriter& out, const VorbisCraft::Floor& floor)
{
    out.Put(floor.type, 16);
    if (floor.type == 0) {
        out.Put(floor.order, 8);
        out.Put(22050, 16);  // rate
        out.Put(floor.barkMap, 16);
        out.Put(6, 6);    // amplitude bits
        out.Put(100, 8);  // amplitude offset
        out.Put(0, 4);    // one book: book 0
        out.Put(0, 8);
        return;
    }
    out.Put(1, 5);  // one partition of class 0: one dimension, no subclasses, no book
    out.Put(0, 4);
    out.Put(0, 3);
    out.Put(0, 2);
    out.Put(0, 8);
    out.Put(1, 2);  // multiplier 2
    out.Put(8, 4);  // range bits
    // The 8-bit range implies end points at 0 and 256; the listed X value has to differ from both.
    out.Put(128, 8);
}

// Over nothing (begin and end 0), partitions of 16, classification 0 coded by book 0 in its first stage.
void PutResidue(VorbisCraft::BitWriter& out, const VorbisCraft::Residue& residue)
{
    out.Put(0, 16);
    out.Put(0, 24);
    out.Put(0, 24);
    out.Put(15, 24);
    out.Put(residue.classifications - 1, 6);
    out.Put(residue.classbook, 8);
    // Only classification 0 has a stage bit set, so exactly one book number follows the loop.
    for (uint32_t c = 0; c < residue.classifications; ++c)
        out.Put(c == 0 ? 1 : 0, 3 + 1);
    out.Put(0, 8);
}

void PutPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void Flush(ogg_stream_state& stream, std::vector<uint8_t>& out)
{
    ogg_page page;
    // A page holds at most 255 lacing values, so a long packet takes several pages. Each is copied
    // out before the next call, because the page only points into the stream's own buffers.
    while (ogg_stream_flush(&stream, &page) != 0)
        PutPage(out, page);
}

void SetChecksum(std::vector<uint8_t>& page, size_t headerBytes)
{
    // The checksum is taken with its own field zero. The view points into page, so libogg writes
    // the result straight into it.
    std::memset(page.data() + 22, 0, 4);
    ogg_page view{page.data(), long(headerBytes), page.data() + headerBytes, long(page.size() - headerBytes)};
    ogg_page_checksum_set(&view);
}

}  // namespace

uint32_t VorbisCraft::BitLength(uint32_t value)
{
    uint32_t bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

uint64_t VorbisCraft::LatticeValues(uint32_t entries, uint32_t dimensions)
{
    const auto fits = [&](uint64_t r) {
        uint64_t power = 1;
        // Stopping as soon as power passes entries keeps the product within 64 bits. For 10
        // entries in 2 dimensions the result is 3, as 9 fits and 16 does not. At least one
        // dimension is needed: with none, power stays 1 and every r fits.
        for (uint32_t i = 0; i < dimensions && power <= entries; ++i)
            power *= r;
        return power <= entries;
    };
    uint64_t r = 1;
    while (fits(r + 1))
        ++r;
    return r;
}

void VorbisCraft::BitWriter::Put(uint64_t value, uint32_t count)
{
    // The bit count carries over between calls, so a field may start inside a byte and run into
    // the next. A fresh byte starts as zero, which leaves the unused high bits of the last one
    // zero.
    for (uint32_t i = 0; i < count; ++i, ++bits) {
        if (bits % 8 == 0)
            bytes.push_back(0);
        bytes.back() |= uint8_t(((value >> i) & 1) << (bits % 8));
    }
}

// Takes the half-open range of bits and appends it at the current position, so source and
// destination need not be aligned alike.
void VorbisCraft::BitWriter::Copy(const std::vector<uint8_t>& from, uint64_t beginBit, uint64_t endBit)
{
    for (uint64_t at = beginBit; at < endBit; ++at)
        Put(from[at / 8] >> (at % 8), 1);
}

std::vector<uint8_t> VorbisCraft::SetupPacket(const Setup& setup)
{
    BitWriter out;
    PutSignature(out, 5);
    // These two come first because PutResidue and floor 0 name book 0 and a default Residue names
    // book 1. The setup's own books are therefore numbered from 2.
    std::vector<Book> books = {Book{2, 1, 1}, Book{2, 1, 0}};
    books.insert(books.end(), setup.books.begin(), setup.books.end());
    out.Put(books.size() - 1, 8);
    for (const Book& book : books)
        PutBook(out, book);
    out.Put(0, 6);  // one time domain transform
    out.Put(0, 16);
    // Counts are stored less one, here and for the residues, so neither list may be empty; 6 bits
    // allow 64 of each.
    out.Put(setup.floors.size() - 1, 6);
    for (const Floor& floor : setup.floors)
        PutFloor(out, floor);
    out.Put(setup.residues.size() - 1, 6);
    for (const Residue& residue : setup.residues)
        PutResidue(out, residue);
    out.Put(0, 6);  // one mapping: one submap, coupling steps, reserved bits, floor 0 and residue 0
    out.Put(0, 16);
    out.Put(0, 1);
    out.Put(setup.couplingSteps > 0 ? 1 : 0, 1);
    if (setup.couplingSteps > 0) {
        out.Put(setup.couplingSteps - 1, 8);
        // Channel numbers are as wide as the highest one: 1 bit for 2 channels, 3 bits for 6.
        // Coupling needs two channels, since with one the width is 0 and no number is written.
        const uint32_t width = BitLength(setup.channels - 1);
        for (uint32_t i = 0; i < setup.couplingSteps; ++i) {
            out.Put(0, width);
            out.Put(1, width);
        }
    }
    out.Put(0, 2);
    out.Put(0, 8 + 8 + 8);
    // SilentPacket relies on there being exactly two modes with the long one second: its mode
    // number is one bit wide.
    out.Put(1, 6);  // two modes: short blocks, then long blocks, both of mapping 0
    for (const uint32_t longBlock : {0u, 1u}) {
        out.Put(longBlock, 1);
        out.Put(0, 16 + 16);
        out.Put(0, 8);
    }
    out.Put(1, 1);
    return out.bytes;
}

std::vector<uint8_t> VorbisCraft::SilentPacket()
{
    BitWriter out;
    out.Put(0, 1);  // audio
    out.Put(1, 1);  // mode 1: long blocks
    // The fields make the single byte 0x0E; the zero bits left above them are where the channels'
    // floor data would begin.
    out.Put(3, 2);  // long windows on both sides
    return out.bytes;
}

VorbisCraft::Parts VorbisCraft::HeaderPackets(const Setup& setup, long rate)
{
    BitWriter identification;
    PutSignature(identification, 1);
    identification.Put(0, 32);
    identification.Put(setup.channels, 8);
    identification.Put(uint64_t(rate), 32);
    identification.Put(0, 96);
    identification.Put(setup.shortExponent, 4);
    identification.Put(setup.longExponent, 4);
    identification.Put(1, 8);
    BitWriter comment;
    PutSignature(comment, 3);
    comment.Put(setup.commentBytes, 32);
    // This goes past the writer's bit count, which works because 7 signature bytes and a 4-byte
    // length leave it on a byte boundary; the next Put then starts a new byte after the text.
    comment.bytes.insert(comment.bytes.end(), setup.commentBytes, 'x');
    comment.Put(0, 32);
    comment.Put(1, 8);
    return {identification.bytes, comment.bytes, SetupPacket(setup)};
}

std::vector<uint8_t> VorbisCraft::SilentStream(const Setup& setup, uint32_t packets, int serial, long rate,
                                               uint32_t perPage)
{
    const Parts headers = HeaderPackets(setup, rate);
    std::vector<uint8_t> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    for (size_t i = 0; i < headers.size(); ++i) {
        std::vector<uint8_t> header = headers[i];
        ogg_packet packet{header.data(), long(header.size()), i == 0 ? 1 : 0, 0, 0, ogg_int64_t(i)};
        // libogg copies the packet's bytes, so header may go away while the comment packet still
        // waits for its page.
        ogg_stream_packetin(&stream, &packet);
        // The identification header gets a page to itself; the comment header stays queued and
        // shares pages with the setup header. Flushing after the setup header makes audio start on
        // a new page.
        if (i != 1)
            Flush(stream, out);
    }
    std::vector<uint8_t> silent = SilentPacket();
    // Each long block after the first completes half a block of samples. With exponent 11 that is
    // 1024, so the packets' positions run 0, 1024, 2048.
    const int64_t half = int64_t(1) << (setup.longExponent - 1);
    for (uint32_t i = 0; i < packets; ++i) {
        ogg_packet packet{silent.data(), long(silent.size()), 0, i + 1 == packets ? 1 : 0,
                          half * i,      ogg_int64_t(3 + i)};
        ogg_stream_packetin(&stream, &packet);
        // The second condition sends out a last group smaller than perPage, which must be at least
        // 1.
        if ((i + 1) % perPage == 0 || i + 1 == packets)
            Flush(stream, out);
    }
    ogg_stream_clear(&stream);
    return out;
}

std::vector<uint8_t> VorbisCraft::Page(int serial, uint32_t sequence, int64_t granule, uint8_t flags,
                                       const std::vector<uint8_t>& lacing, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, flags};
    for (int i = 0; i < 8; ++i)
        page.push_back(uint8_t(uint64_t(granule) >> (8 * i)));
    for (const uint32_t field : {uint32_t(serial), sequence, 0u})
        for (int i = 0; i < 4; ++i)
            page.push_back(uint8_t(field >> (8 * i)));
    // The count is one byte, so at most 255 lacing values fit. It lands at offset 26, after the
    // zeroed checksum field at 22, where PageStarts reads it.
    page.push_back(uint8_t(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    const size_t headerBytes = page.size();
    page.insert(page.end(), body.begin(), body.end());
    SetChecksum(page, headerBytes);
    return page;
}

VorbisCraft::Parts VorbisCraft::StreamPages(const Parts& headers, uint32_t packets, int serial, uint32_t longExponent)
{
    const auto wholePackets = [](const Parts& inside, std::vector<uint8_t>& lacing, std::vector<uint8_t>& body) {
        for (const std::vector<uint8_t>& packet : inside) {
            lacing.insert(lacing.end(), packet.size() / 255, 255);
            // A value below 255 ends a packet, so one of 510 bytes needs 255, 255, 0. A page
            // therefore holds a packet of at most 65024 bytes, or 255 silent packets.
            lacing.push_back(uint8_t(packet.size() % 255));
            body.insert(body.end(), packet.begin(), packet.end());
        }
    };
    Parts pages;
    for (size_t i = 0; i < headers.size(); ++i) {
        std::vector<uint8_t> lacing;
        std::vector<uint8_t> body;
        wholePackets({headers[i]}, lacing, body);
        pages.push_back(Page(serial, uint32_t(i), 0, i == 0 ? Beginning : 0, lacing, body));
    }
    if (packets == 0)
        return pages;
    std::vector<uint8_t> lacing;
    std::vector<uint8_t> body;
    wholePackets(Parts(packets, SilentPacket()), lacing, body);
    // Three packets at exponent 11 give 2 << 10 = 2048, the position SilentStream gives its third
    // packet.
    const int64_t granule = int64_t(packets - 1) << (longExponent - 1);  // the first packet gives no samples
    pages.push_back(Page(serial, uint32_t(headers.size()), granule, Ending, lacing, body));
    return pages;
}

std::vector<uint8_t> VorbisCraft::Join(const Parts& pages)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& page : pages)
        out.insert(out.end(), page.begin(), page.end());
    return out;
}

std::vector<size_t> VorbisCraft::PageStarts(const std::vector<uint8_t>& file)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at + PageHeaderBytes <= file.size();) {
        starts.push_back(at);
        const size_t segments = file[at + 26];
        size_t length = PageHeaderBytes + segments;
        // The bound on the file's size covers a lacing table cut short. Zeros after a page would
        // pass for empty pages of 27 bytes, so the output of HideInLastPage does not suit the
        // functions that look up the last page.
        for (size_t i = 0; i < segments && at + PageHeaderBytes + i < file.size(); ++i)
            length += file[at + PageHeaderBytes + i];
        at += length;
    }
    return starts;
}

std::vector<uint8_t> VorbisCraft::WithBeginnings(const std::vector<uint8_t>& stream, uint32_t count)
{
    std::vector<uint8_t> begins;
    ogg_stream_state other;
    ogg_stream_init(&other, 0xF00);
    uint8_t text[] = "not vorbis";
    ogg_packet packet{text, long(sizeof(text) - 1), 1, 0, 0, 0};
    ogg_stream_packetin(&other, &packet);
    Flush(other, begins);
    ogg_stream_clear(&other);

    const std::vector<size_t> starts = PageStarts(stream);
    const auto page = [&](size_t i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : stream.size();
        return std::vector<uint8_t>(stream.begin() + long(starts[i]), stream.begin() + long(end));
    };
    constexpr size_t HeaderPages = 2;  // the identification page, then the comment and setup page
    std::vector<uint8_t> out = page(0);
    // Ogg wants the first pages of all streams ahead of any other page, hence the place right
    // after page 0. With count 2 the order is identification, other, headers, audio, other, audio,
    // other.
    out.insert(out.end(), begins.begin(), begins.end());
    for (size_t i = 1; i < starts.size(); ++i) {
        const std::vector<uint8_t> next = page(i);
        out.insert(out.end(), next.begin(), next.end());
        if (i >= HeaderPages && i < HeaderPages + count)
            out.insert(out.end(), begins.begin(), begins.end());
    }
    return out;
}

std::vector<uint8_t> VorbisCraft::WithLastGranule(std::vector<uint8_t> file, int64_t granule)
{
    const std::vector<size_t> starts = PageStarts(file);
    const size_t last = starts.back();
    std::memcpy(file.data() + last + 6, &granule, 8);
    // SetChecksum covers a whole vector, so the last page is copied out, given its checksum and
    // copied back at the same size.
    std::vector<uint8_t> page(file.begin() + long(last), file.end());
    SetChecksum(page, PageHeaderBytes + page[26]);
    std::memcpy(file.data() + last, page.data(), page.size());
    return file;
}

std::vector<uint8_t> VorbisCraft::HideInLastPage(const std::vector<uint8_t>& file, const std::vector<uint8_t>& hidden)
{
    const size_t last = PageStarts(file).back();
    const size_t segments = file[last + 26];
    std::vector<size_t> lengths;  // of the page's packets
    size_t pending = 0;
    for (size_t i = 0; i < segments; ++i) {
        pending += file[last + PageHeaderBytes + i];
        if (file[last + PageHeaderBytes + i] < 255) {
            lengths.push_back(pending);
            pending = 0;
        }
    }
    // The last packet takes every lacing value the others leave.
    size_t others = 0;
    for (size_t i = 0; i + 1 < lengths.size(); ++i)
        others += lengths[i] / 255 + 1;
    // One lacing value is kept for the final 254 and the rest are 255. After 63 other one-byte
    // packets that gives (255 - 63 - 1) * 255 + 254 = 48959 bytes.
    const size_t longest = (MaxLacingValues - others - 1) * 255 + 254;
    const size_t grown = longest - lengths.back();
    std::vector<uint8_t> body(file.begin() + long(last + PageHeaderBytes + segments), file.end());
    // The last packet's bytes end the body, so appending extends that packet alone. The hidden
    // bytes must not outnumber grown, or this subtraction wraps.
    body.insert(body.end(), grown - hidden.size(), 0);
    body.insert(body.end(), hidden.begin(), hidden.end());
    lengths.back() = longest;

    std::vector<uint8_t> page(file.begin() + long(last), file.begin() + long(last + PageHeaderBytes));
    for (const size_t length : lengths) {
        for (size_t left = length;; left -= 255) {
            page.push_back(uint8_t(std::min<size_t>(left, 255)));
            if (left < 255)
                break;
        }
    }
    page[26] = uint8_t(page.size() - PageHeaderBytes);
    const size_t headerBytes = page.size();
    page.insert(page.end(), body.begin(), body.end());
    SetChecksum(page, headerBytes);

    std::vector<uint8_t> out(file.begin(), file.begin() + long(last));
    out.insert(out.end(), page.begin(), page.end());
    // Makes the last page start 66560 bytes before the end, so a 65536-byte window opens 1024
    // bytes into it, past the header of at most 282 bytes. No page is longer than 65307 bytes, so
    // the padding cannot go negative.
    out.insert(out.end(), ReaderWindowBytes + 1024 - page.size(), 0);
    return out;
}
