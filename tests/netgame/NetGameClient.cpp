// The client side of the two-process network test (Test_NetProcesses.cpp), a program of its own on the framework:
//   netgame_client <session name> <password> <player name>
// It starts a client on 127.0.0.1 and writes "port <discovery port>" as the first line of its standard output,
// for the host to announce to. Then, counting updates, it waits to hear the named session and joins it, holding the
// "A" key and the left mouse button on its own keyboard and mouse and making the group "pair" of itself and the
// host. It waits for the host's "crate" object to appear in its level and answers "seen <name> <x> <y>"; waits for
// the host's text "move <x> <y>" and for the copy's snapshot target to reach that place and answers
// "followed <x> <y>"; when the host goes to another level it follows (its level takes the name, the host's objects
// come again) and answers "level <name> <object>" to the group "pair". After the host's "bye" it leaves, starts
// again, rejoins and answers "back"; after "done" it leaves for good. Exit code 0 when every step was seen;
// otherwise the number of the step that failed, with the reason on standard error.

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "tests/netgame/NetWorld.h"
#include "tests/support/NetSessionDefs.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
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

// Starts the client side and joins the session at that address with the prototype of "crate" registered, its
// own keyboard and mouse as the input it sends. Null when joined; otherwise what went wrong.
const char* Join(Client& client, NetTest::World& world, const Zantra::ZanBroadcast& session, const char* password,
                 const char* playerName, Input::Keyboard* keys, Input::Mouse* pointer)
{
    Core::Ptr<Zantra::GameObject> prototype(new Zantra::GameObject());
    prototype->SetName(Core::String("prototype"));
    client.lost = false;
    client.net.SetLocalInput(keys, pointer);
    if (!client.net.AddBaseNetObject(prototype.Get(), Core::String("crate")))
        return "the prototype was refused";
    if (!client.net.JoinSession(Core::String(playerName), session.address, Core::String(password)))
        return "the join could not be sent";
    if (!client.Update([&] { return client.net.IsNetworkGame() && client.net.HasObjectList(); }))
        return client.lost ? "the session was lost while joining" : "the join was not answered";
    return world.Layer(1) != nullptr ? nullptr : "the level has no layer 1";
}

// The copy of the host's "crate" in layer 1, once it came.
Zantra::GameObject* Crate(Client& client, NetTest::World& world)
{
    Zantra::GameObject* crate = nullptr;
    (void)client.Update([&] {
        for (const Core::Ptr<Zantra::GameObject>& object : client.net.GetNetworkObjects())
            if (object->GetNetworkOwnerName() == Core::String("crate") && object->GetLayer() == world.Layer(1))
                crate = object.Get();
        world.Settle();
        return crate != nullptr;
    });
    return crate;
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
    const auto start = [&client, &hear] {
        client.net.SetHostAddress(Network::SocketAddress("127.0.0.1", 0));
        return client.net.Start(TestSupport::ClientDef(hear, "client"));
    };
    if (!start())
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

    // The "A" key and the left button held: the host reads them on this player's network keyboard and mouse.
    auto world = std::make_unique<NetTest::World>(client.net);
    Core::Ptr<Input::Keyboard> keys = Input::CreateLocalKeyboard();
    Core::Ptr<Input::Mouse> pointer = Input::CreateLocalMouse();
    const Input::KeyRecord held{1, 0, 1, 0, 0};
    const std::uint8_t keyA = 'A';
    const std::uint8_t leftButton = 0;
    keys->SetKeyStates(&keyA, 1, &held, 1);
    pointer->SetReplayState(Input::MouseReplayRecord{}, &leftButton, 1, &held, 1);
    if (const char* failure = Join(client, *world, session, password, playerName, keys.Get(), pointer.Get()))
        return Fail(3, failure);
    // A group of this player and the host: the host holds it under this player's id.
    Core::Ptr<Zantra::ZanGroup> pair(new Zantra::ZanGroup(Core::String("pair"), nullptr, client.net.NextGroupId()));
    for (const Core::Ptr<Zantra::ZanPlayer>& player : client.net.GetAllPlayers()->GetPlayers())
        (void)pair->AddPlayer(player.Get());
    if (pair->GetPlayerCount() != 2 || !client.net.CreateGroup(pair.Get()))
        return Fail(3, "the group was not made");

    Zantra::GameObject* crate = Crate(client, *world);
    if (crate == nullptr)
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

    // The host goes to another level: this one ends, the next takes its name, and the host's objects come again.
    Core::String next;
    client.net.SetLevelRequest([&next](const Core::String& name) { next = name; });
    if (!client.Update([&next] { return !next.empty(); }))
        return Fail(6, "the host's level change did not arrive");
    client.net.EndLevel();
    world.reset();
    world = std::make_unique<NetTest::World>(client.net);
    world->level->SetName(next);
    Core::Ptr<Zantra::GameObject> prototype(new Zantra::GameObject());
    if (!client.net.AddBaseNetObject(prototype.Get(), Core::String("crate")))
        return Fail(6, "the prototype was refused");
    client.net.StartLevel();
    crate = Crate(client, *world);
    if (crate == nullptr)
        return Fail(6, "the host's object did not come again");
    if (!client.net.SendTextMessage(
            true, Core::String(("level " + std::string(next.c_str()) + " " + crate->GetName().c_str()).c_str()),
            pair.Get(), false))
        return Fail(6, "the text was not sent");

    // After the goodbye this player leaves and joins again: one copy of the host's object, not two.
    if (!client.Update([&] { return client.Heard("bye"); }))
        return Fail(7, "the host did not say goodbye");
    if (!client.net.NetworkShutdown() || !start())
        return Fail(7, "the client did not start again");
    world->Settle();
    if (const char* failure = Join(client, *world, session, password, playerName, keys.Get(), pointer.Get()))
        return Fail(7, failure);
    if (Crate(client, *world) == nullptr)
        return Fail(7, "the host's object did not come again after the rejoin");
    if (!SendText(client.net, "back " + std::to_string(world->Held(1))))
        return Fail(7, "the text was not sent");
    if (!client.Update([&] { return client.Heard("done"); }))
        return Fail(8, "the host did not say it was done");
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
