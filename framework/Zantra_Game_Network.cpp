// The game's side of network games: starting, hosting and joining, the sessions of this game heard announcing,
// and the network object's events turned into the game's hooks.

#include "framework/Zantra_Game.h"
namespace Zantra {

namespace {

// How the host announces itself. The game starts its network object with NetSessionDef's defaults (poll limits,
// send rate, a system-chosen host port).
constexpr std::int32_t BroadcastKind = 1;
constexpr float BroadcastPeriod = 0.25f;

bool GameNetworkEvent(NetMessage* message)
{
    Game* game = Game::GetGame();
    return game != nullptr && game->OnNetworkEvent(message);
}

NetSessionDef GameSessionDef(bool asServer, std::uint16_t discoveryPort)
{
    NetSessionDef def;
    def.asServer = asServer;
    def.callback = &GameNetworkEvent;
    def.discoveryPort = discoveryPort;
    return def;
}

}  // namespace

bool Game::OnNetworkEvent(NetMessage* message)
{
    if (message == nullptr)
        return false;
    switch (message->kind) {
    case NetMessage::Hosted:
        OnSessionHosted();
        break;
    case NetMessage::Joined:
        OnSessionJoined();
        break;
    case NetMessage::JoinRequest:
        return OnJoinRequest(message->player);
    case NetMessage::JoinReply:
        OnJoinReply(message->value < 1 ? message->value : 0);
        break;
    case NetMessage::PlayerJoined:
        OnPlayerJoined(message->player);
        break;
    case NetMessage::PlayerLeft:
        OnPlayerLeft(message->player);
        break;
    case NetMessage::Text:
        OnTextMessage(message->player, message->text);
        break;
    case NetMessage::Data:
        OnDataMessage(message->player, message->value, message->size, message->data);
        break;
    case NetMessage::Lost:
        // The network object has let the host's objects go already.
        OnSessionLost();
        if (networkEngine != nullptr && !networkEngine->IsServer())
            (void)networkEngine->ListenForSessions();
        break;
    default:
        break;
    }
    return true;
}

bool Game::NetworkStart(const Core::String& networkId)
{
    if (networkEngine == nullptr)
        return false;
    (void)networkEngine->NetworkShutdown();
    if (!networkEngine->Start(GameSessionDef(false, discoveryPort)))
        return false;
    networkEngine->SetNetworkId(networkId);
    return true;
}

bool Game::HostNetworkGame(const Core::String& sessionName, const Core::String& playerName,
                           const Core::String& password, std::int32_t maxPlayers)
{
    if (networkEngine == nullptr || !networkEngine->NetworkShutdown())
        return false;
    NetSessionDef def = GameSessionDef(true, discoveryPort);
    def.sessionName = sessionName;
    def.password = password;
    return networkEngine->Start(def) &&
           networkEngine->HostSession(playerName, maxPlayers, BroadcastKind, BroadcastPeriod);
}

bool Game::JoinNetworkGame(const Core::String& playerName, const ZanBroadcast& session, const Core::String& password)
{
    return networkEngine != nullptr && networkEngine->JoinSession(playerName, session.address, password);
}

void Game::RefreshOnlineSessions()
{
    onlineSessions.clear();
    if (networkEngine == nullptr)
        return;
    for (const ZanBroadcast& heard : networkEngine->GetDiscoveredSessions()) {
        if (heard.networkId == networkEngine->GetNetworkId())
            onlineSessions.push_back(heard);
    }
}

}  // namespace Zantra
