// The renderer on a real OpenGL context (Xvfb, Mesa): clears, draws with every primitive code, the states
// that change pixels, the code tables as OpenGL holds them, textures, lights and read-back. The projection and
// view are the identity, so vertices are in normalized device coordinates: x = -1 is the left edge of the
// 128-pixel window and pixel p's centre is at (p + 0.5) / 64 - 1.

#include "RendererTestSupport.h"

#include "renderer/Internal_OGLRenderer.h"
#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_CullingState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_DirectionalLight.h"
#include "renderer/Renderer_DrawSurfaceCommand.h"
#include "renderer/Renderer_FillingState.h"
#include "renderer/Renderer_FogState.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_PointLight.h"
#include "renderer/Renderer_PointState.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_ShadingState.h"
#include "renderer/Renderer_StencilBufferState.h"
#include "renderer/Renderer_Surface.h"
#include "renderer/Renderer_TextureUnit0State.h"
#include "renderer/Renderer_TextureUnit1State.h"

#include <vector>

namespace {

using RendererTest::IsNear;
using RendererTest::ReadPixel;

// The colour SetUp clears to, so a pixel that reads blue was not drawn over.
const Math::Color Blue(0.0f, 0.0f, 1.0f, 1.0f);
const Math::Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const Math::Color Green(0.0f, 1.0f, 0.0f, 1.0f);

// Centre of pixel p along one axis, in device coordinates.
constexpr float Centre(int p)
{
    // For example Centre(64) = 64.5 / 64 - 1 = 0.0078125, just past the middle of the window.
    return (p + 0.5f) / 64.0f - 1.0f;
}

// A whole-window quad at depth z, as a triangle strip.
std::vector<float> Quad(float z = 0.0f)
{
    // The corners go lower left, lower right, upper left, upper right. The strip's two triangles
    // therefore meet along the diagonal from lower right to upper left, where x + y = 0.
    return {-1, -1, z, 1, -1, z, -1, 1, z, 1, 1, z};
}

// There is room for one value only, so it must not be used for queries that return several, such
// as GL_POLYGON_MODE.
GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A real GL texture of 4 × 4 white pixels, with or without a mipmap chain.
class TestTexture : public Renderer::ITexture {
public:
    // Needs a current context. The flag is only reported through IsMipmapped; level 0 alone is
    // uploaded either way, which is enough for tests that read filter settings and never sample
    // the texture.
    explicit TestTexture(bool mipmapped) : mipmapped(mipmapped)
    {
        glGenTextures(1, &handle);
        glBindTexture(GL_TEXTURE_2D, handle);
        const std::vector<uint8_t> white(4 * 4 * 4, 255);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        // Leaves nothing bound, so a binding that a test reads later was made by the renderer and
        // not by this constructor.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~TestTexture() override { glDeleteTextures(1, &handle); }
    int32_t GetWidth() const override { return 4; }
    int32_t GetHeight() const override { return 4; }
    int32_t GetFormat() const override { return Renderer::TextureFormatRGBA8; }
    int32_t GetType() const override { return Renderer::TextureType2D; }
    uint32_t GetHandle() const override { return handle; }
    void Reload() override {}
    void Unload() override {}
    bool IsMipmapped() const override { return mipmapped; }
    const Core::String& GetFileName() const override { return name; }

private:
    GLuint handle = 0;
    bool mipmapped;
    Core::String name;
};

// Each test starts from a blue window with depth 1 and stencil 0. DrawQuad covers the whole
// window, so a single pixel read back tells whether a state let the draw through.
class RendererDraw : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the renderer is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The same object as renderer, seen as its concrete class for calls such as
        // SetExtensionStrings and GetRasterCommandCount.
        ogl = static_cast<Renderer::OGLRenderer*>(renderer.Get());
        renderer->ClearBuffers(Blue, 1.0f, 0);
    }

    // Sets the colour, the array and the primitive type on every call, so it does not depend on
    // earlier draws. All three stay set afterwards.
    void DrawQuad(const Math::Color& color, float z = 0.0f)
    {
        vertices = Quad(z);
        renderer->SetColor(color);
        renderer->SetVertexArray(vertices.data());
        renderer->SetPrimitiveType(Renderer::PrimitiveTriangleStrip);
        renderer->Draw(4);
    }

    Renderer::OGLRenderer* ogl = nullptr;
    // A member and not a local of DrawQuad, because the renderer is given only a pointer to the
    // data and the array stays set after the call.
    std::vector<float> vertices;
};

