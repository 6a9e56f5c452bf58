// The particle system node: camera-facing quads built from its records, the item it queues in either coordinate
// mode, its bounding operations, and one frame drawn through the scene graph and read back.

#include "tests/engine/ViewportCounters.h"
#include "tests/renderer/ImageTestFiles.h"
#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_Camera.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_ParticleSystem.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_ParticleEffect.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Engine::ParticleSystem;

constexpr float Tolerance = 1e-4f;

// Gives each test a fresh system of three records under a group moved to (5, 6, 7). The parent is
// updated after the child is linked, so the world matrix is ready when a test calls Draw or asks
// for world bounds.
class ParticleNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 16 × 8 texture read without OpenGL.
        const std::vector<RendererTest::Rgba> pixels(16 * 8, RendererTest::Rgba{255, 255, 255, 255});
        texture = Renderer::TextureCache::GetTexture(folder.WritePng("spark.png", 16, 8, pixels).c_str(), false);
        counters.Set(0, 1);
        parent = new Engine::TransformationGroup();
        parent->SetTransformation(Math::TranslationMatrix(5.0f, 6.0f, 7.0f));
        particles = new ParticleSystem(texture, 3);
        parent->AddChild(particles);
        parent->Update(0.0f);
    }

    // Members are destroyed in reverse order: the particles and their parent go first, the texture
    // later, and the folder with the image file last.
    RendererTest::TempFolder folder;
    Core::Ptr<Renderer::ITexture> texture;
    EngineTest::ViewportCounters counters;
    Engine::RenderQueue queue;
    Core::Ptr<Engine::TransformationGroup> parent;
    Core::Ptr<ParticleSystem> particles;
};

