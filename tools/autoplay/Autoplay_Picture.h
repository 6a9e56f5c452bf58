#pragma once
// A frame's picture as the renderer reads it back, and its PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace Autoplay {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width x height pixels of R, G, B; rows bottom first, packed
};

// Writes the picture as an 8-bit RGB PNG, rows top first as viewed; false when it is empty or inconsistent, or
// when the file cannot be written (a file left unfinished is removed).
[[nodiscard]] bool WritePng(const Picture& picture, const std::string& path);

}  // namespace Autoplay
