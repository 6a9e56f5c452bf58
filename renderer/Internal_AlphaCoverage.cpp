/*
 * Turns an image's alpha bytes into one bit per texel and answers which part of a given box can be
 * seen. MeasureAlpha tests for full opacity first and builds the bitmap only when that fails.
 * FindVisibleBox looks through its kept answers, then has Scan clip the box and merge what
 * RowVisible reports for each row. Those answers change inside a const method without a lock, so
 * one object must not be queried from two threads at once.
 */
#include "renderer/Internal_AlphaCoverage.h"

#include <algorithm>

namespace Renderer {

namespace {

constexpr int32_t WordBits = 64;

bool SameBox(const TexelBox& a, const TexelBox& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

}  // namespace

AlphaCoverage::AlphaCoverage(const uint8_t* rgba, std::size_t bytes, int32_t imageWidth, int32_t imageHeight)
{
    if (rgba == nullptr || imageWidth <= 0 || imageHeight <= 0 ||
        uint64_t(imageWidth) * uint64_t(imageHeight) * 4 != uint64_t(bytes))
        return;
    // Set only after the checks pass: a refused image keeps width 0, which IsEmpty tests.
    width = imageWidth;
    height = imageHeight;
    // Rounds up: 65 columns give (65 + 63) / 64 = 2 words.
    wordsPerRow = std::size_t(width + WordBits - 1) / WordBits;
    visibleBits.assign(wordsPerRow * std::size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* alpha = rgba + std::size_t(y) * std::size_t(width) * 4 + 3;
        uint64_t* row = visibleBits.data() + std::size_t(y) * wordsPerRow;
        // A word at a time, without branches: edges between seen and unseen texels are everywhere in sprite sheets.
        for (std::size_t word = 0; word < wordsPerRow; ++word) {
            const int32_t first = int32_t(word) * WordBits;
            const int32_t count = std::min(WordBits, width - first);
            const uint8_t* texel = alpha + std::size_t(first) * 4;
            uint64_t bits = 0;
            // Column first + i lands in bit i; in a row's last word the bits past the width stay
            // 0.
            for (int32_t i = 0; i < count; ++i)
                bits |= uint64_t(texel[std::size_t(i) * 4] != 0) << i;
            row[word] = bits;
        }
    }
    answers.reserve(KeptAnswers);
}

bool AllOpaque(const uint8_t* rgba, std::size_t bytes)
{
    for (std::size_t alpha = 3; alpha < bytes; alpha += 4)
        if (rgba[alpha] != UINT8_MAX)
            return false;
    return true;
}

StoredAlpha MeasureAlpha(const uint8_t* rgba, std::size_t bytes, int32_t width, int32_t height)
{
    StoredAlpha measured;
    measured.opaque = rgba != nullptr && AllOpaque(rgba, bytes);
    if (!measured.opaque)
        measured.coverage = AlphaCoverage(rgba, bytes, width, height);
    return measured;
}

bool AlphaCoverage::FindVisibleBox(const TexelBox& within, TexelBox& visible) const
{
    visible = TexelBox{};
    if (IsEmpty())
        return false;
    // Boxes are compared as asked, before clipping, so two that clip to the same area take
    // separate slots.
    for (const Answer& answer : answers) {
        if (SameBox(answer.within, within)) {
            visible = answer.visible;
            return true;
        }
    }
    visible = Scan(within);
    if (answers.size() < KeptAnswers) {
        answers.push_back(Answer{within, visible});
    } else {
        answers[nextAnswer] = Answer{within, visible};
        nextAnswer = (nextAnswer + 1) % KeptAnswers;
    }
    return true;
}

TexelBox AlphaCoverage::Scan(const TexelBox& box) const
{
    const int32_t x0 = std::max(box.x0, 0);
    const int32_t x1 = std::min(box.x1, width);
    const int32_t y0 = std::max(box.y0, 0);
    const int32_t y1 = std::min(box.y1, height);
    // Starts inside out, so the first visible row sets every edge, and a box still inverted at the
    // end means nothing was seen.
    TexelBox found{x1, y1, x0, y0};
    if (x1 <= x0 || y1 <= y0)
        return TexelBox{};
    for (int32_t y = y0; y < y1; ++y) {
        int32_t first = 0;
        int32_t last = 0;
        if (!RowVisible(y, x0, x1, first, last))
            continue;
        found.x0 = std::min(found.x0, first);
        found.x1 = std::max(found.x1, last + 1);
        found.y0 = std::min(found.y0, y);
        found.y1 = y + 1;
    }
    return found.x1 > found.x0 ? found : TexelBox{};
}

// The first and last visible texel of row in columns [x0, x1), word by word.
bool AlphaCoverage::RowVisible(int32_t row, int32_t x0, int32_t x1, int32_t& first, int32_t& last) const
{
    const uint64_t* words = visibleBits.data() + std::size_t(row) * wordsPerRow;
    first = -1;
    for (int32_t word = x0 / WordBits; word <= (x1 - 1) / WordBits; ++word) {
        uint64_t bits = words[word];
        const int32_t base = word * WordBits;
        // For x0 = 70, word 1 has base 64, and the shift by 6 clears columns 64 to 69.
        if (base < x0)
            bits &= ~uint64_t(0) << (x0 - base);
        // For x1 = 70 the mask is 63, keeping columns 64 to 69; a full word skips this, as
        // shifting a 64-bit value by 64 is undefined.
        if (x1 - base < WordBits)
            bits &= (uint64_t(1) << (x1 - base)) - 1;
        // The bit counts below are undefined for 0.
        if (bits == 0)
            continue;
        if (first < 0)
            first = base + __builtin_ctzll(bits);
        last = base + (WordBits - 1 - __builtin_clzll(bits));
    }
    return first >= 0;
}

}  // namespace Renderer
