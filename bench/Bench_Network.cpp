// The networking layer on 127.0.0.1, each beside a yardstick written here with plain blocking sockets:
//   round trip of a 16-byte message (median and 99th percentile in µs): a session client to a session host whose
//   dispatch thread echoes, against a blocking client and a blocking echo thread;
//   throughput of 1 KiB frames (bytes/s): a session sender to a session receiver, against blocking send and recv;
//   CPU time an idle session's worker takes per second, without channels and with a listener and a datagram
//   channel to watch.
// Read the session numbers as ratios to their yardsticks in the same run. ZAN_BENCH_SMOKE=1 shortens every run.

#include "bench/BenchStats.h"
#include "network/Network_Channel.h"
#include "network/Network_Engine.h"
#include "network/Network_Frame.h"
#include "network/Network_Session.h"

#include "platform/PAL_Clock.h"
#include "tests/support/PlainSessionDef.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Keys name channels within one session. The host opens KeyListener and the client opens
// KeyClient, so each Send uses the key of its own side.
constexpr int32_t KeyListener = 2;
constexpr int32_t KeyClient = 3;
constexpr int32_t SmallPayloadBytes = 8;  // with the header, a 16-byte message
// The header is taken off so that a whole frame is 1024 bytes, the size the plain yardstick writes
// and the byte totals count.
constexpr int32_t FramePayloadBytes = 1024 - Network::FrameHeaderBytes;

// Unset, empty and exactly "0" mean a full run; any other value, even "00", shortens it.
bool SmokeRun()
{
    const char* value = std::getenv("ZAN_BENCH_SMOKE");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// ---- Sessions ----

struct Counter {
    // Running total that is never reset, so waiters compare it with a running total of their own.
    std::atomic<int64_t> frames{0};
    // Not atomic, so set it before the first frame is sent.
    bool echo = false;
};

// Shared by both ends: the context pointer tells whose Counter it is. On the host it runs on the
// dispatch thread, on the client inside PollEvents.
bool Handle(Network::SessionEvent* event)
{
    auto* counter = static_cast<Counter*>(event->context);
    if (event->kind != Network::SessionEvent::FrameReceived)
        return true;
    // The echo goes out through the listener's key, and the event's address picks the connection
    // it returns on.
    if (counter->echo)
        event->session->Send(KeyListener, event->messageId, event->payload, event->payloadLength, event->address,
                             nullptr);
    // The release pairs with the acquire loads in the waiting loops.
    counter->frames.fetch_add(1, std::memory_order_release);
    return true;
}

// A host whose dispatch thread handles frames and a client whose key 3 is connected to it and watched.
struct SessionPair {
    SessionPair()
    {
        // Port 0 lets the system choose a free port, which GetLocalAddress reads back for the
        // client to connect to.
        const Network::SocketAddress loopback("127.0.0.1", 0);
        host = manager.CreateSession(TestSupport::PlainSessionDef("host", &Handle, &atHost, true));
        client = manager.CreateSession(TestSupport::PlainSessionDef("client", &Handle, &atClient));
        constexpr int32_t ListenerOptions = Network::ChannelOption::NonBlocking | Network::ChannelOption::NoDelay;
        // The order matters: the listener must be open before its address can be read, and the
        // client needs that address to connect. The first step that fails skips the rest and
        // leaves ok false.
        ok = host != nullptr && client != nullptr &&
             host->OpenChannel(KeyListener, 1, loopback, Network::ChannelFlag::Watched, ListenerOptions) &&
             host->Listen(KeyListener, 4) && host->GetLocalAddress(KeyListener, hostAddress) &&
             client->OpenChannel(KeyClient, 1, loopback, 0, Network::ChannelOption::NoDelay) &&
             client->Connect(KeyClient, hostAddress) && client->SetChannelFlags(KeyClient, 1);
        // The client's Connect can succeed before the host has registered the connection, so this
        // waits for it, giving up after 100000 sleeps of 1 ms, at least 100 seconds.
        for (int i = 0; ok && i < 100000 && host->GetConnectionCount() == 0; ++i)
            PAL::SleepMilliseconds(1);
        ok = ok && host->GetConnectionCount() == 1;
    }

    // Polls the client until it has seen count frames.
    void WaitClient(int64_t count)
    {
        int32_t handled = 0;
        int32_t remaining = 0;
        // count is a total since the pair was made, not a number of new frames. There is no time
        // limit, so ask only for frames that will be echoed.
        while (atClient.frames.load(std::memory_order_acquire) < count)
            client->PollEvents(1, 0, handled, remaining);
    }

    Network::Zan_Network_Manager manager;
    Counter atHost;
    Counter atClient;
    Network::Zan_Session* host = nullptr;
    Network::Zan_Session* client = nullptr;
    Network::SocketAddress hostAddress;
    bool ok = false;
};

void BM_SessionRoundTrip(benchmark::State& state)
{
    SessionPair pair;
    if (!pair.ok) {
        state.SkipWithError("sessions did not connect");
        return;
    }
    // Switched on before the first send; otherwise the host would only count and WaitClient would
    // not return.
    pair.atHost.echo = true;
    uint8_t payload[SmallPayloadBytes] = {};
    std::vector<double> latencies;
    int64_t expected = 0;
    for (auto _ : state) {
        const double start = Bench::NowMicroseconds();
        pair.client->Send(KeyClient, 1, payload, SmallPayloadBytes, pair.hostAddress, nullptr);
        // One message is in flight at a time, so each sample is a single full round trip.
        pair.WaitClient(++expected);
        latencies.push_back(Bench::NowMicroseconds() - start);
    }
    Bench::ReportLatencies(state, latencies);
}
// Much of the work happens on other threads, so the benchmark is timed by wall clock rather than
// by this thread's CPU time.
BENCHMARK(BM_SessionRoundTrip)->UseRealTime();

void BM_SessionThroughput1KiB(benchmark::State& state)
{
    SessionPair pair;
    if (!pair.ok) {
        state.SkipWithError("sessions did not connect");
        return;
    }
    // A full batch is 4096 frames of 1 KiB, or 4 MiB per iteration.
    const int64_t batch = SmokeRun() ? 16 : 4096;
    std::vector<uint8_t> payload(FramePayloadBytes, 0x3C);
    int64_t expected = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < batch; ++i)
            pair.client->Send(KeyClient, 2, payload.data(), FramePayloadBytes, pair.hostAddress, nullptr);
        expected += batch;
        // Waiting for the host's count makes the time cover delivery, not just handing frames to
        // the session.
        while (pair.atHost.frames.load(std::memory_order_acquire) < expected)
            std::this_thread::yield();
    }
    state.SetBytesProcessed(state.iterations() * batch * 1024);
}
BENCHMARK(BM_SessionThroughput1KiB)->UseRealTime();

