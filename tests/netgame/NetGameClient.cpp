// The client side of the two-process network test (Test_NetProcesses.cpp), a program of its own on the framework:
//   netgame_client <session name> <password> <player name>
// It starts a client on 127.0.0.1 and writes "port <discovery port>" as the first line of its standard output,
// for the host to announce to. Then, counting updates, it waits to hear the named session, joins it, waits for the
// host's "crate" object to appear in its level, answers "seen <name> <x> <y>", waits for the host's text
// "move <x> <y>" and for the copy's snapshot target to reach that place, answers "followed <x> <y>" and leaves. Exit
// code 0 when every step was seen; otherwise the number of the step that failed, with the reason on standard error.

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "tests/netgame/NetWorld.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each update waits at least 1 ms for events: a failure guard of a minute or more, never a measure of time.
constexpr int MaxUpdates = 60000;

struct Client {
    Zantra::ZanNet net;
    std::vector<std::string> texts;  // texts heard, in order
    bool lost = false;

    bool Update(const std::function<bool()>& done)
    {
        for (int i = 0; i < MaxUpdates && !lost; ++i) {
            if (done())
                return true;
            net.Update(0.001f);
        }
        return done();
    }
    bool Heard(const char* text) const
    {
        for (const std::string& heard : texts)
            if (heard == text)
                return true;
        return false;
    }
};

int Fail(int step, const char* reason)
{
    std::fprintf(stderr, "netgame_client: step %d failed: %s\n", step, reason);
    return step;
}

bool SendText(Zantra::ZanNet& net, const std::string& text)
{
    return net.SendTextMessage(true, Core::String(text.c_str()), false);
}

std::string Coordinates(const Math::Vector2D& where)
{
    return std::to_string(static_cast<int>(where.x)) + " " + std::to_string(static_cast<int>(where.y));
}

int Run(const char* sessionName, const char* password, const char* playerName)
{
    Client client;
    const auto hear = [&client](Zantra::NetMessage* message) {
        if (message->kind == Zantra::NetMessage::Text)
            client.texts.emplace_back(message->text.c_str());
        if (message->kind == Zantra::NetMessage::Lost)
            client.lost = true;
        return true;
    };
    client.net.SetHostAddress(Network::SocketAddress("127.0.0.1", 0));
    if (!client.net.Start(false, hear, Core::String("client"), Core::String(), 5, 1, 60, 0, 0))
        return Fail(1, "the client did not start");
    std::printf("port %u\n", static_cast<unsigned>(client.net.GetDiscoveryPort()));
    std::fflush(stdout);

    Zantra::ZanBroadcast session;
    const bool heard = client.Update([&] {
        for (const Zantra::ZanBroadcast& announced : client.net.GetDiscoveredSessions())
            if (announced.sessionName == Core::String(sessionName)) {
                session = announced;
                return true;
            }
        return false;
    });
    if (!heard)
        return Fail(2, "no announcement of the session");
    if (!session.passwordProtected)
        return Fail(2, "the session was not announced as password protected");

    NetTest::World world(client.net);
    Core::Ptr<Zantra::GameObject> prototype(new Zantra::GameObject());
    prototype->SetName(Core::String("prototype"));
    if (!client.net.AddBaseNetObject(prototype.Get(), Core::String("crate")))
        return Fail(3, "the prototype was refused");
    if (!client.net.JoinSession(Core::String(playerName), session.address, Core::String(password)) ||
        !client.Update([&] { return client.net.IsNetworkGame() && client.net.HasObjectList(); }))
        return Fail(3, "the join was not answered");

    Zantra::GameObject* crate = nullptr;
    const bool appeared = client.Update([&] {
        for (const Core::Ptr<Zantra::GameObject>& object : client.net.GetNetworkObjects())
            if (object->GetNetworkOwnerName() == Core::String("crate") && object->GetLayer() == world.Layer(1))
                crate = object.Get();
        return crate != nullptr;
    });
    if (!appeared)
        return Fail(4, "the host's object did not appear");
    if (!SendText(client.net,
                  "seen " + std::string(crate->GetName().c_str()) + " " + Coordinates(crate->GetPosition())))
        return Fail(4, "the text was not sent");

    // "move <x> <y>": the host has moved its object there; the copy's target follows its snapshots.
    Math::Vector2D target;
    const auto moved = [&client, &target] {
        for (const std::string& text : client.texts) {
            int x = 0;
            int y = 0;
            if (std::sscanf(text.c_str(), "move %d %d", &x, &y) == 2) {
                target = Math::Vector2D(static_cast<float>(x), static_cast<float>(y));
                return true;
            }
        }
        return false;
    };
    if (!client.Update([&] { return moved() && crate->GetNetTargetPosition() == target; }))
        return Fail(5, "the host's move did not arrive");
    if (!SendText(client.net, "followed " + Coordinates(crate->GetNetTargetPosition())))
        return Fail(5, "the text was not sent");
    // The host answers the last text: it was received before this client leaves.
    if (!client.Update([&] { return client.Heard("bye"); }))
        return Fail(6, "the host did not say goodbye");
    (void)client.net.NetworkShutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail(1, "usage: netgame_client <session name> <password> <player name>");
    return Run(argv[1], argv[2], argv[3]);
}
