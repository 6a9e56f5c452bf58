#pragma once

// What the GUI takes from its surroundings: the folders its resources load from, the mouse and the screen size.
//
// Folders are the executable's directory followed by a backslash literal, as every engine path; a font or a skin is
// a folder holding files named after it ("...\Skins\DefaultButtonSkin\DefaultButtonSkin" + ".gui" / ".png").
// Saved games store such paths relative to the executable's directory (ToStoredPath), so a moved installation still
// finds its files; a stored path is accepted back only when every component stays inside that directory.

#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "math/Math_Vector2D.h"

#include <cstdint>

namespace Engine {
class BitmapFont;
}

namespace Input {
class Mouse;
}

namespace GUI {

[[nodiscard]] Core::String GetResourcesFolderName();
[[nodiscard]] Core::String GetSkinsFolder();
[[nodiscard]] Core::String GetOverlaysFolder();
[[nodiscard]] Core::String GetFontsFolder();
[[nodiscard]] Core::String GetCursorsFolder();
[[nodiscard]] Core::String GetFontPath(const Core::String& name);
[[nodiscard]] Core::String GetSkinPath(const Core::String& name);
[[nodiscard]] Core::String GetOverlayPath(const Core::String& file);
[[nodiscard]] Core::String GetSkinFilePath(const Core::String& file);
[[nodiscard]] Core::String GetCursorPath(const Core::String& file);

// The font of that name in the fonts folder, shared through the application's resource map (a font of its own
// without one). The empty name asks for the fonts folder itself, which holds no font file: a font without glyphs
// that draws nothing. Null for a name that would leave the fonts folder.
[[nodiscard]] Core::Ptr<Engine::BitmapFont> LoadFont(const Core::String& name);

// The path below the executable's directory ("Resources\Cursors\Arrow.png"); empty for a path outside it.
[[nodiscard]] Core::String ToStoredPath(const Core::String& path);
// The full path of a stored one. False (out unchanged) when a component is empty, "." or "..", or holds a '/' or a
// NUL; an empty stored path gives an empty path.
[[nodiscard]] bool FromStoredPath(const Core::String& stored, Core::String& out);

// The mouse the GUI reads (the game's local mouse; none in tests without input). Not owned.
void SetMouse(Input::Mouse* mouse);
[[nodiscard]] Input::Mouse* GetMouse();
// The mouse position in GUI coordinates (client pixels, origin bottom-left); (0, 0) without a mouse.
[[nodiscard]] Math::Vector2D GetMousePosition();
// Moves the mouse to a GUI position, each coordinate truncated toward zero.
void SetMousePosition(const Math::Vector2D& position);

// The renderer's current resolution in pixels; 0 without a renderer.
[[nodiscard]] int32_t GetScreenWidth();
[[nodiscard]] int32_t GetScreenHeight();

}  // namespace GUI
