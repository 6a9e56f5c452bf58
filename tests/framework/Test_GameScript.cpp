// The "Game" script table: every row with a game on the test backend, read through real Lua 5.1.

#include "FrameworkFixture.h"

#include "collision/Collision_Actor.h"
#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "framework/net/Zantra_Net.h"
#include "platform/PAL_Paths.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptEngine.h"
#include "sound/Sound_Engine.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/LoopbackNetwork.h"
#include "tests/support/NetSessionDefs.h"
#include "window/PAL_Messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs short Lua chunks against a live game object and compares the text of their results, then
// reads the same game from C++ to confirm what the script changed. Each test binds the fixture's
// game to the Lua global "game", and its rows run in order on one Lua state. A row therefore meets
// the settings, pending requests and Lua globals that earlier rows left. The network test also
// steps real sessions over loopback, and the last test closes the script itself to watch when a
// held object is released.
struct Row {
    std::string code;      // a chunk run in the script
    const char* expected;  // its results as ScriptTest::Describe gives them, or "error: " and a part of the error
};

class GameScript : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it supplies the game that is bound to the script
        // below.
        GameFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_TRUE(ScriptEngine::Open());
        const std::string path = ::testing::TempDir() + "zan_game_script.lua";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Run opens it. Its one line is a Lua comment: the script defines
        // nothing and only provides a thread for the rows.
        std::ofstream(path, std::ios::binary) << "-- the game's table\n";
        script = LuaScript::Create();
        script->Run(path.c_str());
        script->SetGlobalObject("game", *game);
    }
    // Undoes SetUp in reverse: the script is dropped before the engine that runs it closes, and
    // the game goes last. The managed objects test has already done the first two steps, so both
    // must bear being repeated.
    void TearDown() override
    {
        // The flag is static and outlives the game object, so a test that turned it on would
        // otherwise pass it to the next test in the process.
        Zantra::ContactBridge::SetOneWayCollision(false);
        script = nullptr;
        ScriptEngine::Close();
        GameFixture::TearDown();
    }

    // Evaluates the rows in order and keeps going after a failed one, since the checks are
    // EXPECTs. The seven characters of "error: " are cut from an expected error, so "error:
    // destroyed" looks for "destroyed" anywhere in the result. Other rows must match exactly, and
    // an empty string means the chunk returned no values.
    void ExpectRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            const std::string result = ScriptTest::Eval(script->GetThread(), row.code);
            // An expected error names a part of the message.
            if (std::string(row.expected).rfind("error: ", 0) == 0)
                EXPECT_TRUE(ScriptTest::Contains(result, row.expected + 7)) << row.code << " -> " << result;
            else
                EXPECT_EQ(result, row.expected) << row.code;
        }
    }

    Core::Ptr<LuaScript> script;
};

