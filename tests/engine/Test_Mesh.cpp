// The mesh's lists without drawing: index bounds, copies and their effects, clearing, the box mesh.

#include "engine/Engine_Mesh.h"

#include "math/Math_BoxLayout.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_PredefinedEffects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using Engine::Mesh;
using Engine::MeshPart;

// Checks the mesh as a plain container, without a renderer: a test fills a mesh through its Add
// and Set calls or BuildBox, then reads the lists back through the getters. A small three-vertex
// mesh is the shared start for the bounds, copy and clear tests. BuildBox supplies indices and
// colours but leaves its eight positions at zero, so the last test places the corners itself
// before it judges the triangles. Effects are reference counted, and exact counts show who still
// holds them.
const Math::Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const Math::Color Green(0.0f, 1.0f, 0.0f, 1.0f);

// Vertex i sits at x = i, so a write that lands on the wrong element changes a value the tests
// compare. The part's range is inclusive: 0 to 2 covers all three indices.
Mesh ThreeVertexMesh()
{
    Mesh mesh;
    for (int i = 0; i < 3; ++i) {
        mesh.AddVertex(Math::Vector3D(float(i), 0.0f, 0.0f));
        mesh.AddColor(Red);
        mesh.AddIndex(i);
    }
    mesh.AddPart(MeshPart{0, 2, -1, false});
    return mesh;
}

TEST(Mesh, IndicesOutsideTheListsAreIgnoredOrGiveNull)
{
    Mesh mesh = ThreeVertexMesh();
    // One below the list, one past its end, and two extremes. 1 << 30 times an element size of
    // four bytes or more no longer fits in 32 bits, so a byte offset computed that way would wrap
    // back towards the list.
    for (int32_t index : {-1, 3, 1 << 30, INT32_MIN}) {
        SCOPED_TRACE(index);
        mesh.SetVertex(index, Math::Vector3D(9.0f, 9.0f, 9.0f));
        mesh.SetColor(index, Green);
        EXPECT_EQ(mesh.GetPart(index), nullptr);
        EXPECT_EQ(mesh.GetEffect(index), nullptr);
    }
    // A setter that grew the list to reach the index would fail here, before the elements are
    // read.
    ASSERT_EQ(mesh.GetVertices().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh.GetVertices()[i], Math::Vector3D(float(i), 0.0f, 0.0f));
        EXPECT_EQ(mesh.GetColors()[i], Red);
    }

    // The last valid index is written.
    mesh.SetVertex(2, Math::Vector3D(5.0f, 6.0f, 7.0f));
    mesh.SetColor(2, Green);
    EXPECT_EQ(mesh.GetVertices()[2], Math::Vector3D(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(mesh.GetColors()[2], Green);
    ASSERT_NE(mesh.GetPart(0), nullptr);
    EXPECT_EQ(mesh.GetPart(0)->last, 2);
}

TEST(Mesh, IndicesAreStoredUnsigned)
{
    Mesh mesh;
    // The conversion is modulo 2^32, so -1 is kept as 4294967295 and not refused. Such an index is
    // dealt with when the part is drawn, not when it is added.
    mesh.AddIndex(-1);
    mesh.AddIndex(7);
    ASSERT_EQ(mesh.GetIndices().size(), 2u);
    EXPECT_EQ(mesh.GetIndices()[0], 0xFFFFFFFFu);
    EXPECT_EQ(mesh.GetIndices()[1], 7u);
}

TEST(Mesh, CopiesOwnClonedEffectsThatOutliveTheSource)
{
    Core::Ptr<Mesh> source(new Mesh(ThreeVertexMesh()));
    source->AddTexCoord(Math::Vector2D(0.5f, 0.25f));
    source->SetPrimitiveType(6);
    Core::Ptr<Renderer::Effect> effect = Renderer::CreateBoundsEffect();
    source->AddEffect(effect);
    // One reference is the local pointer's, the other the mesh's.
    EXPECT_EQ(effect->GetReferenceCount(), 2);

    Core::Ptr<Mesh> copy(source->Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetEffectCount(), 1);
    Core::Ptr<Renderer::Effect> copied = copy->GetEffect(0);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, effect);
    EXPECT_EQ(effect->GetReferenceCount(),
              2);  // the copy took no reference to the source's effect
    EXPECT_TRUE(copied->transparent);

    // With the source mesh and the local pointer gone, nothing holds the source's effect any more.
    // The reads below succeed only if the copy owns its own techniques and lists.
    source.Reset();
    effect.Reset();
    EXPECT_EQ(copied->GetTechniqueCount(), 1);
    EXPECT_NE(copied->GetTechnique(0), nullptr);
    EXPECT_EQ(copy->GetPrimitiveType(), 6);
    EXPECT_EQ(copy->GetVertices().size(), 3u);
    EXPECT_EQ(copy->GetColors().size(), 3u);
    EXPECT_EQ(copy->GetIndices().size(), 3u);
    ASSERT_EQ(copy->GetTexCoords().size(), 1u);
    EXPECT_EQ(copy->GetTexCoords()[0], Math::Vector2D(0.5f, 0.25f));
    ASSERT_NE(copy->GetPart(0), nullptr);
    EXPECT_EQ(copy->GetPart(0)->last, 2);
}

