#include "window/PAL_Messages.h"

#include "window/PAL_Backend.h"
#include "window/PAL_Window.h"

#include <atomic>

namespace {

// Posted from the main thread in practice; atomic so that a post from any thread is still seen.
std::atomic<bool> quitPosted{false};

}  // namespace

bool PAL::PumpMessages()
{
    Backend* backend = GetBackend();
    for (;;) {
        if (quitPosted.exchange(false))
            return false;
        WindowEvent event;
        if (backend == nullptr || !backend->PollEvent(event))
            return true;
        if (event.kind == WindowEvent::Kind::Quit)
            return false;
        if (Window* window = Window::FromHandle(event.window))
            window->HandleEvent(event);
    }
}

void PAL::PostQuit()
{
    quitPosted.store(true);
}
