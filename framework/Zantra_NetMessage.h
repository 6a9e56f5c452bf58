#pragma once
// The network object's events as the game receives them.
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "network/Network_SocketAddress.h"

#include <cstdint>
#include <functional>

namespace Zantra {

class ZanPlayer;

// What the network object tells the game.
class NetMessage : public Core::Object {
public:
    enum Kind : std::int32_t {
        Hosted = 0,
        Joined = 1,
        JoinRequest = 2,
        JoinReply = 3,
        PlayerJoined = 4,
        PlayerLeft = 5,
        Text = 6,
        Data = 7,
        Lost = 8,
    };
    explicit NetMessage(std::int32_t messageKind) : kind(messageKind) {}
    const std::int32_t kind;
    Network::SocketAddress address;      // hosted, joined, lost
    ZanPlayer* player = nullptr;         // join request, player joined and left, the sender of text and data
    Core::String text;                   // text
    std::int32_t value = 0;              // join reply: the new id or a negative code; data: the value; player
                                         // left, on the host: why the session closed the player's connection
                                         // (a Network::SessionEvent::CloseReason; 0 when it went or was let go)
    const std::uint8_t* data = nullptr;  // data: valid during the call only
    std::int32_t size = 0;

    const char* GetTypeName() const override { return "Zantra::NetMessage"; }
};

// The game's answer to an event; only a join request's answer is used (true accepts).
using NetEventCallback = std::function<bool(NetMessage*)>;

}  // namespace Zantra
