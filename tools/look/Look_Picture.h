#pragma once
// An RGB picture with its first row at the top, as PNG files store it: the shots the play tool writes and their
// references, read and written through libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace Look {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // width x height, rows top first

    Picture() = default;
    Picture(int width, int height, Rgb fill = {});

    [[nodiscard]] Rgb& At(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    [[nodiscard]] const Rgb& At(int x, int y) const
    {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// The largest side a picture may have; a file claiming more is refused before anything is allocated.
constexpr int MaxSide = 8192;

// Reads a PNG file of any colour type as 8-bit RGB (alpha composed over black). False, with the reason, when the
// file is missing, is not a PNG, is corrupt or claims a side above MaxSide; the picture is then left as it was.
[[nodiscard]] bool ReadPng(const std::string& path, Picture& picture, std::string& error);

// Writes the picture as an 8-bit RGB PNG, whole or not at all (see PAL::FileReplacement). False, with the
// reason, when it cannot be written; the file that was there stays as it was.
[[nodiscard]] bool WritePng(const Picture& picture, const std::string& path, std::string& error);

// The picture made `factor` times smaller each way, each pixel the rounded mean of its factor x factor block.
// The sides must be multiples of the factor; otherwise, or for a factor below 1, an empty picture.
[[nodiscard]] Picture Reduce(const Picture& picture, int factor);

}  // namespace Look
