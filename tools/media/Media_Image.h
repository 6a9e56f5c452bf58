#pragma once

// An RGBA image with its first row at the top, as PNG files store it, and the one way the tool writes it.

#include <cstdint>
#include <string>
#include <vector>

namespace Media {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Image {
public:
    Image(int width, int height, Rgba fill);

    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }
    // Pixels outside the image are ignored.
    void Set(int x, int y, Rgba colour);
    [[nodiscard]] Rgba Get(int x, int y) const;
    void FillRect(int left, int top, int w, int h, Rgba colour);
    // Blends the colour over the pixel with the given coverage (0 to 255).
    void Blend(int x, int y, Rgba colour, uint8_t coverage);

    // False when the file cannot be written.
    [[nodiscard]] bool WritePng(const std::string& path) const;

private:
    int width;
    int height;
    std::vector<Rgba> pixels;
};

}  // namespace Media
