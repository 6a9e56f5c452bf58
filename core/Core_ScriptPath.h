#pragma once

#include "core/Core_String.h"

#include <string_view>

struct lua_State;

// The one check of every file a script names to a row. Each row is confined to one folder below the
// executable's directory, and a script names a file of it in one of two ways:
//   - relative to the folder: "level0_layer0.txt", "Stage1\Sky.png" ('\' and '/' both separate folders);
//   - as the engine path of a file in it: the folder's literal ("\Resources\Layers Collisions\level0.txt"),
//     optionally after the executable's directory (what Game:GetDirectory() .. literal gives).
// What follows the folder must be plain names: no "..", ".", empty part or zero byte, so nothing climbs out,
// and any other absolute path ("/etc/passwd") is refused. Rows that take a name rather than a path (saved
// games, scripts) are confined to one plain name, which their owner appends to its own folder.
namespace Core {

struct ScriptFolder {
    const char* literal;  // "\Resources\...\" below the executable's directory; null: one plain name only
    bool subfolders;      // whether a name may lead into folders below the folder
};

// A row that takes a plain file name of a folder its owner knows (the saves folder, the scripts folder).
inline constexpr ScriptFolder PlainFileName{nullptr, false};

// True, with relative set to the part below the folder (a view into text), when text names a file of folder.
[[nodiscard]] bool ConfineScriptPath(const ScriptFolder& folder, std::string_view text, std::string_view& relative);

// The engine path of relative below folder: the executable's directory, the folder's literal and relative
// with backslash separators. For a folder with a literal.
[[nodiscard]] String ScriptFolderPath(const ScriptFolder& folder, std::string_view relative);

// The row side of ConfineScriptPath for the text of argument index: false after pushing the argument error
// "path outside its folder" (the row returns Core::ScriptRaise, having opened nothing).
[[nodiscard]] bool CheckScriptPath(lua_State* state, int index, const ScriptFolder& folder, std::string_view text,
                                   std::string_view& relative);

}  // namespace Core
