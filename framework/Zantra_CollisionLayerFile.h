#pragma once
// The collision-layer file: the static geometry of one layer, as whitespace-separated text.
//
//   heading word, segment count n, n records "x1 s y1 s x2 s y2 s z s id";
//   heading word, circle count m, m records "cx s cy s r s z s id";
//
// s is any one non-blank character (blanks may surround it); coordinates are finite decimal numbers; z is
// truncated to an integer and its low byte used; id is an unsigned 32-bit number. The whole text is checked
// before a caller adds anything, so a malformed or truncated file adds nothing.
#include "math/Math_Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class FailureReason;
}

namespace Zantra {

struct CollisionLayerFile {
    // Largest file read; the game's files hold a few hundred records.
    static constexpr std::size_t MaxBytes = 4u << 20;

    struct Segment {
        Math::Vector2D a;
        Math::Vector2D b;
        std::uint8_t z = 0;
        std::uint32_t userId = 0;
    };
    struct Circle {
        Math::Vector2D centre;
        float radius = 0.0f;
        std::uint8_t z = 0;
        std::uint32_t userId = 0;
    };

    // Parses the text; false, with why explained (the line and record at fault), for a malformed or truncated
    // text or one larger than MaxBytes, and the records are then empty.
    [[nodiscard]] bool Parse(const std::uint8_t* bytes, std::size_t size, Core::FailureReason* why = nullptr);
    // Reads and parses a file named by an engine path.
    [[nodiscard]] bool Read(const char* path, Core::FailureReason* why = nullptr);

    std::vector<Segment> segments;  // in file order
    std::vector<Circle> circles;
};

}  // namespace Zantra
