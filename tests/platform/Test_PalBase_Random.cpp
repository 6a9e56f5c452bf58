#include "platform/PAL_Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Draw(uint32_t seed, int count)
{
    PAL::SeedRandom(seed);
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(PAL::Random());
    return values;
}

TEST(Random, SameSeedRepeatsTheSequence)
{
    EXPECT_EQ(Draw(7, 1000), Draw(7, 1000));
    EXPECT_NE(Draw(7, 1000), Draw(8, 1000));
}

TEST(Random, MatchesTheReferenceGenerator)
{
    // Seed 42 gives the published PCG32 sequence (stream 54) a15c02b7 7b47f409 ba1d3330 83d2f293 bfa4784b
    // cbed606e; each result keeps the top 15 bits. Replays recorded on one build must replay on another.
    const std::vector<int32_t> expected = {0xa15c02b7 >> 17, 0x7b47f409 >> 17, 0xba1d3330 >> 17,
                                           0x83d2f293 >> 17, 0xbfa4784b >> 17, 0xcbed606e >> 17};
    EXPECT_EQ(Draw(42, 6), expected);
}

TEST(Random, StaysInRangeAndCoversIt)
{
    constexpr int Draws = 200000;
    PAL::SeedRandom(12345);
    int32_t lowest = PAL::RandomMaximum;
    int32_t highest = 0;
    int64_t sum = 0;
    for (int i = 0; i < Draws; ++i) {
        const int32_t value = PAL::Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, PAL::RandomMaximum);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += value;
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, PAL::RandomMaximum);
    // The mean of a uniform 0..32767 draw is 16383.5; 200000 draws put it within about 21 of that.
    EXPECT_NEAR(static_cast<double>(sum) / Draws, 16383.5, 200.0);
}

}  // namespace
