// Bounding volumes: the default cube, local and world boxes, transform, merge, the debug box mesh and its copy.

#include "core/Core_MemoryFile.h"
#include "engine/Engine_BoundingVolume.h"
#include "engine/Engine_Mesh.h"
#include "math/Math_Matrix4x4.h"
#include "platform/PAL_Random.h"

#include <gtest/gtest.h>

namespace {

using Engine::BoundingVolume;
using Math::BoundingBox;
using Math::Vector3D;

// Checks the corner arithmetic of a bounding volume and when its three copies of a box agree. The
// local box is the source: setting it overwrites the world box and the debug mesh, Transform
// derives a new world box from it, and Merge grows the world box alone. The debug mesh lags behind
// those last two until RefreshDebugMesh copies the world box into its vertices. Cases build their
// input with MakeBox and compare corner by corner, so the corner order matters as much as the
// extents. The tolerance absorbs the rounding of the rotation.
constexpr float Tolerance = 1e-5f;

// The corner number serves only to label a failure, since the reported line lies in this helper
// and not in the calling test. Callers pass -1 when the point is not a box corner, such as a
// centre.
void ExpectNear(const Vector3D& actual, const Vector3D& expected, int corner)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance) << "corner " << corner;
    EXPECT_NEAR(actual.y, expected.y, Tolerance) << "corner " << corner;
    EXPECT_NEAR(actual.z, expected.z, Tolerance) << "corner " << corner;
}

// Taking the expected corners as a reference to an array keeps its length in the type, so a list
// of another length does not compile. It also accepts the corners of a temporary box, which lives
// until the call has finished.
void ExpectCorners(const BoundingBox& box, const Vector3D (&expected)[Math::BoxCornerCount])
{
    for (int i = 0; i < Math::BoxCornerCount; ++i)
        ExpectNear(box.corners[i], expected[i], i);
}

void ExpectMeshCorners(const Engine::Mesh& mesh, const BoundingBox& box)
{
    // The size is asserted before the loop because a shorter vertex list would be read past its
    // end. The assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(mesh.GetVertices().size(), static_cast<std::size_t>(Math::BoxCornerCount));
    for (int i = 0; i < Math::BoxCornerCount; ++i)
        ExpectNear(mesh.GetVertices()[i], box.corners[i], i);
}

// The axis-aligned box from (x0, y0, z0) to (x1, y1, z1) in the shared corner order.
BoundingBox MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    BoundingBox box;
    // The upper face comes first, then the lower one in the same x and z order, so corner i + 4
    // lies straight below corner i. Corner 0 is the maximum and corner 6 the minimum. Only the
    // corners are filled in; the centre is left as the constructor made it.
    const Vector3D corners[Math::BoxCornerCount] = {{x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0},
                                                    {x1, y0, z1}, {x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}};
    for (int i = 0; i < Math::BoxCornerCount; ++i)
        box.corners[i] = corners[i];
    return box;
}

// Written out by hand rather than through MakeBox, so the tests for the default state also pin the
// corner order independently of that helper.
const Vector3D DefaultCube[Math::BoxCornerCount] = {{5, 5, 5},  {-5, 5, 5},  {-5, 5, -5},  {5, 5, -5},
                                                    {5, -5, 5}, {-5, -5, 5}, {-5, -5, -5}, {5, -5, -5}};

TEST(BoundingVolume, NewVolumeIsTheCubeOfHalfSizeFiveWithATransparentBoxMesh)
{
    BoundingVolume volume;
    ExpectCorners(volume.GetLocalBox(), DefaultCube);
    ExpectCorners(volume.GetWorldBox(), DefaultCube);
    ExpectNear(volume.GetLocalBox().center, Vector3D(0, 0, 0), -1);

    Core::Ptr<Engine::Mesh> mesh = volume.GetDebugMesh();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->GetPartCount(), 1);
    EXPECT_EQ(mesh->GetPart(0)->first, 0);
    // The last index is inclusive: a part over all box indices runs from 0 to BoxIndexCount - 1.
    EXPECT_EQ(mesh->GetPart(0)->last, Engine::Mesh::BoxIndexCount - 1);
    EXPECT_EQ(mesh->GetPart(0)->reserved, -1);
    EXPECT_TRUE(mesh->GetPart(0)->transparent);
    EXPECT_EQ(mesh->GetIndices().size(), static_cast<std::size_t>(Engine::Mesh::BoxIndexCount));
    ASSERT_EQ(mesh->GetVertices().size(), 8u);
    // A new mesh has its eight vertices, but they all sit at the origin although the boxes are
    // already the cube. They get real positions once a local box is set or the mesh is refreshed.
    for (const Vector3D& position : mesh->GetVertices())
        ExpectNear(position, Vector3D(0, 0, 0), -1);
}

