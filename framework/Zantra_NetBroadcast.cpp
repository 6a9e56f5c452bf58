/*
 * Converts an announced session between its string-holding form and the fixed-size value. The age
 * is not carried over, so a session that goes through both conversions comes back with age 0.
 */
#include "framework/Zantra_NetBroadcast.h"

#include <algorithm>

namespace Zantra {

namespace {

void CopyName(char (&target)[ZanBroadcastValue::NameBytes], const Core::String& name)
{
    // One byte is kept for the ending zero: a name of 300 bytes is cut to 255, and ToSession finds
    // the end of the text by that zero.
    const std::size_t count = std::min(name.size(), ZanBroadcastValue::NameBytes - 1);
    std::copy(name.data(), name.data() + count, target);
    target[count] = '\0';
}

}  // namespace

ZanBroadcastValue ZanBroadcastValue::From(const ZanBroadcast& session)
{
    ZanBroadcastValue value;
    CopyName(value.sessionName, session.sessionName);
    CopyName(value.networkId, session.networkId);
    value.ipv4 = session.address.GetAddress();
    value.port = session.address.GetPort();
    value.maxPlayers = session.maxPlayers;
    value.players = session.players;
    value.passwordProtected = session.passwordProtected;
    return value;
}

ZanBroadcast ZanBroadcastValue::ToSession() const
{
    ZanBroadcast session;
    session.sessionName = Core::String(sessionName);
    session.networkId = Core::String(networkId);
    session.address = Network::SocketAddress::FromHostOrder(ipv4, port);
    session.maxPlayers = maxPlayers;
    session.players = players;
    session.passwordProtected = passwordProtected;
    return session;
}

}  // namespace Zantra
