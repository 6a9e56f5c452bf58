#pragma once
// The session the network tests and benchmarks open by hand: no password, default threads, a 1 ms select wait.

#include "network/Network_Session.h"

#include <cstdint>

namespace TestSupport {

inline Network::SessionDef PlainSessionDef(const char* name, Network::EventHandler handler, void* context,
                                           bool threadedEvents = false, std::uint32_t maxEventThreads = 0)
{
    Network::SessionDef def;
    def.name = Core::String(name);
    def.handler = handler;
    def.context = context;
    def.threadedEvents = threadedEvents;
    def.maxEventThreads = maxEventThreads;
    return def;
}

}  // namespace TestSupport
