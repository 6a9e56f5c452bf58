/*
 * Checks how SoundData recognises, opens, loads and streams WAV and Ogg Vorbis files built at test
 * time. A generator makes the bytes, Path writes them to the scratch folder, and a fresh or reused
 * Data object opens that path, so the expected samples can be taken from the same generators. Two
 * ways in are covered: LoadAll takes a path, reads everything and closes the file, while streaming
 * needs Open, then AllocateBlockBuffers, then ReadBlock, with Prefetch and Rewind in between. Both
 * leave their bytes behind GetPcm. The Ogg tests depend on the decoder that the fixture binds
 * before each test and releases after it.
 */
#include "sound/Sound_SoundData.h"
#include "sound/Sound_VorbisSetup.h"

#include "SoundTestFiles.h"
#include "VorbisCraft.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using Data = SoundEngine::SoundData;
using SoundTest::MakeOgg;
using SoundTest::MakeWav;
using SoundTest::WavFormat;

// Holds the Ogg decoder for the test, as a running engine would.
class SoundFiles : public ::testing::Test {
protected:
    // Each bind is matched by one release. A test that releases the decoder itself has to bind it
    // again before it ends, or the release in TearDown has nothing to match.
    void SetUp() override { SoundEngine::BindOggDecoder(); }
    void TearDown() override { SoundEngine::ReleaseOggDecoder(); }
};

// Turns generated bytes into something Data can open. The ending of the name matters, since the
// kind of file is taken from it.
Core::String Path(const std::string& name, const std::vector<uint8_t>& bytes)
{
    return Core::String(SoundTest::WriteFile(name, bytes));
}

// Reads blocks until the end; their bytes in order.
std::vector<uint8_t> ReadAllBlocks(Data& data)
{
    // The caller must have opened the data and allocated its block buffers. The end is an Ok read
    // of zero bytes, not an error code.
    std::vector<uint8_t> all;
    for (;;) {
        // Set to zero on every pass, so a failing read that leaves it untouched ends the loop
        // instead of adding the previous block again.
        uint32_t bytes = 0;
        EXPECT_EQ(data.ReadBlock(bytes), Data::Ok);
        if (bytes == 0)
            return all;
        // GetPcm gives the block just read, so it is copied out before the next read.
        all.insert(all.end(), data.GetPcm(), data.GetPcm() + bytes);
    }
}

TEST_F(SoundFiles, KindComesFromTheLastThreeCharactersInAnyCase)
{
    // A kind of -1 marks a name that must be refused; its kind is then not compared.
    struct Case {
        const char* name;
        int32_t code;
        int32_t kind;
    };
    // None of these names is written to disk here, so the kinds come from the name alone. "xwav"
    // passes without a dot because its last three characters are "wav"; "av" is too short to have
    // three and gives Unreadable, while the unknown "mp3" gives Malformed.
    for (const Case& c : {Case{"music.OGG", Data::Ok, Data::KindOgg}, Case{"a.wav", Data::Ok, Data::KindWav},
                          Case{"b.Ogg", Data::Ok, Data::KindOgg}, Case{"xwav", Data::Ok, Data::KindWav},
                          Case{"song.mp3", Data::Malformed, -1}, Case{"av", Data::Unreadable, -1}}) {
        SCOPED_TRACE(c.name);
        Data data;
        EXPECT_EQ(data.DetectKind(Core::String(c.name)), c.code);
        if (c.kind >= 0) {
            EXPECT_EQ(data.GetKind(), c.kind);
        }
    }
}

