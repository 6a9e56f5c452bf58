#pragma once

#include "core/Core_String.h"

#include <cstdint>

namespace Network {

// An IPv4 endpoint as the socket calls take it (family 2, port and address in network byte order) plus the
// text it was made from. The default is the any-address with port 0: binding to it lets the system choose.
struct SocketAddress {
    static constexpr int16_t FamilyIPv4 = 2;
    static constexpr int32_t EncodedBytes = 16;  // family, port, address, 8 zero bytes

    SocketAddress() { Fill(nullptr, 0, *this); }
    SocketAddress(const char* host, int32_t port) { Fill(host, port, *this); }

    // Fills out from a dotted address or a host name (the resolver's first IPv4 address) and a port. Ports
    // outside 1..65535 give port 0 (system-chosen). A name that does not resolve, and the text
    // "255.255.255.255", give the any-address; the text keeps what was given. Without a host the address is
    // the any-address and the text is left as it was.
    static void Fill(const char* host, int32_t port, SocketAddress& out);
    // An address from its parts in host byte order (a.b.c.d as 0xaabbccdd); the text is the dotted form.
    static SocketAddress FromHostOrder(uint32_t ipv4, uint16_t port);

    // The text becomes the dotted form of the address.
    void UpdateText();
    // Same port and IPv4 address; family and text are not compared.
    [[nodiscard]] bool SameEndpoint(const SocketAddress& other) const
    {
        return port == other.port && ipv4 == other.ipv4;
    }

    [[nodiscard]] uint16_t GetPort() const;     // host byte order
    [[nodiscard]] uint32_t GetAddress() const;  // host byte order

    // The 16-byte form: int16 family (little-endian), port and address in network byte order, 8 zero bytes.
    void Encode(uint8_t out[EncodedBytes]) const;

    int16_t family = FamilyIPv4;
    uint16_t port = 0;  // network byte order
    uint32_t ipv4 = 0;  // network byte order
    Core::String text;
};

}  // namespace Network
