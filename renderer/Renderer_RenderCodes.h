#pragma once

// The small integer codes render states carry. Each table maps every code it does not list to its fallback
// (noted per table); nothing rejects a code.

#include <cstdint>

namespace Renderer {

// Comparisons of the depth, alpha and stencil tests; any other code is "never". 5 is greater-or-equal and 6
// not-equal, unlike the OpenGL enumerant order.
constexpr int32_t ComparisonNever = 0;
constexpr int32_t ComparisonLess = 1;
constexpr int32_t ComparisonEqual = 2;
constexpr int32_t ComparisonLessEqual = 3;
constexpr int32_t ComparisonGreater = 4;
constexpr int32_t ComparisonGreaterEqual = 5;
constexpr int32_t ComparisonNotEqual = 6;
constexpr int32_t ComparisonAlways = 7;

// Stencil operations; any other code keeps.
constexpr int32_t StencilKeep = 0;
constexpr int32_t StencilZero = 1;
constexpr int32_t StencilReplace = 2;
constexpr int32_t StencilIncrement = 3;
constexpr int32_t StencilDecrement = 4;
constexpr int32_t StencilInvert = 5;

// Blend factors; 0 and any other code is zero.
constexpr int32_t BlendZero = 0;
constexpr int32_t BlendOne = 1;
constexpr int32_t BlendSourceColor = 2;
constexpr int32_t BlendOneMinusSourceColor = 3;
constexpr int32_t BlendDestinationColor = 4;
constexpr int32_t BlendOneMinusDestinationColor = 5;
constexpr int32_t BlendSourceAlpha = 6;
constexpr int32_t BlendOneMinusSourceAlpha = 7;
constexpr int32_t BlendDestinationAlpha = 8;
constexpr int32_t BlendOneMinusDestinationAlpha = 9;
constexpr int32_t BlendSourceAlphaSaturate = 10;

// Fog modes; any other code is squared exponential.
constexpr int32_t FogLinear = 0;
constexpr int32_t FogExponential = 1;
constexpr int32_t FogExponentialSquared = 2;

// Polygon fill modes; any other code fills.
constexpr int32_t FillingPoints = 0;
constexpr int32_t FillingLines = 1;
constexpr int32_t FillingFill = 2;

// Shading models; any other code is flat.
constexpr int32_t ShadingFlat = 0;
constexpr int32_t ShadingSmooth = 1;

// Culled faces; any other code culls front faces.
constexpr int32_t CullBack = 0;
constexpr int32_t CullFront = 1;

// Texture environment modes; any other code blends.
constexpr int32_t TextureEnvironmentReplace = 0;
constexpr int32_t TextureEnvironmentDecal = 1;
constexpr int32_t TextureEnvironmentModulate = 2;
constexpr int32_t TextureEnvironmentBlend = 3;

// Texture filters (mipmapped variants when the bound texture has mipmaps); any other code is nearest without
// mipmaps.
constexpr int32_t TextureFilterNearest = 0;
constexpr int32_t TextureFilterLinear = 1;

// Texture wrapping, per axis; any other code clamps.
constexpr int32_t TextureWrapRepeat = 0;
constexpr int32_t TextureWrapClamp = 1;
constexpr int32_t TextureWrapClampToEdge = 2;
constexpr int32_t TextureWrapClampToBorder = 3;

}  // namespace Renderer
