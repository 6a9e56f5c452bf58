/*
 * Records the latest constructed application in a file-local pointer and steps the main loop,
 * pumping messages before it calls the virtual frame hooks.
 */
#include "app/Engine_Application.h"

#include "window/PAL_Messages.h"

namespace {

Engine::Application* application = nullptr;

}  // namespace

Engine::Application::Application()
{
    application = this;
}

// Pure virtual in the header, yet defined here because every derived class's destructor calls it.
Engine::Application::~Application() = default;

void Engine::Application::BeginFrame()
{}

void Engine::Application::Frame()
{}

void Engine::Application::EndFrame()
{}

void Engine::Application::Shutdown()
{}

Engine::Application* Engine::GetApplication()
{
    return application;
}

void Engine::QuitApplication()
{
    PAL::PostQuit();
}

bool Engine::RunLoopTurn(Application& application)
{
    if (!PAL::PumpMessages())
        return false;
    application.BeginFrame();
    application.Frame();
    application.EndFrame();
    return true;
}
