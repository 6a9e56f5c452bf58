#include "sound/Sound_OggFileCheck.h"

#include "sound/Sound_VorbisSetup.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using SoundVorbis::IsHeader;
using SoundVorbis::MaxFileHeldBytes;
using SoundVorbis::MaxPassWorkBytes;
using SoundVorbis::MaxStreamBytes;
using SoundVorbis::PastBoundsPrefix;

// Over the whole file: what the decoder holds at once, every stream's header unpacked and tables built (they are
// kept once a stream has played) with the largest start, and the work of one pass through it, which unpacks every
// header three times as the file opens (once in this check, twice in the decoder), builds every stream's tables once
// and starts a stream at each beginning of a stream it meets. A pass happens at every whole load and at every loop of a
// stream. Its work may be a small multiple of the file's size (a real stream's headers alone take a hundredth of what
// it builds), or two starts of a stream at its bound, within MaxPassWorkBytes. MaxFileHeldBytes holds a hundred streams
// of the heaviest mode of libvorbisenc.
constexpr uint64_t PassWorkAllowanceBytes = 2 * MaxStreamBytes;
constexpr uint64_t PassWorkBytesPerFileByte = 256;
constexpr uint64_t OpenUnpacks = 3;
// Streams of one link: real files have one, or a few multiplexed beside video.
constexpr size_t MaxLinkStreams = 64;
// Checksums the page reader computes over page candidates that turn out false, in bytes: damage makes a page's
// worth each, a stretch full of capture patterns can make a page's worth of every few bytes.
constexpr uint64_t ResyncAllowanceBytes = 1u << 20;
constexpr uint64_t ResyncBytesPerFileByte = 2;
constexpr size_t FeedBytes = 64u << 10;  // file bytes handed to the page reader at a time
constexpr size_t PageHeaderBytes = 27;
constexpr size_t SegmentCountByte = 26;

// One logical stream whose headers are still to come. Its headers go through libvorbis's own header reader as
// they come, the setup header once its cost is known to be within bounds, so that every header the decoder will
// refuse is refused here first.
struct HeaderStream {
    explicit HeaderStream(int serial) : serial(serial)
    {
        ogg_stream_init(&state, serial);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~HeaderStream()
    {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_stream_clear(&state);
    }
    HeaderStream(const HeaderStream&) = delete;
    HeaderStream& operator=(const HeaderStream&) = delete;

    int serial;
    ogg_stream_state state{};
    vorbis_info info{};
    vorbis_comment comment{};
    uint32_t headers = 0;  // header packets read: the identification, comment and setup headers in turn
    SoundVorbis::StreamShape shape;
};

// A link of the file: a run of beginning-of-stream pages, then the pages of the streams begun there. The decoder
// plays the first stream of the run whose first packet is a Vorbis identification header; a run of beginnings
// inside a link begins its streams again (a stream beside the Vorbis one may), and a run that begins new streams
// begins the next link.
struct Link {
    uint32_t number = 0;  // from 1; 0 before the file's first page
    std::vector<int> serials;
    bool hasVorbis = false;
    int vorbisSerial = 0;
    bool timed = false;  // a page of the Vorbis stream after its headers gives a granule position
};

// Walks an Ogg file's pages as the decoder's page reader does (a damaged stretch skipped up to the next page whose
// checksum holds), maps what the decoder may be shown of it, reads the headers of every stream that begins as
// Vorbis, and holds the file to links the decoder opens.
//
// The decoder reads the headers of every link as it opens the file, finding the links after the first by bisecting
// on serial numbers. Refusing one of them, it loses what it read of the links before, so every file whose open
// fails on a later link is refused here first, link by link: Vorbis headers libvorbis refuses (each goes through
// its own header reader), a page missing among a stream's headers, a link without a Vorbis stream or whose Vorbis
// stream breaks off in its headers, two streams of one serial number in a run of beginnings, a run that begins
// streams of the link again beside new ones, a page of a stream its link did not begin (links interleaved, or a
// beginning lost to damage), and a link that the next follows before a page of its samples gives a granule
// position. Real files break none of these.
class SetupScan {
public:
    SetupScan(const uint8_t* bytes, size_t size, SoundVorbis::OggPageMap& map, Core::FailureReason& reason)
        : bytes(bytes), size(size), map(map), reason(reason)
    {
        ogg_sync_init(&sync);
    }
    ~SetupScan() { ogg_sync_clear(&sync); }
    SetupScan(const SetupScan&) = delete;
    SetupScan& operator=(const SetupScan&) = delete;

