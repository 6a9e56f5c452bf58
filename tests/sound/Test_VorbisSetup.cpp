#include "sound/Sound_VorbisSetup.h"

#include "sound/Sound_Engine.h"
#include "sound/Sound_SoundData.h"

#include "SoundTestFiles.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <string>
#include <vector>

namespace {

using Data = SoundEngine::SoundData;
using SoundTest::ExtraCodebooks;

constexpr long Rate = 22050;
constexpr uint32_t Frames = 4000;
constexpr const char* PastBounds = "Ogg Vorbis file asking more of the decoder than any real one";

// The setup header packet libvorbisenc writes for a mode; empty when it has no such mode.
std::vector<uint8_t> EncoderSetupHeader(int channels, long rate, float quality)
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
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
    }
    vorbis_info_clear(&info);
    return setup;
}

TEST(VorbisSetupHeaders, EveryModeOfTheEncoderIsReadToItsLastCodebookWithinTheBounds)
{
    int modes = 0;
    for (const int channels : {1, 2, 6, 8})
        for (const long rate : {8000L, 22050L, 44100L, 48000L, 96000L})
            for (int tenths = -1; tenths <= 10; ++tenths) {
                const std::vector<uint8_t> setup = EncoderSetupHeader(channels, rate, float(tenths) / 10.0f);
                if (setup.empty())
                    continue;
                SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz, quality " +
                             std::to_string(tenths));
                SoundVorbis::CodebookCost cost;
                Core::FailureReason reason;
                ASSERT_TRUE(SoundVorbis::ReadCodebooks(setup.data(), setup.size(), cost, reason)) << reason.Text();
                EXPECT_GT(cost.books, 0u);
                EXPECT_LT(cost.endBit, setup.size() * 8);  // floors, residues, mappings and modes follow
                ++modes;
            }
    EXPECT_GT(modes, 100);
}

TEST(VorbisSetupHeaders, AHeaderCutInsideItsCodebooksOrWithoutTheirSyncIsDamaged)
{
    const std::vector<uint8_t> setup = EncoderSetupHeader(2, 44100, 0.4f);
    SoundVorbis::CodebookCost whole;
    Core::FailureReason reason;
    ASSERT_TRUE(SoundVorbis::ReadCodebooks(setup.data(), setup.size(), whole, reason));
    for (size_t cut = 0; cut < whole.endBit / 8; cut += 61) {
        SCOPED_TRACE(cut);
        SoundVorbis::CodebookCost cost;
        Core::FailureReason cutReason;
        EXPECT_FALSE(SoundVorbis::ReadCodebooks(setup.data(), cut, cost, cutReason));
        EXPECT_EQ(std::string(cutReason.Text()).rfind("damaged Ogg Vorbis file: ", 0), 0u) << cutReason.Text();
        EXPECT_LT(cost.books, whole.books);
    }
    std::vector<uint8_t> noSync = setup;
    noSync[8] ^= 1;  // the first codebook's sync pattern
    SoundVorbis::CodebookCost cost;
    Core::FailureReason syncReason;
    EXPECT_FALSE(SoundVorbis::ReadCodebooks(noSync.data(), noSync.size(), cost, syncReason));
    EXPECT_STREQ(syncReason.Text(), "damaged Ogg Vorbis file: codebook 0 lacks its sync pattern");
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

// The encoder's mono file at this rate and quality has a few thousand entries and values of its own: each total
// within its bound stays so with them, and each one past it passes it by them.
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
    {"entries in all", {{15, 1u << 16, 1, false}}, {{16, 1u << 16, 1, false}}},
    {"values in all",
     {{3, 1u << 14, 64, true}, {1, 1u << 13, 64, true}, {1, 1u << 12, 64, true}},
     {{4, 1u << 14, 64, true}}},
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

}  // namespace
