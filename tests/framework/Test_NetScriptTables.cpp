// The "ZanNet", "ZanPlayer" and "ZanGroup" rows on the game's network object, hosting on 127.0.0.1 with one
// client joined from a second network object (ports chosen by the system); the game's network hooks hear the
// session's events, and a hook hands texts on to a script.

#include "ScriptFixture.h"

#include "framework/Zantra_Game.h"
#include "framework/net/Zantra_Net.h"
#include "tests/support/NetSessionDefs.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using Case = FrameworkTest::ScriptCase;

// Drives two network objects by hand in one thread: the game's own engine as the host side and
// client as the joining side. A test starts both, joins them and calls Pump until the state it
// waits for has arrived.
class NetScriptTables : public FrameworkTest::ScriptGameFixture {
protected:
    // Works after a failed assertion too, when client may still be null. The client goes down
    // first, and the game's engine is shut down before the base class tears down, while game can
    // still be used.
    void TearDown() override
    {
        if (client != nullptr)
            (void)client->NetworkShutdown();
        client.reset();
        (void)game->GetNetworkEngine()->NetworkShutdown();
        FrameworkTest::ScriptGameFixture::TearDown();
    }
    template <class Done>
    bool Pump(Done done)
    {
        // The condition is tested before each round, so one that already holds costs no update.
        // With 4000 rounds of 0.001 the wait is bounded at 4 seconds of network time.
        for (int i = 0; i < 4000 && !done(); ++i) {
            game->GetNetworkEngine()->Update(0.001f);
            client->Update(0.001f);
        }
        // Asked once more, so a condition that came true in the last round counts as success and a
        // timeout returns false.
        return done();
    }

    // Null until a test creates it; Pump uses it unchecked, so it must exist before the first
    // Pump.
    std::unique_ptr<Zantra::ZanNet> client;
};

