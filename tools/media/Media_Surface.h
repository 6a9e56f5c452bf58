#pragma once

// A cairo image surface (32-bit ARGB, premultiplied) owned by one handle, and the tool's PNG writer for it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace Media {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const;
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// A transparent surface of that size; null when cairo cannot make it.
[[nodiscard]] Surface MakeSurface(int width, int height);

// The surface as an 8-bit RGBA PNG (colours un-premultiplied). False when libpng fails.
[[nodiscard]] bool EncodePng(cairo_surface_t* surface, std::vector<std::uint8_t>& bytes);

// Writes the bytes to the file, making its folder. False, with the reason, when it cannot be written.
[[nodiscard]] bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

// Encodes the surface as a PNG file. False, with the reason, on failure.
[[nodiscard]] bool WritePng(cairo_surface_t* surface, const std::string& path, std::string& error);

}  // namespace Media