TEST_F(ParticleNode, RecordsBecomeTurnedQuadsOfTheTextureSizeAndUnfilledOnesAreEmpty)
{
    Engine::ParticleRecord* records = particles->GetRecords();
    ASSERT_EQ(particles->GetRecordCount(), 3);
    // Centre (10, 20, 0), scales 1 and 2, a turn of 90 degrees, then the colour with alpha 0.75.
    // Records 0 and 2 stay as the constructor left them.
    records[1] = Engine::ParticleRecord{10, 20, 0, 1, 2, 90, 1, 0.5f, 0.25f, 0.75f};
    particles->Draw();

    const auto& vertices = particles->GetMesh()->GetVertices();
    // Six vertices for each record, filled or not: 3 × 6 = 18, so record 1 owns vertices 6 to 11.
    ASSERT_EQ(vertices.size(), 18u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(vertices[i], Math::Vector3D(0, 0, 0)) << "unfilled record, vertex " << i;
    // Half sizes 8 and 8 (16 × 0.5 × 1, 8 × 0.5 × 2), turned a quarter: the bottom-left corner (-8, -8) lands at
    // (8, -8) from the centre, the top-right (8, 8) at (-8, 8).
    EXPECT_NEAR(vertices[6].x, 18.0f, Tolerance);
    // The centre (10, 20) plus the turned corners gives (18, 12) here and (2, 28) for vertex 8.
    EXPECT_NEAR(vertices[6].y, 12.0f, Tolerance);
    EXPECT_NEAR(vertices[8].x, 2.0f, Tolerance);
    EXPECT_NEAR(vertices[8].y, 28.0f, Tolerance);
    // The quad is two triangles, and the second ends on the corner where the first began.
    EXPECT_EQ(vertices[6], vertices[11]);
    EXPECT_EQ(particles->GetMesh()->GetColors()[7].a, 0.75f);

    ASSERT_EQ(queue.GetTransparentItems().size(), 1u);
    const Engine::RenderItem& item = queue.GetTransparentItems()[0];
    EXPECT_TRUE(item.particle);
    EXPECT_EQ(item.effect.Get(), static_cast<Renderer::Effect*>(queue.GetParticleEffect().Get()));
    EXPECT_EQ(item.texture, texture);
    EXPECT_EQ(item.worldMatrix, Math::TranslationMatrix(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(item.blendSource, 6);
    EXPECT_EQ(item.blendDestination, 7);
}

TEST_F(ParticleNode, WithoutLocalCoordinatesOnlyTheParentsDepthCarriesOver)
{
    particles->SetUseLocalCoordinates(false);
    particles->blendDestination = 2;
    particles->Draw();
    ASSERT_EQ(queue.GetTransparentItems().size(), 1u);
    // Of the parent's (5, 6, 7) only z is kept, so x and y of a record are not moved by the
    // parent.
    EXPECT_EQ(queue.GetTransparentItems()[0].worldMatrix, Math::TranslationMatrix(0.0f, 0.0f, 7.0f));
    EXPECT_EQ(queue.GetTransparentItems()[0].blendDestination, 2);

    // A HUD system goes to the HUD list; a hidden one queues nothing.
    particles->SetHudObject(true);
    particles->Draw();
    EXPECT_EQ(queue.GetHUDItems().size(), 1u);
    particles->SetVisible(false, false);
    particles->Draw();
    // Nothing empties the queue between the draws, so the counts add up: one transparent item from
    // the first draw, one HUD item from the second, none from the third.
    EXPECT_EQ(queue.GetHUDItems().size(), 1u);
    EXPECT_EQ(queue.GetTransparentItems().size(), 1u);
}

TEST_F(ParticleNode, BoundingSizeSetsTheLocalBoxAndWorldBoundsFollowTheParent)
{
    particles->SetBoundingSize(4.0f);
    const Math::BoundingBox& local = particles->GetBounds().GetLocalBox();
    for (int i = 0; i < 8; ++i) {
        // Size 4 reaches 2 either way in x and y, and the absolute value leaves the sign of each
        // corner open. In z the box is not centred: it runs from -1 to 0.
        EXPECT_EQ(std::fabs(local.corners[i].x), 2.0f);
        EXPECT_EQ(std::fabs(local.corners[i].y), 2.0f);
        EXPECT_EQ(local.corners[i].z, (i == 2 || i == 3 || i == 6 || i == 7) ? -1.0f : 0.0f) << "corner " << i;
    }
    Math::BoundingBox world;
    particles->GetWorldBounds(world);
    // Corner 0 is (2, 2, 0) locally and moves by (5, 6, 7); corner 6 starts from (-2, -2, -1).
    EXPECT_EQ(world.corners[0], Math::Vector3D(7.0f, 8.0f, 7.0f));
    EXPECT_EQ(world.corners[6], Math::Vector3D(3.0f, 4.0f, 6.0f));

    // No records at all is a system that draws an empty mesh.
    Core::Ptr<ParticleSystem> none(new ParticleSystem(texture, -3));
    EXPECT_EQ(none->GetRecordCount(), 0);
    none->Draw();
}

class ParticleDraw : public RendererTest::RendererFixture {};

TEST_F(ParticleDraw, AParticleFacesTheCameraInItsColour)
{
    // The cache has to exist before GetTexture is called, and the inner block releases the
    // texture, scene and nodes before Destroy runs.
    Renderer::TextureCache::Create();
    {
        RendererTest::TempFolder folder;
        const std::vector<RendererTest::Rgba> pixels(16 * 16, RendererTest::Rgba{255, 255, 255, 255});
        Core::Ptr<Renderer::ITexture> texture =
            Renderer::TextureCache::GetTexture(folder.WritePng("spark.png", 16, 16, pixels).c_str(), false);
        Core::Ptr<Engine::SceneGraph> scene(new Engine::SceneGraph(renderer.Get()));
        Core::Ptr<Engine::TransformationGroup> eye(new Engine::TransformationGroup());
        // At distance 64 a 90 degree view reaches 64 × tan 45° = 64 units each way, so 128 units
        // fill 128 pixels: one unit is one pixel, and the origin falls on pixel (64, 64).
        eye->SetTransformation(Math::TranslationMatrix(0.0f, 0.0f, 64.0f));
        Core::Ptr<Engine::Camera> camera(new Engine::Camera(90.0f, 1.0f, 1000.0f));
        eye->AddChild(camera);
        scene->AddChild(eye);
        Core::Ptr<Engine::TransformationGroup> place(new Engine::TransformationGroup());
        Core::Ptr<ParticleSystem> particles(new ParticleSystem(texture, 1));
        particles->SetBoundingSize(100.0f);
        // Position (20, 10) therefore lands on pixel (84, 74), and the white texture leaves the
        // record's green unchanged.
        particles->GetRecords()[0] = Engine::ParticleRecord{20, 10, 0, 1, 1, 0, 0, 1, 0, 1};
        place->AddChild(particles);
        scene->AddChild(place);
        Core::Ptr<Engine::Viewport> window(new Engine::Viewport(0, 0, 128, 128, 0));
        scene->UpdateScene(0.0f);
        scene->SetViewportCount(1);
        scene->Render(camera, window);
        // A 16-pixel square around (84, 74).
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(84, 74), 0, 255, 0));
        // The square covers x 76 to 92 and y 66 to 82: this pixel is just inside a corner, while
        // (74, 74) lies outside in x and (84, 84) in y.
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(77, 67), 0, 255, 0));
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(74, 74), 0, 0, 0));
        EXPECT_TRUE(RendererTest::IsNear(RendererTest::ReadPixel(84, 84), 0, 0, 0));
    }
    Renderer::TextureCache::Destroy();
}

}  // namespace
