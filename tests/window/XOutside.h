#pragma once

// What another X client does to a program's windows, through an X connection of its own. Xlib's names clash with
// ours, so its header stays in XOutside.cpp.

struct SDL_Window;

namespace XOutside {

// Destroys the X window under the SDL window, as `xdotool windowclose` does. False when it has none.
bool DestroyWindow(SDL_Window* window);

// Makes a request the server refuses (destroying a window already destroyed) and waits for the refusal, which
// reaches the process's X error handler.
bool MakeRefusedRequest();

// Waits until the server has answered every request SDL's connection sent, errors included.
void SyncSdlDisplay(SDL_Window* window);

// Counts the X errors reported to the process while it lives, each passed on to the handler it found, which it
// puts back at its end. One at a time.
class ErrorCount {
public:
    ErrorCount();
    ~ErrorCount();
    ErrorCount(const ErrorCount&) = delete;
    ErrorCount& operator=(const ErrorCount&) = delete;
    [[nodiscard]] int Seen() const;
};

}  // namespace XOutside