TEST(Mesh, ClearEmptiesEveryListAndKeepsThePrimitiveType)
{
    Mesh mesh = ThreeVertexMesh();
    mesh.AddTexCoord(Math::Vector2D(1.0f, 1.0f));
    // The local pointer keeps the effect alive through Clear, so its count can still be read
    // afterwards.
    Core::Ptr<Renderer::Effect> effect = Renderer::CreateLineEffect();
    mesh.AddEffect(effect);
    mesh.SetPrimitiveType(1);

    mesh.Clear();
    EXPECT_EQ(mesh.GetPrimitiveType(), 1);
    EXPECT_EQ(mesh.GetPartCount(), 0);
    EXPECT_EQ(mesh.GetEffectCount(), 0);
    EXPECT_EQ(effect->GetReferenceCount(), 1);  // the mesh released its reference
    EXPECT_TRUE(mesh.GetVertices().empty());
    EXPECT_TRUE(mesh.GetColors().empty());
    EXPECT_TRUE(mesh.GetTexCoords().empty());
    EXPECT_TRUE(mesh.GetIndices().empty());
}

TEST(Mesh, BoxMeshHasThePartPositionsColoursAndIndicesOfTheBox)
{
    Mesh mesh;
    mesh.AddVertex(Math::Vector3D(1.0f, 1.0f, 1.0f));  // replaced, not kept
    const Math::Color colour(0.25f, 0.5f, 0.75f, 0.5f);
    mesh.BuildBox(colour);

    ASSERT_EQ(mesh.GetPartCount(), 1);
    const MeshPart* part = mesh.GetPart(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->first, 0);
    // Twelve triangles of three indices make 36 entries, and last is inclusive, hence 35.
    EXPECT_EQ(part->last, 35);
    EXPECT_EQ(part->reserved, -1);
    EXPECT_TRUE(part->transparent);
    EXPECT_EQ(mesh.GetPrimitiveType(), 4);

    ASSERT_EQ(mesh.GetVertices().size(), 8u);
    ASSERT_EQ(mesh.GetColors().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        // The positions are only placeholders, one for each corner; the caller moves them with
        // SetVertex, as the next test does.
        EXPECT_EQ(mesh.GetVertices()[i], Math::Vector3D(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(mesh.GetColors()[i], colour);
    }
    // Six indices for each face. The first six, 0 1 5 and 0 5 4, share the diagonal 0-5 and cover
    // the corners 0, 1, 5 and 4, which all have z = +1 in the shared corner order.
    const std::vector<uint32_t> expected = {0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
                                            5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1};
    EXPECT_EQ(std::vector<uint32_t>(mesh.GetIndices().begin(), mesh.GetIndices().end()), expected);
}

// With the corners of a cube in the shared corner order, the twelve triangles lie two on each face, the two of a face
// cover its four corners, and every triangle faces outwards (counter-clockwise seen from outside).
TEST(Mesh, BoxIndicesCoverEveryFaceOfTheCornerOrderFacingOutwards)
{
    // Corner signs of Math_BoxLayout.h.
    const int signs[Math::BoxCornerCount][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, 1, -1},  {1, 1, -1},
                                                {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}};
    Mesh mesh;
    mesh.BuildBox(Red);
    // Without this step all corners would lie at the origin, each cross product would be zero and
    // no face could be told from another.
    for (int corner = 0; corner < Math::BoxCornerCount; ++corner)
        mesh.SetVertex(corner,
                       Math::Vector3D(float(signs[corner][0]), float(signs[corner][1]), float(signs[corner][2])));

    std::vector<std::set<uint32_t>> faceCorners(6);
    std::vector<int> faceTriangles(6, 0);
    const auto& v = mesh.GetVertices();
    const auto& indices = mesh.GetIndices();
    ASSERT_EQ(indices.size(), 36u);
    for (std::size_t t = 0; t < 36; t += 3) {
        SCOPED_TRACE(t / 3);
        const Math::Vector3D a = v[indices[t]], b = v[indices[t + 1]], c = v[indices[t + 2]];
        // For the first triangle a = (1, 1, 1), b = (-1, 1, 1) and c = (-1, -1, 1), so the edges
        // are (-2, 0, 0) and (-2, -2, 0) and their cross product is (0, 0, 4): straight out of the
        // z = +1 face.
        const Math::Vector3D normal = Math::Cross(b - a, c - a);
        // Exactly one axis carries the normal; the triangle's three corners share that axis's sign.
        const float n[3] = {normal.x, normal.y, normal.z};
        int axis = -1, nonZero = 0;
        for (int k = 0; k < 3; ++k)
            if (n[k] != 0.0f) {
                axis = k;
                ++nonZero;
            }
        // Comparing with exact zero works because corners of +1 and -1 give small whole numbers.
        // The assertion also stops the test before axis could be used while it is still -1.
        ASSERT_EQ(nonZero, 1);
        const float side = (&a.x)[axis];
        EXPECT_EQ((&b.x)[axis], side);
        EXPECT_EQ((&c.x)[axis], side);
        // The cube is centred on the origin, so an outward normal has the sign of its face's
        // coordinate: 4 * 1 on the z = +1 face, -4 * -1 on the opposite one.
        EXPECT_GT(n[axis] * side, 0.0f) << "faces inwards";
        // Two slots for each axis, the positive side first: z = +1 gives 2 * 2 + 0 = 4 and z = -1
        // gives 5.
        const int face = axis * 2 + (side > 0 ? 0 : 1);
        ++faceTriangles[face];
        for (std::size_t k = 0; k < 3; ++k)
            faceCorners[face].insert(indices[t + k]);
    }
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(faceTriangles[face], 2) << "face " << face;
        // Two triangles insert six indices, and the two corners on their shared diagonal count
        // once. A triangle listed twice would leave only three.
        EXPECT_EQ(faceCorners[face].size(), 4u) << "face " << face;
    }
}

}  // namespace
