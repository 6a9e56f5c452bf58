#pragma once

#include <cstddef>
#include <cstdint>

namespace PAL {

// True when data starts with the PNG signature and its chunks are laid out soundly: IHDR first, every chunk up
// to IEND lying inside the data. The decoder trusts chunk lengths when it sizes its buffers, so a PNG is checked
// with this before it is decoded.
[[nodiscard]] bool IsPngLayoutSound(const uint8_t* data, size_t size);

// True when data starts with the eight-byte PNG signature.
[[nodiscard]] bool HasPngSignature(const uint8_t* data, size_t size);

}  // namespace PAL
