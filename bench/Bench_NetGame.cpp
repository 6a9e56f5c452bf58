// The game's network object on 127.0.0.1:
//   SnapshotRound/N: the update records of N synchronised objects written as the host writes them each send tick
//   and read into the client's copies (bytes of one round, and the bytes per second one client receives at 60
//   rounds a second, each record in its 8-byte frame);
//   TextRoundTrip: a client's text to the host and the host's answer back, both objects updated until each hears
//   (median and 99th percentile in µs);
//   HostFrame: a host with 4 joined clients and 200 synchronised objects, sending every frame: the host's network
//   update per frame in ms (its event poll and the snapshots to every client), the clients drained outside the
//   measured time; the event poll alone (poll_ms: a host update without a send tick, after the clients sent); and the
//   bytes per second each client is sent at 60 send ticks a second (the level name and every object's snapshot as the
//   host writes them, each in its 8-byte frame).
// ZAN_BENCH_SMOKE=1 keeps every run short (fewer objects and frames).

#include "bench/BenchStats.h"
#include "bench/BenchSupport.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetObject.h"
#include "framework/net/Zantra_NetProtocol.h"
#include "network/Network_Frame.h"
#include "tests/netgame/NetWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MaxUpdates = 100000;  // failure guard of the waits
constexpr int SendRate = 60;

Core::Ptr<Zantra::GameObject> Crate(int index)
{
    Core::Ptr<Zantra::GameObject> object(new Zantra::GameObject());
    object->SetName(Core::String(("crate-" + std::to_string(index)).c_str()));
    object->SetPosition(static_cast<float>(index), static_cast<float>(index % 7));
    object->SetNetworkOwnerName(Core::String("crate"));
    return object;
}

// ---- Records ----