TEST_F(NetScriptTables, PlayersGroupsAndTextsFromScripts)
{
    // Each push leaves one value on the Lua stack and lua_setglobal pops it, so the stack is level
    // again before the scripts run.
    game->PushToLua(thread);
    lua_setglobal(thread, "game");
    game->GetNetworkEngine()->PushToLua(thread);
    lua_setglobal(thread, "net");
    // Before the engine is started the queries must still answer: the player list is nil rather
    // than an empty table. QueryPlayer without an argument returns no value at all, which Eval
    // shows as an empty string and not as nil.
    EXPECT_EQ(Eval("return game:GetNetworkEngine():GetSessionPlayersNumber()"), "0");
    EXPECT_EQ(Eval("return net:GetSessionPlayers(), net:GetSessionPlayersNumber()"), "nil, 0");
    EXPECT_EQ(Eval("return net:GetLocalPlayer(), net:GetBroadcastTimeOut()"), "nil, 0.5");
    EXPECT_EQ(Eval("return net:QueryPlayer()"), "");
    EXPECT_EQ(Eval("return net:SendTextMessage(true, 'nobody')"), "false");

    const Network::SocketAddress loopback("127.0.0.1", 0);
    client = std::make_unique<Zantra::ZanNet>();
    client->SetHostAddress(loopback);
    // The client starts before the host because the host's definition below needs the client's
    // discovery port, which is known only after the start.
    ASSERT_TRUE(client->Start(TestSupport::ClientDef(nullptr, "c")));
    auto& host = static_cast<Zantra::ZanNet&>(*game->GetNetworkEngine());
    host.SetHostAddress(loopback);
    host.SetBroadcastAddress(loopback);
    std::vector<Core::String> texts;
    ASSERT_TRUE(host.Start(TestSupport::HostDef(
        [&texts](Zantra::NetMessage* message) {
            // Other kinds of message also come through this handler; only texts are kept for the
            // comparison below.
            if (message->kind == Zantra::NetMessage::Text)
                texts.push_back(message->text);
            return true;
        },
        "lounge", "", client->GetDiscoveryPort())));
    ASSERT_TRUE(host.HostSession(Core::String("hana"), 4, 1, 0.01f));
    ASSERT_TRUE(client->JoinSession(Core::String("kai"), host.GetSessionAddress(), Core::String()));
    // Both sides are awaited, since the client can know it has joined at a different round than
    // the host counts its second player.
    ASSERT_TRUE(Pump([&] { return client->IsNetworkGame() && host.GetAllPlayers()->GetPlayerCount() == 2; }));

    // The rows share one live session in which hana has id 1 and kai id 2. A fractional id is cut,
    // not rounded: 2.7 finds player 2. The group of all players refuses scripted additions and
    // destruction, so its size stays 2.
    const Case rows[] = {
        {"return net:GetSessionPlayersNumber(), #net:GetSessionPlayers()", "2, 2"},
        {"local p = net:GetSessionPlayers()[2]; return p:GetName(), p:GetID(), p:IsLocal(), p:IsHost()",
         "'kai', 2, false, false"},
        {"local p = net:GetLocalPlayer(); return p:GetName(), p:IsLocal(), p:IsHost(), p:GetPingTime()",
         "'hana', true, true, 0"},
        {"return net:QueryPlayer(2.7):GetName(), net:QueryPlayer('hana'):GetID()", "'kai', 1"},
        {"return net:QueryPlayer(9), net:QueryPlayer({})", "nil, nil"},
        {"local g = net:QueryGroup(1); return g:GetName(), g:GetID(), g:GetSize(), g:GetOwner()",
         "'All_Players', 1, 2, nil"},
        {"local g = net:QueryGroup('All_Players'); return g:QueryPlayer(2):GetName(), g:QueryPlayer('nobody')",
         "'kai', nil"},
        {"return net:QueryGroup(1):AddPlayer(net:QueryPlayer(2))", "false"},
        {"return net:DestroyGroup(net:QueryGroup(1)), net:CreateGroup(nil), net:QueryGroup(1):GetSize()",
         "false, false, 2"},
        {"net:SendDataMessage(1, 2, 3); return net:SendDataMessageToPlayer()", ""},
        {"return net:SendTextMessage(true)", ""},
        {"return net:SendTextMessage(true, 'to all'), net:SendTextMessageToPlayer(true, 'to kai', net:QueryPlayer(2))",
         "true, true"},
        {"return net:SendTextMessage(true, 'self', true)", "true"},
    };
    Run(rows);
    // Of the texts sent by the rows only the one with the third argument true comes back to the
    // sender's own handler; "to all" and "to kai" do not.
    EXPECT_EQ(texts, (std::vector<Core::String>{Core::String("self")}));

    // A player that left reads as nil once released.
    EXPECT_EQ(Eval("return net:QueryPlayer(2):GetID()"), "2");
    ASSERT_TRUE(client->NetworkShutdown());
    // The host learns of the departure only through updates, so the count has to be pumped down
    // from 2 to 1 before the lookup of id 2 is repeated.
    ASSERT_TRUE(Pump([&] { return host.GetAllPlayers()->GetPlayerCount() == 1; }));
    EXPECT_EQ(Eval("return net:QueryPlayer(2), net:GetSessionPlayersNumber()"), "nil, 1");
}

