#pragma once
// A player of a network game as the game, its objects and scripts see it; the network object makes and binds them.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "network/Network_SocketAddress.h"

#include <cstdint>
#include <utility>

struct lua_State;

namespace Zantra {

// A machine of the session.
class ZanPlayer : public Core::Object {
public:
    ZanPlayer() = default;
    ZanPlayer(const Core::String& playerName, bool isLocal, bool isHost, const Network::SocketAddress& where)
        : name(playerName), local(isLocal), host(isHost), address(where)
    {}
    // A player with its input devices given (used where no session assigns them).
    ZanPlayer(std::int32_t playerId, Core::Ptr<Input::Keyboard> keys, Core::Ptr<Input::Mouse> pointer)
        : keyboard(std::move(keys)), mouse(std::move(pointer)), id(playerId)
    {}

    [[nodiscard]] std::int32_t GetID() const { return id; }
    void SetID(std::int32_t playerId) { id = playerId; }
    [[nodiscard]] const Core::String& GetName() const { return name; }
    void SetName(const Core::String& playerName) { name = playerName; }
    [[nodiscard]] bool IsLocal() const { return local; }
    [[nodiscard]] bool IsHost() const { return host; }
    void SetHost(bool isHost) { host = isHost; }
    [[nodiscard]] const Network::SocketAddress& GetAddress() const { return address; }
    void SetAddress(const Network::SocketAddress& where) { address = where; }
    [[nodiscard]] double GetPingTime() const { return pingTime; }
    void SetPingTime(double milliseconds) { pingTime = milliseconds; }
    // The keyboard and mouse this player's input arrives on (the host's network devices of remote players).
    [[nodiscard]] Input::Keyboard* GetKeyboard() const { return keyboard.Get(); }
    [[nodiscard]] Input::Mouse* GetMouse() const { return mouse.Get(); }
    void SetInput(Core::Ptr<Input::Keyboard> keys, Core::Ptr<Input::Mouse> pointer)
    {
        keyboard = std::move(keys);
        mouse = std::move(pointer);
    }

    int PushToLua(lua_State* state) override;  // "ZanPlayer"
    const char* GetTypeName() const override { return "Zantra::ZanPlayer"; }

private:
    Core::Ptr<Input::Keyboard> keyboard;
    Core::Ptr<Input::Mouse> mouse;
    Core::String name;
    std::int32_t id = 0;
    bool local = false;
    bool host = false;
    Network::SocketAddress address;
    double pingTime = 0.0;
};

}  // namespace Zantra
