#include "framework/Zantra_Engines.h"

#include "framework/Zantra_Game.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_NetworkEngine.h"

namespace Zantra {

Core::Ptr<Engines> Engines::OfRunningGame()
{
    // The one framework path that starts from the global game: an object made outside any level (by a level
    // factory before it adds the object, by a script's constructor, by the class registry while a stream is
    // read) has no level or layer to take engines from yet.
    if (const Game* game = Game::GetGame())
        return game->GetEngines();
    return Core::Ptr<Engines>(new Engines());
}

void Engines::Clear()
{
    sceneGraph = nullptr;
    collision = nullptr;
    physics = nullptr;
    sound = nullptr;
    network = nullptr;
    collisionAssets = nullptr;
    keyboard = nullptr;
    mouse = nullptr;
    resources = nullptr;
    game = nullptr;
    gui = nullptr;
}

bool Engines::IsNetworkGame() const
{
    return network != nullptr && network->IsNetworkGame();
}

bool Engines::IsServer() const
{
    return network != nullptr && network->IsServer();
}

}  // namespace Zantra
