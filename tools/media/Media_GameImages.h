#pragma once

// The game's images that are no sprite sheets: the particle texture and the window icon.
//
// The icon file is a Windows icon directory whose entries are PNG images of the hero's face on a candy tile, in
// the sizes a desktop asks for.

#include "tools/media/Media_Surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Media {

// The sizes of the icon's entries, in pixels.
inline constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// A soft white dot, brightest at the centre, that the particle colours tint.
[[nodiscard]] Surface DrawParticleTexture();

// The icon at one size.
[[nodiscard]] Surface DrawIcon(int size);

// The .ico file of every size in IconSizes. False when a size cannot be drawn or encoded.
[[nodiscard]] bool EncodeIcon(std::vector<std::uint8_t>& bytes);

}  // namespace Media
