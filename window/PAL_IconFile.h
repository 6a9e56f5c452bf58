#pragma once

// Windows icon files (.ico): a directory of images, each a PNG or a device-independent bitmap (a bitmap header,
// a palette for 1, 4 and 8 bits per pixel, the colour rows and a 1-bit transparency mask, rows bottom-up).
// The file is untrusted: every count, offset and size is checked against the bytes present, and images larger
// than 256 pixels on a side are refused.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class FailureReason;
}

namespace PAL {

constexpr int DefaultIconSize = 32;                   // pixels; the size the system gives a window icon
constexpr int MaxIconDimension = 256;                 // pixels; the largest an icon entry can describe
constexpr size_t MaxIconFileBytes = size_t(4) << 20;  // a 256 x 256 x 32-bit icon with its mask is ~270 KiB

struct IconImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top-down, 4 bytes per pixel: R, G, B, A
};

// Decodes the entry closest to preferredSize pixels (the deeper colour on a tie). False, with the image left as
// it was and why explained, when the file or the chosen entry is malformed.
bool DecodeIcon(const uint8_t* data, size_t size, int preferredSize, IconImage& image,
                Core::FailureReason* why = nullptr);

// Reads the file named by an engine path (at most MaxIconFileBytes) and decodes it.
bool LoadIconFile(const char* path, int preferredSize, IconImage& image, Core::FailureReason* why = nullptr);

}  // namespace PAL