TEST_F(GameScript, SettingsAndPaths)
{
    // Setters called with a missing or unsuitable argument keep the value set before: after
    // SetDesiredFrameRate(30), the calls with 0 and 'x' still leave 30. Backslashes are escaped
    // twice, once for C++ and once for Lua, so four in this source make one in the path.
    ExpectRows({
        {"game:SetTitle('Sugarloom'); return game:GetTitle()", "'Sugarloom'"},
        {"game:SetTitle(); game:SetTitle(5); game:SetTitle({}); return game:GetTitle()", "'Sugarloom'"},
        // The icon is a file of the icons folder, kept as its engine path.
        {"game:SetIcon('nowhere.ico'); return game:GetIcon() == game:GetDirectory() .. "
         "'\\\\Resources\\\\GameIcon\\\\nowhere.ico'",
         "true"},
        {"game:SetIcon('/etc/passwd')", "error: bad argument #1 to 'SetIcon' (path outside its folder)"},
        {"return game:GetDirectory() == '" + std::string(Zantra::Game::GetDirectory()) + "'", "true"},
        {"return game:GetExecutableName(), game:GetExecutableNameNoExtension()", "'test_framework', 'test_framework'"},
        {"return game:GetResolutionWidth(), game:GetResolutionHeight()", "1024, 768"},
        {"return game:GetSoundEngine()", ""},
        {"return game:GetSceneGraph()", ""},
        {"return game:ObjectFunction('Update', 1)", ""},
        {"return game:IsNetworkGame(), game:IsServer(), game:NetworkShutdown()", "false, false, false"},
        {"return game:GetKeyboard(), game:GetMouse()", "KeyboardImp, MouseImp"},
        {"game:SetDesiredFrameRate(30); game:SetDesiredFrameRate(0); game:SetDesiredFrameRate('x');"
         " return game:GetDesiredFrameRate()",
         "30"},
        {"game:LockFrameRate(true); game:LockFrameRate(0); return game:IsFrameRateLocked()", "true"},
        {"game:LockFrameRate(false); return game:IsFrameRateLocked()", "false"},
        {"game:ToggleFullScreen(true); return game:IsFullScreen()", "true"},
        {"game:AutoToggleFullScreen(); return game:IsFullScreen()", "false"},
        {"return game:GetCurrentFrameRate()", "0"},
    });
    EXPECT_EQ(game->GetTitle(), Core::String("Sugarloom"));
    // The volume rows run only where the sound engine came up, so the test also passes on a
    // machine without one. Volume is clamped to 0 through 10: 12 reads back as 10 and -1 as 0,
    // while 0.5 is kept.
    if (game->GetSoundEngine()->IsInitialized()) {
        ExpectRows({
            {"game:SetMasterVolume(12); return game:GetMasterVolume()", "10"},
            {"game:SetMasterVolume(-1); return game:GetMasterVolume()", "0"},
            {"game:SetMasterVolume(0.5); game:SetMasterVolume(); game:SetMasterVolume('loud');"
             " return game:GetMasterVolume()",
             "0.5"},
        });
    }
    ExpectRows({{"game:SetOneWayCollision(true)", ""}});
    EXPECT_TRUE(Zantra::ContactBridge::GetOneWayCollision());
    // A call without an argument must leave the flag on, not read the missing value as false.
    ExpectRows({{"game:SetOneWayCollision(); game:SetOneWayCollision(0)", ""}});
    EXPECT_TRUE(Zantra::ContactBridge::GetOneWayCollision());

    // Kept to the end because it posts the quit message, which the next line takes from the queue:
    // PumpMessages returns false once it meets it.
    ExpectRows({{"game:Exit()", ""}});
    EXPECT_FALSE(PAL::PumpMessages()) << "the quit message was posted";
}

TEST_F(GameScript, LevelNavigation)
{
    // With 13 levels the valid indices are 0 through 12, and the game starts at 9.
    ExpectRows({
        {"return game:GetLevelsCount(), game:GetCurrentLevelIndex()", "13, 9"},
        {"return game:GetCurrentLevel()", ""},  // none before the first frame
        {"game:GoToLevel(3)", ""},
    });
    EXPECT_TRUE(game->IsLevelChangePending());
    EXPECT_EQ(game->GetNextLevelIndex(), 3u);
    // Both bounds are tried: -1 lies below the first index and 13 is one past the last. Neither
    // these nor the unknown name and the table replace the pending request for level 3.
    ExpectRows({{"game:GoToLevel(-1); game:GoToLevel(13); game:GoToLevel('nowhere'); game:GoToLevel({})", ""}});
    EXPECT_EQ(game->GetNextLevelIndex(), 3u);
    // No frame runs between the requests, so the current level stays 9 and each relative move
    // counts from it, not from the request before. Next gives 10, and previous then gives 8 rather
    // than 9. The last row keeps the 9 left by RestartLevel; reading '5' as an index would give 5.
    const std::pair<const char*, std::uint32_t> requests[] = {
        {"game:GoToNextLevel()", 10}, {"game:GoToPreviousLevel()", 8}, {"game:GoToLastLevel()", 12},
        {"game:GoToFirstLevel()", 0}, {"game:GoToStartingLevel()", 9}, {"game:RestartLevel()", 9},
        {"game:GoToLevel('5')", 9},  // a string names a level, and this factory knows none
    };
    for (const auto& [code, next] : requests) {
        EXPECT_EQ(ScriptTest::Eval(script->GetThread(), code), "") << code;
        EXPECT_EQ(game->GetNextLevelIndex(), next) << code;
    }
}

