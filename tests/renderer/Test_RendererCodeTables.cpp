// The render-code tables that the OpenGL read-back tests do not reach: texture environment, filters and
// wrapping, primitive modes and vertex counts. Every code outside a table gives its fallback.

#include "renderer/Renderer_CodeTables.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(RendererCodeTables, TextureCodesFallBackOutsideTheirTables)
{
    EXPECT_EQ(Renderer::GetTextureEnvironmentMode(0), GLenum(GL_REPLACE));
    EXPECT_EQ(Renderer::GetTextureEnvironmentMode(2), GLenum(GL_MODULATE));
    EXPECT_EQ(Renderer::GetTextureEnvironmentMode(3), GLenum(GL_BLEND));
    // A negative code is not clamped to 0, which would give GL_REPLACE.
    EXPECT_EQ(Renderer::GetTextureEnvironmentMode(-1), GLenum(GL_BLEND));

    // The second argument says whether the texture has mipmaps. It changes the result for codes 0
    // and 1 only.
    EXPECT_EQ(Renderer::GetMinificationFilter(0, true), GLenum(GL_NEAREST_MIPMAP_NEAREST));
    EXPECT_EQ(Renderer::GetMinificationFilter(1, true), GLenum(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(Renderer::GetMinificationFilter(1, false), GLenum(GL_LINEAR));
    EXPECT_EQ(Renderer::GetMinificationFilter(2, true), GLenum(GL_NEAREST));  // never a mipmap form
    EXPECT_EQ(Renderer::GetMagnificationFilter(2), GLenum(GL_NEAREST));

    EXPECT_EQ(Renderer::GetTextureWrap(0), GLenum(GL_REPEAT));
    EXPECT_EQ(Renderer::GetTextureWrap(3), GLenum(GL_CLAMP_TO_BORDER));
    // The fallback is GL_CLAMP, not the GL_REPEAT of code 0.
    EXPECT_EQ(Renderer::GetTextureWrap(4), GLenum(GL_CLAMP));
    EXPECT_EQ(Renderer::GetTextureWrap(-7), GLenum(GL_CLAMP));

    EXPECT_EQ(Renderer::GetBlendFactor(10), GLenum(GL_SRC_ALPHA_SATURATE));
    EXPECT_EQ(Renderer::GetStencilOperation(-1), GLenum(GL_KEEP));
}

TEST(RendererCodeTables, PrimitiveCodesGiveModesAndVertexCounts)
{
    struct Case {
        int32_t code;
        bool draws;
        GLenum mode;
        // Vertices needed for three primitives: separate ones take 3, 6 or 9, a line strip 3 + 1 =
        // 4, triangle strips and fans 3 + 2 = 5, and codes that draw nothing 0.
        int64_t verticesForThree;
    };
    const Case cases[] = {
        {0, true, GL_POINTS, 3},    {1, true, GL_LINES, 6},          {2, true, GL_LINE_STRIP, 4},   {3, false, 0, 0},
        {4, true, GL_TRIANGLES, 9}, {5, true, GL_TRIANGLE_STRIP, 5}, {6, true, GL_TRIANGLE_FAN, 5}, {7, false, 0, 0},
        {-1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starts at a value that is no primitive mode. GL_POINTS is 0, so starting at 0 would hide
        // a function that never wrote its result.
        uint32_t mode = 12345;
        EXPECT_EQ(Renderer::GetPrimitiveMode(c.code, mode), c.draws);
        // For codes that draw nothing only the returned false counts; what is left in mode is not
        // checked.
        if (c.draws) {
            EXPECT_EQ(mode, c.mode);
        }
        EXPECT_EQ(Renderer::GetPrimitiveVertexCount(c.code, 3), c.verticesForThree);
    }
    // Counted wide: a huge primitive count does not wrap.
    EXPECT_EQ(Renderer::GetPrimitiveVertexCount(4, std::numeric_limits<int32_t>::max()),
              3 * int64_t(std::numeric_limits<int32_t>::max()));
}

}  // namespace