// ---- The yardstick: plain blocking sockets ----

bool ReadExactly(int socket, uint8_t* data, size_t size)
{
    // TCP is a byte stream, so one recv may return part of a message. Zero means the other side
    // closed and a negative value an error; both end the read. A size of 0 succeeds without
    // calling recv.
    size_t done = 0;
    while (done < size) {
        const ssize_t got = recv(socket, data + done, size - done, 0);
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool WriteExactly(int socket, const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t sent = send(socket, data + done, size - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// A connected pair of blocking TCP sockets on loopback, with a peer thread running body on the accepted side.
struct PlainPair {
    template <typename Body>
    explicit PlainPair(Body body)
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is still zero here, so the kernel picks one; getsockname then writes it into
        // address for connect.
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        client = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        // Without this, Nagle's algorithm could hold back small writes. The session channels ask
        // for NoDelay too, which keeps the comparison even.
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The kernel completes the handshake from the listen backlog, so one thread can connect
        // first and accept afterwards.
        ok = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        peer = accept(listener, nullptr, nullptr);
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        close(listener);
        ok = ok && peer >= 0;
        if (ok)
            thread = std::thread(body, peer);
    }
    ~PlainPair()
    {
        // Shutting down wakes the peer thread from its blocking recv, so the join can finish. The
        // peer socket is closed only after that, when the thread no longer uses it.
        shutdown(client, SHUT_RDWR);
        close(client);
        if (thread.joinable())
            thread.join();
        close(peer);
    }

    int client = -1;
    int peer = -1;
    bool ok = false;
    std::thread thread;
};

// Reads 8-byte headers and their payloads; echoes each message when asked, else counts it.
void PlainPeer(int socket, bool echo, std::atomic<int64_t>* count)
{
    std::vector<uint8_t> message(Network::MaxFrameBytes);
    while (ReadExactly(socket, message.data(), 8)) {
        // The length includes the 8 header bytes, so a 16-byte message leaves 8 to read. It is
        // checked before it sizes the next read.
        const int32_t length = Network::FrameTotalLength(message.data());
        if (!Network::IsValidFrameLength(length) || !ReadExactly(socket, message.data() + 8, length - 8))
            return;
        if (echo && !WriteExactly(socket, message.data(), static_cast<size_t>(length)))
            return;
        if (count != nullptr)
            count->fetch_add(1, std::memory_order_release);
    }
}

void BM_PlainRoundTrip(benchmark::State& state)
{
    PlainPair pair([](int socket) { PlainPeer(socket, true, nullptr); });
    if (!pair.ok) {
        state.SkipWithError("plain sockets did not connect");
        return;
    }
    uint8_t message[8 + SmallPayloadBytes] = {};
    // The header is the message id followed by the total length, here 16.
    Network::WriteInt32(message, 1);
    Network::WriteInt32(message + 4, sizeof message);
    std::vector<double> latencies;
    for (auto _ : state) {
        const double start = Bench::NowMicroseconds();
        WriteExactly(pair.client, message, sizeof message);
        // The echo returns the same bytes into the same buffer, so the header is still valid for
        // the next iteration.
        ReadExactly(pair.client, message, sizeof message);
        latencies.push_back(Bench::NowMicroseconds() - start);
    }
    Bench::ReportLatencies(state, latencies);
}
BENCHMARK(BM_PlainRoundTrip)->UseRealTime();

void BM_PlainThroughput1KiB(benchmark::State& state)
{
    // Declared before the pair, so it outlives the peer thread, which the pair's destructor joins.
    std::atomic<int64_t> received{0};
    PlainPair pair([&received](int socket) { PlainPeer(socket, false, &received); });
    if (!pair.ok) {
        state.SkipWithError("plain sockets did not connect");
        return;
    }
    const int64_t batch = SmokeRun() ? 16 : 4096;
    std::vector<uint8_t> message(1024, 0x3C);
    // The header overwrites the first 8 of the 1024 bytes, leaving the same payload size as a
    // session frame.
    Network::WriteInt32(message.data(), 2);
    Network::WriteInt32(message.data() + 4, 1024);
    int64_t expected = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < batch; ++i)
            WriteExactly(pair.client, message.data(), message.size());
        expected += batch;
        while (received.load(std::memory_order_acquire) < expected)
            std::this_thread::yield();
    }
    state.SetBytesProcessed(state.iterations() * batch * 1024);
}
BENCHMARK(BM_PlainThroughput1KiB)->UseRealTime();

// ---- Idle worker ----

double ProcessCpuMilliseconds()
{
    // RUSAGE_SELF sums all threads of the process. User and system time are added: 1 s and 250000
    // µs give 1250 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The main thread sleeps, so the process's CPU time is the worker's.
void BM_IdleWorkerCpu(benchmark::State& state)
{
    const bool withChannels = state.range(0) != 0;
    Counter counter;
    Network::Zan_Network_Manager manager;
    Network::Zan_Session* session = manager.CreateSession(TestSupport::PlainSessionDef("idle", &Handle, &counter));
    const Network::SocketAddress loopback("127.0.0.1", 0);
    // With argument 0 the short circuit skips both channel calls and the session stays without
    // channels.
    if (session == nullptr ||
        (withChannels && !(session->StartListening(loopback, 4) && session->OpenChannel(4, 2, loopback, 1, 64)))) {
        state.SkipWithError("session did not start");
        return;
    }
    const uint32_t windowMs = SmokeRun() ? 20 : 1000;
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuMilliseconds();
        const double wallStart = Core::HighResolutionTime();
        PAL::SleepMilliseconds(windowMs);
        cpu += ProcessCpuMilliseconds() - cpuStart;
        wall += Core::HighResolutionTime() - wallStart;
    }
    // Scales CPU time to one second of wall time, both in milliseconds: 6 ms over 3000 ms gives 2.
    state.counters["cpu_ms_per_s"] = wall > 0.0 ? cpu * 1000.0 / wall : 0.0;
}
// Each iteration sleeps a whole window, so the count is fixed at 3. The arguments run it without
// and with channels.
BENCHMARK(BM_IdleWorkerCpu)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
