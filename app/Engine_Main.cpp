#include "app/Engine_Main.h"

#include "app/Engine_Application.h"
#include "core/Core_Startup.h"
#include "math/Math_BoundingBox.h"

namespace {

int RunGame(const char* commandLine)
{
    Core::Ptr<Engine::Application> game;
    CreateGameInstance(game, commandLine);
    if (!game)
        return Engine::NoGameExitCode;
    while (Engine::RunLoopTurn(*game)) {
    }
    game->Shutdown();
    // Releasing the game destroys it, and with it the renderer, input, window and adapter record.
    game = nullptr;
    return 0;
}

}  // namespace

int Engine::Main(const char* commandLine)
{
    Core::Startup startup;
    Math::CreateBoxScratchList();
    const int result = RunGame(commandLine);
    Math::DestroyBoxScratchList();
    return result;
}
