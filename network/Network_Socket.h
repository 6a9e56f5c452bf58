#pragma once

#include <cstddef>
#include <cstdint>

// The socket calls of the networking layer, over POSIX sockets and poll(). Nothing else in the engine includes
// the system's socket headers. Addresses cross this seam as an IPv4 address and a port, both in network byte
// order, exactly as they sit in a socket address.
namespace Network::Socket {

using Handle = int;
constexpr Handle None = -1;

constexpr int32_t TypeStream = 1;    // TCP
constexpr int32_t TypeDatagram = 2;  // UDP

// Outcome of one transfer call that does not block.
enum class Transfer {
    Done,        // bytes moved (count set)
    WouldBlock,  // nothing can move now
    Closed,      // the peer closed or reset the connection
    Failed,      // any other error
};

struct Endpoint {
    uint32_t ipv4 = 0;  // network byte order
    uint16_t port = 0;  // network byte order
};

// socket() and bind() to the endpoint; None on failure (a socket that can't be bound is closed again).
Handle Open(int32_t type, const Endpoint& local);
// close(); true when the handle was closed.
bool Close(Handle socket);
// shutdown(both): wakes any call blocked on the socket without releasing the handle.
void Shutdown(Handle socket);

// The option bits of a channel, one at a time (value is the bit: 1 broadcast, 2 debug, 4 don't route,
// 8 keep-alive, 16 reuse address, 32 no delay, 64 non-blocking, 128 linger on). False when the call failed.
bool ApplyOption(Handle socket, int32_t type, int32_t bit);
// Non-blocking mode on or off.
bool SetNonBlocking(Handle socket, bool on);
[[nodiscard]] bool IsNonBlocking(Handle socket);
// getsockopt(SO_ACCEPTCONN).
[[nodiscard]] bool IsListening(Handle socket);
// The pending error of the socket (SO_ERROR); 0 when there is none.
[[nodiscard]] int PendingError(Handle socket);
// Reads one boolean socket-level option by its bit (as ApplyOption names them); for tests and diagnostics.
[[nodiscard]] bool HasOption(Handle socket, int32_t bit);

bool LocalEndpoint(Handle socket, Endpoint& out);
bool Listen(Handle socket, int32_t backlog);

// Connect that returns its outcome: true once connected, false on refusal, error or after the time-out.
// Non-blocking start: Done (connected at once), WouldBlock (in progress) or Failed.
bool ConnectBlocking(Handle socket, const Endpoint& remote, int32_t timeoutMilliseconds);
Transfer ConnectStart(Handle socket, const Endpoint& remote);

// Outcome of one accept.
enum class AcceptOutcome {
    Accepted,
    NothingWaiting,
    // No descriptor or buffer memory for a new socket (EMFILE, ENFILE, ENOBUFS, ENOMEM): the connection stays
    // queued, so the listener stays readable until one is freed.
    OutOfResources,
    Failed,  // any other error (a connection aborted before it was accepted, an interrupted call)
};

// accept(); the new socket (set only when Accepted) is non-blocking (Linux does not inherit the listener's mode).
AcceptOutcome Accept(Handle listener, Handle& accepted, Endpoint& peer);

// send()/recv()/sendto()/recvfrom() that never raise SIGPIPE and never block on a non-blocking socket.
Transfer Send(Handle socket, const uint8_t* data, size_t size, size_t& sent);
Transfer Receive(Handle socket, uint8_t* data, size_t capacity, size_t& received);
Transfer SendTo(Handle socket, const uint8_t* data, size_t size, const Endpoint& to, size_t& sent);
Transfer ReceiveFrom(Handle socket, uint8_t* data, size_t capacity, size_t& received, Endpoint& from);

// Bytes waiting to be read (FIONREAD); -1 on error.
[[nodiscard]] int64_t BytesWaiting(Handle socket);

// Readiness flags of one watched socket.
constexpr int16_t WatchRead = 1;
constexpr int16_t WatchWrite = 2;
constexpr int16_t ReadyError = 4;  // error or hang-up reported (never asked for)

struct Watch {
    Handle socket = None;
    int16_t wanted = 0;
    int16_t ready = 0;
};

// poll() over the watched sockets for at most timeoutMilliseconds (-1: no bound); sets each ready field.
// Returns the number of sockets with something ready, 0 on time-out, -1 on error.
int Wait(Watch* watches, size_t count, int32_t timeoutMilliseconds);
// Waits for one socket; true when it became ready for what was asked (or reported an error).
bool WaitOne(Handle socket, int16_t wanted, int32_t timeoutMilliseconds);

// Dotted text of an IPv4 address (inet_ntop); out holds at least 16 bytes.
void FormatAddress(uint32_t ipv4, char* out, size_t outSize);
// Dotted text to an address; false when the text is not a dotted IPv4 address.
bool ParseAddress(const char* text, uint32_t& ipv4);
// The resolver: the first IPv4 address of a host name; false when it does not resolve.
bool Resolve(const char* host, uint32_t& ipv4);
// gethostname(); false on failure.
bool HostName(char* out, size_t outSize);
// The first IPv4 address of an interface that is up and not loopback, else 127.0.0.1. Asks no resolver, so
// it sends nothing on the network.
uint32_t FirstLocalAddress();

// Host and network byte order.
uint16_t HostToNetwork16(uint16_t value);
uint16_t NetworkToHost16(uint16_t value);
uint32_t HostToNetwork32(uint32_t value);
uint32_t NetworkToHost32(uint32_t value);

}  // namespace Network::Socket