TEST_F(RendererDraw, ClearsReachTheBackBuffer)
{
    EXPECT_TRUE(IsNear(ReadPixel(5, 5), 0, 0, 255)) << ReadPixel(5, 5);
    renderer->ClearColorBuffer(Red);
    // Reads the opposite corner, so the second clear is seen to reach beyond the pixel read first.
    EXPECT_TRUE(IsNear(ReadPixel(127, 127), 255, 0, 0)) << ReadPixel(127, 127);
}

struct PrimitiveCase {
    const char* name;
    // A bare number, so that codes without an enumerator, such as 3, 7 and -1, fit in the same
    // table.
    int32_t code;
    // Three floats to a vertex. The shape has to cover pixel (64, 64), the only one the test
    // reads.
    std::vector<float> vertices;
    bool draws;
};

TEST_F(RendererDraw, EveryPrimitiveCodeDrawsItsShapeAndOtherCodesNothing)
{
    // The line runs through the centres of pixel row 64. At y = 0 it would lie on the border
    // between rows 63 and 64, and rounding would decide which of them is drawn.
    const float c = Centre(64);
    const std::vector<float> line = {-1, c, 0, 1, c, 0};
    const std::vector<float> triangle = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    const std::vector<float> strip = Quad();
    // A fan takes the corners in order round the quad, unlike the strip, which crosses over.
    const std::vector<float> fan = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const std::vector<PrimitiveCase> cases = {
        {"points", 0, {c, c, 0}, true}, {"lines", 1, line, true},         {"line strip", 2, line, true},
        {"code 3", 3, triangle, false}, {"triangles", 4, triangle, true}, {"triangle strip", 5, strip, true},
        {"triangle fan", 6, fan, true}, {"code 7", 7, triangle, false},   {"code -1", -1, triangle, false},
    };
    // Points of 4 pixels cover the neighbours of pixel (64, 64) too, so the reading does not hang
    // on how a one-pixel point is rounded.
    Renderer::PointState points;
    points.size = 4.0f;
    renderer->SetPointState(points);
    for (const PrimitiveCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Cleared for each case, otherwise the red of the case before would pass for a draw.
        renderer->ClearColorBuffer(Blue);
        renderer->SetColor(Red);
        renderer->SetVertexArray(k.vertices.data());
        renderer->SetPrimitiveType(k.code);
        renderer->Draw(static_cast<int32_t>(k.vertices.size() / 3));
        // Compares two booleans, so one line checks both that valid codes turn the pixel red and
        // that the others do not.
        EXPECT_EQ(IsNear(ReadPixel(64, 64), 255, 0, 0), k.draws) << ReadPixel(64, 64);
    }
}

TEST_F(RendererDraw, DrawsWithoutElementsOrArraysDrawNothing)
{
    vertices = Quad();
    renderer->SetColor(Red);
    renderer->SetPrimitiveType(Renderer::PrimitiveTriangleStrip);
    renderer->Draw(4);  // no vertex array yet
    renderer->SetVertexArray(vertices.data());
    renderer->Draw(0);
    // The range runs from first to last inclusive, so 5 to 4 holds no element.
    renderer->DrawRange(5, 4);
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 0, 0, 255));

    // Elements 1 .. 3 of the indices: the quad's vertices 0, 1 and 3, its lower-right triangle.
    const std::vector<uint16_t> indices = {2, 0, 1, 3};
    // The leading 2 lies outside the range 1 to 3 and must not be used as a corner.
    renderer->SetIndexArray16(indices.data());
    renderer->SetPrimitiveType(Renderer::PrimitiveTriangles);
    renderer->DrawRange(1, 3);
    // Pixel (120, 8) is near the lower right corner, inside the triangle; pixel (8, 120) is near
    // the upper left, outside it.
    EXPECT_TRUE(IsNear(ReadPixel(120, 8), 255, 0, 0)) << ReadPixel(120, 8);
    EXPECT_TRUE(IsNear(ReadPixel(8, 120), 0, 0, 255)) << ReadPixel(8, 120);

    // A whole draw with indices draws the indexed triangle only, not also the first vertices in order.
    renderer->ClearColorBuffer(Blue);
    // Moved on by one, so elements 0 to 2 are now vertices 0, 1 and 3, the same triangle as
    // before.
    renderer->SetIndexArray16(indices.data() + 1);
    renderer->Draw(3);
    // Makes later draws unindexed again and lets go of the pointer into the local vector.
    renderer->SetIndexArray16(nullptr);
    EXPECT_TRUE(IsNear(ReadPixel(120, 8), 255, 0, 0)) << ReadPixel(120, 8);
    // Pixel (4, 60) lies inside the triangle of vertices 0, 1, 2 but outside that of 0, 1, 3, so
    // it turns red only if an unindexed draw happened as well.
    EXPECT_TRUE(IsNear(ReadPixel(4, 60), 0, 0, 255)) << "vertices 0, 1, 2 drawn too: " << ReadPixel(4, 60);
}

