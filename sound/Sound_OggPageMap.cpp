/*
 * Blanks bytes by binary search over two span lists, both of which must ascend without overlap.
 * HiddenUntil turns the offset where reading begins into the limit that Mask takes. Mask then
 * zeros up to that limit and over the skipped stretches.
 */
#include "sound/Sound_OggPageMap.h"

#include <algorithm>
#include <cstring>

void SoundVorbis::OggPageMap::Clear()
{
    skipped.clear();
    hiding.clear();
}

void SoundVorbis::OggPageMap::AddSkipped(uint32_t begin, uint32_t end)
{
    // Stretches skipped one after another in the walk are one stretch.
    if (!skipped.empty() && skipped.back().end == begin)
        skipped.back().end = end;
    else
        skipped.push_back(Span{begin, end});
}

void SoundVorbis::OggPageMap::AddHiding(uint32_t begin, uint32_t end)
{
    hiding.push_back(Span{begin, end});
}

uint64_t SoundVorbis::OggPageMap::HiddenUntil(uint64_t entry) const
{
    const auto after = std::upper_bound(hiding.begin(), hiding.end(), entry,
                                        [](uint64_t at, const Span& span) { return at < span.begin; });
    if (after == hiding.begin())
        return entry;
    // Only the last page beginning at or before entry can hold it. For a page from 100 to 200,
    // entry 150 gives 200, while entry 100 gives 100.
    const Span& span = *(after - 1);
    return span.begin < entry && entry < span.end ? span.end : entry;
}

void SoundVorbis::OggPageMap::Mask(uint64_t at, uint8_t* target, size_t count, uint64_t hiddenUntil) const
{
    const uint64_t end = at + count;
    if (hiddenUntil > at)
        std::memset(target, 0, size_t(std::min(hiddenUntil, end) - at));
    // The first stretch ending past at may begin before it, hence the clipping: with at 100 and
    // count 50, a stretch from 120 to 400 zeros target bytes 20 to 49.
    auto span = std::upper_bound(skipped.begin(), skipped.end(), at,
                                 [](uint64_t position, const Span& s) { return position < s.end; });
    for (; span != skipped.end() && span->begin < end; ++span) {
        const uint64_t from = std::max<uint64_t>(span->begin, at);
        const uint64_t to = std::min<uint64_t>(span->end, end);
        std::memset(target + (from - at), 0, size_t(to - from));
    }
}
