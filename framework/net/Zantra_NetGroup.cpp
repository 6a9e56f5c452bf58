/*
 * Keeps a group's members in a vector sorted by id, with AddPlayer turning away an id that is
 * already there. Only AddPlayer sorts; removals keep the order and lookups scan from the front. A
 * member's id must therefore not change in place: take the player out, set the id, then add it
 * back.
 */
#include "framework/net/Zantra_NetGroup.h"

#include <algorithm>

namespace Zantra {

namespace {

void SortById(std::vector<Core::Ptr<ZanPlayer>>& players)
{
    std::stable_sort(players.begin(), players.end(), [](const Core::Ptr<ZanPlayer>& a, const Core::Ptr<ZanPlayer>& b) {
        return a->GetID() < b->GetID();
    });
}

}  // namespace

bool ZanGroup::AddPlayer(ZanPlayer* player)
{
    // Null is tested first because the id lookup dereferences the player.
    if (player == nullptr || FindPlayer(player->GetID()) != nullptr)
        return false;
    players.emplace_back(player);
    SortById(players);
    return true;
}

bool ZanGroup::RemovePlayer(std::int32_t playerId)
{
    auto found = std::find_if(players.begin(), players.end(),
                              [playerId](const Core::Ptr<ZanPlayer>& p) { return p->GetID() == playerId; });
    if (found == players.end())
        return false;
    players.erase(found);
    return true;
}

// Adding does not check names for duplicates, so with two members called Ann, ids 3 and 7, the
// scan meets id 3 first and only that one leaves.
bool ZanGroup::RemovePlayer(const Core::String& playerName)
{
    auto found = std::find_if(players.begin(), players.end(),
                              [&playerName](const Core::Ptr<ZanPlayer>& p) { return p->GetName() == playerName; });
    if (found == players.end())
        return false;
    players.erase(found);
    return true;
}

ZanPlayer* ZanGroup::FindPlayer(std::int32_t playerId) const
{
    for (const Core::Ptr<ZanPlayer>& player : players) {
        if (player->GetID() == playerId)
            return player.Get();
    }
    return nullptr;
}

ZanPlayer* ZanGroup::FindPlayer(const Core::String& playerName) const
{
    for (const Core::Ptr<ZanPlayer>& player : players) {
        if (player->GetName() == playerName)
            return player.Get();
    }
    return nullptr;
}

ZanPlayer* ZanGroup::FindPlayer(const Network::SocketAddress& address) const
{
    for (const Core::Ptr<ZanPlayer>& player : players) {
        if (player->GetAddress().SameEndpoint(address))
            return player.Get();
    }
    return nullptr;
}

}  // namespace Zantra