TEST_F(RendererDraw, DrawPrimitivesCountsVerticesByPrimitiveType)
{
    vertices = Quad();
    renderer->SetColor(Green);
    renderer->SetVertexArray(vertices.data());
    // Two strip triangles take four vertices: the whole window.
    renderer->DrawPrimitives(Renderer::PrimitiveTriangleStrip, 0, 2);
    // Both pixels belong to the strip's second triangle: at (8, 120), x + y is about -0.867 +
    // 0.883 = 0.016, just beyond the diagonal. They turn green only if the count 2 was turned into
    // four vertices; three would leave them blue.
    EXPECT_TRUE(IsNear(ReadPixel(8, 120), 0, 255, 0)) << ReadPixel(8, 120);
    EXPECT_TRUE(IsNear(ReadPixel(120, 8), 0, 255, 0)) << ReadPixel(120, 8);
}

TEST_F(RendererDraw, AlphaBlendingMixesAndUnknownFactorsAreZero)
{
    Renderer::AlphaBlendingState blending;
    blending.enabled = true;
    renderer->SetAlphaBlendingState(blending);  // 6, 7: source alpha over
    DrawQuad(Math::Color(1.0f, 0.0f, 0.0f, 0.5f));
    // Red keeps half of 255 and the blue behind it keeps the other half, each 127.5 before
    // rounding.
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 128, 0, 127)) << ReadPixel(64, 64);

    // 11 is one past code 10, which still has a factor of its own, and -1 is below the table. With
    // both factors zero the result is black, neither the red drawn nor the blue behind it.
    for (int32_t code : {0, 11, -1}) {
        SCOPED_TRACE(code);
        renderer->ClearColorBuffer(Blue);
        blending.source = code;
        blending.destination = code;
        renderer->SetAlphaBlendingState(blending);
        EXPECT_EQ(GetInteger(GL_BLEND_SRC), GL_ZERO);
        EXPECT_EQ(GetInteger(GL_BLEND_DST), GL_ZERO);
        DrawQuad(Red);
        EXPECT_TRUE(IsNear(ReadPixel(64, 64), 0, 0, 0)) << ReadPixel(64, 64);
    }
}

TEST_F(RendererDraw, AlphaTestDiscardsFragmentsThatFailTheComparison)
{
    Renderer::AlphaTestingState test;
    test.enabled = true;
    test.comparison = Renderer::ComparisonGreater;
    test.reference = 0.5f;
    renderer->SetAlphaTestingState(test);
    // Alpha 0.25 is not greater than 0.5, so the fragments are dropped and the blue stays. The
    // draw below passes with 0.75 and shows full green, since blending is off and alpha only
    // decides the test.
    DrawQuad(Math::Color(1.0f, 0.0f, 0.0f, 0.25f));
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 0, 0, 255));
    DrawQuad(Math::Color(0.0f, 1.0f, 0.0f, 0.75f));
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 0, 255, 0));
}

TEST_F(RendererDraw, DepthTestKeepsTheNearerSurface)
{
    Renderer::DepthBufferState depth;  // less, test, write
    renderer->SetDepthBufferState(depth);
    // With the depth range 0 to 1, z = -0.5 is stored as depth 0.25 and z = 0.5 gives 0.75, which
    // is not less.
    DrawQuad(Red, -0.5f);   // nearer
    DrawQuad(Green, 0.5f);  // farther: fails "less"
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 255, 0, 0));

    depth.comparison = Renderer::ComparisonGreaterEqual;  // code 5
    renderer->SetDepthBufferState(depth);
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_GEQUAL);
    // The same quad now passes, since 0.75 is at least the stored 0.25.
    DrawQuad(Green, 0.5f);
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 0, 255, 0));

    // The getter reports the values last set, without asking OpenGL.
    Renderer::DepthBufferState captured;
    renderer->GetDepthBufferState(captured);
    EXPECT_EQ(captured.comparison, Renderer::ComparisonGreaterEqual);
}