// Request rows in order, each meeting what the rows before it left: a refused name is the argument error and
// keeps the request before it.
TEST_F(GameScript, SaveLoadAndReplayRequestsKeepToTheSavesFolder)
{
    using G = Zantra::Game;
    const std::string refused = "path outside its folder";
    // The last three columns are the game's state after the row. No frame is run, so requests are
    // only recorded and a newer accepted one replaces the older: Save('slot') leaves SaveRequest,
    // the refused Load('../slot') keeps it, and Load('slot') turns it into LoadRequest. The
    // recording and replaying flags change at once, without waiting for the request to be carried
    // out.
    const struct {
        const char* code;
        std::string error;  // a part of the error, or empty for none
        std::int32_t request;
        bool recording;
        bool replaying;
    } cases[] = {
        {"game:Save(); game:Load(); game:Save({}); game:Load(true); game:Save(nil)", "", G::NoRequest, false, false},
        {"game:Save('../escape')", "#1 to 'Save' (" + refused, G::NoRequest, false, false},
        {"game:Load('..')", "#1 to 'Load' (" + refused, G::NoRequest, false, false},
        {"game:Save('a/b')", refused, G::NoRequest, false, false},
        {"game:Load('a\\\\b')", refused, G::NoRequest, false, false},
        {"game:Save('')", refused, G::NoRequest, false, false},
        {"game:Save('/etc/passwd')", refused, G::NoRequest, false, false},
        {"game:ReplayRecordingStart('../r')", "#1 to 'ReplayRecordingStart' (" + refused, G::NoRequest, false, false},
        {"game:ReplayStart('x/y')", "#1 to 'ReplayStart' (" + refused, G::NoRequest, false, false},
        {"game:Save('slot')", "", G::SaveRequest, false, false},
        {"game:Load('../slot')", refused, G::SaveRequest, false, false},
        {"game:Load('slot')", "", G::LoadRequest, false, false},
        {"game:Save(7)", "", G::SaveRequest, false, false},  // a number names the file by its text
        {"game:ReplayRecordingStart(); game:ReplayStop()", "", G::SaveRequest, false, false},
        {"game:ReplayRecordingStart('run')", "", G::SaveRequest, true, false},
        {"game:ReplayRecordingStop()", "", G::WriteReplayRequest, false, false},
        {"game:ReplayStart('run')", "", G::StartReplayRequest, false, true},
        {"game:ReplayStop()", "", G::LoadRequest, false, false},  // back to the game saved before the replay
    };
    // A row without an error must return nothing at all. Otherwise the result must hold both the
    // error mark and the expected part, and the state is compared in either case, which shows that
    // a refusal changed nothing.
    for (const auto& row : cases) {
        const std::string result = ScriptTest::Eval(script->GetThread(), row.code);
        if (row.error.empty())
            EXPECT_EQ(result, "") << row.code;
        else
            EXPECT_TRUE(ScriptTest::Contains(result, "error: ") && ScriptTest::Contains(result, row.error))
                << row.code << " -> " << result;
        EXPECT_EQ(game->GetRequestState(), row.request) << row.code;
        EXPECT_EQ(game->IsRecording(), row.recording) << row.code;
        EXPECT_EQ(game->IsReplaying(), row.replaying) << row.code;
    }
}

