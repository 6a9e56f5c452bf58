// Where a stored image's texels can be seen: the box of texels with alpha above 0 inside a box asked for, across
// the 64-bit words of a row, clipped to the image, and the same answer again once it is kept.

#include "renderer/Internal_AlphaCoverage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int32_t Width = 150;  // three words a row, the last partly used
constexpr int32_t Height = 20;

// Transparent but for the given texels, each with its alpha.
struct Texel {
    int32_t x, y;
    uint8_t alpha;
};

std::vector<uint8_t> Image(const std::vector<Texel>& texels)
{
    std::vector<uint8_t> rgba(std::size_t(Width) * Height * 4, 0);
    for (const Texel& t : texels) {
        const std::size_t at = (std::size_t(t.y) * Width + std::size_t(t.x)) * 4;
        rgba[at] = 200;  // colour without alpha shows nothing
        rgba[at + 3] = t.alpha;
    }
    return rgba;
}

bool Same(const Renderer::TexelBox& a, const Renderer::TexelBox& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

struct BoxCase {
    const char* name;
    Renderer::TexelBox within;
    Renderer::TexelBox visible;
};

TEST(AlphaCoverage, FindsTheBoxOfVisibleTexelsInsideTheBoxAskedFor)
{
    // A faint texel in the first word, two in the second, one at the very last column, one in the last row.
    const std::vector<uint8_t> rgba = Image({{3, 2, 1}, {64, 5, 255}, {127, 9, 30}, {149, 4, 255}, {70, 19, 9}});
    const Renderer::AlphaCoverage coverage(rgba.data(), rgba.size(), Width, Height);
    // clang-format off
    const BoxCase cases[] = {
        {"whole image",              {0, 0, Width, Height},       {3, 2, 150, 20}},
        {"one word's texels",        {64, 0, 128, Height},        {64, 5, 128, 20}},
        {"edges of a word",          {63, 0, 65, Height},         {64, 5, 65, 6}},
        {"across words, one row",    {0, 9, Width, 10},           {127, 9, 128, 10}},
        {"last column alone",        {149, 0, Width, Height},     {149, 4, 150, 5}},
        {"nothing visible inside",   {4, 0, 64, Height},          {0, 0, 0, 0}},
        {"reaching past the image",  {-10, -10, 400, 400},        {3, 2, 150, 20}},
        {"outside the image",        {200, 0, 300, Height},       {0, 0, 0, 0}},
        {"empty box",                {10, 10, 10, 20},            {0, 0, 0, 0}},
    };
    // clang-format on
    for (int round = 0; round < 2; ++round) {  // the second round is answered from the kept answers
        for (const BoxCase& c : cases) {
            SCOPED_TRACE(c.name);
            Renderer::TexelBox visible{1, 1, 2, 2};
            ASSERT_TRUE(coverage.FindVisibleBox(c.within, visible));
            EXPECT_TRUE(Same(visible, c.visible))
                << visible.x0 << " " << visible.y0 << " " << visible.x1 << " " << visible.y1;
        }
    }
}

TEST(AlphaCoverage, KnowsNothingWhenTheSizesDoNotFitTheBytes)
{
    const std::vector<uint8_t> rgba = Image({{3, 2, 255}});
    const std::pair<int32_t, int32_t> sizes[] = {{Width, Height + 1}, {0, Height}, {Width, -Height}};
    for (const auto& [width, height] : sizes) {
        const Renderer::AlphaCoverage coverage(rgba.data(), rgba.size(), width, height);
        Renderer::TexelBox visible{1, 1, 2, 2};
        EXPECT_FALSE(coverage.FindVisibleBox(Renderer::TexelBox{0, 0, Width, Height}, visible));
        EXPECT_TRUE(visible.IsEmpty());
    }
}

TEST(AlphaCoverage, AnswersStayRightPastTheKeptAnswers)
{
    std::vector<Texel> texels;
    for (int32_t x = 0; x < Width; x += 2)
        texels.push_back(Texel{x, x % Height, 255});
    const std::vector<uint8_t> rgba = Image(texels);
    const Renderer::AlphaCoverage coverage(rgba.data(), rgba.size(), Width, Height);
    // One-column boxes, more than are kept, asked for twice: each holds its one texel or none.
    for (int round = 0; round < 2; ++round) {
        for (int32_t x = 0; x < Width; ++x) {
            Renderer::TexelBox visible;
            ASSERT_TRUE(coverage.FindVisibleBox(Renderer::TexelBox{x, 0, x + 1, Height}, visible));
            const Renderer::TexelBox expected =
                x % 2 == 0 ? Renderer::TexelBox{x, x % Height, x + 1, x % Height + 1} : Renderer::TexelBox{};
            EXPECT_TRUE(Same(visible, expected)) << "column " << x;
        }
    }
}

}  // namespace