// What the last depth clear left is known until a draw may write depth, for the box draws can reach now.
TEST_F(RendererDraw, ClearedDepthIsKnownUntilADrawMayWriteDepth)
{
    Renderer::DepthBufferState noWrite;
    noWrite.write = false;
    Renderer::DepthBufferState writing;  // less, test, write
    Renderer::ScissorState inner;
    // The box covers pixels 16 to 79 on both axes.
    inner.enabled = true;
    inner.x = 16;
    inner.y = 16;
    inner.width = 64;
    inner.height = 64;
    Renderer::ScissorState off;  // disabled

    // The fixture's clear covered the whole buffer.
    float depth = -1.0f;
    // The return value tells whether the depth is known for the whole box that draws can reach
    // now; the value itself comes back through the argument.
    ASSERT_TRUE(renderer->GetClearedDepth(depth));
    EXPECT_EQ(depth, 1.0f);
    renderer->SetScissorState(inner);
    // A box inside the cleared area holds nothing but cleared depth, so narrowing the scissor
    // keeps the answer.
    EXPECT_TRUE(renderer->GetClearedDepth(depth));
    renderer->SetScissorState(off);

    // Draws without depth writes keep it; a draw with writes, or a swap, ends it.
    renderer->SetDepthBufferState(noWrite);
    DrawQuad(Red);
    EXPECT_TRUE(renderer->GetClearedDepth(depth));
    Renderer::DepthBufferState untested = writing;
    untested.test = false;  // GL writes no depth without the test
    renderer->SetDepthBufferState(untested);
    DrawQuad(Red);
    EXPECT_TRUE(renderer->GetClearedDepth(depth));
    renderer->SetDepthBufferState(writing);
    // Depth 0.75 passes against the cleared 1, so this draw really writes, as the red read below
    // confirms.
    DrawQuad(Red, 0.5f);
    EXPECT_FALSE(renderer->GetClearedDepth(depth));
    EXPECT_TRUE(IsNear(ReadPixel(64, 64), 255, 0, 0));
    // A new clear of the whole buffer makes the depth known again, whatever was drawn before, and
    // with the new value.
    renderer->ClearDepthBuffer(0.25f);
    ASSERT_TRUE(renderer->GetClearedDepth(depth));
    EXPECT_EQ(depth, 0.25f);
    renderer->Present();
    EXPECT_FALSE(renderer->GetClearedDepth(depth));

    // A clear under the scissor box is known only while draws stay inside that box.
    renderer->SetScissorState(inner);
    renderer->ClearDepthBuffer(2.0f);  // clamped as GL clamps it
    ASSERT_TRUE(renderer->GetClearedDepth(depth));
    EXPECT_EQ(depth, 1.0f);
    // Covers x 20 to 79: 20 + 60 ends at the same edge as 16 + 64, so the box stays within the
    // cleared one.
    Renderer::ScissorState smaller = inner;
    smaller.x = 20;
    smaller.width = 60;
    renderer->SetScissorState(smaller);
    EXPECT_TRUE(renderer->GetClearedDepth(depth));
    // Each round changes one field by one pixel: x or y becomes 15, or width or height becomes 65.
    // Every one of these boxes sticks out of the cleared box on one side only, so each edge is
    // checked by itself.
    for (int side = 0; side < 4; ++side) {
        Renderer::ScissorState outside = inner;
        (side == 0   ? outside.x
         : side == 1 ? outside.y
         : side == 2 ? outside.width
                     : outside.height) += side < 2 ? -1 : 1;
        renderer->SetScissorState(outside);
        EXPECT_FALSE(renderer->GetClearedDepth(depth)) << "side " << side;
    }
    // Without a scissor draws reach the whole window, which is more than the last clear covered.
    renderer->SetScissorState(off);
    EXPECT_FALSE(renderer->GetClearedDepth(depth));

    // With depth writes off a clear leaves the depth buffer, and the record, as they were.
    renderer->SetDepthBufferState(writing);
    // Ends any record first, so a depth reported as known below could come only from the clear
    // made with writes off.
    DrawQuad(Red);
    renderer->SetDepthBufferState(noWrite);
    renderer->ClearBuffers(Blue, 1.0f, 0);
    EXPECT_FALSE(renderer->GetClearedDepth(depth));
}

TEST_F(RendererDraw, ScissorLimitsDrawingToItsRectangle)
{
    Renderer::ScissorState scissor;
    scissor.enabled = true;
    scissor.x = 0;
    scissor.y = 0;
    // Columns 0 to 63 over the full height, so pixel 32 is inside and pixel 96 outside.
    scissor.width = 64;
    scissor.height = 128;
    renderer->SetScissorState(scissor);
    DrawQuad(Red);
    EXPECT_TRUE(IsNear(ReadPixel(32, 64), 255, 0, 0));
    EXPECT_TRUE(IsNear(ReadPixel(96, 64), 0, 0, 255));
}

