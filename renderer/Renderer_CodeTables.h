#pragma once

// The OpenGL enumerants behind the render codes of Renderer_RenderCodes.h and the primitive codes of
// Renderer_IRenderer.h. Every table maps a code it does not list to its fallback; no code is rejected.

#include <cstdint>

namespace Renderer {

// 1 .. 10 the blend factors; 0 and every other code GL_ZERO.
[[nodiscard]] uint32_t GetBlendFactor(int32_t code);
// 0 .. 7 never, less, equal, less-or-equal, greater, greater-or-equal, not-equal, always; else never.
[[nodiscard]] uint32_t GetComparisonFunction(int32_t code);
// 0 .. 5 keep, zero, replace, increment, decrement, invert; else keep.
[[nodiscard]] uint32_t GetStencilOperation(int32_t code);
// 0 linear, 1 exponential, else squared exponential.
[[nodiscard]] uint32_t GetFogMode(int32_t code);
// 0 points, 1 lines, else fill.
[[nodiscard]] uint32_t GetPolygonMode(int32_t code);
// 1 smooth, else flat.
[[nodiscard]] uint32_t GetShadeModel(int32_t code);
// 0 back, else front.
[[nodiscard]] uint32_t GetCullFace(int32_t code);
// 0 replace, 1 decal, 2 modulate, else blend.
[[nodiscard]] uint32_t GetTextureEnvironmentMode(int32_t code);
// 0 nearest, 1 linear, else nearest.
[[nodiscard]] uint32_t GetMagnificationFilter(int32_t code);
// 0 nearest, 1 linear (their mipmap forms on a mipmapped texture), else nearest.
[[nodiscard]] uint32_t GetMinificationFilter(int32_t code, bool mipmapped);
// 0 repeat, 1 clamp, 2 clamp to edge, 3 clamp to border, else clamp.
[[nodiscard]] uint32_t GetTextureWrap(int32_t code);
// The OpenGL mode of a primitive code; false for 3 and every other code, which draw nothing.
[[nodiscard]] bool GetPrimitiveMode(int32_t code, uint32_t& mode);
// Vertices (or indices) that primitiveCount primitives of the code take; 0 for a code that draws nothing.
[[nodiscard]] int64_t GetPrimitiveVertexCount(int32_t code, int32_t primitiveCount);

}  // namespace Renderer
