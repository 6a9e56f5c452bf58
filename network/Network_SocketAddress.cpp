/*
 * Builds IPv4 endpoints held in network byte order and converts them to numbers, text and bytes.
 * Fill goes from text to address, asking the resolver only when the text is not dotted, so
 * construction from a host name can block. FromHostOrder goes the other way and derives the text
 * from the address.
 */
#include "network/Network_SocketAddress.h"

#include "network/Network_Socket.h"

#include <cstring>

namespace Network {

namespace {

constexpr uint32_t AddressNone = 0xFFFFFFFFu;  // what the old resolver calls return for "no address"
constexpr int32_t MaxPort = 65535;
constexpr size_t DottedTextBytes = 16;

}  // namespace

void SocketAddress::Fill(const char* host, int32_t port, SocketAddress& out)
{
    out.family = FamilyIPv4;
    // The range is checked before narrowing to 16 bits; otherwise 65616 would wrap round to port
    // 80.
    out.port = port >= 1 && port <= MaxPort ? Socket::HostToNetwork16(static_cast<uint16_t>(port)) : 0;
    out.ipv4 = 0;
    if (host == nullptr)
        return;
    out.text = Core::String(host);
    uint32_t address = AddressNone;
    if (!Socket::ParseAddress(host, address) && !Socket::Resolve(host, address))
        address = AddressNone;
    out.ipv4 = address == AddressNone ? 0 : address;
}

SocketAddress SocketAddress::FromHostOrder(uint32_t ipv4, uint16_t port)
{
    SocketAddress address;
    address.ipv4 = Socket::HostToNetwork32(ipv4);
    address.port = Socket::HostToNetwork16(port);
    address.UpdateText();
    return address;
}

void SocketAddress::UpdateText()
{
    char dotted[DottedTextBytes] = {};
    Socket::FormatAddress(ipv4, dotted, sizeof dotted);
    text = Core::String(dotted);
}

uint16_t SocketAddress::GetPort() const
{
    return Socket::NetworkToHost16(port);
}

uint32_t SocketAddress::GetAddress() const
{
    return Socket::NetworkToHost32(ipv4);
}

void SocketAddress::Encode(uint8_t out[EncodedBytes]) const
{
    std::memset(out, 0, EncodedBytes);
    // Splitting by shifts fixes the byte order on every machine: family 2 is written as 02 00.
    const uint16_t familyBits = static_cast<uint16_t>(family);
    out[0] = static_cast<uint8_t>(familyBits & 0xFF);
    out[1] = static_cast<uint8_t>(familyBits >> 8);
    std::memcpy(out + 2, &port, sizeof port);  // both fields are already in network byte order
    std::memcpy(out + 4, &ipv4, sizeof ipv4);
}

}  // namespace Network