TEST_F(GameScript, SavedGamesAndReplaysAreListedAsTables)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(PAL::GetExecutableDirectory()) / "Saves";
    fs::create_directories(folder);
    // Tests of this program run side by side and share the folder: the names carry the process id.
    const std::string id = std::to_string(::getpid());
    // A replay is a pair of files sharing one stem, with the endings _gameSaved and _replayData.
    // The replay list gives the stem, and the saved games list must leave out the _gameSaved half
    // even though it is a save by name.
    const std::string saved = "script_list_" + id, replay = "script_run_" + id;
    const std::vector<std::string> files = {saved, replay + "_gameSaved", replay + "_replayData"};
    for (const std::string& file : files)
        std::ofstream(folder / file) << "x";
    // The helper is local to its chunk, so it is put in front of each row that needs it. It looks
    // for single names and no row checks the table's length, because other files may be in the
    // folder.
    const std::string has = "local function has(t, name) for i = 1, #t do if t[i] == name then return true end end"
                            " return false end ";
    ExpectRows({
        {has + "local t = game:GetSavedGames(); return type(t), has(t, '" + saved + "'), has(t, '" + replay +
             "_gameSaved'), has(t, '" + replay + "')",
         "'table', true, false, false"},
        {has + "local t = game:GetReplayFiles(); return type(t), has(t, '" + replay + "'), has(t, '" + saved + "')",
         "'table', true, false"},
    });
    // Removes only the files made above and leaves the folder, which other running tests may be
    // using.
    for (const std::string& file : files)
        fs::remove(folder / file);
}

TEST_F(GameScript, EnginesAndCollisionAssets)
{
    game->AddCollisionAssets(new Collision2D::CollisionActor());
    game->AddCollisionAssets(new Collision2D::CollisionActor());
    // "assets" is deliberately a Lua global: the later rows, including those after the clear,
    // still use the actors it holds.
    ExpectRows({
        {"return game:GetCollisionEngine(), game:GetPhysicsEngine()", "CollisionEngine, PhysicsEngine"},
        {"return game:GetNetworkEngine()", "ZanNet"},
        {"assets = game:GetCollisionAssets(); return #assets, assets[1], assets[2]",
         "2, CollisionActor, CollisionActor"},
        // Listed actors are not added twice; values that are no collision actor are ignored.
        {"game:AddCollisionAssets(assets[1]); game:AddCollisionAssets(); game:AddCollisionAssets(5);"
         " game:AddCollisionAssets(game); game:AddCollisionAssets(game:GetCollisionEngine())",
         ""},
    });
    EXPECT_EQ(game->GetCollisionAssets().size(), 2u);
    // Releases the actors while the Lua table still refers to them. Adding assets[2] afterwards
    // raises no error and adds nothing, so a stale script value cannot bring an actor back.
    game->ClearCollisionAssets();
    ExpectRows({
        {"return #game:GetCollisionAssets()", "0"},
        // An actor released with the assets is gone for the script too.
        {"game:AddCollisionAssets(assets[2])", ""},
    });
    EXPECT_TRUE(game->GetCollisionAssets().empty());
}

