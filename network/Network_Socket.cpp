/*
 * Wraps POSIX IPv4 sockets in free functions that keep no state of their own; the descriptor held
 * by the caller carries everything from one call to the next. Open yields a bound descriptor,
 * which a server passes to Listen and Accept and a client to ConnectStart or ConnectBlocking,
 * while datagram sockets can go straight to SendTo and ReceiveFrom. Failures are folded into
 * Transfer and AcceptOutcome values right after the system call, while errno still holds the
 * reason. Wait turns a Watch list into one poll() call, and WaitOne and through it ConnectBlocking
 * build on that.
 */
#include "network/Network_Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace Network::Socket {

namespace {

// Copies without swapping, since an Endpoint is already in network order. Another htons would turn
// port 80 into 20480 on a little-endian machine.
sockaddr_in ToSockaddr(const Endpoint& endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = endpoint.port;
    address.sin_addr.s_addr = endpoint.ipv4;
    return address;
}

Endpoint FromSockaddr(const sockaddr_in& address)
{
    return Endpoint{address.sin_addr.s_addr, address.sin_port};
}

// EINTR counts as would-block: the interrupted call moved nothing, so the caller can try again
// later instead of dropping the connection.
bool IsWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Send and Receive turn these into Closed. The datagram calls do not ask, so there the same errors
// come out as Failed.
bool IsConnectionLost(int error)
{
    return error == ECONNRESET || error == ECONNABORTED || error == EPIPE || error == ENOTCONN;
}

bool SetInt(Handle socket, int level, int name, int value)
{
    return setsockopt(socket, level, name, &value, sizeof value) == 0;
}

bool GetInt(Handle socket, int level, int name, int& value)
{
    socklen_t length = sizeof value;
    value = 0;
    return getsockopt(socket, level, name, &value, &length) == 0;
}

}  // namespace

Handle Open(int32_t type, const Endpoint& local)
{
    // An unknown type is refused before a descriptor exists, so that path has nothing to close.
    const int kind = type == TypeStream ? SOCK_STREAM : type == TypeDatagram ? SOCK_DGRAM : -1;
    if (kind < 0)
        return None;
    // Setting close-on-exec in the same call leaves no gap in which another thread could fork and
    // exec with the descriptor still inheritable.
    const Handle socket = ::socket(AF_INET, kind | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return None;
    const sockaddr_in address = ToSockaddr(local);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return None;
    }
    return socket;
}

bool Close(Handle socket)
{
    return socket >= 0 && ::close(socket) == 0;
}

void Shutdown(Handle socket)
{
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
}

