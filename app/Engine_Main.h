#pragma once

#include "core/Core_Ptr.h"

namespace Engine {

class Application;

// Returned when the game's creation entry gives no game.
constexpr int NoGameExitCode = 1;

// Runs the program: core start-up, the game from CreateGameInstance, the loop of messages and frames until the
// quit message, the game's Shutdown and release, core shutdown. The command line is not read. Returns 0 after a
// normal quit.
int Main(const char* commandLine);

}  // namespace Engine

// The game's creation entry, defined by the game: builds the settings, the game object (window open) and hands
// it over with one reference. Called once by Engine::Main.
void CreateGameInstance(Core::Ptr<Engine::Application>& game, const char* commandLine);