void BM_SnapshotRound(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<Core::Ptr<Zantra::GameObject>> sent;
    std::vector<Core::Ptr<Zantra::GameObject>> copies;
    for (int i = 0; i < count; ++i) {
        sent.push_back(Crate(i));
        copies.push_back(Crate(-1));
    }
    std::size_t roundBytes = 0;
    for (auto _ : state) {
        roundBytes = 0;
        for (int i = 0; i < count; ++i) {
            sent[i]->SetPosition(sent[i]->GetPositionX() + 1.0f, 0.0f);
            Zantra::NetworkFile snapshot;
            snapshot.WriteInt32(count);
            snapshot.WriteInt32(1);
            snapshot.WriteInt32(i + 1);
            sent[i]->SetNetworkFile(&snapshot);
            sent[i]->NetworkSyncSend(snapshot);
            sent[i]->SetNetworkFile(nullptr);
            roundBytes += snapshot.ByteCount() + Network::FrameHeaderBytes;

            Zantra::NetworkFile received(snapshot.Bytes(), snapshot.ByteCount());
            std::int32_t head[3] = {};
            if (!received.ReadInt32(head[0]) || !received.ReadInt32(head[1]) || !received.ReadInt32(head[2]) ||
                !copies[i]->NetworkSyncReceive(received)) {
                state.SkipWithError("a snapshot did not read back");
                return;
            }
        }
        benchmark::DoNotOptimize(copies.back()->GetNetTargetPosition());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["round_bytes"] = static_cast<double>(roundBytes);
    state.counters["bytes_per_client_per_s"] = static_cast<double>(roundBytes * SendRate);
}
BENCHMARK(BM_SnapshotRound)->Arg(10)->Arg(200);

// ---- Live sessions ----

// Texts a side heard, by content.
struct Ears {
    std::vector<std::string> texts;
    Zantra::NetEventCallback Callback()
    {
        return [this](Zantra::NetMessage* message) {
            if (message->kind == Zantra::NetMessage::Text)
                texts.emplace_back(message->text.c_str());
            return true;
        };
    }
};

// A host on 127.0.0.1 with clients joined, each with its level; every update polls without waiting.
struct Table {
    explicit Table(int clientCount)
    {
        const Network::SocketAddress loopback("127.0.0.1", 0);
        host.SetHostAddress(loopback);
        host.SetBroadcastAddress(loopback);
        Zantra::NetSessionDef hostDef;
        hostDef.asServer = true;
        hostDef.callback = hostEars.Callback();
        hostDef.sessionName = Core::String("bench");
        hostDef.idlePollMs = 0;
        hostDef.sendRate = SendRate;
        ok = host.Start(hostDef) && host.HostSession(Core::String("host"), clientCount + 1, 1, 1.0f);
        hostWorld = std::make_unique<NetTest::World>(host);
        for (int i = 0; ok && i < clientCount; ++i) {
            clients.push_back(std::make_unique<Zantra::ZanNet>());
            Zantra::ZanNet& client = *clients.back();
            client.SetHostAddress(loopback);
            clientWorlds.push_back(std::make_unique<NetTest::World>(client));
            Zantra::NetSessionDef clientDef;
            clientDef.callback = clientEars.Callback();
            clientDef.sessionName = Core::String("client");
            clientDef.idlePollMs = 0;
            clientDef.sendRate = SendRate;
            ok = client.Start(clientDef) && client.AddBaseNetObject(Crate(-1).Get(), Core::String("crate")) &&
                 client.JoinSession(Core::String(("guest-" + std::to_string(i)).c_str()), host.GetSessionAddress(),
                                    Core::String());
        }
        ok = ok && UpdateUntil([this, clientCount] {
                 bool all = host.GetAllPlayers()->GetPlayerCount() == static_cast<std::size_t>(clientCount) + 1;
                 for (const auto& client : clients)
                     all = all && client->IsNetworkGame() && client->HasObjectList();
                 return all;
             });
    }
    ~Table()
    {
        for (const auto& client : clients)
            (void)client->NetworkShutdown();
        (void)host.NetworkShutdown();
        clientWorlds.clear();
        hostWorld.reset();
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Host and clients updated (no send tick) until done answers true.
    template <typename Done>
    bool UpdateUntil(Done done)
    {
        for (int i = 0; i < MaxUpdates; ++i) {
            if (done())
                return true;
            host.Update(0.0f);
            for (const auto& client : clients)
                client->Update(0.0f);
        }
        return done();
    }
    void AddObjects(int count)
    {
        for (int i = 0; i < count; ++i)
            hostWorld->Layer(1)->AddGameObject(Crate(i).Get(), true, nullptr);
        hostWorld->Settle();
    }

    Ears hostEars;
    Ears clientEars;
    Zantra::ZanNet host;
    std::vector<std::unique_ptr<Zantra::ZanNet>> clients;
    std::unique_ptr<NetTest::World> hostWorld;
    std::vector<std::unique_ptr<NetTest::World>> clientWorlds;
    bool ok = false;
};

void BM_TextRoundTrip(benchmark::State& state)
{
    Table table(1);
    if (!table.ok) {
        state.SkipWithError("the client did not join");
        return;
    }
    Zantra::ZanNet& client = *table.clients.front();
    Zantra::ZanPlayer* guest = table.host.FindPlayerById(client.GetLocalPlayer()->GetID());
    std::vector<double> latencies;
    for (auto _ : state) {
        table.hostEars.texts.clear();
        table.clientEars.texts.clear();
        const double start = Bench::NowMicroseconds();
        const bool answered = client.SendTextMessage(true, Core::String("ping"), false) &&
                              table.UpdateUntil([&table] { return !table.hostEars.texts.empty(); }) &&
                              table.host.SendTextMessageToPlayer(true, Core::String("pong"), guest, false) &&
                              table.UpdateUntil([&table] { return !table.clientEars.texts.empty(); });
        if (!answered) {
            state.SkipWithError("a text was not answered");
            return;
        }
        latencies.push_back(Bench::NowMicroseconds() - start);
    }
    Bench::ReportLatencies(state, latencies);
}
BENCHMARK(BM_TextRoundTrip)->UseRealTime();

// What one send tick of the host puts on the wire to each client: the level name and one snapshot per object.
std::size_t TickBytesPerClient(const Zantra::ZanNet& host)
{
    std::size_t bytes = Zantra::NetProtocol::EncodeLevelName(host.GetLevel()->GetName()).size() +
                        static_cast<std::size_t>(Network::FrameHeaderBytes);
    const auto count = static_cast<std::int32_t>(host.GetNetworkObjects().size());
    for (const Core::Ptr<Zantra::GameObject>& object : host.GetNetworkObjects()) {
        Zantra::NetworkFile snapshot;
        Zantra::ZanNet::WriteSnapshot(snapshot, *object, count);
        bytes += snapshot.ByteCount() + static_cast<std::size_t>(Network::FrameHeaderBytes);
    }
    return bytes;
}

void BM_HostFrame(benchmark::State& state)
{
    const int objects = Bench::SmokeRun() ? 20 : 200;
    Table table(4);
    if (!table.ok) {
        state.SkipWithError("the clients did not join");
        return;
    }
    table.AddObjects(objects);
    const auto held = [&table, objects] {
        for (const auto& client : table.clients)
            if (client->GetNetworkObjectCount() != static_cast<std::size_t>(objects))
                return false;
        return true;
    };
    if (!table.UpdateUntil(held)) {
        state.SkipWithError("the objects did not reach every client");
        return;
    }
    constexpr float Frame = 1.0f / SendRate;
    int frame = 0;
    double pollSeconds = 0.0;
    for (auto _ : state) {
        // Every object moves each frame, as in play.
        for (const Core::Ptr<Zantra::GameObject>& object : table.host.GetNetworkObjects())
            object->SetPosition(object->GetPositionX(), static_cast<float>(frame % 100));
        ++frame;
        const auto start = std::chrono::steady_clock::now();
        table.host.Update(Frame);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        for (const auto& client : table.clients)
            client->Update(Frame);
        // A host update without a send tick: the event poll of what the clients sent, by itself.
        const auto pollStart = std::chrono::steady_clock::now();
        table.host.Update(0.0f);
        pollSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - pollStart).count();
    }
    state.counters["poll_ms"] = frame > 0 ? pollSeconds * 1000.0 / frame : 0.0;
    state.counters["objects"] = objects;
    state.counters["clients"] = static_cast<double>(table.clients.size());
    state.counters["bytes_per_client_per_s"] = static_cast<double>(TickBytesPerClient(table.host) * SendRate);
}
BENCHMARK(BM_HostFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
