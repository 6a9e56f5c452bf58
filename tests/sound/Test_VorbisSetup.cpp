#include "sound/Sound_VorbisSetup.h"

#include "sound/Sound_Engine.h"
#include "sound/Sound_OggFileCheck.h"
#include "sound/Sound_SoundData.h"

#include "SoundTestFiles.h"
#include "VorbisCraft.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Data = SoundEngine::SoundData;
using SoundTest::ExtraCodebooks;

constexpr long Rate = 22050;
constexpr uint32_t Frames = 4000;
constexpr const char* PastBounds = "Ogg Vorbis file asking more of the decoder than any real one";

// The setup header packet libvorbisenc writes for a mode, and the mode's shape; empty when it has no such mode.
std::vector<uint8_t> EncoderSetupHeader(int channels, long rate, float quality,
                                        SoundVorbis::StreamShape* shape = nullptr)
{
    vorbis_info info;
    vorbis_info_init(&info);
    std::vector<uint8_t> setup;
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) == 0) {
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
        setup.assign(codebooks.packet, codebooks.packet + codebooks.bytes);
        if (shape != nullptr)
            *shape = SoundVorbis::StreamShape{uint32_t(channels), uint32_t(vorbis_info_blocksize(&info, 0)),
                                              uint32_t(vorbis_info_blocksize(&info, 1))};
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
    }
    vorbis_info_clear(&info);
    return setup;
}

VorbisCraft::Setup WithBooks(std::vector<VorbisCraft::Book> books, uint32_t channels = 1, uint32_t longExponent = 11)
{
    VorbisCraft::Setup setup;
    setup.channels = channels;
    setup.longExponent = longExponent;
    setup.books = std::move(books);
    return setup;
}

// count residues over one classbook of entries (a power of two) of log2(entries) dimensions in two classes.
VorbisCraft::Setup WithResidues(uint32_t count, uint32_t entries, uint32_t channels = 1, uint32_t longExponent = 11)
{
    VorbisCraft::Setup setup = WithBooks({{entries, uint32_t(__builtin_ctz(entries)), 0}}, channels, longExponent);
    setup.residues.assign(count, VorbisCraft::Residue{2, 2});
    return setup;
}

// Every mode builds a thirtieth of what a stream may (a chain of a hundred of the heaviest is held at once too),
// and its samples take an ordinary stream's work.
TEST(VorbisSetupHeaders, EveryModeOfTheEncoderIsReadWholeFarWithinTheBounds)
{
    int modes = 0;
    uint64_t heaviest = 0;
    for (const int channels : {1, 2, 6, 8})
        for (const long rate : {8000L, 22050L, 44100L, 48000L, 96000L})
            for (int tenths = -1; tenths <= 10; ++tenths) {
                SoundVorbis::StreamShape shape;
                const std::vector<uint8_t> setup = EncoderSetupHeader(channels, rate, float(tenths) / 10.0f, &shape);
                if (setup.empty())
                    continue;
                SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz, quality " +
                             std::to_string(tenths));
                SoundVorbis::CodebookCost books;
                Core::FailureReason reason;
                ASSERT_TRUE(SoundVorbis::ReadCodebooks(setup.data(), setup.size(), books, reason)) << reason.Text();
                EXPECT_GT(books.books, 0u);
                EXPECT_LT(books.endBit, setup.size() * 8);  // floors, residues, mappings and modes follow
                SoundVorbis::SetupCost cost;
                ASSERT_TRUE(SoundVorbis::ReadSetup(setup.data(), setup.size(), shape, cost, reason)) << reason.Text();
                EXPECT_EQ(cost.sampleWork, SoundVorbis::OrdinarySampleWork);
                heaviest = std::max(heaviest, cost.Total());
                ++modes;
            }
    EXPECT_GT(modes, 100);
    EXPECT_LT(heaviest, SoundVorbis::MaxStreamBytes / 30);
    EXPECT_LT(100 * heaviest, SoundVorbis::MaxFileHeldBytes);
}