// The colour is three successive draws of the process generator over its maximum, alpha one half.
TEST(BoundingVolume, DebugColourComesFromThreeRandomDraws)
{
    constexpr uint32_t Seed = 1234;
    PAL::SeedRandom(Seed);
    // Separate statements fix the order of the draws as red, green, blue. Inside one argument list
    // the order of evaluation would be open.
    const float r = static_cast<float>(PAL::Random()) / PAL::RandomMaximum;
    const float g = static_cast<float>(PAL::Random()) / PAL::RandomMaximum;
    const float b = static_cast<float>(PAL::Random()) / PAL::RandomMaximum;
    // Seeding again rewinds the generator, so the constructor receives the same three numbers.
    // Another draw between this line and the construction, or earlier in the constructor, would
    // shift the colour and fail the test.
    PAL::SeedRandom(Seed);
    BoundingVolume volume;
    const auto& colors = volume.GetDebugMesh()->GetColors();
    ASSERT_EQ(colors.size(), 8u);
    for (const Math::Color& colour : colors) {
        EXPECT_FLOAT_EQ(colour.r, r);
        EXPECT_FLOAT_EQ(colour.g, g);
        EXPECT_FLOAT_EQ(colour.b, b);
        EXPECT_FLOAT_EQ(colour.a, BoundingVolume::DebugAlpha);
    }
    // Two volumes drawn in a row tell themselves apart.
    BoundingVolume other;
    EXPECT_NE(other.GetDebugMesh().Get(), volume.GetDebugMesh().Get());
}

TEST(BoundingVolume, SetLocalBoxSetsBothBoxesAndTheMeshCorners)
{
    BoundingVolume volume;
    // Six different extents make a swapped axis or sign visible, which a symmetric box would hide.
    const BoundingBox box = MakeBox(-1, -2, -3, 4, 5, 6);
    volume.SetLocalBox(box);
    ExpectCorners(volume.GetLocalBox(), box.corners);
    ExpectCorners(volume.GetWorldBox(), box.corners);
    ExpectMeshCorners(*volume.GetDebugMesh(), box);
}

// World corner i = M * local corner i; the local box and the mesh stay until refreshed.
TEST(BoundingVolume, TransformMovesEveryLocalCornerIntoTheWorldBox)
{
    BoundingVolume volume;
    volume.SetLocalBox(MakeBox(-1, -1, -1, 1, 1, 1));
    // The product applies from right to left: scale, rotate, translate. Corner 0 goes from (1, 1,
    // 1) to (2, 3, 4), then (-3, 2, 4), then (7, 22, 34). Unequal factors on each axis make a
    // wrong order show.
    const Math::Matrix4x4 m =
        Math::TranslationMatrix(10, 20, 30) * Math::RotationMatrixZ(90) * Math::ScaleMatrix(2, 3, 4);
    volume.Transform(m);
    // Scale to (±2, ±3, ±4), rotate 90° about z: (x, y) -> (-y, x), then translate.
    const Vector3D expected[Math::BoxCornerCount] = {{7, 22, 34},  {7, 18, 34},  {7, 18, 26},  {7, 22, 26},
                                                     {13, 22, 34}, {13, 18, 34}, {13, 18, 26}, {13, 22, 26}};
    ExpectCorners(volume.GetWorldBox(), expected);
    ExpectCorners(volume.GetLocalBox(), MakeBox(-1, -1, -1, 1, 1, 1).corners);
    ExpectMeshCorners(*volume.GetDebugMesh(), MakeBox(-1, -1, -1, 1, 1, 1));

    volume.RefreshDebugMesh();
    ExpectMeshCorners(*volume.GetDebugMesh(), volume.GetWorldBox());

    // Transforming again starts from the local box, not from the last world box.
    volume.Transform(Math::TranslationMatrix(1, 0, 0));
    // The local cube from -1 to 1 moves by one in x to 0 to 2. Had the previous world box been the
    // start, x would lie between 8 and 14.
    ExpectCorners(volume.GetWorldBox(), MakeBox(0, -1, -1, 2, 1, 1).corners);
}

