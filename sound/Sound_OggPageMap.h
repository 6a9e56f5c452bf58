#pragma once
// What an Ogg file shows its decoder: the pages the setup check walked, and nothing else. The decoder does not
// only read a file from its start, as the check does: it bisects for the links of a chained file, scans backwards
// from the end and starts reading again at any offset it seeks to, taking the first page whose checksum holds from
// there on. A page whole and valid may lie inside another page's body, or in a stretch the check stepped over as
// damage, and the decoder would take it, with headers the check never read. So the stretches the check skipped
// read as zeros, and so does a page entered anywhere but at its start, up to its end, when a capture pattern lies
// inside it. A file without such pages reads exactly as stored wherever the decoder starts: a page search from
// inside a page or a damaged stretch finds the next page the check walked either way.
// sound/ only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SoundVorbis {

class OggPageMap {
public:
    void Clear();
    // Spans in ascending order, each after the last of its kind.
    void AddSkipped(uint32_t begin, uint32_t end);
    void AddHiding(uint32_t begin, uint32_t end);  // a whole page with a capture pattern inside, past its start

    // Where reading that begins at entry starts to show the file: the end of the page with a capture pattern
    // inside that entry lies within, or entry itself.
    [[nodiscard]] uint64_t HiddenUntil(uint64_t entry) const;
    // Zeros the bytes of target, the file's bytes from at on, that the decoder must not read: those before
    // hiddenUntil, and those of skipped stretches.
    void Mask(uint64_t at, uint8_t* target, size_t count, uint64_t hiddenUntil) const;

    [[nodiscard]] size_t GetSpanCount() const { return skipped.size() + hiding.size(); }

private:
    struct Span {
        uint32_t begin;
        uint32_t end;
    };

    std::vector<Span> skipped;
    std::vector<Span> hiding;
};

}  // namespace SoundVorbis
