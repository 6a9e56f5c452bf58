#pragma once

// Little-endian int32 in the byte blocks the keyboard and mouse exchange with peers and replays.

#include <cstdint>

namespace Input {

inline int32_t ReadInt32LE(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

inline void WriteInt32LE(int32_t value, uint8_t* bytes)
{
    const uint32_t bits = uint32_t(value);
    bytes[0] = uint8_t(bits);
    bytes[1] = uint8_t(bits >> 8);
    bytes[2] = uint8_t(bits >> 16);
    bytes[3] = uint8_t(bits >> 24);
}

}  // namespace Input