TEST_F(RendererDraw, StencilStateMasksLaterDraws)
{
    Renderer::StencilBufferState stencil;
    stencil.enabled = true;
    // Draws in two steps: the first always passes and marks where it drew, the second draws only
    // where there is no mark. It relies on SetUp having cleared the stencil to 0.
    stencil.comparison = Renderer::ComparisonAlways;
    stencil.reference = 1;
    // GL applies this operation where the stencil test passes and the depth test passes or is off;
    // replacing writes the reference, 1.
    stencil.depthPassOperation = Renderer::StencilReplace;
    renderer->SetStencilBufferState(stencil);
    renderer->SetColor(Green);
    renderer->DrawRect(-1.0f, -1.0f, 0.0f, 1.0f);  // left half marks the stencil with 1

    // The reference is still 1, so the left half, marked 1, fails and keeps its green, while the
    // right half, still 0, passes.
    stencil.comparison = Renderer::ComparisonNotEqual;  // code 6
    // Keeps the second draw from changing the mask it is tested against.
    stencil.depthPassOperation = Renderer::StencilKeep;
    renderer->SetStencilBufferState(stencil);
    EXPECT_EQ(GetInteger(GL_STENCIL_FUNC), GL_NOTEQUAL);
    DrawQuad(Red);
    EXPECT_TRUE(IsNear(ReadPixel(32, 64), 0, 255, 0));
    EXPECT_TRUE(IsNear(ReadPixel(96, 64), 255, 0, 0));
}

struct CodeCase {
    const char* name;
    // A plain function pointer; the lambdas below convert to it only as long as they capture
    // nothing.
    void (*set)(Renderer::IRenderer&, int32_t);
    // The name glGetIntegerv is asked for, so the check reads what OpenGL holds and not what the
    // renderer remembers.
    GLenum query;
    int32_t code;
    GLint expected;
};

TEST_F(RendererDraw, CodesOutsideATableGiveItsFallbackInOpenGL)
{
    // Like the setters after it, starts from a default state and changes only the field under
    // test.
    auto depth = [](Renderer::IRenderer& r, int32_t code) {
        Renderer::DepthBufferState s;
        s.comparison = code;
        r.SetDepthBufferState(s);
    };
    auto alpha = [](Renderer::IRenderer& r, int32_t code) {
        Renderer::AlphaTestingState s;
        s.comparison = code;
        r.SetAlphaTestingState(s);
    };
    auto stencilFail = [](Renderer::IRenderer& r, int32_t code) {
        Renderer::StencilBufferState s;
        s.failOperation = code;
        r.SetStencilBufferState(s);
    };
    auto fog = [](Renderer::IRenderer& r, int32_t code) {
        Renderer::FogState s;
        s.mode = code;
        r.SetFogState(s);
    };
    auto fill = [](Renderer::IRenderer& r, int32_t code) {
        Renderer::FillingState s;
        s.mode = code;
        r.SetFillingState(s);
    };
    auto shade = [](Renderer::IRenderer& r, int32_t code) {
        Renderer::ShadingState s;
        s.mode = code;
        r.SetShadingState(s);
    };
    auto cull = [](Renderer::IRenderer& r, int32_t code) {
        Renderer::CullingState s;
        s.face = code;
        r.SetCullingState(s);
    };
    // The fallback differs from table to table: depth 8 gives GL_NEVER, stencil 6 GL_KEEP, fog 9
    // GL_EXP2 and cull 3 GL_FRONT. Clamping a bad code to the nearest valid one would therefore
    // not do.
    const std::vector<CodeCase> cases = {
        {"depth 5", depth, GL_DEPTH_FUNC, 5, GL_GEQUAL},
        {"depth 6", depth, GL_DEPTH_FUNC, 6, GL_NOTEQUAL},
        {"depth 8", depth, GL_DEPTH_FUNC, 8, GL_NEVER},
        {"depth -1", depth, GL_DEPTH_FUNC, -1, GL_NEVER},
        {"alpha 3", alpha, GL_ALPHA_TEST_FUNC, 3, GL_LEQUAL},
        {"alpha 42", alpha, GL_ALPHA_TEST_FUNC, 42, GL_NEVER},
        {"stencil 5", stencilFail, GL_STENCIL_FAIL, 5, GL_INVERT},
        {"stencil 6", stencilFail, GL_STENCIL_FAIL, 6, GL_KEEP},
        {"fog 1", fog, GL_FOG_MODE, 1, GL_EXP},
        {"fog 9", fog, GL_FOG_MODE, 9, GL_EXP2},
        {"fill 1", fill, GL_POLYGON_MODE, 1, GL_LINE},
        {"fill 7", fill, GL_POLYGON_MODE, 7, GL_FILL},
        {"shade 1", shade, GL_SHADE_MODEL, 1, GL_SMOOTH},
        {"shade 2", shade, GL_SHADE_MODEL, 2, GL_FLAT},
        {"cull 0", cull, GL_CULL_FACE_MODE, 0, GL_BACK},
        {"cull 3", cull, GL_CULL_FACE_MODE, 3, GL_FRONT},
    };
    for (const CodeCase& k : cases) {
        SCOPED_TRACE(k.name);
        k.set(*renderer, k.code);
        GLint values[2] = {0, 0};  // the polygon mode answers front and back
        glGetIntegerv(k.query, values);
        EXPECT_EQ(values[0], k.expected);
    }
}