// Takes exactly one bit and only switches options on. A combined mask such as 24 (8 + 16) matches
// no case and returns false, so the caller has to split it first.
bool ApplyOption(Handle socket, int32_t type, int32_t bit)
{
    switch (bit) {
    case 1:
        return SetInt(socket, SOL_SOCKET, SO_BROADCAST, 1);
    case 2:
        return SetInt(socket, SOL_SOCKET, SO_DEBUG, 1);
    case 4:
        return SetInt(socket, SOL_SOCKET, SO_DONTROUTE, 1);
    case 8:
        return SetInt(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
    case 16:
        return SetInt(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    case 32:
        // A datagram socket has no such option; it counts as success without a system call.
        return type != TypeStream || SetInt(socket, IPPROTO_TCP, TCP_NODELAY, 1);
    case 64:
        return SetNonBlocking(socket, true);
    case 128: {
        if (type != TypeStream)
            return true;
        // Lingering on with the socket's current linger time.
        linger value{};
        socklen_t length = sizeof value;
        if (getsockopt(socket, SOL_SOCKET, SO_LINGER, &value, &length) != 0)
            return false;
        // SO_LINGER carries the switch and the time in one struct, so the time is read first and
        // written back unchanged.
        value.l_onoff = 1;
        return setsockopt(socket, SOL_SOCKET, SO_LINGER, &value, sizeof value) == 0;
    }
    default:
        return false;
    }
}

bool SetNonBlocking(Handle socket, bool on)
{
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and just
    // the one bit is changed.
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(socket, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

bool IsNonBlocking(Handle socket)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    // A failed call gives -1, which has every bit set; without the sign test it would read as
    // non-blocking.
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

bool IsListening(Handle socket)
{
    int value = 0;
    return GetInt(socket, SOL_SOCKET, SO_ACCEPTCONN, value) && value != 0;
}

// Reading SO_ERROR also clears it, so a second call would return 0: keep the first result. If the
// query itself fails, the result is still non-zero, so failure never looks like "no error".
int PendingError(Handle socket)
{
    int value = 0;
    if (!GetInt(socket, SOL_SOCKET, SO_ERROR, value))
        return errno != 0 ? errno : EINVAL;
    return value;
}

bool HasOption(Handle socket, int32_t bit)
{
    int value = 0;
    switch (bit) {
    case 1:
        return GetInt(socket, SOL_SOCKET, SO_BROADCAST, value) && value != 0;
    case 8:
        return GetInt(socket, SOL_SOCKET, SO_KEEPALIVE, value) && value != 0;
    case 16:
        return GetInt(socket, SOL_SOCKET, SO_REUSEADDR, value) && value != 0;
    case 32:
        // On a datagram socket this query fails, so the answer is false even after ApplyOption
        // accepted the bit.
        return GetInt(socket, IPPROTO_TCP, TCP_NODELAY, value) && value != 0;
    case 64:
        return IsNonBlocking(socket);
    case 128: {
        linger state{};
        socklen_t length = sizeof state;
        return getsockopt(socket, SOL_SOCKET, SO_LINGER, &state, &length) == 0 && state.l_onoff != 0;
    }
    default:
        return false;
    }
}

// Tells which port the system picked after Open was given port 0. On failure out is left
// untouched.
bool LocalEndpoint(Handle socket, Endpoint& out)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET)
        return false;
    out = FromSockaddr(address);
    return true;
}

bool Listen(Handle socket, int32_t backlog)
{
    return socket >= 0 && ::listen(socket, backlog) == 0;
}

bool ConnectBlocking(Handle socket, const Endpoint& remote, int32_t timeoutMilliseconds)
{
    // Connects in non-blocking mode and waits for the outcome, so a peer that never answers costs the time-out,
    // not the system's whole retry period; the socket's own mode is restored afterwards.
    const bool wasNonBlocking = IsNonBlocking(socket);
    if (!wasNonBlocking && !SetNonBlocking(socket, true))
        return false;
    bool connected = false;
    const Transfer started = ConnectStart(socket, remote);
    // Writability alone does not prove success, because a refused connection makes the socket
    // writable too. SO_ERROR decides: ECONNREFUSED there leaves connected false.
    if (started == Transfer::Done)
        connected = true;
    else if (started == Transfer::WouldBlock)
        connected = WaitOne(socket, WatchWrite, timeoutMilliseconds) && PendingError(socket) == 0;
    if (!wasNonBlocking)
        SetNonBlocking(socket, false);
    return connected;
}

Transfer ConnectStart(Handle socket, const Endpoint& remote)
{
    const sockaddr_in address = ToSockaddr(remote);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return Transfer::Done;
    // An interrupted connect carries on in the background just as one in progress does, so both
    // mean waiting for writability, not calling connect again.
    return errno == EINPROGRESS || errno == EINTR ? Transfer::WouldBlock : Transfer::Failed;
}

AcceptOutcome Accept(Handle listener, Handle& accepted, Endpoint& peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    accepted = ::accept4(listener, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted >= 0) {
        peer = FromSockaddr(address);
        return AcceptOutcome::Accepted;
    }
    // A plain assignment leaves errno alone, so the tests below still see the reason from accept4.
    // Keep other system calls out of this gap.
    accepted = None;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return AcceptOutcome::NothingWaiting;
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        return AcceptOutcome::OutOfResources;
    return AcceptOutcome::Failed;
}

// Done may come with a short count on a stream: of 1000 bytes with room for 400, sent is 400 and
// the caller goes on from data + 400.
Transfer Send(Handle socket, const uint8_t* data, size_t size, size_t& sent)
{
    sent = 0;
    // MSG_DONTWAIT keeps this call from blocking even if the socket is in blocking mode.
    // MSG_NOSIGNAL turns a broken pipe into EPIPE, which is then reported as Closed.
    const ssize_t result = ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (result >= 0) {
        sent = static_cast<size_t>(result);
        return Transfer::Done;
    }
    if (IsWouldBlock(errno))
        return Transfer::WouldBlock;
    return IsConnectionLost(errno) ? Transfer::Closed : Transfer::Failed;
}

Transfer Receive(Handle socket, uint8_t* data, size_t capacity, size_t& received)
{
    received = 0;
    const ssize_t result = ::recv(socket, data, capacity, MSG_DONTWAIT);
    if (result > 0) {
        received = static_cast<size_t>(result);
        return Transfer::Done;
    }
    // Zero bytes mean that the peer ended the stream, unless the caller offered no room, in which
    // case zero says nothing about the connection.
    if (result == 0)
        return capacity == 0 ? Transfer::Done : Transfer::Closed;
    if (IsWouldBlock(errno))
        return Transfer::WouldBlock;
    return IsConnectionLost(errno) ? Transfer::Closed : Transfer::Failed;
}

Transfer SendTo(Handle socket, const uint8_t* data, size_t size, const Endpoint& to, size_t& sent)
{
    sent = 0;
    const sockaddr_in address = ToSockaddr(to);
    const ssize_t result = ::sendto(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT,
                                    reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result >= 0) {
        sent = static_cast<size_t>(result);
        return Transfer::Done;
    }
    return IsWouldBlock(errno) ? Transfer::WouldBlock : Transfer::Failed;
}

// An empty datagram is valid and gives Done with received 0, not Closed. A datagram longer than
// capacity is cut to fit, so the buffer must hold the largest one expected.
Transfer ReceiveFrom(Handle socket, uint8_t* data, size_t capacity, size_t& received, Endpoint& from)
{
    received = 0;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const ssize_t result =
        ::recvfrom(socket, data, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), &length);
    if (result < 0)
        return IsWouldBlock(errno) ? Transfer::WouldBlock : Transfer::Failed;
    received = static_cast<size_t>(result);
    from = FromSockaddr(address);
    return Transfer::Done;
}

// On Linux a stream counts its unread bytes, but a UDP socket gives the size of the next datagram
// only.
int64_t BytesWaiting(Handle socket)
{
    int count = 0;
    if (socket < 0 || ioctl(socket, FIONREAD, &count) != 0)
        return -1;
    return count;
}

int Wait(Watch* watches, size_t count, int32_t timeoutMilliseconds)
{
    // The worker's watch list is small (bounded by the session's record limits); a local array keeps the call
    // free of allocation in the common case.
    constexpr size_t LocalCount = 80;
    pollfd local[LocalCount];
    std::vector<pollfd> heap;
    pollfd* fds = local;
    if (count > LocalCount) {
        heap.resize(count);
        fds = heap.data();
    }
    // poll() skips negative descriptors, so an entry holding None keeps its index and simply
    // reports nothing.
    for (size_t i = 0; i < count; ++i) {
        fds[i].fd = watches[i].socket;
        fds[i].events = static_cast<short>(((watches[i].wanted & WatchRead) != 0 ? POLLIN : 0) |
                                           ((watches[i].wanted & WatchWrite) != 0 ? POLLOUT : 0));
        fds[i].revents = 0;
    }
    const int result = ::poll(fds, count, timeoutMilliseconds);
    for (size_t i = 0; i < count; ++i) {
        // After a time-out or an error each ready field becomes 0, so no flags survive from an
        // earlier call.
        const short revents = result > 0 ? fds[i].revents : 0;
        // Flags can combine: POLLIN with POLLHUP gives 1 | 4 = 5, meaning that data can still be
        // read although the peer hung up.
        watches[i].ready = static_cast<int16_t>(((revents & POLLIN) != 0 ? WatchRead : 0) |
                                                ((revents & POLLOUT) != 0 ? WatchWrite : 0) |
                                                ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? ReadyError : 0));
    }
    // A signal looks like a time-out, so 0 can come back before the full time has passed.
    if (result < 0 && errno == EINTR)
        return 0;
    return result;
}

