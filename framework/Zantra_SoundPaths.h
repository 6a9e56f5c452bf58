#pragma once
// How sound and music files are named in saved games, and how a stored name becomes a path again. Paths are
// engine paths: the executable's directory followed by a backslash literal ("\Resources\Sounds\Bgm.ogg").
// A stored name comes from a file that may have been crafted, so it is taken apart at its backslashes and
// every part must be a plain name: nothing stored can reach a file outside the folder it belongs to.
#include "core/Core_String.h"

#include <string_view>

namespace Zantra::SoundPaths {

// The folder of the sound objects' files, below the executable's directory.
constexpr std::string_view SoundsFolder = "\\Resources\\Sounds\\";

// Deepest folder nesting a stored name may have; the game's deepest is one subfolder.
constexpr int MaxStoredComponents = 8;

// True when the text is one or more plain names joined by single backslashes (no "..", no other
// separator, no empty part, at most MaxStoredComponents parts).
[[nodiscard]] bool IsSafeRelativeName(std::string_view name);

// A sound object's file as stored: its path below the sounds folder ("SoundEffects\Sfx_shoot.ogg") when it
// lies there, else the part after its last backslash (or slash).
Core::String StoredSoundName(const Core::String& path);
// The path a stored sound name loads from; false, with path empty, when the name is unsafe.
bool SoundPathFromStored(const Core::String& name, Core::String& path);

// A music file as stored: its path from the first "\resources", else the first "\Resources", on (the search
// is case-sensitive); empty when neither occurs.
Core::String StoredMusicPath(const Core::String& path);
// The path stored music loads from; false, with path empty, unless the stored text is a backslash, a
// resources folder of any letter case and a safe name below it.
bool MusicPathFromStored(const Core::String& stored, Core::String& path);

}  // namespace Zantra::SoundPaths