TEST_F(RendererDraw, TextureUnitStatesFilterByMipmapsAndWaitForATexture)
{
    Core::Ptr<TestTexture> plain(new TestTexture(false));
    Core::Ptr<TestTexture> mipmapped(new TestTexture(true));

    // Set before any texture is bound: stored, nothing applied; binding later does not apply it either.
    Renderer::TextureUnit0State unit;
    unit.filter = Renderer::TextureFilterLinear;
    unit.wrapS = Renderer::TextureWrapClampToEdge;
    renderer->SetTextureUnit0State(unit);
    renderer->SetTexture(0, plain.Get());
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(plain->GetHandle()));
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    // GL_REPEAT is what OpenGL gives a new texture, so the stored clamp has not been applied.
    EXPECT_EQ(wrap, GL_REPEAT);

    // Filter and wrap belong to the bound texture object in OpenGL, so the state has to be set
    // again after the bind to reach it.
    renderer->SetTextureUnit0State(unit);
    GLint minification = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    EXPECT_EQ(minification, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);

    renderer->SetTexture(0, mipmapped.Get());
    // Another texture object with parameters of its own, so the unchanged state is set once more.
    renderer->SetTextureUnit0State(unit);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    // The same linear code now mixes mipmap levels, because the bound texture reports that it has
    // them.
    EXPECT_EQ(minification, GL_LINEAR_MIPMAP_LINEAR);
    // Base level only: a mipmapped texture minifies like one without levels; the defaults clear the flag.
    unit.baseLevelOnly = true;
    renderer->SetTextureUnit0State(unit);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    EXPECT_EQ(minification, GL_LINEAR);
    unit.SetDefaults();
    EXPECT_FALSE(unit.baseLevelOnly);

    // A null texture unbinds both targets of the unit.
    renderer->SetTexture(0, nullptr);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_1D), 0);
    EXPECT_EQ(renderer->GetTexture(0), nullptr);
}

TEST_F(RendererDraw, WithoutMultitextureEveryUnitBindsOnUnitZero)
{
    Core::Ptr<TestTexture> texture(new TestTexture(false));
    // Depends on the context the tests run on; where it holds, binding on unit 1 also makes that
    // unit the active one.
    if (ogl->IsMultitextureAvailable()) {
        renderer->SetTexture(1, texture.Get());
        EXPECT_EQ(ogl->GetActiveTextureUnit(), 1);
        // Both units are emptied while unit 1 can still be selected. Once multitexture is switched
        // off below, a texture left on unit 1 could no longer be unbound through the renderer.
        renderer->SetTexture(1, nullptr);
        renderer->SetTexture(0, nullptr);  // back on unit 0
    }
    ogl->SetExtensionStrings("", "", "");
    renderer->SetTexture(1, texture.Get());
    EXPECT_EQ(ogl->GetActiveTextureUnit(), 0);
    // The renderer still reports the texture under the unit that was asked for, although OpenGL
    // has it on unit 0.
    EXPECT_EQ(renderer->GetTexture(1).Get(), texture.Get());
    EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->GetHandle()));

    // Unit 1's state is applied to unit 0's texture, and there is none: the filter stays.
    Renderer::TextureUnit1State unit;
    unit.filter = Renderer::TextureFilterLinear;
    renderer->SetTextureUnit1State(unit);
    EXPECT_EQ(ogl->GetActiveTextureUnit(), 0);
    GLint minification = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    // A new GL texture does not start with GL_LINEAR as its minification filter, so reading it
    // here would mean that unit 1's filter had been applied.
    EXPECT_NE(minification, GL_LINEAR);
    renderer->SetTexture(1, nullptr);
}

