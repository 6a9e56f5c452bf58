#pragma once

namespace PAL {
struct DecodedImage;
}

namespace Renderer {

// Draws the whole image scaled to width × height (both positive) into a new image: a tent filter whose
// width follows the scale (bilinear when enlarging, an area average when shrinking), weighted by alpha so
// that transparent pixels lend no colour to their neighbours. A pixel whose footprint is wholly transparent
// takes the plain average colour. An unchanged size copies the pixels.
[[nodiscard]] PAL::DecodedImage ScaleImage(const PAL::DecodedImage& source, int width, int height);

}  // namespace Renderer
