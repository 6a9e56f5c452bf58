/*
 * Owns the sessions of one manager: a session enters the list only once its start has succeeded,
 * and it is deleted here when its owner destroys it or when the manager goes.
 */
#include "network/Network_Engine.h"

#include "network/Network_Session.h"

#include <algorithm>

namespace Network {

Zan_Network_Manager::Zan_Network_Manager() = default;

Zan_Network_Manager::~Zan_Network_Manager()
{
    DestroyAllSessions();
}

bool Zan_Network_Manager::Initialize()
{
    if (started)
        return false;
    started = true;
    return true;
}

Zan_Session* Zan_Network_Manager::CreateSession(const SessionDef& def)
{
    auto* session = new Zan_Session;
    if (!session->Start(def)) {
        delete session;
        return nullptr;
    }
    sessions.push_back(session);
    return session;
}

bool Zan_Network_Manager::DestroySession(Zan_Session* session)
{
    const auto found = std::find(sessions.begin(), sessions.end(), session);
    if (session == nullptr || found == sessions.end())
        return false;
    if (!session->Stop())
        return false;
    sessions.erase(found);
    delete session;
    return true;
}

void Zan_Network_Manager::DestroyAllSessions()
{
    // The stop result is ignored, unlike in DestroySession: a session that is not running must
    // still be deleted here.
    for (Zan_Session* session : sessions) {
        session->Stop();
        delete session;
    }
    sessions.clear();
}

}  // namespace Network