TEST(BoundingVolume, MergeEnclosesBothWorldBoxesAndLeavesTheOtherAlone)
{
    BoundingVolume parent;
    BoundingVolume child;
    parent.SetLocalBox(MakeBox(0, 0, 0, 1, 1, 1));
    child.SetLocalBox(MakeBox(-2, 0.5f, 0.25f, -1, 3, 0.75f));
    parent.Merge(child);
    // The result takes the smaller minimum and larger maximum per axis: x runs from min(0, -2) to
    // max(1, -1), y from 0 to max(1, 3), z stays 0 to 1.
    ExpectCorners(parent.GetWorldBox(), MakeBox(-2, 0, 0, 1, 3, 1).corners);
    ExpectCorners(parent.GetLocalBox(), MakeBox(0, 0, 0, 1, 1, 1).corners);
    ExpectCorners(child.GetWorldBox(), MakeBox(-2, 0.5f, 0.25f, -1, 3, 0.75f).corners);

    // A box already inside changes nothing.
    BoundingVolume inner;
    // This box has no depth, z being 0.5 on both sides, so a flat box must merge without trouble
    // too. It is compared with the world box already grown by the first merge, not with the
    // parent's local box.
    inner.SetLocalBox(MakeBox(-1, 1, 0.5f, 0, 2, 0.5f));
    parent.Merge(inner);
    ExpectCorners(parent.GetWorldBox(), MakeBox(-2, 0, 0, 1, 3, 1).corners);
}

TEST(BoundingVolume, CopyKeepsTheBoxesAndOwnsACloneOfTheMesh)
{
    BoundingVolume source;
    source.SetLocalBox(MakeBox(-1, -2, -3, 1, 2, 3));
    // Moving the world box without refreshing leaves the mesh at the local corners. The three
    // states now differ, so a copy that rebuilt its mesh from the world box would be noticed.
    source.Transform(Math::TranslationMatrix(5, 0, 0));

    BoundingVolume copy(source);
    ExpectCorners(copy.GetLocalBox(), source.GetLocalBox().corners);
    ExpectCorners(copy.GetWorldBox(), source.GetWorldBox().corners);
    ASSERT_TRUE(copy.GetDebugMesh());
    EXPECT_NE(copy.GetDebugMesh().Get(), source.GetDebugMesh().Get());
    EXPECT_FLOAT_EQ(copy.GetDebugMesh()->GetColors()[0].r, source.GetDebugMesh()->GetColors()[0].r);
    ExpectMeshCorners(*copy.GetDebugMesh(), source.GetLocalBox());

    // Refreshing the copy's mesh does not touch the source's.
    copy.RefreshDebugMesh();
    ExpectMeshCorners(*source.GetDebugMesh(), source.GetLocalBox());

    BoundingVolume assigned;
    assigned = source;
    ExpectCorners(assigned.GetWorldBox(), source.GetWorldBox().corners);
    EXPECT_NE(assigned.GetDebugMesh().Get(), source.GetDebugMesh().Get());
}

TEST(BoundingVolume, BuildDebugMeshReplacesTheMeshAndResetsTheBoxes)
{
    BoundingVolume volume;
    volume.SetLocalBox(MakeBox(0, 0, 0, 1, 1, 1));
    // Holding the old mesh keeps it alive through the rebuild, so the new one cannot be given the
    // same address and the pointer comparison means something.
    Core::Ptr<Engine::Mesh> old = volume.GetDebugMesh();
    const Math::Color red(1, 0, 0, 1);
    volume.BuildDebugMesh(red);
    EXPECT_NE(volume.GetDebugMesh().Get(), old.Get());
    // The last of the eight vertices is sampled, which a colour fill that stopped early would
    // miss.
    EXPECT_FLOAT_EQ(volume.GetDebugMesh()->GetColors()[7].r, 1.0f);
    EXPECT_FLOAT_EQ(volume.GetDebugMesh()->GetColors()[7].a, 1.0f);
    ExpectCorners(volume.GetLocalBox(), DefaultCube);
    ExpectCorners(volume.GetWorldBox(), DefaultCube);
}

// A particle system's box: flat square of the bounding size, one unit deep behind the node.
TEST(BoundingVolume, ParticleBoxSpansTheSizeAndOneUnitOfDepth)
{
    const Vector3D expected[Math::BoxCornerCount] = {{2, 2, 0},  {-2, 2, 0},  {-2, 2, -1},  {2, 2, -1},
                                                     {2, -2, 0}, {-2, -2, 0}, {-2, -2, -1}, {2, -2, -1}};
    BoundingVolume volume;
    // A size of 4 gives x and y from -2 to 2, while z runs from 0 down to -1 whatever the size.
    volume.SetLocalBox(BoundingVolume::MakeParticleBox(4.0f));
    ExpectCorners(volume.GetLocalBox(), expected);
    ExpectCorners(volume.GetWorldBox(), expected);
}

TEST(BoundingVolume, SaveWritesNothing)
{
    BoundingVolume volume;
    Core::MemoryFile file;
    volume.Save(file);
    EXPECT_EQ(file.GetBuffer().GetSize(), 0u);
}

}  // namespace
