#pragma once

// Little-endian int32 written into the byte blocks the keyboard and mouse send to peers (they are read back
// through Core::ByteReader).

#include <cstdint>

namespace Input {

inline void WriteInt32LE(int32_t value, uint8_t* bytes)
{
    const uint32_t bits = uint32_t(value);
    bytes[0] = uint8_t(bits);
    bytes[1] = uint8_t(bits >> 8);
    bytes[2] = uint8_t(bits >> 16);
    bytes[3] = uint8_t(bits >> 24);
}

}  // namespace Input
