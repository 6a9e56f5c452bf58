#pragma once

#include "core/Core_Object.h"

namespace Engine {

// The abstract application frame the main loop drives: BeginFrame, Frame and EndFrame once per loop turn after
// the messages, Shutdown once when the loop ends. Every hook does nothing here. Constructing an application
// makes it the one GetApplication answers.
class Application : public Core::Object {
public:
    Application();
    ~Application() override = 0;

    virtual void BeginFrame();
    virtual void Frame();
    virtual void EndFrame();
    virtual void Shutdown();
};

// The most recently constructed application; never cleared.
[[nodiscard]] Application* GetApplication();

// Posts the quit message (exit code 0) that ends the main loop after the current turn.
void QuitApplication();

// One turn of the main loop: every waiting message, then the application's BeginFrame, Frame and EndFrame.
// False, with no frame run, when the pump reached the quit message. Engine::Main turns it until then; a tool
// may turn it one frame at a time.
[[nodiscard]] bool RunLoopTurn(Application& application);

}  // namespace Engine