TEST_F(RendererDraw, LightsReachOpenGLAndNullSwitchesOff)
{
    Core::Ptr<Renderer::DirectionalLight> sun(new Renderer::DirectionalLight());
    // OpenGL wants the direction towards the light, with w = 0 for one infinitely far away, so (0,
    // 0, -1) is read back as (0, 0, 1, 0). The view is the identity and does not turn it.
    sun->direction = Math::Vector3D(0.0f, 0.0f, -1.0f);
    renderer->SetLight(2, sun.Get());
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 0.0f);
    EXPECT_FLOAT_EQ(position[1], 0.0f);
    EXPECT_FLOAT_EQ(position[2], 1.0f);
    EXPECT_FLOAT_EQ(position[3], 0.0f);

    Core::Ptr<Renderer::PointLight> lamp(new Renderer::PointLight());
    lamp->position = Math::Vector3D(1.0f, 2.0f, 3.0f);
    lamp->linearAttenuation = 0.5f;
    lamp->diffuse = Math::Color(0.5f, 0.25f, 0.0f, 1.0f);
    // The same slot now takes a light of another kind, so the values of the first must be
    // overwritten: w becomes 1 for a light with a place, and a cut-off of 180 means that it shines
    // all round.
    renderer->SetLight(2, lamp.Get());
    GLfloat cutOff = 0, linear = 0;
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutOff);
    glGetLightfv(GL_LIGHT2, GL_LINEAR_ATTENUATION, &linear);
    EXPECT_FLOAT_EQ(position[3], 1.0f);
    EXPECT_FLOAT_EQ(cutOff, 180.0f);
    EXPECT_FLOAT_EQ(linear, 0.5f);
    EXPECT_EQ(renderer->GetLight(2).Get(), lamp.Get());

    renderer->SetLight(2, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    GLfloat diffuse[4] = {};
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    // White, not the lamp's 0.5, 0.25, 0: switching off also replaces the colour of the light that
    // was there.
    EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(diffuse[1], 1.0f);
    EXPECT_FLOAT_EQ(diffuse[2], 1.0f);
    EXPECT_EQ(renderer->GetLight(2), nullptr);
    renderer->SetLight(8, lamp.Get());  // outside 0 .. 7: ignored
    EXPECT_EQ(renderer->GetLight(8), nullptr);
}

TEST_F(RendererDraw, ViewportIsReadBackAndProjectionRoundTrips)
{
    renderer->SetViewport(8, 16, 64, 32, 0.25f, 0.75f);
    const Renderer::ViewportRecord v = renderer->GetViewport();
    EXPECT_EQ(v.x, 8);
    EXPECT_EQ(v.y, 16);
    EXPECT_EQ(v.width, 64);
    EXPECT_EQ(v.height, 32);
    EXPECT_FLOAT_EQ(v.nearDepth, 0.25f);
    EXPECT_FLOAT_EQ(v.farDepth, 0.75f);

    Math::Matrix4x4 view;
    // Matrices are stored column by column as OpenGL has them, so elements 12 to 14 are the
    // translation.
    view.m[12] = 0.25f;  // translation x
    renderer->SetViewMatrix(view);
    Math::Vector3D window;
    ASSERT_TRUE(renderer->Project(window, Math::Vector3D(0.0f, 0.0f, 0.0f)));
    // The point lands at x = 0.25, which is (0.25 + 1) / 2 = 0.625 of the viewport's width: 8 + 40
    // = 48. In y it stays in the middle, at 16 + 16 = 32.
    EXPECT_NEAR(window.x, 8 + 64 * 0.625f, 1e-3);
    EXPECT_NEAR(window.y, 16 + 16, 1e-3);
    Math::Vector3D back;
    // Project also filled window.z, which Unproject needs to find the way back to the same point.
    ASSERT_TRUE(renderer->Unproject(back, window));
    EXPECT_NEAR(back.x, 0.0f, 1e-4);
    EXPECT_NEAR(back.y, 0.0f, 1e-4);

    // The model-view is view × world.
    Math::Matrix4x4 world;
    world.m[13] = 0.5f;
    renderer->SetWorldMatrix(world);
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    // Both matrices only translate, so the product holds the view's 0.25 in x and the world's 0.5
    // in y.
    EXPECT_FLOAT_EQ(modelView[12], 0.25f);
    EXPECT_FLOAT_EQ(modelView[13], 0.5f);
}

