/*
 * Builds a windowed 1024 by 768 game on the installed test backend before each test and releases
 * it afterwards.
 */
#include "FrameworkFixture.h"

#include "window/PAL_Messages.h"

namespace FrameworkTest {

Engine::ApplicationSettings GameSettings()
{
    Engine::ApplicationSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.refreshRate = 60;
    settings.fullScreen = false;
    settings.verticalSync = true;
    return settings;
}

void GameFixture::SetUp()
{
    backend.Install();
    game = new Zantra::Game(new CountingFactory(13), GameSettings(), 9);
}

void GameFixture::TearDown()
{
    game = nullptr;
    // Runs after the game's release, looping until PumpMessages returns true.
    while (!PAL::PumpMessages()) {
    }
}

}  // namespace FrameworkTest
