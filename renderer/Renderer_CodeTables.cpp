/*
 * Turns render codes and primitive codes into OpenGL enumerants, and counts the vertices a run of
 * primitives takes. Conversions with a table index it through Lookup, so an entry's position is
 * its code and reordering entries changes what codes mean. The functions share no changing state
 * and need no order of calls.
 */
#include "renderer/Renderer_CodeTables.h"

#include "renderer/Renderer_IRenderer.h"

#include <GL/gl.h>

namespace {

// N comes from the array itself, so the bound follows the table's length. With 4 entries, codes -1
// and 4 both give the fallback.
template <std::size_t N>
uint32_t Lookup(const GLenum (&table)[N], int32_t code, GLenum fallback)
{
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[code] : fallback;
}

}  // namespace

uint32_t Renderer::GetBlendFactor(int32_t code)
{
    static const GLenum table[] = {GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_SRC_ALPHA_SATURATE};
    return Lookup(table, code, GL_ZERO);
}

uint32_t Renderer::GetComparisonFunction(int32_t code)
{
    static const GLenum table[] = {GL_NEVER,   GL_LESS,   GL_EQUAL,    GL_LEQUAL,
                                   GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
    return Lookup(table, code, GL_NEVER);
}

uint32_t Renderer::GetStencilOperation(int32_t code)
{
    static const GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
    return Lookup(table, code, GL_KEEP);
}

uint32_t Renderer::GetFogMode(int32_t code)
{
    // Code 2 lies past the table and reaches GL_EXP2 through the fallback, as does any other
    // unlisted code.
    static const GLenum table[] = {GL_LINEAR, GL_EXP};
    return Lookup(table, code, GL_EXP2);
}

uint32_t Renderer::GetPolygonMode(int32_t code)
{
    static const GLenum table[] = {GL_POINT, GL_LINE};
    return Lookup(table, code, GL_FILL);
}

uint32_t Renderer::GetShadeModel(int32_t code)
{
    return code == 1 ? GL_SMOOTH : GL_FLAT;
}

uint32_t Renderer::GetCullFace(int32_t code)
{
    return code == 0 ? GL_BACK : GL_FRONT;
}

uint32_t Renderer::GetTextureEnvironmentMode(int32_t code)
{
    static const GLenum table[] = {GL_REPLACE, GL_DECAL, GL_MODULATE};
    return Lookup(table, code, GL_BLEND);
}

uint32_t Renderer::GetMagnificationFilter(int32_t code)
{
    return code == 1 ? GL_LINEAR : GL_NEAREST;
}

uint32_t Renderer::GetMinificationFilter(int32_t code, bool mipmapped)
{
    // OpenGL treats a texture without its mipmap levels as incomplete under a mipmap filter, so
    // those forms are given only when mipmapped is true.
    if (code == 0)
        return mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    if (code == 1)
        return mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    // Even a mipmapped texture gets no mipmap filter here.
    return GL_NEAREST;
}

uint32_t Renderer::GetTextureWrap(int32_t code)
{
    static const GLenum table[] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
    return Lookup(table, code, GL_CLAMP);
}

// On false, mode keeps the caller's value, so the result has to be checked before mode is used.
bool Renderer::GetPrimitiveMode(int32_t code, uint32_t& mode)
{
    switch (code) {
    case PrimitivePoints:
        mode = GL_POINTS;
        return true;
    case PrimitiveLines:
        mode = GL_LINES;
        return true;
    case PrimitiveLineStrip:
        mode = GL_LINE_STRIP;
        return true;
    case PrimitiveTriangles:
        mode = GL_TRIANGLES;
        return true;
    case PrimitiveTriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        return true;
    case PrimitiveTriangleFan:
        mode = GL_TRIANGLE_FAN;
        return true;
    default:
        return false;
    }
}

int64_t Renderer::GetPrimitiveVertexCount(int32_t code, int32_t primitiveCount)
{
    // Widened before the arithmetic: 1,000,000,000 triangles take 3,000,000,000 vertices, more
    // than a signed 32-bit value holds.
    const int64_t n = primitiveCount;
    switch (code) {
    case PrimitivePoints:
        return n;
    case PrimitiveLines:
        return 2 * n;
    case PrimitiveLineStrip:
        return n + 1;
    case PrimitiveTriangles:
        return 3 * n;
    // The first triangle takes three vertices and each further one adds one, so 4 triangles take
    // 6.
    case PrimitiveTriangleStrip:
    case PrimitiveTriangleFan:
        return n + 2;
    default:
        return 0;
    }
}