TEST_F(RendererDraw, ReadPixelsNeedsARoomyBufferAndPacksRows)
{
    renderer->ClearColorBuffer(Red);
    // 5 × 3 pixels: rows of 15 bytes would be padded to 16 with the default pack alignment.
    Renderer::RendererSettings small = renderer->GetSettings();
    small.width = 5;
    small.height = 3;
    renderer->SetSettings(small);
    // One byte short of the 45 needed, and filled with 7, so a write before the size check would
    // show.
    std::vector<uint8_t> buffer(5 * 3 * 3 - 1, 7);
    EXPECT_FALSE(renderer->ReadPixels(buffer.data(), buffer.size()));
    EXPECT_EQ(buffer[0], 7);
    EXPECT_FALSE(renderer->ReadPixels(nullptr, 1000));

    // Exactly 45 bytes must be enough, because no row is padded.
    buffer.assign(5 * 3 * 3, 7);
    ASSERT_TRUE(renderer->ReadPixels(buffer.data(), buffer.size()));
    // With padded rows the second row would start at byte 16 instead of 15 and the red, green,
    // blue pattern would shift.
    for (std::size_t i = 0; i < buffer.size(); i += 3) {
        EXPECT_EQ(buffer[i], 255) << i;
        EXPECT_EQ(buffer[i + 1], 0) << i;
        EXPECT_EQ(buffer[i + 2], 0) << i;
    }
    // Rows are packed without padding only during the read; the alignment afterwards must be 4,
    // the OpenGL default.
    EXPECT_EQ(GetInteger(GL_PACK_ALIGNMENT), 4);
}

TEST_F(RendererDraw, PresentRunsAndEmptiesTheRasterQueue)
{
    Core::Ptr<Renderer::Surface> surface(new Renderer::Surface(2, 2, Renderer::Surface::FormatRgba8));
    renderer->DrawSurface(surface.Get(), 0, 0, 0, 0, 2, 2, false, false);
    // DrawSurface only queues a command; it runs in Present.
    EXPECT_EQ(ogl->GetRasterCommandCount(), 1u);
    Renderer::DepthBufferState depth;
    // Not the default comparison, so putting the state back can be told from resetting it to less.
    depth.comparison = Renderer::ComparisonGreater;
    renderer->SetDepthBufferState(depth);
    renderer->Present();
    EXPECT_EQ(ogl->GetRasterCommandCount(), 0u);
    // A depth of 1 means that every matrix pushed for the raster commands was popped again.
    EXPECT_EQ(GetInteger(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(GetInteger(GL_PROJECTION_STACK_DEPTH), 1);
    // The depth state is put back after the commands ran with the test off.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_GREATER);
}

TEST_F(RendererDraw, DrawSurfaceCommandDrawsClippedAndMirroredPixels)
{
    // A 4 × 1 surface: red, green, blue, white from left to right.
    Core::Ptr<Renderer::Surface> surface(new Renderer::Surface(4, 1, Renderer::Surface::FormatRgba8));
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            surface->GetPixels()[i * 4 + c] = colours[i][c];
    // Black is none of the four source colours, so a pixel that was not drawn cannot pass for one
    // that was.
    renderer->ClearColorBuffer(Math::Color(0, 0, 0, 1));
    Math::Matrix4x4 pixels;  // window pixels to device coordinates, as the raster pass sets them
    // Pixel x maps to x * 2 / 128 - 1, so 0 gives -1 and 128 gives 1. Execute is called directly
    // here, without Present, so the test has to set this projection itself.
    pixels.m[0] = 2.0f / 128;
    pixels.m[5] = 2.0f / 128;
    pixels.m[12] = -1.0f;
    pixels.m[13] = -1.0f;
    renderer->SetProjectionMatrix(pixels);

    // Starting two pixels left of the window: the first two source pixels are cut.
    Renderer::DrawSurfaceCommand(surface.Get(), -2, 10, 0, 0, 4, 1, false, false).Execute(*renderer);
    // Source pixel i lands at x = i - 2, so blue, number 2, is at 0 and white, number 3, at 1.
    EXPECT_TRUE(IsNear(ReadPixel(0, 10), 0, 0, 255)) << ReadPixel(0, 10);
    EXPECT_TRUE(IsNear(ReadPixel(1, 10), 255, 255, 255)) << ReadPixel(1, 10);

    // Mirrored at the right edge: the leftmost source pixel lands rightmost.
    Renderer::DrawSurfaceCommand(surface.Get(), 124, 20, 0, 0, 4, 1, true, false).Execute(*renderer);
    // Mirrored, source pixel i lands at 124 + 3 - i, so red, number 0, is at 127 and white, number
    // 3, at 124.
    EXPECT_TRUE(IsNear(ReadPixel(127, 20), 255, 0, 0)) << ReadPixel(127, 20);
    EXPECT_TRUE(IsNear(ReadPixel(124, 20), 255, 255, 255)) << ReadPixel(124, 20);
}

}  // namespace
