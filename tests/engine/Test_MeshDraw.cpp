// Meshes drawn through the real renderer (Xvfb, Mesa) as the render queue does it: Apply, DrawPart, Reset, pixels read
// back. Projection and view are the identity, so positions are device coordinates: pixel p of the 128-pixel window has
// its centre at (p + 0.5) / 64 - 1.

#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_Mesh.h"
#include "renderer/Renderer_ColorMaskState.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_PredefinedEffects.h"
#include "renderer/Renderer_Technique.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Engine::Mesh;
using Engine::MeshPart;
using RendererTest::IsNear;
using RendererTest::Pixel;
using RendererTest::ReadPixel;

const Math::Color Black(0.0f, 0.0f, 0.0f, 1.0f);
const Math::Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const Math::Color Green(0.0f, 1.0f, 0.0f, 1.0f);

// Triangle A in the lower left quarter, triangle B in the lower right one; the probe pixels lie inside each.
const Math::Vector3D TriangleA[3] = {{-0.9f, -0.9f, 0.0f}, {-0.1f, -0.9f, 0.0f}, {-0.9f, -0.1f, 0.0f}};
const Math::Vector3D TriangleB[3] = {{0.1f, -0.9f, 0.0f}, {0.9f, -0.9f, 0.0f}, {0.1f, -0.1f, 0.0f}};
constexpr int ProbeAX = 20, ProbeBX = 84, ProbeY = 20;

// Vertices A then B, one colour each, parts {0, 2} and {3, 5}. Indexed, the indices name B first, so part 0 draws B:
// only the indices can make it do so.
void FillTwoTriangles(Mesh& mesh, bool indexed, const Math::Color& colour)
{
    for (const Math::Vector3D* triangle : {TriangleA, TriangleB})
        for (int i = 0; i < 3; ++i) {
            mesh.AddVertex(triangle[i]);
            mesh.AddColor(colour);
        }
    if (indexed)
        for (int index : {3, 4, 5, 0, 1, 2})
            mesh.AddIndex(index);
    mesh.AddPart(MeshPart{0, 2, -1, false});
    mesh.AddPart(MeshPart{3, 5, -1, false});
}

class MeshDraw : public RendererTest::RendererFixture {
protected:
    void Clear(const Math::Color& colour = Black) { renderer->ClearBuffers(colour, 1.0f, 0); }

    // The render queue's order for one mesh item.
    void DrawMesh(Mesh& mesh, int32_t part)
    {
        mesh.Apply(renderer);
        mesh.DrawPart(renderer, part);
        mesh.Reset(renderer);
    }

    // The part drawn with the effect's technique 0, pass 0 bracketed by its save and restore.
    void DrawMeshWithEffect(Mesh& mesh, int32_t part, Renderer::Effect& effect)
    {
        const Core::Ptr<Renderer::Technique> technique = effect.GetTechnique(0);
        ASSERT_NE(technique, nullptr);
        technique->SaveStates();
        technique->GetPass(0)->Apply();
        DrawMesh(mesh, part);
        technique->RestoreStates();
    }

    static Pixel ProbeA() { return ReadPixel(ProbeAX, ProbeY); }
    static Pixel ProbeB() { return ReadPixel(ProbeBX, ProbeY); }
};

TEST_F(MeshDraw, PartsDrawTheirRangeOfIndicesOrVertices)
{
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "vertex ranges");
        Mesh mesh;
        FillTwoTriangles(mesh, indexed, Red);
        for (int32_t part : {0, 1}) {
            SCOPED_TRACE(part);
            const bool drawsA = (part == 0) != indexed;
            Clear();
            DrawMesh(mesh, part);
            EXPECT_TRUE(IsNear(ProbeA(), drawsA ? 255 : 0, 0, 0)) << ProbeA();
            EXPECT_TRUE(IsNear(ProbeB(), drawsA ? 0 : 255, 0, 0)) << ProbeB();
        }
    }
}

TEST_F(MeshDraw, ResetLeavesTheRendererNoArrayOfTheMesh)
{
    Mesh mesh;
    FillTwoTriangles(mesh, true, Red);
    mesh.AddTexCoord(Math::Vector2D(0, 0));
    for (int i = 1; i < 6; ++i)
        mesh.AddTexCoord(Math::Vector2D(1, 1));

    mesh.Apply(renderer);
    EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_COLOR_ARRAY), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_TRUE);
    mesh.Reset(renderer);
    EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_COLOR_ARRAY), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_FALSE);

    // A draw after the reset has nothing to read from.
    Clear();
    renderer->DrawRange(0, 2);
    EXPECT_TRUE(IsNear(ProbeA(), 0, 0, 0)) << ProbeA();
    EXPECT_TRUE(IsNear(ProbeB(), 0, 0, 0)) << ProbeB();
}

TEST_F(MeshDraw, ClearedMeshSetsNoVertexArrayAndDrawsNothing)
{
    Mesh mesh;
    FillTwoTriangles(mesh, true, Red);
    mesh.Clear();
    mesh.AddPart(MeshPart{0, 2, -1, false});

    mesh.Apply(renderer);
    EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
    EXPECT_EQ(renderer->GetPrimitiveType(), Mesh::DefaultPrimitiveType);
    Clear();
    mesh.DrawPart(renderer, 0);
    mesh.Reset(renderer);
    EXPECT_TRUE(IsNear(ProbeA(), 0, 0, 0)) << ProbeA();
    EXPECT_TRUE(IsNear(ProbeB(), 0, 0, 0)) << ProbeB();
}

