/*
 * Holds one fixed table of framebuffer configurations, built on first use and read-only
 * afterwards. Callers reach it by an index starting at 1, either to read a format's fields or as
 * the answer to a search by minimum requirements. The position in the table is both the index and
 * the rank, so the order of the value lists and of the loops in BuildTable decides every answer.
 */
#include "window/PAL_PixelFormat.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

constexpr int SampleCounts[] = {0, 2, 4, 8, 16};
constexpr int AlphaBits[] = {8, 0};  // colour 32 (8/8/8/8), then 24 (8/8/8)
constexpr int DepthBits[] = {24, 16, 0};
constexpr int StencilBits[] = {8, 0};
constexpr int ChannelBits = 8;

// 5 * 2 * 3 * 2 = 60, exactly the number of entries BuildTable writes.
constexpr int FormatCount =
    static_cast<int>(std::size(SampleCounts) * std::size(AlphaBits) * std::size(DepthBits) * std::size(StencilBits));

using FormatTable = std::array<PAL::PixelFormat, FormatCount>;

// Built in preference order, so the first format that satisfies a request is the best one for it.
FormatTable BuildTable()
{
    FormatTable table{};
    int next = 0;
    // Samples vary slowest: each count fills 12 entries, so 4 samples start at index 25.
    // DefaultPixelFormat relies on the first value of each list making index 1.
    for (int samples : SampleCounts) {
        for (int alpha : AlphaBits) {
            for (int depth : DepthBits) {
                for (int stencil : StencilBits) {
                    PAL::PixelFormat& format = table[next++];
                    format.redBits = format.greenBits = format.blueBits = ChannelBits;
                    format.alphaBits = alpha;
                    format.colorBits = 3 * ChannelBits + alpha;
                    format.depthBits = depth;
                    format.stencilBits = stencil;
                    format.samples = samples;
                    format.doubleBuffer = true;
                }
            }
        }
    }
    return table;
}

const FormatTable& Table()
{
    static const FormatTable table = BuildTable();
    return table;
}

bool Satisfies(const PAL::PixelFormat& format, const PAL::PixelFormat& request)
{
    // colorBits includes alpha, so asking for 32 colour bits rules out the 24-bit formats even
    // with alphaBits 0.
    return format.colorBits >= request.colorBits && format.redBits >= request.redBits &&
           format.greenBits >= request.greenBits && format.blueBits >= request.blueBits &&
           format.alphaBits >= request.alphaBits && format.depthBits >= request.depthBits &&
           format.stencilBits >= request.stencilBits && format.samples >= request.samples &&
           (format.doubleBuffer || !request.doubleBuffer);
}

}  // namespace

int PAL::GetPixelFormatCount()
{
    return FormatCount;
}

bool PAL::DescribePixelFormat(int index, PixelFormat& format)
{
    if (index < 1 || index > FormatCount)
        return false;
    format = Table()[static_cast<size_t>(index - 1)];
    return true;
}

int PAL::ChoosePixelFormat(const PixelFormat& request)
{
    const FormatTable& table = Table();
    for (int i = 0; i < FormatCount; ++i) {
        if (Satisfies(table[static_cast<size_t>(i)], request))
            return i + 1;
    }
    return 0;
}
