#pragma once
// A session heard announcing, as the network object keeps it and as a script holds it.
#include "core/Core_String.h"
#include "network/Network_SocketAddress.h"

#include <cstddef>
#include <cstdint>

namespace Zantra {

// A session heard announcing.
struct ZanBroadcast {
    Core::String sessionName;
    Core::String networkId;
    Network::SocketAddress address;
    std::int32_t maxPlayers = 0;
    std::int32_t players = 0;
    float age = 0.0f;
    bool passwordProtected = false;
};

// An announced session as a script holds it ("ZanBroadcast"): a copy of fixed size with no parts of its own
// to free. Names are at most NetProtocol::MaxNameBytes long, as every announcement's.
struct ZanBroadcastValue {
    static constexpr std::size_t NameBytes = 256;
    char sessionName[NameBytes] = {};
    char networkId[NameBytes] = {};
    std::uint32_t ipv4 = 0;  // host byte order
    std::uint16_t port = 0;
    std::int32_t maxPlayers = 0;
    std::int32_t players = 0;
    bool passwordProtected = false;

    static ZanBroadcastValue From(const ZanBroadcast& session);
    [[nodiscard]] ZanBroadcast ToSession() const;
};

}  // namespace Zantra
