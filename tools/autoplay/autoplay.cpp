// zan_autoplay: plays the real game from a script, frame by frame, for tests and CI.
//
//   zan_autoplay [--start LEVEL] [--frames N] [--seed S] [--raster-every N] [--display-input] SCRIPT
//
// The program runs as it does for a player (its window with real OpenGL, its Resources/ beside the tool, its
// level factory), started at LEVEL (an index, or a level name the factory knows; without it, where the game
// starts), on a clock that moves exactly 1/60 s per frame with the frame-rate lock off, and on input that comes
// from the script alone (Autoplay_Script.h has the script's grammar; SCRIPT - reads standard input). --frames
// ends the run before frame N; --seed seeds the engine's random generator once the game exists; --raster-every N
// has the GL make pixels only for every Nth frame and for the frames the script photographs and the two before
// each (every frame still runs and draws, the others' primitives discarded before rasterization: a long play
// costs a fraction of its software-GL time, and its shots are the same pictures). ALSOFT_DRIVERS defaults to
// null, so a play is silent. --display-input takes keys, buttons and the pointer from the display, as the program
// does, for tests that drive the game with real X events; the script then holds no key, button or mouse lines, and
// since frames run as fast as they are drawn, its probes tell such a test how far the play has come.
//
// Standard output holds the run's lines and nothing else:
//   frame <n> level <index> <name>             a level was built (or read from a saved game) during frame n
//   frame <n> probe <name> <x> <y> <0|1>       the first object of that name, layers in order: position, visible
//   frame <n> probe <name> missing
//   frame <n> shot <file>
//   frame <n> expect failed: level is <name>   and the run stops
//   end frame <n> exit <code>                  last: n frames (0 to n-1) ran
// Exit codes: 0 the budget was spent or the game quit; 2 bad arguments, a malformed script line (reported with
// its line number on standard error) or an unknown level, before anything ran; 3 an expectation failed; 4 a shot
// could not be read back or written. A failure the program reports itself ends it with the program's code.
//
// What a script must know of the framework's frame:
// - Frame 0 builds the start level and runs no update; frame 1 runs none either, as the build re-read the clock
//   and left it nothing to measure. Updates, and with them input and drawing, begin at frame 2.
// - Likewise after every level change: the change happens at the start of an update, which then runs the new
//   level, and the frame after it runs with dt 0: no update, no input read, nothing drawn.
// - The keyboard starts out, and restarts after every level change, waiting for all keys to be up: a key held
//   across a change (or from the start) is ignored until it is released and pressed again. The mouse likewise
//   waits for its buttons to be up and the pointer to rest for one update.
// - Input is read once per update, and a key or button that went down since the last one reads as down in it: a
//   key that goes down and up between two updates (both in one frame's lines) is down in the next update and up
//   in the one after, as a quick tap on a real keyboard is. Taps while the keyboard or mouse waits are dropped.
// - A frame without an update draws nothing, so its shot shows whatever the back buffer held.

#include "game/Sugarloom_MyGame.h"
#include "tools/autoplay/Autoplay_Main.h"

int main(int argc, char** argv)
{
    return Autoplay::Main(argc, argv, &MyGame::CreateLevelFactory);
}
