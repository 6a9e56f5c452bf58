#pragma once
// A real network game for a test on 127.0.0.1 (ports chosen by the system): the network object under test
// either hosts, with a second network object joined as its client, or joins a second network object that hosts.
// Both are pumped a bounded number of updates until the join has been seen on both sides. The destructor ends
// both sessions.

#include "framework/net/Zantra_Net.h"
#include "network/Network_SocketAddress.h"
#include "tests/support/NetSessionDefs.h"

#include <functional>
#include <memory>

namespace TestSupport {

class LoopbackNetwork {
public:
    // Each update of a side waits at least 1 ms for events, so the pumps outlast a delayed acknowledgement.
    static constexpr int MaxPumps = 4000;

    explicit LoopbackNetwork(Zantra::ZanNet& own) : self(own) {}
    // A game's network object, which the network library makes as a ZanNet.
    explicit LoopbackNetwork(Zantra::NetworkEngine& own) : self(static_cast<Zantra::ZanNet&>(own)) {}
    ~LoopbackNetwork()
    {
        (void)self.NetworkShutdown();
        peer.reset();
    }
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    // The object under test hosts; the peer joins it.
    [[nodiscard]] bool Host() { return Connect(self, Peer()); }
    // The peer hosts; the object under test joins it.
    [[nodiscard]] bool Join() { return Connect(Peer(), self); }
    // Ends both sessions; the object under test may then host or join again.
    void Stop()
    {
        (void)self.NetworkShutdown();
        peer.reset();
    }

    [[nodiscard]] Zantra::ZanNet& Peer()
    {
        if (peer == nullptr)
            peer = std::make_unique<Zantra::ZanNet>();
        return *peer;
    }
    // Updates both sides until done answers true, at most MaxPumps times.
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < MaxPumps; ++i) {
            if (done())
                return true;
            self.Update(0.001f);
            if (peer != nullptr)
                peer->Update(0.001f);
        }
        return done();
    }

private:
    bool Connect(Zantra::ZanNet& host, Zantra::ZanNet& client)
    {
        const Network::SocketAddress loopback("127.0.0.1", 0);
        const auto accept = [](Zantra::NetMessage*) { return true; };
        client.SetHostAddress(loopback);
        if (!client.Start(TestSupport::ClientDef(accept, "client")))
            return false;
        host.SetHostAddress(loopback);
        host.SetBroadcastAddress(loopback);
        if (!host.Start(TestSupport::HostDef(accept, "loopback", "", client.GetDiscoveryPort())) ||
            !host.HostSession(Core::String("host"), 8, 1, 0.25f) ||
            !client.JoinSession(Core::String("guest"), host.GetSessionAddress(), Core::String()))
            return false;
        return Pump([&host, &client] {
            return client.IsNetworkGame() && client.HasObjectList() && host.GetAllPlayers()->GetPlayerCount() == 2;
        });
    }

    Zantra::ZanNet& self;
    std::unique_ptr<Zantra::ZanNet> peer;
};

}  // namespace TestSupport