// Each part drawn under its own effect of the mesh: part 0 blended by the bounds effect, part 1 through an effect that
// writes green only. Vertex colours white at alpha 0.5 over grey 0.25.
TEST_F(MeshDraw, EachPartDrawsUnderItsOwnEffect)
{
    Mesh mesh;
    FillTwoTriangles(mesh, false, Math::Color(1.0f, 1.0f, 1.0f, 0.5f));
    mesh.AddEffect(Renderer::CreateBoundsEffect());
    Core::Ptr<Renderer::ColorMaskState> greenOnly(new Renderer::ColorMaskState());
    greenOnly->red = false;
    greenOnly->blue = false;
    Core::Ptr<Renderer::Pass> pass(new Renderer::Pass());
    pass->AddState(greenOnly);
    Core::Ptr<Renderer::Technique> technique(new Renderer::Technique());
    technique->AddPass(pass);
    technique->BuildRestoreStates();
    Core::Ptr<Renderer::Effect> maskEffect(new Renderer::Effect());
    maskEffect->AddTechnique(technique);
    mesh.AddEffect(maskEffect);

    Clear(Math::Color(0.25f, 0.25f, 0.25f, 1.0f));
    for (int32_t part = 0; part < mesh.GetPartCount(); ++part)
        DrawMeshWithEffect(mesh, part, *mesh.GetEffect(part));
    EXPECT_TRUE(IsNear(ProbeA(), 159, 159, 159)) << ProbeA();  // 1 * 0.5 + 0.25 * 0.5
    EXPECT_TRUE(IsNear(ProbeB(), 64, 255, 64)) << ProbeB();
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
}

TEST_F(MeshDraw, OverridePositionsAreDrawnInsteadOfThePositions)
{
    Mesh mesh;
    for (int i = 0; i < 3; ++i) {
        mesh.AddVertex(TriangleA[i]);
        mesh.AddOverrideVertex(TriangleB[i]);
        mesh.AddColor(Green);
    }
    mesh.AddPart(MeshPart{0, 2, -1, false});
    Clear();
    DrawMesh(mesh, 0);
    EXPECT_TRUE(IsNear(ProbeA(), 0, 0, 0)) << ProbeA();
    EXPECT_TRUE(IsNear(ProbeB(), 0, 255, 0)) << ProbeB();
}

// The renderer reads three floats per secondary colour; four-float colours handed over as they are stored would give
// the second vertex (1, 0, 1) here and tint the triangle.
TEST_F(MeshDraw, SecondaryColoursReachTheRendererAsRgbTriples)
{
    if (!Renderer::HasExtension("GL_EXT_secondary_color"))
        GTEST_SKIP() << "the driver has no secondary colours";
    Mesh mesh;
    for (int i = 0; i < 3; ++i) {
        mesh.AddVertex(TriangleA[i]);
        mesh.AddColor(Black);
        mesh.AddSecondaryColor(Green);
    }
    mesh.AddPart(MeshPart{0, 2, -1, false});
    glEnable(GL_COLOR_SUM);
    Clear();
    DrawMesh(mesh, 0);
    glDisable(GL_COLOR_SUM);
    EXPECT_TRUE(IsNear(ProbeA(), 0, 255, 0)) << ProbeA();
    EXPECT_EQ(glIsEnabled(GL_SECONDARY_COLOR_ARRAY), GL_FALSE);
}

void AddPartOfSevenFrom0(Mesh& mesh)
{
    mesh.AddPart(MeshPart{0, 6, -1, false});
}

void AddPartFromMinus3(Mesh& mesh)
{
    mesh.AddPart(MeshPart{-3, 2, -1, false});
}

// Every case starts from a mesh that draws triangle A red as part 0; one change makes the part read past an array, or
// name no part, and then nothing is drawn.
TEST_F(MeshDraw, PartsThatWouldReadPastAnArrayDrawNothing)
{
    struct Case {
        const char* name;
        bool indexed;
        std::function<void(Mesh&)> change;
        int32_t part;
        bool draws = false;
    };
    const Case cases[] = {
        {"unchanged", true, [](Mesh&) {}, 0, true},
        {"missing part", true, [](Mesh&) {}, 2},
        {"negative part", true, [](Mesh&) {}, -1},
        {"range past the indices", true, AddPartOfSevenFrom0, 2},
        {"range past the vertices", false, AddPartOfSevenFrom0, 2},
        {"negative first", false, AddPartFromMinus3, 2},
        {"index past the vertices", true, [](Mesh& m) { m.AddIndex(6); }, 0},
        {"negative index", true, [](Mesh& m) { m.AddIndex(-1); }, 0},
        {"colours short of the vertices", false, [](Mesh& m) { m.AddVertex(TriangleB[0]); }, 0},
        {"texture coordinates short", false, [](Mesh& m) { m.AddTexCoord(Math::Vector2D(0, 0)); }, 0},
        {"normals short", false, [](Mesh& m) { m.AddNormal(Math::Vector3D(0, 0, 1)); }, 0},
        {"secondary colours short", false, [](Mesh& m) { m.AddSecondaryColor(Green); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        FillTwoTriangles(mesh, false, Red);
        if (c.indexed)
            for (int index : {0, 1, 2, 3, 4, 5})
                mesh.AddIndex(index);
        c.change(mesh);
        Clear();
        DrawMesh(mesh, c.part);
        EXPECT_TRUE(IsNear(ProbeA(), c.draws ? 255 : 0, 0, 0)) << ProbeA();
    }
}

}  // namespace
