#pragma once
// What the screen levels (title, splash, settings, story, ending, game over, stage-clear map, credits) share:
// their music object, the cursor sprite that follows the mouse, the size of the view they stretch backdrops to,
// the hover test on the cursor's collision results, the press test where the pointer is now, and the mouse and
// keyboard of this machine, each reached through the record of engines of the object or level that asks (its
// GetEngines()). Every lookup may come back empty (a content gap, a network client without collision objects):
// each helper then does nothing and answers false or null.
#include "core/Core_Ptr.h"

#include <string_view>

namespace Input {
class Keyboard;
class Mouse;
}  // namespace Input
namespace Math {
class Vector2D;
}
namespace Zantra {
class Engines;
class GameObject;
class Level;
class Sound;
}  // namespace Zantra

namespace ScreenSupport {

// Mouse buttons as the input queries number them.
constexpr int LeftButton = 0;
constexpr int RightButton = 2;

// How a button is pressed: a fresh click of the left button, or the left button held (so a press made elsewhere
// and dragged onto the button counts).
enum class Press { Click, Held };

// Every screen's music object is "sound1" in layer 1, placed below the view at (0, -500).
constexpr float MusicX = 0.0f;
constexpr float MusicY = -500.0f;

// The music of a screen: a sound object on the file (a literal below the executable's directory that starts
// with a backslash) named "sound1", looping, playing at volume 1 and pitch 1 with no lifetime, added to layer 1
// of the level. The layer owns it; null only when the level has no layer 1.
Core::Ptr<Zantra::Sound> StartMusic(Zantra::Level& level, const char* fileLiteral);

// Width and height of viewport 0 of the current level; false (both 0) when there is none.
bool GetViewSize(const Zantra::Engines& from, float& width, float& height);

// Where a cursor stands for the mouse now, in view coordinates: the client-area position (origin bottom left,
// y up) minus half the view, so the view's centre is the origin. False (the origin) without a mouse or a view.
bool PointerInView(const Zantra::Engines& from, Math::Vector2D& point);

// Moves the object to the mouse (PointerInView).
void FollowMouse(Zantra::GameObject& cursor);

// Scales the object to the size of the view (backdrops of one pixel per unit).
void StretchToView(Zantra::GameObject& backdrop);

// True when the object's bounding-rectangle contacts of the last collision step include an object of that name:
// the hover a button shows.
[[nodiscard]] bool Touches(const Zantra::GameObject& object, std::string_view name);

// The left button is pressed on the object in this update: it went down (Click) or is down (Held) with the cursor
// of that name on the object where the pointer is now. The last collision step ran in the last update, so its
// contacts saw the cursor where the pointer was then, and a tap that comes with its move would be judged there.
// The press is judged as that step judges a cursor at rest instead: the cursor's bounding rectangle, put where
// FollowMouse puts the cursor for the mouse now (whether or not the cursor has followed yet), overlaps the object's
// where it stands. False without the mouse, the view, the cursor or either collision object.
[[nodiscard]] bool PressedOn(const Zantra::GameObject& object, std::string_view cursorName, Press press = Press::Click);

// The mouse button went down in this update (false without a mouse).
[[nodiscard]] bool ButtonWentDown(const Zantra::Engines& from, int button);
// The mouse button is held in this update (false without a mouse).
[[nodiscard]] bool ButtonHeld(const Zantra::Engines& from, int button);
// The key went down in this update (false without a keyboard).
[[nodiscard]] bool KeyWentDown(const Zantra::Engines& from, int keyCode);
// Any key is held in this update (false without a keyboard).
[[nodiscard]] bool AnyKeyHeld(const Zantra::Engines& from);
// The skip of the splash and the story: any key held, or the left or right button went down.
[[nodiscard]] bool SkipRequested(const Zantra::Engines& from);

// Asks the game for the level of that name (nothing without a game or for an unknown name).
void RequestLevel(const Zantra::Engines& from, std::string_view name);
// Asks the game to prepare the level of that name for a later request (its files read ahead).
void PrepareLevel(const Zantra::Engines& from, std::string_view name);

}  // namespace ScreenSupport
