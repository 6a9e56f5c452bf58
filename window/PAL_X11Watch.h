#pragma once

// Watches the program's X connection and windows for their loss: a window destroyed by another client, or the
// connection to the X server gone. Xlib reports both through process-wide handlers, called from inside whichever
// Xlib call met them, where any further Xlib call waits for ever on the one in progress (SDL's own handler restores
// the display mode there, through XRandR). These handlers make no Xlib call: they note the loss, write one line to
// standard error and give SIGINT and SIGTERM back their default action, so that a signal still ends a program the
// loss left stuck. The SDL backend turns the noted loss into the quit message, and the program ends through its
// usual shutdown, which restores the display mode. A lost connection leaves nothing to shut down: its handler ends
// the process itself, as Xlib would once it returned.
//
// Any other X error ends the program the same way; Xlib's default handler ended it on the spot.

struct SDL_SysWMmsg;
struct SDL_Window;
struct _XDisplay;  // Xlib's Display

namespace PAL {

// The X connection and window under an SDL window.
struct X11Window {
    _XDisplay* display = nullptr;  // null when there is no X11 window
    unsigned long window = 0;      // X's None when there is none
};

// SDL's record of the X window under the SDL window; the empty record for a null window or one of another video
// system.
[[nodiscard]] X11Window FindX11Window(SDL_Window* window);

// Installs the handlers over SDL's once its X11 video is up, has SDL hand over the X events it reads (as system
// messages, for NoteX11Event), and forgets an earlier loss.
void WatchX11();

// Notes the loss of a watched window from the server's notice that it was destroyed, an X event SDL handed over.
// The notice comes before any request on the window fails; the GL driver, which asks the server about the window
// at the first draw of every frame, would meet the destroyed window first and go on with a size it never received.
void NoteX11Event(const SDL_SysWMmsg& message);

// Reads the notices the server has sent so far on the window's connection, waiting for none, and notes the loss of
// a watched window among them. The notices stay queued for SDL.
void ReadX11Notices(SDL_Window* window);

// Adds the window to the windows whose errors mean their loss. A window that is not an X11 window is ignored.
void WatchX11Window(SDL_Window* window);

// Takes the window off the watch and destroys it, then waits for the server to answer every request made so far:
// the errors about a lost window reach these handlers, not the default one SDL puts back when it closes the
// display (which prints them and ends the process). A lost window is destroyed without waiting for the server.
void DestroyWatchedWindow(SDL_Window* window);

// True once an X error or the loss of a watched window ended the program's use of the display.
[[nodiscard]] bool IsX11Lost();

}  // namespace PAL
