// The program's creation entry and the level factory it runs on: the game with its settings and its own level
// factory, starting at the splash screen. The factory is made here, above the game object, because it belongs
// to the game's content.
#include "app/Engine_Main.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_MyLevelFactory.h"

Zantra::LevelFactory* MyGame::CreateLevelFactory()
{
    return new MyLevelFactory();
}

void CreateGameInstance(Core::Ptr<Engine::Application>& game, const char*)
{
    game = new MyGame(MyGame::CreateLevelFactory(), MyGame::GameSettings(), MyGame::FirstLevel);
}