bool WaitOne(Handle socket, int16_t wanted, int32_t timeoutMilliseconds)
{
    Watch watch{socket, wanted, 0};
    return Wait(&watch, 1, timeoutMilliseconds) > 0 && watch.ready != 0;
}

void FormatAddress(uint32_t ipv4, char* out, size_t outSize)
{
    if (outSize == 0)
        return;
    in_addr address{};
    address.s_addr = ipv4;
    if (inet_ntop(AF_INET, &address, out, static_cast<socklen_t>(outSize)) == nullptr)
        out[0] = '\0';
}

bool ParseAddress(const char* text, uint32_t& ipv4)
{
    in_addr address{};
    // Only the full four-part form passes: "10.1" and host names are refused, and ipv4 then keeps
    // its value.
    if (text == nullptr || inet_pton(AF_INET, text, &address) != 1)
        return false;
    ipv4 = address.s_addr;
    return true;
}

bool Resolve(const char* host, uint32_t& ipv4)
{
    // Blocks until the resolver answers, so it does not belong on a thread that must not stall.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (host == nullptr || getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    bool found = false;
    for (const addrinfo* entry = result; entry != nullptr && !found; entry = entry->ai_next)
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            found = true;
        }
    freeaddrinfo(result);
    return found;
}

bool HostName(char* out, size_t outSize)
{
    if (outSize == 0 || gethostname(out, outSize) != 0)
        return false;
    // A truncated name may come back without a terminator, so the last byte is forced to zero.
    out[outSize - 1] = '\0';
    return true;
}

uint32_t FirstLocalAddress()
{
    uint32_t found = htonl(INADDR_LOOPBACK);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface can be listed without an address, so the null test has to precede the
        // family test.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        // Copied by value, because the entry's memory goes away with freeifaddrs below.
        found = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        break;
    }
    freeifaddrs(list);
    return found;
}

// On a little-endian machine 80 (0x0050) becomes 0x5000; on a big-endian one it stays the same.
uint16_t HostToNetwork16(uint16_t value)
{
    return htons(value);
}

uint16_t NetworkToHost16(uint16_t value)
{
    return ntohs(value);
}

uint32_t HostToNetwork32(uint32_t value)
{
    return htonl(value);
}

uint32_t NetworkToHost32(uint32_t value)
{
    return ntohl(value);
}

}  // namespace Network::Socket
