// A network game across two processes on 127.0.0.1: this test hosts, the netgame_client program (NetGameClient.cpp)
// discovers the session and joins with a name and password; its keyboard, mouse and group reach the host; it sees
// the host's object appear and follow a move, follows the host to another level, trades texts with the host, leaves,
// rejoins and leaves again; the host sees the player come and go. Every wait counts updates.

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_NetObject.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "tests/netgame/NetWorld.h"
#include "tests/support/NetSessionDefs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Zantra::NetMessage;

// Each update waits at least 1 ms for events: a failure guard of a minute or more (the client starts under the
// sanitizers), never a measure of time.
constexpr int MaxUpdates = 60000;

// The client program with its standard output on a pipe; killed and reaped if the test ends before it does.
class ClientProcess {
public:
    ClientProcess(const char* sessionName, const char* password, const char* playerName)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        char* const arguments[] = {const_cast<char*>(ZAN_NETGAME_CLIENT_PATH), const_cast<char*>(sessionName),
                                   const_cast<char*>(password), const_cast<char*>(playerName), nullptr};
        if (posix_spawn(&pid, ZAN_NETGAME_CLIENT_PATH, &actions, nullptr, arguments, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        output = fds[0];
    }
    ~ClientProcess()
    {
        if (output >= 0)
            close(output);
        if (pid > 0 && !Ended()) {
            kill(pid, SIGKILL);
            (void)waitpid(pid, &status, 0);
        }
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    [[nodiscard]] bool Started() const { return pid > 0 && output >= 0; }
    // The first line the program writes; empty when it ends first.
    std::string ReadLine() const
    {
        std::string line;
        char c = 0;
        while (read(output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Reaps the program once it has ended.
    bool Ended()
    {
        if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        return ended;
    }
    // The exit code, or -1 when it was signalled.
    [[nodiscard]] int ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

private:
    pid_t pid = -1;
    int output = -1;
    int status = 0;
    bool ended = false;
};

struct Heard {
    std::int32_t kind;
    std::int32_t playerId;
    std::string text;
};

TEST(NetProcesses, AClientProcessJoinsFollowsTheHostTalksAndLeaves)
{
    ClientProcess client("parlour", "sesame", "guest");
    ASSERT_TRUE(client.Started()) << ZAN_NETGAME_CLIENT_PATH;
    const std::string portLine = client.ReadLine();
    ASSERT_EQ(portLine.rfind("port ", 0), 0u) << "the client wrote: " << portLine;
    const int discoveryPort = std::stoi(portLine.substr(5));
    ASSERT_GT(discoveryPort, 0);

    std::vector<Heard> heard;
    Zantra::ZanNet host;
    const auto hear = [&heard](NetMessage* message) {
        heard.push_back(
            {message->kind, message->player != nullptr ? message->player->GetID() : 0, message->text.c_str()});
        return true;
    };
    const auto count = [&heard](std::int32_t kind) {
        std::size_t n = 0;
        for (const Heard& h : heard)
            n += h.kind == kind ? 1 : 0;
        return n;
    };
    // Updates the host until done answers true; while the client runs, its end stops the wait early.
    const auto update = [&](const std::function<bool()>& done, bool whileClientRuns = true) {
        for (int i = 0; i < MaxUpdates; ++i) {
            if (done())
                return true;
            if (whileClientRuns && client.Ended())
                break;
            host.Update(0.001f);
        }
        return done();
    };
    const auto lastText = [&heard] {
        for (auto h = heard.rbegin(); h != heard.rend(); ++h)
            if (h->kind == NetMessage::Text)
                return *h;
        return Heard{-1, 0, {}};
    };

    {
        NetTest::World world(host);
        const Network::SocketAddress loopback("127.0.0.1", 0);
        host.SetHostAddress(loopback);
        host.SetBroadcastAddress(loopback);
        ASSERT_TRUE(
            host.Start(TestSupport::HostDef(hear, "parlour", "sesame", static_cast<std::uint16_t>(discoveryPort))));
        ASSERT_TRUE(host.HostSession(Core::String("host"), 4, 1, 0.01f));

        // The client hears the announcement and joins (the host's own player joined first).
        ASSERT_TRUE(update([&] { return count(NetMessage::PlayerJoined) == 2; })) << "exit " << client.ExitCode();
        ASSERT_EQ(host.GetAllPlayers()->GetPlayerCount(), 2u);
        Zantra::ZanPlayer* guest = host.GetAllPlayers()->FindPlayer(Core::String("guest"));
        ASSERT_NE(guest, nullptr);
        EXPECT_FALSE(guest->IsLocal());
        const std::int32_t guestId = guest->GetID();

        // Its keyboard and mouse drive its player's network devices here; its group is held under its id.
        ASSERT_TRUE(update([&] {
            return guest->GetKeyboard()->IsPressed(Input::KeyCode::A) && guest->GetMouse()->IsPressed(0);
        })) << "exit "
            << client.ExitCode();
        EXPECT_FALSE(guest->GetKeyboard()->IsPressed(Input::KeyCode::Z));
        ASSERT_TRUE(update([&] { return host.FindGroup(Core::String("pair"), guest) != nullptr; }))
            << "exit " << client.ExitCode();
        const Zantra::ZanGroup* pair = host.FindGroup(Core::String("pair"), guest);
        EXPECT_EQ(pair->GetOwner(), guest);
        ASSERT_EQ(pair->GetPlayerCount(), 2u);
        EXPECT_EQ(pair->GetPlayers()[0]->GetID(), host.GetLocalPlayer()->GetID());
        EXPECT_EQ(pair->GetPlayers()[1]->GetID(), guestId);

        // An object the host adds reaches the client, which says where it is.
        Core::Ptr<Zantra::GameObject> crate(new Zantra::GameObject());
        crate->SetName(Core::String("crate-a"));
        crate->SetPosition(5.0f, 2.0f);
        crate->SetNetworkOwnerName(Core::String("crate"));
        world.Layer(1)->AddGameObject(crate.Get(), true, nullptr);
        world.Settle();
        ASSERT_TRUE(update([&] { return count(NetMessage::Text) == 1; })) << "exit " << client.ExitCode();
        EXPECT_EQ(lastText().text, "seen crate-a 5 2");
        EXPECT_EQ(lastText().playerId, guestId);

        // The host moves it; the client's copy follows the snapshots to the place the host names.
        crate->SetPosition(25.0f, 4.0f);
        ASSERT_TRUE(host.SendTextMessageToPlayer(true, Core::String("move 25 4"), guest, false));
        ASSERT_TRUE(update([&] { return count(NetMessage::Text) == 2; })) << "exit " << client.ExitCode();
        EXPECT_EQ(lastText().text, "followed 25 4");

        // The host goes to another level; the client follows and its copy of the object comes again there. It
        // answers to its group, which the host is in.
        world.level->SetName(Core::String("stage-2"));
        ASSERT_TRUE(update([&] { return count(NetMessage::Text) == 3; })) << "exit " << client.ExitCode();
        EXPECT_EQ(lastText().text, "level stage-2 crate-a");

        // The client leaves and joins again as a new player, with one copy of the object; its group went with it.
        ASSERT_TRUE(host.SendTextMessageToPlayer(true, Core::String("bye"), guest, false));
        ASSERT_TRUE(update([&] { return count(NetMessage::PlayerJoined) == 3 && count(NetMessage::Text) == 4; }))
            << "exit " << client.ExitCode();
        EXPECT_EQ(count(NetMessage::PlayerLeft), 1u);
        EXPECT_EQ(host.FindPlayerById(guestId), nullptr);
        EXPECT_EQ(lastText().text, "back 1");
        Zantra::ZanPlayer* returned = host.GetAllPlayers()->FindPlayer(Core::String("guest"));
        ASSERT_NE(returned, nullptr);
        EXPECT_NE(returned->GetID(), guestId);
        EXPECT_EQ(host.GetGroups().size(), 1u) << "All_Players alone";

        // Done: it leaves for good.
        ASSERT_TRUE(host.SendTextMessageToPlayer(true, Core::String("done"), returned, false));
        ASSERT_TRUE(update(
            [&] {
                return count(NetMessage::PlayerLeft) == 2 && host.GetAllPlayers()->GetPlayerCount() == 1 &&
                       client.Ended();
            },
            false));
        EXPECT_EQ(client.ExitCode(), 0);
        (void)host.NetworkShutdown();
    }
}

}  // namespace