TEST(VorbisSetupHeaders, AHeaderCutAnywhereOrWithoutItsCodebookSyncIsDamaged)
{
    SoundVorbis::StreamShape shape;
    const std::vector<uint8_t> setup = EncoderSetupHeader(2, 44100, 0.4f, &shape);
    SoundVorbis::CodebookCost whole;
    Core::FailureReason reason;
    ASSERT_TRUE(SoundVorbis::ReadCodebooks(setup.data(), setup.size(), whole, reason));
    for (size_t cut = 0; cut + 1 < setup.size(); cut += 61) {
        SCOPED_TRACE(cut);
        SoundVorbis::SetupCost cost;
        Core::FailureReason cutReason;
        EXPECT_FALSE(SoundVorbis::ReadSetup(setup.data(), cut, shape, cost, cutReason));
        EXPECT_EQ(std::string(cutReason.Text()).rfind("damaged Ogg Vorbis file: ", 0), 0u) << cutReason.Text();
    }
    std::vector<uint8_t> noSync = setup;
    noSync[8] ^= 1;  // the first codebook's sync pattern
    SoundVorbis::CodebookCost cost;
    Core::FailureReason syncReason;
    EXPECT_FALSE(SoundVorbis::ReadCodebooks(noSync.data(), noSync.size(), cost, syncReason));
    EXPECT_STREQ(syncReason.Text(), "damaged Ogg Vorbis file: codebook 0 lacks its sync pattern");
}

// A file in memory as the decoder reads it: every read and seek inside its bytes.
struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;

    static size_t Read(void* target, size_t size, size_t count, void* source)
    {
        auto* file = static_cast<MemoryFile*>(source);
        const size_t items = std::min(count, (file->bytes->size() - file->position) / std::max<size_t>(size, 1));
        std::memcpy(target, file->bytes->data() + file->position, items * size);
        file->position += items * size;
        return items;
    }
    static int Seek(void* source, ogg_int64_t offset, int whence)
    {
        auto* file = static_cast<MemoryFile*>(source);
        const auto size = ogg_int64_t(file->bytes->size());
        const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(file->position) : size;
        if (offset < -base || offset > size - base)
            return -1;
        file->position = size_t(base + offset);
        return 0;
    }
    static long Tell(void* source) { return long(static_cast<MemoryFile*>(source)->position); }
};

// The most the decoder holds at once while it opens the file and decodes it through, beyond what it held before.
long long DecoderPeakBytes(const std::vector<uint8_t>& file)
{
    MemoryFile source{&file};
    const ov_callbacks callbacks = {&MemoryFile::Read, &MemoryFile::Seek, nullptr, &MemoryFile::Tell};
    std::vector<char> pcm(1 << 16);
    ZanTest::AllocationCounter counter(ZanTest::AllocationCounter::ThisThread);
    OggVorbis_File decoder;
    if (ov_open_callbacks(&source, &decoder, nullptr, 0, callbacks) != 0)
        return -1;
    int section = 0;
    while (ov_read(&decoder, pcm.data(), int(pcm.size()), 0, 2, 1, &section) > 0) {
    }
    ov_clear(&decoder);
    const long long peak = counter.PeakBytes();
    counter.Stop();
    return peak;
}

// What the decoder builds for each part of a setup header, against the model: never more than it (beside the
// reader's own pages and buffers), and not many times less either, so the bounds are not spent on nothing.
TEST(VorbisSetupModel, CoversWhatTheDecoderBuildsForEachPartOfTheHeader)
{
    if (!ZanTest::AllocationCounter::Available())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    constexpr long long ReaderBytes = 256 << 10;
    struct Case {
        const char* name;
        VorbisCraft::Setup setup;
    };
    VorbisCraft::Setup floors = WithBooks({}, 2);
    floors.floors = {{0, 32}, {0, 64}, {1, 1}};
    const Case cases[] = {
        {"entries", WithBooks({{1u << 16, 1, 0}, {1u << 16, 1, 0}})},
        {"lattice value maps", WithBooks({{1u << 16, 8, 1}})},
        {"listed value maps", WithBooks({{1u << 14, 32, 2}})},
        {"residue decode maps", WithResidues(4, 1u << 14)},
        {"floors of type 0", floors},
        {"channels of long blocks", WithBooks({}, 64, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = VorbisCraft::SilentStream(c.setup, 8, 77);
        const std::vector<uint8_t> setup = VorbisCraft::SetupPacket(c.setup);
        const SoundVorbis::StreamShape shape{c.setup.channels, 1u << c.setup.shortExponent, 1u << c.setup.longExponent};
        SoundVorbis::SetupCost cost;
        Core::FailureReason reason;
        ASSERT_TRUE(SoundVorbis::ReadSetup(setup.data(), setup.size(), shape, cost, reason)) << reason.Text();
        const long long peak = DecoderPeakBytes(file);
        ASSERT_GT(peak, 0);
        EXPECT_LE(peak, (long long)cost.Total() + ReaderBytes) << "modelled " << cost.Total();
        EXPECT_LE((long long)cost.Total(), 3 * peak) << "measured " << peak;
    }
}

// What the decoder is shown of a file: stretches the page walk skipped read as zeros, and a page with a capture
// pattern inside reads as zeros up to its end unless reading began at its start.
TEST(OggPageMap, ShowsSkippedStretchesAsZerosAndAPageWithAPatternOnlyFromItsStart)
{
    SoundVorbis::OggPageMap map;
    map.AddSkipped(10, 20);
    map.AddSkipped(20, 25);
    map.AddHiding(30, 60);
    map.AddSkipped(90, 100);
    EXPECT_EQ(map.GetSpanCount(), 3u);
    struct Case {
        uint64_t entry;     // where reading began
        uint64_t at;        // the first byte read
        const char* shown;  // per byte from at: 1 shown, 0 zero
    };
    for (const Case& c : {Case{0, 5, "11111000000000000000111111111111111111111111111111"},
                          Case{30, 30, "111111111111111111111111111111"},
                          Case{31, 31, "0000000000000000000000000000011111"}, Case{31, 40, "0000000000000000000011111"},
                          Case{59, 59, "011"}, Case{60, 60, "11"}, Case{45, 85, "11111000000000011"}}) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + std::to_string(c.at));
        const size_t count = std::strlen(c.shown);
        std::vector<uint8_t> bytes(count, 1);
        map.Mask(c.at, bytes.data(), count, map.HiddenUntil(c.entry));
        std::string shown;
        for (const uint8_t b : bytes)
            shown += char('0' + b);
        EXPECT_EQ(shown, c.shown);
    }
}

