#pragma once

// The whole run-time resource tree the build bakes once and every program reads (fonts, sprite sheets, the
// particle texture, the icon, the GUI's cursor and skins, collision-layer files, sounds and music), and the test media
// beside it.

#include <cstdint>
#include <string>

namespace Media {

// Bakes every file below `resources`, drawing with the DejaVu fonts of `trueTypeFolder` and copying the game's
// sounds from `soundFolder` (where --game-sounds baked them), on up to `threads` threads. Sheets the catalogue no
// longer names are removed. False, with the reason, on the first failure.
[[nodiscard]] bool BakeResourceTree(const std::string& resources, const std::string& trueTypeFolder,
                                    const std::string& soundFolder, int threads, std::string& error);

// The bytes of every file below the folder.
[[nodiscard]] std::uintmax_t FolderBytes(const std::string& folder);

}  // namespace Media
