#pragma once
// The session definitions the network tests start their network objects with: the game's, but a 1 ms idle poll
// so that pumping many updates stays quick.

#include "framework/Zantra_NetworkEngine.h"

#include <cstdint>
#include <utility>

namespace TestSupport {

inline Zantra::NetSessionDef ClientDef(Zantra::NetEventCallback callback, const char* name = "")
{
    Zantra::NetSessionDef def;
    def.callback = std::move(callback);
    def.sessionName = Core::String(name);
    def.idlePollMs = 1;
    return def;
}

inline Zantra::NetSessionDef HostDef(Zantra::NetEventCallback callback, const char* name, const char* password,
                                     std::uint16_t discoveryPort)
{
    Zantra::NetSessionDef def = ClientDef(std::move(callback), name);
    def.asServer = true;
    def.password = Core::String(password);
    def.discoveryPort = discoveryPort;
    return def;
}

}  // namespace TestSupport