// Holds the Ogg decoder for the test, as a running engine would.
class VorbisSetupFiles : public ::testing::Test {
protected:
    void SetUp() override { SoundEngine::BindOggDecoder(); }
    void TearDown() override { SoundEngine::ReleaseOggDecoder(); }
};

std::vector<uint8_t> Chain(std::vector<uint8_t> first, const std::vector<uint8_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Bounds of one codebook, added to the encoder's mono file: at the bound, and one step past it.
struct BoundCase {
    const char* name;
    std::vector<ExtraCodebooks> within;
    std::vector<ExtraCodebooks> past;
};

void PrintTo(const BoundCase& c, std::ostream* out)
{
    *out << c.name;
}

const BoundCase Bounds[] = {
    {"entries of one codebook", {{1, 1u << 16, 1, false}}, {{1, 1u << 17, 1, false}}},
    {"dimensions of one codebook", {{1, 2, 256, false}, {1, 1u << 12, 256, true}}, {{1, 2, 257, false}}},
    {"values of one value map", {{1, 1u << 14, 64, true}}, {{1, 1u << 15, 64, true}}},
};

class CodebookBounds : public VorbisSetupFiles, public ::testing::WithParamInterface<BoundCase> {};

// Codebooks nothing uses change no sample: within the bound the file decodes as the encoder's own; past it, the
// file is refused, whether opened for streaming or loaded whole.
TEST_P(CodebookBounds, HoldExactlyAtTheirLimit)
{
    const std::vector<uint8_t> plain = SoundTest::MakeOgg({0.5f}, Rate, Frames);
    const std::vector<uint8_t> within = SoundTest::AddCodebooks(plain, GetParam().within);
    const std::vector<uint8_t> past = SoundTest::AddCodebooks(plain, GetParam().past);
    ASSERT_FALSE(within.empty());
    ASSERT_FALSE(past.empty());

    Data expected;
    ASSERT_EQ(expected.LoadAll(Core::String(SoundTest::WriteFile("plain.ogg", plain))), Data::Ok);
    Data loaded;
    ASSERT_EQ(loaded.LoadAll(Core::String(SoundTest::WriteFile("within.ogg", within))), Data::Ok)
        << loaded.GetFailureReason().Text();
    ASSERT_EQ(loaded.GetFormat().dataSize, expected.GetFormat().dataSize);
    EXPECT_EQ(std::vector<uint8_t>(loaded.GetPcm(), loaded.GetPcm() + loaded.GetFormat().dataSize),
              std::vector<uint8_t>(expected.GetPcm(), expected.GetPcm() + expected.GetFormat().dataSize));

    const Core::String pastPath(SoundTest::WriteFile("past.ogg", past));
    Data opened;
    EXPECT_EQ(opened.Open(pastPath), Data::Malformed);
    EXPECT_FALSE(opened.IsOpen());
    Data whole;
    EXPECT_EQ(whole.LoadAll(pastPath), Data::Malformed);
    EXPECT_EQ(whole.GetPcm(), nullptr);
    EXPECT_EQ(std::string(whole.GetFailureReason().Text()).rfind(PastBounds, 0), 0u) << whole.GetFailureReason().Text();
}

INSTANTIATE_TEST_SUITE_P(VorbisSetup, CodebookBounds, ::testing::ValuesIn(Bounds));

struct HostileCase {
    const char* name;
    ExtraCodebooks books;
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileCodebooks : public VorbisSetupFiles, public ::testing::WithParamInterface<HostileCase> {};

// Files of a few kilobytes that overflow the decoder's stack or take it minutes and gigabytes are refused before
// it sees them, alone or as a chained file's second link (the decoder reads every link's headers); the same chain
// with a good second link loads both links.
TEST_P(HostileCodebooks, AreRefusedAloneOrAsALaterLink)
{
    const std::vector<uint8_t> plain = SoundTest::MakeOgg({0.5f}, Rate, Frames);
    const std::vector<uint8_t> hostile = SoundTest::AddCodebooks(plain, {GetParam().books});
    ASSERT_FALSE(hostile.empty());
    const std::vector<uint8_t> first = SoundTest::MakeOgg({0.5f}, Rate, Frames, SoundTest::OggSerial + 1);
    for (const auto& [name, bytes] :
         {std::pair{"hostile.ogg", hostile}, std::pair{"chain.ogg", Chain(first, hostile)}}) {
        SCOPED_TRACE(name);
        const Core::String path(SoundTest::WriteFile(name, bytes));
        Data opened;
        EXPECT_EQ(opened.Open(path), Data::Malformed);
        EXPECT_FALSE(opened.IsOpen());
        Data whole;
        EXPECT_EQ(whole.LoadAll(path), Data::Malformed);
        EXPECT_EQ(std::string(whole.GetFailureReason().Text()).rfind(PastBounds, 0), 0u)
            << whole.GetFailureReason().Text();
    }
    Data one;
    ASSERT_EQ(one.LoadAll(Core::String(SoundTest::WriteFile("one.ogg", plain))), Data::Ok);
    Data both;
    ASSERT_EQ(both.LoadAll(Core::String(SoundTest::WriteFile("good-chain.ogg", Chain(first, plain)))), Data::Ok);
    EXPECT_EQ(both.GetFormat().dataSize, 2 * one.GetFormat().dataSize);
}

INSTANTIATE_TEST_SUITE_P(VorbisSetup, HostileCodebooks,
                         ::testing::Values(HostileCase{"one codebook of 2^20 entries", {1, 1u << 20, 1, false}},
                                           HostileCase{"221 codebooks of 2^19 entries", {221, 1u << 19, 1, false}},
                                           HostileCase{"221 value maps of 8192 entries of 1023 dimensions",
                                                       {221, 8192, 1023, true}}));

// Loads a file as the engine does, opened for streaming and whole: true when both take it; when both refuse it,
// false with the reason of the whole load.
bool Loads(const std::string& name, const std::vector<uint8_t>& file, std::string& reason)
{
    const Core::String path(SoundTest::WriteFile(name, file));
    Data opened;
    const int32_t openCode = opened.Open(path);
    Data whole;
    const int32_t wholeCode = whole.LoadAll(path);
    reason = whole.GetFailureReason().Text();
    EXPECT_EQ(openCode == Data::Ok, wholeCode == Data::Ok) << opened.GetFailureReason().Text() << " / " << reason;
    EXPECT_EQ(whole.GetPcm() != nullptr, wholeCode == Data::Ok);
    return wholeCode == Data::Ok;
}

bool IsPastBounds(const std::string& reason)
{
    return reason.rfind(PastBounds, 0) == 0;
}

// The same stream, or a mono stream chained before it: the decoder starts a later link as it reaches it.
std::vector<uint8_t> AsSecondLink(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> file = VorbisCraft::SilentStream(VorbisCraft::Setup{}, 4, 1);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

struct StreamBoundCase {
    const char* name;
    VorbisCraft::Setup within;
    VorbisCraft::Setup past;
};

void PrintTo(const StreamBoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class StreamBounds : public VorbisSetupFiles, public ::testing::WithParamInterface<StreamBoundCase> {};

// What the decoder builds for one stream, whichever part of the header asks it: a stream just within the bound
// loads, the next step past it is refused. Each pair spends the bound on one part, the rest of the header small.
TEST_P(StreamBounds, HoldAtTheirLimitWhicheverPartSpendsThem)
{
    const StreamBoundCase& c = GetParam();
    const auto file = [](const VorbisCraft::Setup& setup) { return VorbisCraft::SilentStream(setup, 4, 2); };
    std::string reason;
    EXPECT_TRUE(Loads("within.ogg", file(c.within), reason)) << reason;
    EXPECT_FALSE(Loads("past.ogg", file(c.past), reason));
    EXPECT_TRUE(IsPastBounds(reason)) << reason;
}

const VorbisCraft::Book Entries{1u << 16, 1, 0};
const VorbisCraft::Book Lattice{1u << 16, 16, 1};
const VorbisCraft::Book Listed{1u << 16, 16, 2};

INSTANTIATE_TEST_SUITE_P(
    VorbisSetup, StreamBounds,
    ::testing::Values(
        // 5.8 MB of decode map each: 64 of them made a 1.8 KB file cost 368 MB at every start
        StreamBoundCase{"residues over 65536 x 16", WithResidues(5, 1u << 16), WithResidues(6, 1u << 16)},
        StreamBoundCase{"residues over 16384 x 14", WithResidues(25, 1u << 14), WithResidues(26, 1u << 14)},
        // tables of 16 bytes an entry and 4 bytes a value
        StreamBoundCase{"codebook entries", WithBooks(std::vector(29, Entries)), WithBooks(std::vector(30, Entries))},
        StreamBoundCase{"lattice value maps", WithBooks(std::vector(6, Lattice)), WithBooks(std::vector(7, Lattice))},
        // unpacked at 8 bytes a value as the file opens, then tables of 4 bytes a value
        StreamBoundCase{"listed value maps", WithBooks(std::vector(2, Listed)), WithBooks(std::vector(3, Listed))}));

std::vector<uint8_t> Chain(const VorbisCraft::Setup& setup, uint32_t links, uint32_t packets = 4)
{
    std::vector<uint8_t> file;
    for (uint32_t i = 0; i < links; ++i) {
        const std::vector<uint8_t> link = VorbisCraft::SilentStream(setup, packets, int(100 + i));
        file.insert(file.end(), link.begin(), link.end());
    }
    return file;
}

// Over the file: every stream's tables held at once once it has played, and the work of one pass, which starts
// every stream again at each beginning of a stream the decoder meets, its own or another's beside it.
TEST_F(VorbisSetupFiles, FileBoundsHoldOverChainsAndBeginnings)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> within;
        std::vector<uint8_t> past;
    };
    // 26 MB of tables a link; the comment pages make the file large enough for the work of its pass.
    VorbisCraft::Setup tables = WithBooks(std::vector(5, Lattice));
    tables.commentBytes = 160 << 10;
    // 12 MB to start a link, from 250 bytes
    const VorbisCraft::Setup starts = WithResidues(2, 1u << 16);
    const Case cases[] = {
        {"tables held by three links and four", Chain(tables, 3), Chain(tables, 4)},
        {"starts of four links and five", Chain(starts, 4), Chain(starts, 5)},
        {"starts at two beginnings of another stream beside it and three",
         VorbisCraft::WithBeginnings(VorbisCraft::SilentStream(starts, 5, 3, Rate, 1), 2),
         VorbisCraft::WithBeginnings(VorbisCraft::SilentStream(starts, 5, 3, Rate, 1), 3)},
        // 17 MB of sample buffers, no stream the engine plays: the decoder starts it as it reaches it all the same
        {"a second link of 255 channels of 8192 samples, and with a residue more",
         AsSecondLink(VorbisCraft::SilentStream(WithBooks({}, 255, 13), 4, 2)),
         AsSecondLink(VorbisCraft::SilentStream(WithResidues(1, 1u << 16, 255, 13), 4, 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_TRUE(Loads("within.ogg", c.within, reason)) << reason;
        EXPECT_FALSE(Loads("past.ogg", c.past, reason));
        EXPECT_TRUE(IsPastBounds(reason)) << reason;
    }
}

// The file-wide bound counts what the decoder holds and does, not what every link asks in sum: 80 links of a small
// stereo file hold a few megabytes of tables and load.
TEST_F(VorbisSetupFiles, ALongChainOfRealLinksLoads)
{
    const std::vector<uint8_t> one = SoundTest::MakeOgg({0.5f, 0.25f}, Rate, Frames);
    std::vector<uint8_t> chain;
    for (int i = 0; i < 80; ++i) {
        const std::vector<uint8_t> link = SoundTest::MakeOgg({0.5f, 0.25f}, Rate, Frames, SoundTest::OggSerial + i);
        chain.insert(chain.end(), link.begin(), link.end());
    }
    Data single;
    ASSERT_EQ(single.LoadAll(Core::String(SoundTest::WriteFile("one.ogg", one))), Data::Ok);
    Data whole;
    ASSERT_EQ(whole.LoadAll(Core::String(SoundTest::WriteFile("chain.ogg", chain))), Data::Ok)
        << whole.GetFailureReason().Text();
    EXPECT_EQ(whole.GetFormat().dataSize, 80 * single.GetFormat().dataSize);
}

// A chain whose last link breaks off inside its headers: the decoder refuses it, but loses the headers of the links
// before it as it bisects the chain, so the check refuses it first.
TEST_F(VorbisSetupFiles, AChainCutInsideItsLastHeadersIsRefusedBeforeTheDecoderSeesIt)
{
    std::vector<uint8_t> chain;
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> link = SoundTest::MakeOgg({0.5f}, Rate, Frames, SoundTest::OggSerial + i);
        chain.insert(chain.end(), link.begin(), link.end() - (i == 2 ? long(link.size()) - 200 : 0));
    }
    std::string reason;
    EXPECT_FALSE(Loads("cut.ogg", chain, reason));
    EXPECT_EQ(reason, "damaged Ogg Vorbis file: a stream breaks off before its setup header");
}

// A link after the first whose opening the decoder refuses: it loses what it read of the links before, so the check
// refuses the file first, saying what is wrong. Each file is a good link, the faulty second link and a good third;
// the three links unspoilt load whole.
TEST_F(VorbisSetupFiles, ALaterLinkTheDecoderWouldRefuseIsRefusedFirst)
{
    using VorbisCraft::Parts;
    const Parts headers = VorbisCraft::HeaderPackets(VorbisCraft::Setup{});
    const auto stream = [](const Parts& packets, int serial, uint32_t audio = 4) {
        return VorbisCraft::StreamPages(packets, audio, serial);
    };
    const auto chain = [&](const Parts& second) {
        Parts pages = stream(headers, 1);
        pages.insert(pages.end(), second.begin(), second.end());
        const Parts third = stream(headers, 3);
        pages.insert(pages.end(), third.begin(), third.end());
        return VorbisCraft::Join(pages);
    };
    const auto changed = [&](size_t header, size_t byte, uint8_t value) {
        Parts packets = headers;
        packets[header][byte] = value;
        return stream(packets, 2);
    };
    const auto edited = [&](const std::function<void(Parts&)>& edit) {
        Parts packets = headers;
        edit(packets);
        return stream(packets, 2);
    };
    const Parts second = stream(headers, 2);
    const std::vector<uint8_t> notVorbis = {'n', 'o', 't', ' ', 'v', 'o', 'r', 'b', 'i', 's'};
    // The identification header begun on a page and ended on the next.
    std::vector<uint8_t> longIdentification = headers[0];
    longIdentification.resize(300);
    const std::vector<uint8_t> firstPart(longIdentification.begin(), longIdentification.begin() + 255);
    const std::vector<uint8_t> lastPart(longIdentification.begin() + 255, longIdentification.end());
    const Parts split = {VorbisCraft::Page(2, 0, -1, VorbisCraft::Beginning, {255}, firstPart),
                         VorbisCraft::Page(2, 1, 0, VorbisCraft::Continued, {45}, lastPart)};
    const std::vector<uint8_t> foreign = VorbisCraft::Page(9, 1, 0, 0, {1}, {0});
    const Parts first = stream(headers, 1);
    const Parts next = stream(headers, 7);
    const Parts other = stream({notVorbis}, 8, 1);

    struct Case {
        const char* name;
        Parts second;
        const char* reason;
    };
    // The identification header gives its version at byte 7, channels at 11, rate at 12, block sizes at 28 (two
    // exponents of 2) and its framing bit at 29; the comment header the length of its vendor string at 7, and the
    // count of comments after it (at 11 here).
    const Case cases[] = {
        {"version 1", changed(0, 7, 1), "Ogg Vorbis file of an unsupported version (1, in link 2)"},
        {"no channels", changed(0, 11, 0),
         "damaged Ogg Vorbis file: the identification header of link 2 gives no channels"},
        {"a rate of 0", edited([](Parts& p) { std::fill_n(p[0].begin() + 12, 4, 0); }),
         "damaged Ogg Vorbis file: the identification header of link 2 gives a rate of 0"},
        {"short blocks of 32 samples", changed(0, 28, 0xB5),
         "damaged Ogg Vorbis file: the identification header of link 2 gives blocks of 2^5 and 2^11 samples"},
        {"short blocks longer than long ones", changed(0, 28, 0x8B),
         "damaged Ogg Vorbis file: the identification header of link 2 gives blocks of 2^11 and 2^8 samples"},
        {"long blocks of 16384 samples", changed(0, 28, 0xE8),
         "damaged Ogg Vorbis file: the identification header of link 2 gives blocks of 2^8 and 2^14 samples"},
        {"identification without its framing bit", changed(0, 29, 0),
         "damaged Ogg Vorbis file: the identification header of link 2 lacks its framing bit"},
        {"identification cut short", edited([](Parts& p) { p[0].resize(29); }),
         "damaged Ogg Vorbis file: the identification header of link 2 is cut short"},
        {"a vendor string past the comment header", changed(1, 10, 0x7F),
         "damaged Ogg Vorbis file: the comment header of link 2 is missing or damaged"},
        {"comments past the comment header", changed(1, 14, 0x10),
         "damaged Ogg Vorbis file: the comment header of link 2 is missing or damaged"},
        {"comment header without its framing bit", edited([](Parts& p) { p[1].back() = 0; }),
         "damaged Ogg Vorbis file: the comment header of link 2 is missing or damaged"},
        {"no comment header", stream({headers[0], headers[2]}, 2),
         "damaged Ogg Vorbis file: the comment header of link 2 is missing or damaged"},
        {"no setup header", stream({headers[0], headers[1], VorbisCraft::SilentPacket()}, 2),
         "damaged Ogg Vorbis file: link 2 has no setup header after its comment header"},
        // The last bit written is the framing bit, the highest set in the last byte.
        {"setup header without its framing bit",
         edited([](Parts& p) { p[2].back() &= uint8_t(~(1u << (31 - __builtin_clz(p[2].back())))); }),
         "damaged Ogg Vorbis file: the setup header of link 2 is damaged"},
        {"no Vorbis stream", stream({notVorbis}, 2), "damaged Ogg Vorbis file: link 2 holds no Vorbis stream"},
        {"identification header continued on the next page", split,
         "damaged Ogg Vorbis file: link 2 holds no Vorbis stream"},
        {"a header page missing", Parts{second[0], second[2], second[3]},
         "damaged Ogg Vorbis file: a page of the headers of link 2 is missing"},
        {"two streams of one serial number", Parts{second[0], second[0], second[1], second[2], second[3]},
         "damaged Ogg Vorbis file: two streams of link 2 begin with serial number 2"},
        {"a page of a stream not begun", Parts{second[0], second[1], second[2], second[3], foreign},
         "damaged Ogg Vorbis file: a page of a stream that has not begun in link 2"},
        {"the next link begun inside its headers",
         Parts{second[0], second[1], next[0], second[2], second[3], next[1], next[2], next[3]},
         "damaged Ogg Vorbis file: a stream breaks off before its setup header"},
        {"the first link's stream begun again beside a new one", Parts{first[0], other[0], first[1], first[2]},
         "damaged Ogg Vorbis file: streams of link 1 begin again beside new ones"},
        {"no page of samples", stream(headers, 2, 0),
         "damaged Ogg Vorbis file: link 2 ends before a page of its samples gives their position"},
    };
    Data one;
    ASSERT_EQ(one.LoadAll(Core::String(SoundTest::WriteFile("one.ogg", VorbisCraft::Join(first)))), Data::Ok);
    Data three;
    ASSERT_EQ(three.LoadAll(Core::String(SoundTest::WriteFile("three.ogg", chain(second)))), Data::Ok)
        << three.GetFailureReason().Text();
    EXPECT_EQ(three.GetFormat().dataSize, 3 * one.GetFormat().dataSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(Loads("link.ogg", chain(c.second), reason));
        EXPECT_EQ(reason, c.reason);
    }
}

// Work on every audio packet: floor 0 draws a curve of its order for each sample, a coupling step runs over half a
// block. The orders and steps encoders write load; past them a file is refused.
TEST_F(VorbisSetupFiles, PacketWorkIsBoundedToWhatEncodersWrite)
{
    const auto floorZero = [](uint32_t order) {
        VorbisCraft::Setup setup;
        setup.floors = {{0, order}};
        return VorbisCraft::SilentStream(setup, 4, 5);
    };
    const auto coupled = [](uint32_t steps) {
        VorbisCraft::Setup setup;
        setup.channels = 2;
        setup.couplingSteps = steps;
        return VorbisCraft::SilentStream(setup, 4, 5);
    };
    std::string reason;
    EXPECT_TRUE(Loads("order.ogg", floorZero(SoundVorbis::MaxFloorZeroOrder), reason)) << reason;
    EXPECT_FALSE(Loads("order.ogg", floorZero(SoundVorbis::MaxFloorZeroOrder + 1), reason));
    EXPECT_EQ(reason, std::string(PastBounds) + ": floor 0 is of type 0 and order 65, at most 64");
    EXPECT_TRUE(Loads("coupled.ogg", coupled(2), reason)) << reason;
    EXPECT_FALSE(Loads("coupled.ogg", coupled(3), reason));
    EXPECT_EQ(reason, std::string(PastBounds) + ": mapping 0 couples 3 pairs of 2 channels");
}

// The decoder looks for a file's last page from 64 KiB before its end and bisects for the boundaries of links:
// both land inside page bodies. A whole link hidden at the end of the last page's body, after its last packet, is
// found there, and its setup header, never checked, is unpacked as the file opens (the file still decodes the
// same from its start, past the hidden link). The decoder is shown only the pages the check walked: it finds no
// such link, and the file opens and plays as if the hidden bytes were zeros.
TEST_F(VorbisSetupFiles, ALinkHiddenInsideAPageBodyIsNeverRead)
{
    const std::vector<uint8_t> plain = SoundTest::MakeOgg({0.5f}, Rate, 300000);
    // The codebook is past its bound: the decoder would build it unchecked.
    const std::vector<uint8_t> hidden = VorbisCraft::SilentStream(WithBooks({{1u << 17, 1, 0}}), 64, 9);
    const Core::String expectedPath(
        SoundTest::WriteFile("zeros.ogg", VorbisCraft::HideInLastPage(plain, std::vector<uint8_t>(hidden.size()))));
    const Core::String hiddenPath(SoundTest::WriteFile("hidden.ogg", VorbisCraft::HideInLastPage(plain, hidden)));
    Data expected;
    ASSERT_EQ(expected.Open(expectedPath), Data::Ok);
    Data opened;
    ASSERT_EQ(opened.Open(hiddenPath), Data::Ok) << opened.GetFailureReason().Text();
    EXPECT_EQ(opened.GetFormat().dataSize, expected.GetFormat().dataSize);
    EXPECT_EQ(opened.GetDuration(), expected.GetDuration());
    ASSERT_EQ(expected.LoadAll(expectedPath), Data::Ok);
    Data loaded;
    ASSERT_EQ(loaded.LoadAll(hiddenPath), Data::Ok);
    ASSERT_EQ(loaded.GetFormat().dataSize, expected.GetFormat().dataSize);
    EXPECT_EQ(std::memcmp(loaded.GetPcm(), expected.GetPcm(), expected.GetFormat().dataSize), 0);
}

// A stretch of false capture patterns, each claiming a whole page, makes the page reader compute a page's checksum
// for every few bytes, and the decoder again at each of its seeks; past an allowance and twice the file's size in
// checksummed bytes the file is refused.
TEST_F(VorbisSetupFiles, FalseCapturePatternsAreBoundedByTheChecksumsTheyCost)
{
    // Before the first audio page, with pages enough after it for every page a fake claims.
    const std::vector<uint8_t> plain = SoundTest::MakeOgg({0.5f}, Rate, 1000000);
    const size_t firstAudio = VorbisCraft::PageStarts(plain)[2];
    const auto withFakes = [&](size_t count) {
        // A header claiming 255 segments whose lengths are the bytes after it, with a false checksum.
        std::vector<uint8_t> fake(32, 0xFF);
        const uint8_t header[27] = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,
                                    1,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 255};
        std::memcpy(fake.data(), header, sizeof(header));
        std::vector<uint8_t> file(plain.begin(), plain.end());
        for (size_t i = 0; i < count; ++i)
            file.insert(file.begin() + long(firstAudio), fake.begin(), fake.end());
        return file;
    };
    // Each fake claims 27 + 255 bytes and 255 lengths of the bytes after it: 0xFF, 'O', 'g', 'g', 'S', ...
    std::vector<uint8_t> stretch = withFakes(20);
    size_t claim = 27 + 255;
    for (size_t i = 0; i < 255; ++i)
        claim += stretch[firstAudio + 27 + i];
    const size_t allowance = (1u << 20) + 2 * plain.size();
    const size_t within = allowance / (claim - 2 * 32) - 8;
    std::string reason;
    EXPECT_TRUE(Loads("within.ogg", withFakes(within), reason)) << reason;
    EXPECT_FALSE(Loads("past.ogg", withFakes(within + 16), reason));
    EXPECT_EQ(reason.rfind("damaged Ogg Vorbis file: page candidates with false checksums", 0), 0u) << reason;
}

}  // namespace
