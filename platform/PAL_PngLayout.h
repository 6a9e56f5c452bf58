#pragma once

#include <cstddef>
#include <cstdint>

namespace PAL {

// True when data starts with the PNG signature and its chunks are laid out soundly: IHDR first, every chunk's
// length within the bytes that follow it, no empty IDAT, and an IEND. The decoder trusts chunk lengths when it
// sizes its buffers, so an image is checked with this before it is decoded.
[[nodiscard]] bool IsPngLayoutSound(const uint8_t* data, size_t size);

// True when data starts with the eight-byte PNG signature.
[[nodiscard]] bool HasPngSignature(const uint8_t* data, size_t size);

}  // namespace PAL
