#pragma once

#include "network/Network_SessionEvent.h"

#include "core/Core_Object.h"
#include "core/Core_String.h"

#include <cstdint>
#include <vector>

namespace Network {

class Zan_Session;
struct SessionDef;

// The root of the networking layer: starts the socket library (POSIX sockets need no start-up, so it only
// records that it ran) and creates, keeps and destroys sessions. Used from one thread.
class Zan_Network_Manager : public Core::Object {
public:
    Zan_Network_Manager();
    // Stops and deletes every session, in creation order.
    ~Zan_Network_Manager() override;

    // False when already started.
    bool Initialize();
    [[nodiscard]] bool IsStarted() const { return started; }

    // A new started session, or null when its start failed.
    Zan_Session* CreateSession(const SessionDef& def);
    // False for null, for a session of another manager, or when the stop reports it was not running.
    bool DestroySession(Zan_Session* session);
    void DestroyAllSessions();
    [[nodiscard]] size_t GetSessionCount() const { return sessions.size(); }

    const char* GetTypeName() const override { return "Network::Zan_Network_Manager"; }

private:
    bool started = false;
    std::vector<Zan_Session*> sessions;
};

}  // namespace Network