// A game whose network hooks note what they hear; its text hook calls the script function "OnText" (sender, text).
class HookGame : public Zantra::Game {
public:
    using Game::Game;
    void OnSessionHosted() override { notes.emplace_back("hosted"); }
    void OnSessionLost() override { notes.emplace_back("lost"); }
    // The return value answers the request, and true lets the player go on to OnPlayerJoined. The
    // host's own player joins without a request.
    bool OnJoinRequest(Zantra::ZanPlayer* player) override
    {
        notes.push_back("request " + std::string(player->GetName().c_str()));
        return true;
    }
    void OnPlayerJoined(Zantra::ZanPlayer* player) override { notes.push_back("joined " + Id(player)); }
    void OnPlayerLeft(Zantra::ZanPlayer* player) override { notes.push_back("left " + Id(player)); }
    void OnTextMessage(Zantra::ZanPlayer* player, const Core::String& text) override
    {
        notes.push_back("text " + Id(player));
        // The function goes on the stack first, then its two arguments, as lua_pcall expects. A
        // failed call leaves one error value, which is popped so that repeated texts do not grow
        // the stack.
        lua_getglobal(thread, "OnText");
        player->PushToLua(thread);
        lua_pushstring(thread, text.c_str());
        if (lua_pcall(thread, 2, 0, 0) != 0)
            lua_pop(thread, 1);
    }
    static std::string Id(const Zantra::ZanPlayer* player) { return std::to_string(player->GetID()); }

    // Borrowed from the fixture; the test must set it before a text can arrive.
    lua_State* thread = nullptr;
    std::vector<std::string> notes;
};

TEST_F(NetScriptTables, TheGamesHooksHearTheSessionAndTextsReachScripts)
{
    // The fixture's pointer is cleared before the replacement is built and then aimed at it, so
    // that Pump and TearDown work on the hook game's engine.
    game = nullptr;
    Core::Ptr<HookGame> hooks(new HookGame(new FrameworkTest::CountingFactory(13), FrameworkTest::GameSettings(), 9));
    game = hooks.Get();
    hooks->thread = thread;
    EXPECT_EQ(Eval("heard = {} function OnText(p, t) heard[#heard + 1] = p:GetName() .. ': ' .. t end"), "");

    const Network::SocketAddress loopback("127.0.0.1", 0);
    client = std::make_unique<Zantra::ZanNet>();
    client->SetHostAddress(loopback);
    ASSERT_TRUE(client->Start(TestSupport::ClientDef(nullptr, "c")));
    auto& host = static_cast<Zantra::ZanNet&>(*game->GetNetworkEngine());
    host.SetHostAddress(loopback);
    host.SetBroadcastAddress(loopback);
    // The port is set twice: 0 for the start, then the client's discovery port before hosting.
    game->SetDiscoveryPort(0);
    ASSERT_TRUE(game->NetworkStart(Core::String("hooks")));
    game->SetDiscoveryPort(client->GetDiscoveryPort());
    ASSERT_TRUE(game->HostNetworkGame(Core::String("lounge"), Core::String("hana"), Core::String(), 4));
    ASSERT_TRUE(client->JoinSession(Core::String("kai"), host.GetSessionAddress(), Core::String()));
    ASSERT_TRUE(Pump([&] { return client->IsNetworkGame() && host.GetAllPlayers()->GetPlayerCount() == 2; }));

    ASSERT_TRUE(client->SendTextMessage(true, Core::String("hi"), false));
    ASSERT_TRUE(client->SendTextMessage(true, Core::String("again"), false));
    // Six notes are due by now: hosted, two joins, one request and two texts. Waiting for them
    // keeps the client's shutdown from overtaking its texts.
    ASSERT_TRUE(Pump([&] { return hooks->notes.size() >= 6; }));
    ASSERT_TRUE(client->NetworkShutdown());
    ASSERT_TRUE(Pump([&] { return host.GetAllPlayers()->GetPlayerCount() == 1; }));
    // Shut down here and not left to TearDown, because "left 1" and "lost" are noted during the
    // shutdown and belong to the comparison.
    ASSERT_TRUE(host.NetworkShutdown());
    EXPECT_EQ(hooks->notes, (std::vector<std::string>{"hosted", "joined 1", "request kai", "joined 2", "text 2",
                                                      "text 2", "left 2", "left 1", "lost"}));
    // The nil third entry shows that the script function ran once for each text and no more.
    EXPECT_EQ(Eval("return heard[1], heard[2], heard[3]"), "'kai: hi', 'kai: again', nil");
}

}  // namespace