// The name serves both as the file name and as the suffix of the test's name, so it must be unique
// in the list and hold only letters, digits and underscores, as GoogleTest requires.
struct GoodWav {
    const char* name;
    WavFormat wav;
    ALenum format;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of GoodWav. Without
// it a failure prints the parameter as raw bytes.
void PrintTo(const GoodWav& c, std::ostream* out)
{
    *out << c.name;
}

class GoodWavFiles : public SoundFiles, public ::testing::WithParamInterface<GoodWav> {};

TEST_P(GoodWavFiles, OpenAtTheFirstSampleWithTheirFormat)
{
    const GoodWav& c = GetParam();
    const std::vector<uint8_t> file = MakeWav(c.wav);
    const Core::String path = Path(std::string(c.name) + ".wav", file);
    Data data;
    ASSERT_EQ(data.Open(path), Data::Ok);
    EXPECT_EQ(data.GetALFormat(), c.format);
    EXPECT_EQ(data.GetFileName(), path);
    // Bytes of one frame over all channels: 6 channels of 16 bits give 6 * 16 / 8 = 12, so the
    // default 800 frames make 9600 bytes of samples.
    const uint32_t frameBytes = c.wav.channels * c.wav.bits / 8u;
    EXPECT_EQ(data.GetFormat().dataSize, c.wav.frames * frameBytes);
    EXPECT_DOUBLE_EQ(data.GetDuration(), double(c.wav.frames) / c.wav.rate);
    // The data offset points at the first sample: the whole load returns exactly the samples written.
    ASSERT_EQ(data.LoadAll(path), Data::Ok);
    // The offset is still valid after LoadAll has closed the file, since the format stays with the
    // data.
    const uint8_t* samples = file.data() + data.GetFormat().dataOffset;
    // The same samples behind a plain header: fields left out keep their defaults, so there are no
    // extra chunks and the samples start at byte 44. Comparing with this and with the file's own
    // bytes at the reported offset catches a wrong offset that a single comparison might share.
    const std::vector<uint8_t> expected = MakeWav(WavFormat{c.wav.channels, c.wav.rate, c.wav.bits, c.wav.frames});
    EXPECT_EQ(std::memcmp(data.GetPcm(), expected.data() + 44, data.GetFormat().dataSize), 0);
    EXPECT_EQ(std::memcmp(data.GetPcm(), samples, data.GetFormat().dataSize), 0);
    EXPECT_FALSE(data.IsOpen());
}

// Works on its own copy, so a case can be written as a base format and one change. The change is a
// plain function pointer, so the lambdas passed here cannot capture anything.
WavFormat With(WavFormat wav, void (*change)(WavFormat&))
{
    change(wav);
    return wav;
}

WavFormat Pcm(uint16_t channels, uint16_t bits)
{
    WavFormat wav;
    wav.channels = channels;
    wav.bits = bits;
    return wav;
}

// The mask matters as well as the channel count: two channels with mask 48 are expected as the
// rear format, not as stereo.
WavFormat Extensible(uint16_t channels, uint16_t bits, uint32_t mask)
{
    WavFormat wav = Pcm(channels, bits);
    wav.tag = 0xFFFE;
    wav.channelMask = mask;
    return wav;
}

// RIFF chunks are padded to an even length, so the 3-byte chunk takes 4 bytes in the file. A
// reader that skips only the stated 3 would look for the "data" header one byte early.
WavFormat WithChunks()
{
    WavFormat wav = Pcm(2, 16);
    wav.listBeforeFormat = true;
    wav.oddChunkBeforeData = true;
    return wav;
}

WavFormat LowerCase()
{
    WavFormat wav = Pcm(1, 8);
    wav.lowerCaseHeader = true;
    return wav;
}

// The accepted extensible masks have one bit for each channel: 4 has one, 48 two, 63 six and 1599
// eight. The 44-byte format chunk is the usual 16 bytes plus 28 added; the refused list has its
// counterpart with 30 added, 46 in all.
INSTANTIATE_TEST_SUITE_P(
    Sound, GoodWavFiles,
    ::testing::Values(GoodWav{"mono16", Pcm(1, 16), AL_FORMAT_MONO16}, GoodWav{"stereo8", Pcm(2, 8), AL_FORMAT_STEREO8},
                      GoodWav{"quad16", Pcm(4, 16), AL_FORMAT_QUAD16},
                      GoodWav{"lowercase_header", LowerCase(), AL_FORMAT_MONO8},
                      GoodWav{"list_and_odd_chunk", WithChunks(), AL_FORMAT_STEREO16},
                      GoodWav{"format_after_data", With(Pcm(2, 16), [](WavFormat& s) { s.formatAfterData = true; }),
                              AL_FORMAT_STEREO16},
                      GoodWav{"format_chunk_44_bytes", With(Pcm(1, 16), [](WavFormat& s) { s.extraFormatBytes = 28; }),
                              AL_FORMAT_MONO16},
                      GoodWav{"extensible_mono8", Extensible(1, 8, 4), AL_FORMAT_MONO8},
                      GoodWav{"extensible_rear16", Extensible(2, 16, 48), AL_FORMAT_REAR16},
                      GoodWav{"extensible_51", Extensible(6, 16, 63), AL_FORMAT_51CHN16},
                      GoodWav{"extensible_71", Extensible(8, 16, 1599), AL_FORMAT_71CHN16}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept apart from GoodWav because a refused file has no OpenAL format to expect.
struct BadWav {
    const char* name;
    WavFormat wav;
};

void PrintTo(const BadWav& c, std::ostream* out)
{
    *out << c.name;
}

class BadWavFiles : public SoundFiles, public ::testing::WithParamInterface<BadWav> {};

// Each gives the malformed code and leaves nothing open, loaded or named.
TEST_P(BadWavFiles, AreRefusedAndLeaveNothingBehind)
{
    const BadWav& c = GetParam();
    const Core::String path = Path(std::string(c.name) + ".wav", MakeWav(c.wav));
    Data data;
    // The same object is then used for LoadAll, so both ways in must refuse the file by
    // themselves.
    EXPECT_EQ(data.Open(path), Data::Malformed);
    EXPECT_TRUE(data.GetFailureReason().IsSet());
    EXPECT_FALSE(data.IsOpen());
    EXPECT_TRUE(data.GetFileName().empty());
    EXPECT_EQ(data.GetALFormat(), 0);
    EXPECT_EQ(data.GetFormat().dataSize, 0u);
    EXPECT_EQ(data.LoadAll(path), Data::Malformed);
    EXPECT_EQ(data.GetPcm(), nullptr);
    // Starts at a value other than zero to prove that ReadBlock clears the count even when nothing
    // is open.
    uint32_t bytes = 7;
    EXPECT_EQ(data.ReadBlock(bytes), Data::NothingOpen);
    EXPECT_EQ(bytes, 0u);
}

// Most cases spoil one thing in a mono 16-bit file that is otherwise accepted. The cut at 30 falls
// inside the format chunk, the cut at 100 leaves 56 of the 1600 sample bytes, and a byte rate of 1
// contradicts the 32000 of 8000 stereo 16-bit frames. The mismatched mask has one bit for two
// channels.
INSTANTIATE_TEST_SUITE_P(
    Sound, BadWavFiles,
    ::testing::Values(BadWav{"truncated_header", With(Pcm(1, 16), [](WavFormat& s) { s.cutTo = 30; })},
                      BadWav{"truncated_samples", With(Pcm(1, 16), [](WavFormat& s) { s.cutTo = 100; })},
                      BadWav{"zero_rate", With(Pcm(1, 16), [](WavFormat& s) { s.rate = 0; })},
                      BadWav{"zero_channels", With(Pcm(1, 16), [](WavFormat& s) { s.channels = 0; })},
                      BadWav{"huge_size", With(Pcm(1, 16), [](WavFormat& s) { s.dataSize = 0xFFFFFFF0; })},
                      BadWav{"bits_24", Pcm(2, 24)}, BadWav{"bits_32", Pcm(1, 32)},
                      BadWav{"bits_12", With(Pcm(1, 16), [](WavFormat& s) { s.bits = 12; })},
                      BadWav{"zero_block_align", With(Pcm(1, 16), [](WavFormat& s) { s.blockAlign = 0; })},
                      BadWav{"wrong_byte_rate", With(Pcm(2, 16), [](WavFormat& s) { s.bytesPerSecond = 1; })},
                      BadWav{"float_tag", With(Pcm(1, 16), [](WavFormat& s) { s.tag = 3; })},
                      BadWav{"long_format_chunk", With(Pcm(1, 16), [](WavFormat& s) { s.extraFormatBytes = 30; })},
                      BadWav{"only_format", With(Pcm(1, 16), [](WavFormat& s) { s.omitData = true; })},
                      BadWav{"only_data", With(Pcm(1, 16), [](WavFormat& s) { s.omitFormat = true; })},
                      BadWav{"quad_8bit", Pcm(4, 8)}, BadWav{"three_channels", Pcm(3, 16)},
                      BadWav{"rear_8bit", Extensible(2, 8, 48)}, BadWav{"mask_mismatch", Extensible(2, 16, 4)},
                      BadWav{"not_riff", With(Pcm(1, 16), [](WavFormat& s) { s.cutTo = 4; })}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file must be told apart from a bad one, hence Unreadable and not Malformed. The failed
// opens leave nothing open, which the last two calls rely on.
TEST_F(SoundFiles, MissingFilesAndShortNamesAreUnreadable)
{
    Data data;
    EXPECT_EQ(data.Open(Core::String(SoundTest::ScratchFolder() + "/absent.wav")), Data::Unreadable);
    EXPECT_EQ(data.Open(Core::String("ab")), Data::Unreadable);
    EXPECT_EQ(data.ChooseALFormat(), Data::NothingOpen);
    EXPECT_EQ(data.Rewind(), Data::NothingOpen);
}

TEST_F(SoundFiles, WavBlocksCoverTheSamplesAndRewindStartsAgain)
{
    WavFormat wav = Pcm(2, 16);
    // 1001 frames of 4 bytes are 4004 bytes: ten blocks of 400 and a last one of 4.
    wav.frames = 1001;  // the last block is short
    const std::vector<uint8_t> file = MakeWav(wav);
    Data data;
    ASSERT_EQ(data.Open(Path("blocks.wav", file)), Data::Ok);
    ASSERT_TRUE(data.AllocateBlockBuffers(400));
    const std::vector<uint8_t> all = ReadAllBlocks(data);
    ASSERT_EQ(all.size(), 1001u * 4);
    EXPECT_EQ(std::memcmp(all.data(), file.data() + data.GetFormat().dataOffset, all.size()), 0);
    // Reading again at the end still gives Ok and zero bytes: the position stays there until
    // Rewind. The 1 shows that the zero was written by the call.
    uint32_t bytes = 1;
    EXPECT_EQ(data.ReadBlock(bytes), Data::Ok);
    EXPECT_EQ(bytes, 0u);
    ASSERT_EQ(data.Rewind(), Data::Ok);
    EXPECT_EQ(data.ReadBlock(bytes), Data::Ok);
    ASSERT_EQ(bytes, 400u);
    EXPECT_EQ(std::memcmp(data.GetPcm(), all.data(), 400), 0);
}

TEST_F(SoundFiles, PrefetchedBlocksComeInOrderAndWrapWhenAsked)
{
    const std::vector<uint8_t> file = MakeWav(Pcm(1, 16));  // 1600 bytes of samples
    Data data;
    ASSERT_EQ(data.Open(Path("prefetch.wav", file)), Data::Ok);
    ASSERT_TRUE(data.AllocateBlockBuffers(600));
    const uint8_t* samples = file.data() + data.GetFormat().dataOffset;
    uint32_t bytes = 0;
    uint32_t offset = 0;
    // The 1600 bytes come as 600, 600 and the 400 left over. Each ReadBlock hands out the block
    // fetched just before it, so the offset moves on by what was read and not by the block size.
    for (uint32_t expected : {600u, 600u, 400u}) {
        ASSERT_EQ(data.Prefetch(false), Data::Ok);
        ASSERT_TRUE(data.HasPrefetched());
        ASSERT_EQ(data.ReadBlock(bytes), Data::Ok);
        ASSERT_EQ(bytes, expected);
        EXPECT_EQ(std::memcmp(data.GetPcm(), samples + offset, bytes), 0);
        offset += bytes;
    }
    // At the end a wrapping prefetch starts again from the first sample.
    ASSERT_EQ(data.Prefetch(true), Data::Ok);
    // Without the wrap this read would give zero bytes, since the loop above has used up all the
    // samples.
    ASSERT_EQ(data.ReadBlock(bytes), Data::Ok);
    ASSERT_EQ(bytes, 600u);
    EXPECT_EQ(std::memcmp(data.GetPcm(), samples, 600), 0);
    // A rewind drops a block fetched ahead.
    ASSERT_EQ(data.Prefetch(false), Data::Ok);
    // The dropped block held bytes 600 to 1199. If it survived the rewind, the next read would
    // return it in place of the first samples.
    ASSERT_EQ(data.Rewind(), Data::Ok);
    EXPECT_FALSE(data.HasPrefetched());
    ASSERT_EQ(data.ReadBlock(bytes), Data::Ok);
    EXPECT_EQ(std::memcmp(data.GetPcm(), samples, 600), 0);
}

TEST_F(SoundFiles, OggLoadsWholeAndStreamsTheSameSamples)
{
    // At a rate of 22050 this is exactly one second, and 88200 bytes as 16-bit stereo.
    constexpr uint32_t Frames = 22050;
    const Core::String path = Path("tone.ogg", MakeOgg({0.5f, 0.25f}, 22050, Frames));
    Data whole;
    ASSERT_EQ(whole.LoadAll(path), Data::Ok);
    EXPECT_EQ(whole.GetALFormat(), AL_FORMAT_STEREO16);
    EXPECT_EQ(whole.GetFormat().dataSize, Frames * 4);
    EXPECT_NEAR(whole.GetDuration(), 1.0, 0.001);
    EXPECT_FALSE(whole.IsOpen());
    // A tone of amplitude 0.5 has a root mean square near 0.5 * 32767 / 1.414 = 11585; the lower
    // limit leaves room for lossy encoding but rules out silence.
    EXPECT_GT(SoundTest::ChannelRms(whole.GetPcm(), Frames * 4, 2, 0), 8000.0);

    Data stream;
    ASSERT_EQ(stream.Open(path), Data::Ok);
    // 88200 bytes do not divide evenly by 4000, so the stream ends with a short block of 200. The
    // bytes must equal the whole load's, whatever the block size.
    ASSERT_TRUE(stream.AllocateBlockBuffers(4000));
    const std::vector<uint8_t> blocks = ReadAllBlocks(stream);
    ASSERT_EQ(blocks.size(), Frames * 4);
    EXPECT_EQ(std::memcmp(blocks.data(), whole.GetPcm(), blocks.size()), 0);
    ASSERT_EQ(stream.Rewind(), Data::Ok);
    uint32_t bytes = 0;
    ASSERT_EQ(stream.ReadBlock(bytes), Data::Ok);
    ASSERT_EQ(bytes, 4000u);
    EXPECT_EQ(std::memcmp(stream.GetPcm(), whole.GetPcm(), 4000), 0);
}

// Channel c of the file has amplitude (c + 1) / 8; OpenAL's order is FL, FR, C, LFE, RL, RR.
TEST_F(SoundFiles, SixChannelOggComesInOpenALOrder)
{
    const std::vector<float> amplitudes = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f};
    Data data;
    ASSERT_EQ(data.LoadAll(Path("surround.ogg", MakeOgg(amplitudes, 22050, 22050))), Data::Ok);
    EXPECT_EQ(data.GetALFormat(), AL_FORMAT_51CHN16);
    // Indexed by OpenAL channel, giving the channel in the file. Vorbis stores six channels as FL,
    // C, FR, RL, RR, LFE, so OpenAL's channel 3, the LFE, comes from file channel 5.
    const uint32_t fromFile[6] = {0, 2, 1, 5, 3, 4};
    double rms[6];
    for (uint32_t channel = 0; channel < 6; ++channel)
        rms[channel] = SoundTest::ChannelRms(data.GetPcm(), data.GetFormat().dataSize, 6, channel);
    for (uint32_t channel = 0; channel < 6; ++channel) {
        SCOPED_TRACE(channel);
        // For channel 3 this is 0.75 * 32767 / 1.414, about 17377. The 15 percent allowed is at
        // most 0.1125 in amplitude, less than the 0.125 between neighbours, so two swapped
        // channels cannot pass.
        const double expected = amplitudes[fromFile[channel]] * 32767.0 / std::sqrt(2.0);
        EXPECT_NEAR(rms[channel], expected, expected * 0.15);
    }
}

TEST_F(SoundFiles, OggNeedsTheDecoderAndAPlayableChannelCount)
{
    // The stream itself is valid Vorbis; it is refused because three channels have no playable
    // format, as with the three-channel WAV.
    const Core::String three = Path("three.ogg", MakeOgg({0.5f, 0.5f, 0.5f}, 22050, 4000));
    Data data;
    EXPECT_EQ(data.Open(three), Data::Malformed);
    EXPECT_FALSE(data.IsOpen());

    const Core::String mono = Path("mono.ogg", MakeOgg({0.5f}, 22050, 4000));
    // Drops the fixture's hold so that no decoder is bound. The bind below restores it, both for
    // the next Open and for TearDown.
    SoundEngine::ReleaseOggDecoder();
    EXPECT_EQ(data.Open(mono), Data::NoOggDecoder);
    SoundEngine::BindOggDecoder();
    EXPECT_EQ(data.Open(mono), Data::Ok);
    EXPECT_EQ(data.GetALFormat(), AL_FORMAT_MONO16);
}

TEST_F(SoundFiles, CorruptOggFilesAreRefused)
{
    const std::vector<uint8_t> good = MakeOgg({0.5f}, 22050, 8000);
    std::vector<uint8_t> noMagic = good;
    noMagic[0] = 'X';
    // Flips bits in every seventh byte from 100 on, which leaves the start of the file readable,
    // so the fault is met later than in the case without the magic.
    std::vector<uint8_t> brokenSetup = good;
    for (size_t i = 100; i < std::min<size_t>(brokenSetup.size(), 3000); i += 7)
        brokenSetup[i] ^= 0x5A;
    // A fixed formula instead of random numbers, so a failure repeats on every run.
    std::vector<uint8_t> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + 7);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Even the empty file counts as Malformed: it can be read, but it holds no stream. Unreadable
    // is kept for files that cannot be opened.
    for (const Case& c : {Case{"empty", {}}, Case{"headers_cut", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
                          Case{"no_magic", noMagic}, Case{"broken_setup", brokenSetup}, Case{"noise", noise}}) {
        SCOPED_TRACE(c.name);
        Data data;
        EXPECT_EQ(data.LoadAll(Path(std::string(c.name) + ".ogg", c.bytes)), Data::Malformed);
        EXPECT_TRUE(data.GetFailureReason().IsSet());
        EXPECT_FALSE(data.IsOpen());
        EXPECT_EQ(data.GetPcm(), nullptr);
    }
}

// vorbisfile plays a stream cut short, or overwritten from some point on, up to its last whole page: the file opens
// and plays that part, and is marked damaged. A whole file, and one with bytes after its last page, is not.
TEST_F(SoundFiles, AnOggStreamThatBreaksOffBeforeItsLastPagePlaysWhatItHoldsAndIsMarkedDamaged)
{
    const std::vector<uint8_t> good = MakeOgg({0.5f}, 22050, 8 * 22050);  // headers, then two pages of samples
    // Every Ogg page starts with "OggS", so the matches give the page starts.
    std::vector<size_t> pages;
    for (size_t at = 0; at + 4 <= good.size(); ++at)
        if (std::memcmp(good.data() + at, "OggS", 4) == 0)
            pages.push_back(at);
    // The cases below index pages 2 and 3 as the two pages of samples. If the encoder splits its
    // pages differently, the test stops here instead of cutting at the wrong places.
    ASSERT_EQ(pages.size(), 4u);
    std::vector<uint8_t> overwritten = good;
    for (size_t i = pages[3]; i < good.size(); ++i)
        overwritten[i] = uint8_t(i * 131 + 7);
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), 100, 0);
    const auto cut = [&good](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool damaged;
    };
    // Losing a single byte costs the whole last page, because a page that is not complete is not
    // decoded.
    const Case cases[] = {
        {"whole", good, false},
        {"bytes after the last page", trailing, false},
        {"last page missing", cut(pages[3]), true},
        {"last byte missing", cut(good.size() - 1), true},
        {"cut inside the first page of samples", cut(pages[2] + 100), true},
        {"last page overwritten", overwritten, true},
    };
    Data whole;
    ASSERT_EQ(whole.LoadAll(Path("whole.ogg", good)), Data::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data data;
        ASSERT_EQ(data.LoadAll(Path(std::string("damage-") + c.name + ".ogg", c.bytes)), Data::Ok);
        // Damage is reported apart from failure: the load returns Ok and leaves the failure reason
        // unset.
        EXPECT_EQ(data.GetDamage().IsSet(), c.damaged) << data.GetDamage().Text();
        EXPECT_FALSE(data.GetFailureReason().IsSet());
        // Holds in both directions: a damaged file must decode to fewer bytes than the whole one,
        // and an undamaged one to no fewer.
        EXPECT_EQ(c.damaged, data.GetFormat().dataSize < whole.GetFormat().dataSize);
    }
}

// A packet of a byte can stand for a block of 8192 samples on every channel. A whole load stops where its samples
// pass 16384 bytes for each byte of the file, which real files stay far below (libvorbisenc's silence at blocks of
// 2048 comes to a few thousand); the same file still opens to stream.
TEST_F(SoundFiles, AWholeOggLoadIsBoundedByTheSamplesItsFileCanHold)
{
    // Exponent 13 means blocks of 8192 samples and 11 means 2048. With half a block for each
    // packet, six channels of 16 bits give 49152 bytes against 12288, so the same 500 packets
    // decode to four times as much.
    VorbisCraft::Setup dense;
    dense.channels = 6;
    dense.longExponent = 13;
    VorbisCraft::Setup real = dense;
    real.longExponent = 11;
    const auto file = [](const VorbisCraft::Setup& setup) {
        return VorbisCraft::SilentStream(setup, 500, 3, 48000, 255);
    };
    const std::vector<uint8_t> within = file(real);
    Data loaded;
    ASSERT_EQ(loaded.LoadAll(Path("within.ogg", within)), Data::Ok) << loaded.GetFailureReason().Text();
    // Shows that the accepted file is already dense, so the bound is tested near its limit and not
    // with an easy case.
    EXPECT_GT(loaded.GetFormat().dataSize, 4000u * within.size());

    const Core::String past = Path("past.ogg", file(dense));
    Data refused;
    EXPECT_EQ(refused.LoadAll(past), Data::Malformed);
    EXPECT_EQ(refused.GetPcm(), nullptr);
    // A search limited to position 0 tests that the text starts this way; the rest of the message
    // is left open.
    EXPECT_EQ(std::string(refused.GetFailureReason().Text()).rfind("Ogg Vorbis file decoding to more than", 0), 0u)
        << refused.GetFailureReason().Text();
    Data stream;
    EXPECT_EQ(stream.Open(past), Data::Ok);
}

// Floor 0 evaluates its curve at each point of its bark map on every packet, several times an ordinary sample's work
// at order 64 with the largest map. A whole load counts that work: such a stream loads whole up to as many times
// fewer bytes of samples, where the same samples of floor 1 load whole; it still opens to stream.
TEST_F(SoundFiles, AWholeOggLoadOfCostlySamplesIsBoundedByTheirWork)
{
    VorbisCraft::Setup costly;
    costly.channels = 6;
    costly.longExponent = 13;
    // The plain setup below differs from this one in its floor alone, so a different outcome can
    // only come from the floor's work.
    costly.floors = {{0, SoundVorbis::MaxFloorZeroOrder, 65535}};
    costly.commentBytes = 16 << 10;  // the bound in all holds before the bound for each byte of the file
    VorbisCraft::Setup plain = costly;
    plain.floors = {VorbisCraft::Floor{}};
    const std::vector<uint8_t> header = VorbisCraft::SetupPacket(costly);
    SoundVorbis::SetupCost cost;
    Core::FailureReason reason;
    // The channel count and the long block size repeat the setup above, with 8192 being 2 to the
    // power 13. They must be changed together.
    ASSERT_TRUE(SoundVorbis::ReadSetup(header.data(), header.size(), {6, 256, 8192}, cost, reason)) << reason.Text();
    // Makes sure the setup really is costly; otherwise the limit computed below would hardly
    // differ from the ordinary one.
    EXPECT_GE(cost.sampleWork, 6 * SoundVorbis::OrdinarySampleWork);

    // Each silent packet after the first gives half a long block on every channel.
    constexpr uint64_t PacketBytes = 4096 * 6 * 2;
    // At six times the ordinary work, for example, a sixth of the usual bytes may be loaded. The
    // multiplication is done in 64 bits, so it does not wrap before the division.
    const uint64_t limit = uint64_t(Data::MaxWholeLoadBytes) * SoundVorbis::OrdinarySampleWork / cost.sampleWork;
    // Rounds down, so this many packets stay within the limit and one more goes past it.
    const auto packets = uint32_t(limit / PacketBytes);
    const auto file = [](const VorbisCraft::Setup& setup, uint32_t count) {
        // One packet is added because the first gives no samples; count is thus the number of
        // packets that do.
        return VorbisCraft::SilentStream(setup, count + 1, 3, 48000, 255);
    };
    Data loaded;
    ASSERT_EQ(loaded.LoadAll(Path("within.ogg", file(costly, packets))), Data::Ok) << loaded.GetFailureReason().Text();
    EXPECT_EQ(loaded.GetFormat().dataSize, packets * PacketBytes);
    const Core::String past = Path("past.ogg", file(costly, packets + 1));
    Data refused;
    EXPECT_EQ(refused.LoadAll(past), Data::Malformed);
    EXPECT_EQ(std::string(refused.GetFailureReason().Text()).rfind("Ogg Vorbis file decoding to more than", 0), 0u)
        << refused.GetFailureReason().Text();
    Data ordinary;
    // The same number of samples that was just refused loads here, which shows that the work is
    // what was bounded and not the size.
    ASSERT_EQ(ordinary.LoadAll(Path("plain.ogg", file(plain, packets + 1))), Data::Ok);
    EXPECT_EQ(ordinary.GetFormat().dataSize, (packets + 1) * PacketBytes);
    Data stream;
    // Streaming decodes a block at a time, so the bound on whole loads does not apply to Open.
    EXPECT_EQ(stream.Open(past), Data::Ok);
}

}  // namespace