TEST_F(GameScript, NetworkGameRowsStartListJoinAndHost)
{
    // The script table has no access to ports, addresses or stepping, so the test needs the
    // concrete type. The cast is unchecked and relies on the game's engine being a ZanNet.
    auto& network = static_cast<Zantra::ZanNet&>(*game->GetNetworkEngine());
    // Two kinds of failure are told apart: missing or unsuitable arguments return no value, while
    // a complete call that cannot succeed returns false. Session indices start at 0, so with a
    // count of 0 even index 0 is out of range.
    ExpectRows({
        {"return game:HostNetworkGame('session', 'player', 'pw', 4)", "false"},  // before NetworkStart
        {"return game:HostNetworkGame('session', 'player', 'pw')", ""},
        {"return game:JoinNetworkGame('player', nil)", ""},
        {"return game:JoinNetworkGame('player', game, 'pw')", "false"},
        {"return game:GetOnlineSessionsCount()", "0"},
        {"return game:GetOnlineSession(0)", ""},  // the index equals the count
        {"return game:GetOnlineSession()", ""},
        {"return game:NetworkStart()", ""},
        {"return game:NetworkStart({})", ""},
    });
    EXPECT_FALSE(network.IsServer());
    EXPECT_EQ(network.GetDiscoveryPort(), 0) << "a network id that is no string starts nothing";

    // Listening on 127.0.0.1 at a port the system chooses, the game hears the sessions of its network id.
    const Network::SocketAddress loopback("127.0.0.1", 0);
    // The port and both addresses are set before NetworkStart, which opens the listener with them.
    // Port 0 lets the system choose, so the real port must be read back afterwards.
    game->SetDiscoveryPort(0);
    network.SetHostAddress(loopback);
    network.SetBroadcastAddress(loopback);
    ExpectRows({{"return game:NetworkStart('sugarloom')", ""}});
    ASSERT_NE(network.GetDiscoveryPort(), 0);
    EXPECT_EQ(network.GetNetworkId(), Core::String("sugarloom"));
    // Starts a host that announces itself to the port the game listens on. The comma expression
    // runs only if Start succeeded, and it sets the network id before HostSession opens the
    // session under it.
    const auto hosting = [&](Zantra::ZanNet& host, const char* id) {
        host.SetHostAddress(loopback);
        host.SetBroadcastAddress(loopback);
        const auto accept = [](Zantra::NetMessage*) { return true; };
        return host.Start(TestSupport::HostDef(accept, "lounge", "pw", network.GetDiscoveryPort())) &&
               (host.SetNetworkId(Core::String(id)), host.HostSession(Core::String("hana"), 4, 1, 0.01f));
    };
    auto other = std::make_unique<Zantra::ZanNet>();
    auto host = std::make_unique<Zantra::ZanNet>();
    ASSERT_TRUE(hosting(*other, "another game"));
    ASSERT_TRUE(hosting(*host, "sugarloom"));
    // Steps every side in turn on this one thread until the condition holds or MaxPumps is
    // reached. The final done() makes running out of steps return false, so the caller's ASSERT
    // fails instead of hanging. RefreshOnlineSessions is part of the loop because the script reads
    // the game's own list.
    const auto pump = [&](const std::function<bool()>& done) {
        for (int i = 0; i < TestSupport::LoopbackNetwork::MaxPumps && !done(); ++i) {
            network.Update(0.001f);
            game->RefreshOnlineSessions();
            for (Zantra::ZanNet* side : {other.get(), host.get()}) {
                if (side != nullptr)
                    side->Update(0.001f);
            }
        }
        return done();
    };
    // Waits for both hosts to be heard. Only then does the count of 1 below show that the session
    // with the other network id was filtered out, rather than not yet received.
    ASSERT_TRUE(pump([&] { return network.GetDiscoveredSessions().size() == 2; }));
    ExpectRows({
        {"return game:GetOnlineSessionsCount()", "1"},
        {"local s = game:GetOnlineSession(0) return s:GetNetworkID(), s:GetHostName(), s:GetSessionMaxPlayers(), "
         "s:GetSessionPlayersNumber(), s:IsPasswordProtected()",
         "'sugarloom', 'lounge', 4, 1, true"},
        {"return game:GetOnlineSession(1)", ""},
        {"return game:JoinNetworkGame('kai', game:GetOnlineSession(0), 'pw')", "true"},
    });
    // A true result from JoinNetworkGame only means the join was begun. It is complete when the
    // client is in a game and the host counts two players, hana and kai.
    ASSERT_TRUE(pump([&] { return network.IsNetworkGame() && host->GetAllPlayers()->GetPlayerCount() == 2; }));
    EXPECT_EQ(host->FindPlayerById(network.GetLocalPlayer()->GetID())->GetName(), Core::String("kai"));

    // Hosting ends the client's game first; a client then hears the game's own session and joins it.
    other.reset();
    host.reset();
    auto guest = std::make_unique<Zantra::ZanNet>();
    guest->SetHostAddress(loopback);
    ASSERT_TRUE(guest->Start(TestSupport::ClientDef(nullptr)));
    // Points the game's announcements at the port the guest listens on, so it has to come after
    // the guest's Start and before hosting.
    game->SetDiscoveryPort(guest->GetDiscoveryPort());
    ExpectRows({{"return game:HostNetworkGame('mine', 'hana', '', 4)", "true"}});
    EXPECT_TRUE(network.IsServer());
    EXPECT_TRUE(network.IsNetworkGame());
    // Like the pump above, but without refreshing the game's list, since the guest's discovered
    // sessions are read directly.
    const auto pumpGuest = [&](const std::function<bool()>& done) {
        for (int i = 0; i < TestSupport::LoopbackNetwork::MaxPumps && !done(); ++i) {
            network.Update(0.001f);
            guest->Update(0.001f);
        }
        return done();
    };
    // The join below takes the front of this list, which is undefined on an empty one, so the test
    // must stop here if nothing was heard.
    ASSERT_TRUE(pumpGuest([&] { return !guest->GetDiscoveredSessions().empty(); }));
    ASSERT_TRUE(
        guest->JoinSession(Core::String("kai"), guest->GetDiscoveredSessions().front().address, Core::String()));
    ASSERT_TRUE(pumpGuest([&] { return guest->IsNetworkGame() && network.GetAllPlayers()->GetPlayerCount() == 2; }));
    EXPECT_EQ(network.FindPlayerById(guest->GetLocalPlayer()->GetID())->GetName(), Core::String("kai"));
    (void)network.NetworkShutdown();
}