    bool Run()
    {
        map.Clear();
        size_t fed = 0;
        ogg_page page;
        for (;;) {
            const long got = ogg_sync_pageseek(&sync, &page);
            if (got > 0 && !TakePage(page, size_t(got)))
                return false;
            if (got < 0 && !Skip(size_t(-got)))
                return false;
            if (got != 0)
                continue;
            if (fed == size)
                break;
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
        // What is left never makes a whole page: a page cut short by the file's end, or bytes too few for one.
        if (at < size)
            map.AddSkipped(uint32_t(at), uint32_t(size));
        // A file without a page is left to the decoder, which says what it is not.
        return (link.number == 0 || CloseLink(true)) && WithinFileBounds();
    }

    [[nodiscard]] uint32_t GetSampleWork() const { return sampleWork; }

private:
    // A stretch the page reader skips, from a failed page candidate or from bytes without a capture pattern; a
    // candidate costs a checksum over the whole page it claims, once that much is there.
    bool Skip(size_t count)
    {
        if (size - at >= PageHeaderBytes && std::memcmp(bytes + at, "OggS", 4) == 0) {
            const size_t segments = bytes[at + SegmentCountByte];
            size_t claimed = PageHeaderBytes + segments;
            for (size_t i = 0; i < segments && at + PageHeaderBytes + i < size; ++i)
                claimed += bytes[at + PageHeaderBytes + i];
            if (claimed <= size - at)
                resyncBytes += claimed;
        }
        map.AddSkipped(uint32_t(at), uint32_t(at + count));
        at += count;
        if (resyncBytes > ResyncAllowanceBytes + ResyncBytesPerFileByte * uint64_t(size)) {
            reason.Set("damaged Ogg Vorbis file: page candidates with false checksums over %llu bytes in %zu",
                       static_cast<unsigned long long>(resyncBytes), size);
            return false;
        }
        return true;
    }

    // A page inside whose bytes a capture pattern starts could hide another page from a reader that begins
    // inside it.
    void MapPage(size_t length)
    {
        const uint8_t* first = bytes + at + 1;
        const uint8_t* last = bytes + std::min(at + length + 3, size);  // a pattern starting before the page's end
        for (const uint8_t* p = first; p + 4 <= last; ++p) {
            p = static_cast<const uint8_t*>(std::memchr(p, 'O', size_t(last - p)));
            if (p == nullptr || p + 4 > last)
                break;
            if (std::memcmp(p, "OggS", 4) == 0) {
                map.AddHiding(uint32_t(at), uint32_t(at + length));
                break;
            }
        }
    }

    bool TakePage(ogg_page& page, size_t length)
    {
        MapPage(length);
        at += length;
        const int serial = ogg_page_serialno(&page);
        const bool beginning = ogg_page_bos(&page) != 0;
        if (!beginning && !InLink(serial)) {
            if (link.number == 0)
                reason.Set("not an Ogg Vorbis file: its first page begins no stream");
            else
                reason.Set("damaged Ogg Vorbis file: a page of a stream that has not begun in link %u", link.number);
            return false;
        }
        if (beginning && !TakeBeginning(serial))
            return false;
        afterBeginning = beginning;
        const auto found = FindStream(serial);
        if (found == streams.end()) {
            if (link.hasVorbis && serial == link.vorbisSerial && ogg_page_granulepos(&page) != -1)
                link.timed = true;
            return true;
        }
        HeaderStream& stream = **found;
        // A page the stream cannot take tells nothing here; on its first page, it is no Vorbis stream.
        if (ogg_stream_pagein(&stream.state, &page) != 0) {
            if (beginning)
                streams.erase(found);
            return true;
        }
        bool done = false;
        // The decoder takes a stream for Vorbis by the first packet of its first page alone.
        if (beginning && !TakeFirstPacket(stream, done))
            return false;
        while (!done) {
            ogg_packet packet;
            const int got = ogg_stream_packetout(&stream.state, &packet);
            if (got == 0)
                break;
            if (got < 0) {
                reason.Set("damaged Ogg Vorbis file: a page of the headers of link %u is missing", link.number);
                return false;
            }
            if (!TakeHeader(stream, packet, done))
                return false;
        }
        if (done)
            streams.erase(found);
        return true;
    }

    std::vector<std::unique_ptr<HeaderStream>>::iterator FindStream(int serial)
    {
        return std::find_if(streams.begin(), streams.end(),
                            [serial](const std::unique_ptr<HeaderStream>& s) { return s->serial == serial; });
    }

    [[nodiscard]] bool InLink(int serial) const
    {
        return std::find(link.serials.begin(), link.serials.end(), serial) != link.serials.end();
    }

    // A beginning-of-stream page: the first of a run begins a link, unless it begins again a stream of the link.
    bool TakeBeginning(int serial)
    {
        ++beginnings;
        if (!afterBeginning) {
            runSerials.clear();
            runBeginsAgain = link.number != 0 && InLink(serial);
            if (!runBeginsAgain && !OpenLink())
                return false;
        }
        if (std::find(runSerials.begin(), runSerials.end(), serial) != runSerials.end()) {
            reason.Set("damaged Ogg Vorbis file: two streams of link %u begin with serial number %d", link.number,
                       serial);
            return false;
        }
        runSerials.push_back(serial);
        if (runBeginsAgain != InLink(serial)) {
            reason.Set("damaged Ogg Vorbis file: streams of link %u begin again beside new ones", link.number);
            return false;
        }
        if (!runBeginsAgain && !AddToLink(serial))
            return false;
        // Waiting are only Vorbis streams with headers to come.
        if (FindStream(serial) != streams.end()) {
            reason.Set("damaged Ogg Vorbis file: a stream breaks off before its setup header");
            return false;
        }
        streams.push_back(std::make_unique<HeaderStream>(serial));
        return WithinFileBounds();
    }

    bool AddToLink(int serial)
    {
        if (link.serials.size() == MaxLinkStreams) {
            reason.Set("damaged Ogg Vorbis file: more than %zu streams begin in link %u", MaxLinkStreams, link.number);
            return false;
        }
        link.serials.push_back(serial);
        return true;
    }

    bool OpenLink()
    {
        if (link.number != 0 && !CloseLink(false))
            return false;
        const uint32_t number = link.number + 1;
        link = Link();
        link.number = number;
        return true;
    }

    // The link ends at the file's end (last) or where the next begins.
    bool CloseLink(bool last)
    {
        // Left is a Vorbis stream still waiting for a header.
        if (!streams.empty()) {
            reason.Set("damaged Ogg Vorbis file: a stream breaks off before its setup header");
            return false;
        }
        if (!link.hasVorbis) {
            if (link.number == 1)
                reason.Set("not an Ogg Vorbis file: it holds no Vorbis stream");
            else
                reason.Set("damaged Ogg Vorbis file: link %u holds no Vorbis stream", link.number);
            return false;
        }
        if (!last && !link.timed) {
            reason.Set("damaged Ogg Vorbis file: link %u ends before a page of its samples gives their position",
                       link.number);
            return false;
        }
        return true;
    }

    // The first packet of a stream's first page: a Vorbis identification header, or no Vorbis stream.
    bool TakeFirstPacket(HeaderStream& stream, bool& done)
    {
        ogg_packet packet;
        if (ogg_stream_packetout(&stream.state, &packet) <= 0 ||
            !IsHeader(packet.packet, size_t(packet.bytes), SoundVorbis::IdentificationPacketType)) {
            done = true;
            return true;
        }
        if (!runBeginsAgain && !link.hasVorbis) {
            link.hasVorbis = true;
            link.vorbisSerial = stream.serial;
        }
        return TakeHeader(stream, packet, done);
    }

    // The identification, comment and setup headers in turn; the stream is done after its setup header.
    bool TakeHeader(HeaderStream& stream, ogg_packet& packet, bool& done)
    {
        const auto* data = packet.packet;
        const auto size = static_cast<size_t>(packet.bytes);
        const uint32_t header = stream.headers++;
        if (header == 0) {
            if (vorbis_synthesis_headerin(&stream.info, &stream.comment, &packet) != 0) {
                SoundVorbis::DescribeIdentification(data, size, link.number, reason);
                return false;
            }
            return SoundVorbis::ReadIdentification(data, size, stream.shape);
        }
        if (header == 1) {
            if (vorbis_synthesis_headerin(&stream.info, &stream.comment, &packet) == 0)
                return true;
            reason.Set("damaged Ogg Vorbis file: the comment header of link %u is missing or damaged", link.number);
            return false;
        }
        done = true;
        if (!IsHeader(data, size, SoundVorbis::SetupPacketType)) {
            reason.Set("damaged Ogg Vorbis file: link %u has no setup header after its comment header", link.number);
            return false;
        }
        SoundVorbis::SetupCost cost;
        if (!SoundVorbis::ReadSetup(data, size, stream.shape, cost, reason))
            return false;
        if (vorbis_synthesis_headerin(&stream.info, &stream.comment, &packet) != 0) {
            reason.Set("damaged Ogg Vorbis file: the setup header of link %u is damaged", link.number);
            return false;
        }
        unpacked += cost.unpacked;
        tables += cost.tables;
        largestStart = std::max(largestStart, cost.start);
        sampleWork = std::max(sampleWork, cost.sampleWork);
        return WithinFileBounds();
    }

    // Each beginning of a stream the decoder meets while it plays may start the stream it plays again; the
    // largest start stands for each, and for the pass's first.
    bool WithinFileBounds()
    {
        const uint64_t held = unpacked + tables + largestStart;
        const uint64_t work = OpenUnpacks * unpacked + tables + (beginnings + 1) * largestStart;
        const uint64_t workBound =
            std::min(MaxPassWorkBytes, std::max(PassWorkAllowanceBytes, PassWorkBytesPerFileByte * uint64_t(size)));
        if (held <= MaxFileHeldBytes && work <= workBound)
            return true;
        reason.Set("%s: its streams make the decoder hold %llu MiB at once and build %llu MiB in a pass, at most "
                   "%llu and %llu",
                   PastBoundsPrefix, static_cast<unsigned long long>(held >> 20),
                   static_cast<unsigned long long>(work >> 20), static_cast<unsigned long long>(MaxFileHeldBytes >> 20),
                   static_cast<unsigned long long>(workBound >> 20));
        return false;
    }

    const uint8_t* bytes;
    size_t size;
    SoundVorbis::OggPageMap& map;
    Core::FailureReason& reason;
    ogg_sync_state sync{};
    size_t at = 0;  // file offset of the page reader's next byte
    Link link;
    std::vector<int> runSerials;                         // begun by the current run of beginning-of-stream pages
    bool runBeginsAgain = false;                         // that run begins again streams of the link
    bool afterBeginning = false;                         // the last page taken began a stream
    std::vector<std::unique_ptr<HeaderStream>> streams;  // waiting for a header
    uint64_t resyncBytes = 0;
    uint64_t beginnings = 0;  // beginning-of-stream pages
    uint64_t unpacked = 0;
    uint64_t tables = 0;
    uint64_t largestStart = 0;
    uint32_t sampleWork = SoundVorbis::OrdinarySampleWork;  // of the heaviest stream
};

}  // namespace

bool SoundVorbis::CheckSetupHeaders(const uint8_t* bytes, size_t size, OggPageMap& map, uint32_t& sampleWork,
                                    Core::FailureReason& reason)
{
    sampleWork = OrdinarySampleWork;
    if (size > UINT32_MAX) {
        reason.Set("Ogg Vorbis file too large to read (%zu bytes)", size);
        return false;
    }
    SetupScan scan(bytes, size, map, reason);
    if (!scan.Run())
        return false;
    sampleWork = scan.GetSampleWork();
    return true;
}