// Records whether the game's engines were still there when it was released.
class EngineWitness : public Zantra::GameObject {
public:
    // Keeps a reference, so the caller's int must outlive the object, whoever holds it last.
    explicit EngineWitness(int& state) : state(state) {}
    ~EngineWitness() override
    {
        // Looks the game up at the moment of destruction. The state becomes 1 only if the game and
        // both engines can still be reached, and 2 otherwise.
        const Zantra::Game* game = Zantra::Game::GetGame();
        state = game != nullptr && game->GetCollisionEngine() != nullptr && game->GetPhysicsEngine() != nullptr ? 1 : 2;
    }

private:
    int& state;
};

TEST_F(GameScript, ManagedObjectsAreKeptUntilShutdownWhileTheEnginesLive)
{
    int released = 0;  // 0 alive, 1 released with the engines there, 2 released without them
    Core::Ptr<EngineWitness> witness(new EngineWitness(released));
    script->SetGlobalObject("witness", *witness);
    // A script global does not keep its object alive: dropping the only C++ reference destroys
    // this one, and the script is left with a handle that reports "destroyed" when used.
    Core::Ptr<Zantra::GameObject> gone(new Zantra::GameObject());
    script->SetGlobalObject("gone", *gone);
    gone = nullptr;
    // Only the call with a game object and a string name is kept. A missing name, or a value that
    // is not a game object, is ignored without an error, while a table as the name is an argument
    // error.
    ExpectRows({
        {"game:AddManagedObject(witness)", ""},
        {"game:AddManagedObject(game, 'self'); game:AddManagedObject(5, 'five')", ""},
        {"game:AddManagedObject(witness, 'keeper')", ""},
        {"game:AddManagedObject(witness, {})", "error: bad argument #2"},
        {"game:AddManagedObject(gone, 'gone')", "error: destroyed"},
    });
    ASSERT_EQ(game->GetManagedObjectsCount(), 1u);
    EXPECT_EQ(game->GetManagedObjectName(0), Core::String("keeper"));
    // Removes the script's reference and then the test's own, which leaves the game as the only
    // holder. A state still at 0 proves that it owns the object.
    ExpectRows({{"witness = nil; collectgarbage()", ""}});
    witness = nullptr;
    EXPECT_EQ(released, 0) << "the game holds its managed object";
    // The script and its engine go before the shutdown, the same order TearDown uses.
    script = nullptr;
    ScriptEngine::Close();
    // Shutdown must release the managed objects before it takes the engines down, so that their
    // destructors can still use them; the witness would record 2 if the order were reversed.
    game->Shutdown();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(game->GetManagedObjectsCount(), 0u);
    Core::Ptr<Zantra::GameObject> late(new Zantra::GameObject());
    EXPECT_FALSE(game->AddManagedObject(late.Get(), Core::String("late"))) << "nothing is kept after shutdown";
}

}  // namespace
