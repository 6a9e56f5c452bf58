// Routing, ordering and clearing of the render queue, and the text render context it queues. No drawing: the
// queue's shared effects and unit quad need no renderer.

#include "tests/engine/ViewportCounters.h"

#include "engine/Engine_Mesh.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_TextRenderContext.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_ParticleEffect.h"
#include "renderer/Renderer_PredefinedEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Engine::Mesh;
using Engine::MeshPart;
using Engine::RenderItem;
using Engine::RenderQueue;

// The list an item ended up in; Dropped means that none of the three lists grew.
enum class Target { Opaque, Transparent, HUD, Dropped };

// A mesh of one triangle with part 0 opaque and part 1 transparent.
Core::Ptr<Mesh> MakeMesh()
{
    // The three vertices lie on the x axis, which is enough because these tests never draw them.
    // Both parts span vertices 0 to 2, with the last index included, so they differ only in the
    // transparent flag that routing reads.
    Core::Ptr<Mesh> mesh(new Mesh());
    for (int i = 0; i < 3; ++i)
        mesh->AddVertex(Math::Vector3D(float(i), 0.0f, 0.0f));
    mesh->AddPart(MeshPart{0, 2, -1, false});
    mesh->AddPart(MeshPart{0, 2, -1, true});
    return mesh;
}

// The effect has no technique, since routing and sorting need only its transparent flag and its
// identity.
Core::Ptr<Renderer::Effect> MakeEffect(bool transparent)
{
    Core::Ptr<Renderer::Effect> effect(new Renderer::Effect());
    effect->transparent = transparent;
    return effect;
}

// Each test starts with a fresh queue and viewport 0 of 1. That viewport is also the last one, so
// HUD items are accepted unless a test sets other counters. TearDown zeroes the counters while the
// queue still exists, because members are destroyed after it.
class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override { SetViewport(0, 1); }
    void TearDown() override { SetViewport(0, 0); }

    void SetViewport(int index, int count) { counters.Set(index, count); }

    // Finds the receiving list by comparing list sizes before and after AddItem, so the queue may
    // already hold items. The item is taken by non-const reference because AddItem can replace its
    // effect and mesh, and callers check those replacements afterwards.
    Target Route(RenderItem& item)
    {
        const std::size_t opaque = queue->GetOpaqueItems().size();
        const std::size_t transparent = queue->GetTransparentItems().size();
        const std::size_t hud = queue->GetHUDItems().size();
        queue->AddItem(item);
        Target target = Target::Dropped;
        int grown = 0;
        if (queue->GetOpaqueItems().size() != opaque)
            target = Target::Opaque, ++grown;
        if (queue->GetTransparentItems().size() != transparent)
            target = Target::Transparent, ++grown;
        if (queue->GetHUDItems().size() != hud)
            target = Target::HUD, ++grown;
        // With two lists grown, target would name just the later one checked, so the count is what
        // exposes an item queued twice.
        EXPECT_LE(grown, 1);
        return target;
    }

    EngineTest::ViewportCounters counters;
    std::unique_ptr<RenderQueue> queue = std::make_unique<RenderQueue>();
    Core::Ptr<Mesh> mesh = MakeMesh();
    Core::Ptr<Renderer::Effect> opaqueEffect = MakeEffect(false);
    Core::Ptr<Renderer::Effect> blendedEffect = MakeEffect(true);
};

// Either a transparent part or a transparent effect is enough to leave the opaque list. Without a
// mesh, primitive types 0 and 1 are kept, and go to the transparent list even with an opaque
// effect, while 2 and 4 are dropped. Part 7 is dropped because the mesh has just two parts.
TEST_F(RenderQueueTest, RoutesEveryKindOfItem)
{
    struct Case {
        const char* name;
        bool withMesh;
        int32_t part;
        bool blended;
        bool spriteQuad, hud, particle;
        int32_t primitive;
        int viewportIndex, viewportCount;
        Target expected;
    };
    // HUD rows are accepted when viewportIndex equals viewportCount - 1: index 1 of 2 passes, 0 of
    // 3 does not, and with a count of 0 index 0 cannot match. Particles are left to their own
    // test, so that flag is false in every row.
    const Case cases[] = {
        {"opaque part, opaque effect", true, 0, false, false, false, false, 4, 0, 1, Target::Opaque},
        {"opaque part, blended effect", true, 0, true, false, false, false, 4, 0, 1, Target::Transparent},
        {"transparent part", true, 1, false, false, false, false, 4, 0, 1, Target::Transparent},
        {"missing part", true, 7, false, false, false, false, 4, 0, 1, Target::Dropped},
        {"line without mesh", false, -1, false, false, false, false, 1, 0, 1, Target::Transparent},
        {"points without mesh", false, -1, false, false, false, false, 0, 0, 1, Target::Transparent},
        {"triangles without mesh", false, -1, false, false, false, false, 4, 0, 1, Target::Dropped},
        {"line strip without mesh", false, -1, false, false, false, false, 2, 0, 1, Target::Dropped},
        {"sprite quad", false, 0, false, true, false, false, 4, 0, 2, Target::Transparent},
        {"hud sprite, viewport 0 of 2", false, 0, false, true, true, false, 4, 0, 2, Target::Dropped},
        {"hud sprite, viewport 1 of 2", false, 0, false, true, true, false, 4, 1, 2, Target::HUD},
        {"hud sprite, single viewport", false, 0, false, true, true, false, 4, 0, 1, Target::HUD},
        {"hud mesh item, not last", true, 0, false, false, true, false, 4, 0, 3, Target::Dropped},
        {"hud mesh item, last", true, 0, false, false, true, false, 4, 2, 3, Target::HUD},
        {"hud without viewports", true, 0, false, false, true, false, 4, 0, 0, Target::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters must be set before Route, because AddItem decides then whether a HUD item
        // is kept.
        SetViewport(c.viewportIndex, c.viewportCount);
        RenderItem item;
        if (c.withMesh)
            item.mesh = mesh;
        item.meshPart = c.part;
        item.effect = c.blended ? blendedEffect : opaqueEffect;
        item.spriteQuad = c.spriteQuad;
        item.hud = c.hud;
        item.particle = c.particle;
        item.primitiveType = c.primitive;
        EXPECT_EQ(Route(item), c.expected);
    }
}

TEST_F(RenderQueueTest, SpriteQuadsTakeTheSharedEffectAndQuadWhateverTheyCarried)
{
    // Viewport 1 of 2 is the last one, so the HUD sprite is not dropped before its replacements
    // can be checked.
    SetViewport(1, 2);
    RenderItem item;
    item.spriteQuad = true;
    item.hud = true;
    item.effect = blendedEffect;
    item.mesh = mesh;
    ASSERT_EQ(Route(item), Target::HUD);
    // The replacement shows in the caller's item as well as in the queued one, so a producer that
    // reuses an item finds the shared effect and quad in it.
    EXPECT_EQ(item.effect, queue->GetSpriteEffect());
    EXPECT_EQ(item.mesh, queue->GetQuadMesh());
    const RenderItem& queued = queue->GetHUDItems()[0];
    EXPECT_EQ(queued.effect, queue->GetSpriteEffect());
    EXPECT_EQ(queued.mesh, queue->GetQuadMesh());
}

TEST_F(RenderQueueTest, ParticleTransparencyIsJudgedOnTheEffectItArrivedWith)
{
    // This precondition gives the test its force: if AddItem judged transparency after swapping in
    // the particle effect, both rounds would end in the transparent list and the opaque case would
    // fail.
    ASSERT_TRUE(queue->GetParticleEffect()->transparent);
    for (bool arrivedBlended : {false, true}) {
        SCOPED_TRACE(arrivedBlended);
        RenderItem item;
        item.mesh = mesh;
        item.meshPart = 0;
        item.particle = true;
        item.effect = arrivedBlended ? blendedEffect : opaqueEffect;
        EXPECT_EQ(Route(item), arrivedBlended ? Target::Transparent : Target::Opaque);
        EXPECT_EQ(item.effect, queue->GetParticleEffect());
    }
}

TEST_F(RenderQueueTest, TheUnitQuadIsTwoCounterClockwiseTrianglesWithVUpwards)
{
    const Core::Ptr<Mesh>& quad = queue->GetQuadMesh();
    ASSERT_EQ(quad->GetPartCount(), 1);
    EXPECT_EQ(quad->GetPart(0)->first, 0);
    // The last index is inclusive, so 0 to 5 covers all six vertices.
    EXPECT_EQ(quad->GetPart(0)->last, 5);
    EXPECT_TRUE(quad->GetPart(0)->transparent);
    ASSERT_EQ(quad->GetVertices().size(), 6u);
    ASSERT_EQ(quad->GetTexCoords().size(), 6u);
    ASSERT_EQ(quad->GetIndices().size(), 6u);
    for (int t = 0; t < 2; ++t) {
        const Math::Vector3D& a = quad->GetVertices()[3 * t];
        const Math::Vector3D& b = quad->GetVertices()[3 * t + 1];
        const Math::Vector3D& c = quad->GetVertices()[3 * t + 2];
        // Twice the signed area in the xy plane, positive for counter-clockwise corners. For
        // (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5) it is 1 * 1 - 0 * 1 = 1.
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(cross, 0.0f) << "triangle " << t;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        // The indices simply count up: the two triangles repeat their shared corners as separate
        // vertices, which is why the loop above can read the vertices three at a time.
        EXPECT_EQ(quad->GetIndices()[i], i);
        // A coordinate of -0.5 maps to 0 and 0.5 to 1, so V grows with y.
        EXPECT_FLOAT_EQ(quad->GetTexCoords()[i].y, quad->GetVertices()[i].y + 0.5f);
        EXPECT_FLOAT_EQ(quad->GetTexCoords()[i].x, quad->GetVertices()[i].x + 0.5f);
    }
}

TEST_F(RenderQueueTest, OpaqueOrderGroupsByEffectThenMeshThenUnsignedPart)
{
    Core::Ptr<Mesh> otherMesh = MakeMesh();
    Core::Ptr<Renderer::Effect> otherEffect = MakeEffect(false);
    // The list is filled directly rather than through AddItem, so that items without an effect or
    // mesh, and with part -1, reach the sort.
    RenderQueue::List<RenderItem> items;
    // The vertex count tags each item so that the order can be followed.
    auto add = [&](const Core::Ptr<Renderer::Effect>& effect, const Core::Ptr<Mesh>& itemMesh, int32_t part,
                   int32_t tag) {
        RenderItem item;
        item.effect = effect;
        item.mesh = itemMesh;
        item.meshPart = part;
        item.vertexCount = tag;
        items.push_back(item);
    };
    add(otherEffect, mesh, -1, 0);
    add(opaqueEffect, otherMesh, 1, 1);
    add(nullptr, mesh, 0, 2);
    add(opaqueEffect, mesh, 0, 3);
    add(otherEffect, mesh, 0, 4);
    add(opaqueEffect, nullptr, 0, 5);
    add(opaqueEffect, otherMesh, 0, 6);
    add(opaqueEffect, mesh, 0, 7);
    queue->SortOpaque(items);

    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].vertexCount, 2);  // no effect first
    for (std::size_t i = 1; i < items.size(); ++i) {
        const RenderItem& a = items[i - 1];
        const RenderItem& b = items[i];
        // Which of two effects comes first is not asserted, only that null leads and that the
        // groups stay whole. The same holds below for two different meshes.
        if (a.effect != b.effect)
            continue;
        if (a.mesh != b.mesh) {
            // Fails only when an item with a mesh stands directly before one without, inside the
            // same effect.
            EXPECT_TRUE(a.mesh == nullptr || b.mesh != nullptr) << "no mesh first, at " << i;
            continue;
        }
        // As unsigned, part -1 becomes 4294967295 and so sorts after every other part.
        EXPECT_LE(uint32_t(a.meshPart), uint32_t(b.meshPart)) << "at " << i;
    }
    // Items of one effect, and of one mesh within it, are adjacent: each key changes once per group.
    std::vector<const void*> effectsSeen;
    for (const RenderItem& item : items)
        if (effectsSeen.empty() || effectsSeen.back() != item.effect.Get())
            effectsSeen.push_back(item.effect.Get());
    // The three groups are no effect, opaqueEffect and otherEffect; a group split in two would add
    // a fourth entry.
    EXPECT_EQ(effectsSeen.size(), 3u);
    // Within otherEffect and mesh, part 0 before part -1; equal keys keep their queueing order (3 before 7).
    std::vector<int32_t> tags;
    for (const RenderItem& item : items)
        tags.push_back(item.vertexCount);
    auto position = [&](int32_t tag) { return std::find(tags.begin(), tags.end(), tag) - tags.begin(); };
    EXPECT_LT(position(4), position(0));
    EXPECT_EQ(position(7), position(3) + 1);
    // Tags 6 and 1 are the only items with opaqueEffect and otherMesh, so part 0 must stand
    // directly before part 1.
    EXPECT_EQ(position(6), position(1) - 1);
}

TEST_F(RenderQueueTest, DepthOrderUsesWorldZAndKeepsQueueingOrderForEqualDepths)
{
    RenderQueue::List<RenderItem> items;
    const float zs[] = {5.0f, 0.0f, -2.0f, 0.0f, 5.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        RenderItem item;
        item.worldMatrix = Math::TranslationMatrix(0.0f, 0.0f, zs[i]);
        item.depth = -zs[i];  // whatever the producer wrote is ignored
        item.vertexCount = i;
        items.push_back(item);
    }
    queue->SortByDepth(items);
    // Ascending z puts item 2 (-2) first, then items 1, 3 and 5 (all 0), then 0 and 4 (both 5).
    // Had the negated depths been used, items 0 and 4 would lead.
    const int expected[] = {2, 1, 3, 5, 0, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i].vertexCount, expected[i]) << "at " << i;
        // The sort overwrites depth with the world z, so later readers see the value that was
        // sorted by.
        EXPECT_EQ(items[i].depth, items[i].GetWorldZ());
    }
}

TEST_F(RenderQueueTest, DepthOrderIsTotalWithNaNLastAndBothZerosEqual)
{
    // Many items over few depths: every run of equal depth keeps its queueing order; NaN goes last.
    RenderQueue::List<RenderItem> items;
    // Both signs of zero and of NaN are present, so an order based on bit patterns would split
    // runs that must count as equal.
    const float zs[] = {0.0f, -0.0f, std::nanf(""), 3.0f, -1.0f, 0.0f, -std::nanf(""), -0.0f};
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 8; ++i) {
            RenderItem item;
            // The offset by round starts each round at a different depth. Over 50 rounds this
            // gives 400 items: 50 at -1, 200 zeros, 50 at 3 and 100 NaN.
            item.worldMatrix = Math::TranslationMatrix(0.0f, 0.0f, zs[(i + round) % 8]);
            // A unique number that rises in queueing order, from 0 to 399, so stability can be
            // checked between neighbours.
            item.vertexCount = round * 8 + i;
            items.push_back(item);
        }
    }
    queue->SortByDepth(items);
    for (std::size_t i = 1; i < items.size(); ++i) {
        const float a = items[i - 1].depth;
        const float b = items[i].depth;
        if (std::isnan(a)) {
            // After the first NaN nothing but NaN may follow. The tags must also rise through that
            // run, which holds only if both NaN signs rank as equal.
            ASSERT_TRUE(std::isnan(b)) << "at " << i;
            EXPECT_LT(items[i - 1].vertexCount, items[i].vertexCount) << "at " << i;
        } else if (!std::isnan(b)) {
            ASSERT_LE(a, b) << "at " << i;
            // 0.0f == -0.0f is true, so the mixed zeros form one run whose tags must rise
            // throughout.
            if (a == b) {
                EXPECT_LT(items[i - 1].vertexCount, items[i].vertexCount) << "at " << i;
            }
        }
    }
    EXPECT_TRUE(std::isnan(items[items.size() - 1].depth));
    EXPECT_EQ(items[0].depth, -1.0f);
}

TEST_F(RenderQueueTest, ClearKeepsHudItemsUntilTheLastViewport)
{
    // The HUD item has to be queued in the last viewport, as AddItem would drop it in viewport 0
    // of 2.
    SetViewport(1, 2);
    RenderItem item;
    item.mesh = mesh;
    item.meshPart = 0;
    queue->AddItem(item);
    item.hud = true;
    queue->AddItem(item);
    ASSERT_EQ(queue->GetOpaqueItems().size(), 1u);
    ASSERT_EQ(queue->GetHUDItems().size(), 1u);

    // Going back to viewport 0 makes Clear run as for a viewport that is not the last: the opaque
    // list empties and the HUD list stays.
    SetViewport(0, 2);
    queue->Clear();
    EXPECT_EQ(queue->GetOpaqueItems().size(), 0u);
    EXPECT_EQ(queue->GetHUDItems().size(), 1u);
    SetViewport(1, 2);
    queue->Clear();
    EXPECT_EQ(queue->GetHUDItems().size(), 0u);
}

TEST_F(RenderQueueTest, BackgroundsAndScreenObjectsNeedATextureOrAnEffect)
{
    Engine::TextRenderContext context;
    context.SetEffect(opaqueEffect.Get());
    // An effect without a texture is not enough for a background, although it is for a screen
    // object below. The refused context keeps its effect.
    queue->AddBackground(context);
    EXPECT_EQ(queue->GetBackgrounds().size(), 0u);
    EXPECT_EQ(context.GetEffect(), opaqueEffect);

    Core::Ptr<Engine::TextRenderContext> withEffect(new Engine::TextRenderContext());
    withEffect->SetEffect(opaqueEffect.Get());
    Core::Ptr<Engine::TextRenderContext> without(new Engine::TextRenderContext());
    queue->AddScreenObject(withEffect);
    queue->AddScreenObject(without);
    // A null pointer is ignored like a context with neither texture nor effect, so one object
    // remains queued.
    queue->AddScreenObject(nullptr);
    EXPECT_EQ(queue->GetScreenObjects().size(), 1u);
    queue->ClearScreenObjects();
    EXPECT_EQ(queue->GetScreenObjects().size(), 0u);
    // Without a renderer the pass draws nothing but still drops what is queued.
    queue->AddScreenObject(withEffect);
    queue->DrawScreenObjects();
    EXPECT_EQ(queue->GetScreenObjects().size(), 0u);
}

TEST_F(RenderQueueTest, TheCurrentQueueIsTheNewestLiveOne)
{
    EXPECT_EQ(RenderQueue::GetCurrent(), queue.get());
    {
        // Constructing a queue makes it the current one, even while an older queue is alive.
        RenderQueue second;
        EXPECT_EQ(RenderQueue::GetCurrent(), &second);
    }
    // The fixture's queue is still alive here, but the end of the current queue leaves null and
    // does not hand the role back.
    EXPECT_EQ(RenderQueue::GetCurrent(), nullptr);
    auto third = std::make_unique<RenderQueue>();
    queue.reset();  // an older queue's end leaves the current one alone
    EXPECT_EQ(RenderQueue::GetCurrent(), third.get());
    third.reset();
    EXPECT_EQ(RenderQueue::GetCurrent(), nullptr);
}

TEST(TextRenderContextTest, ResetRestoresTheDefaultsAndCopiesShareReferences)
{
    Engine::TextRenderContext context;
    Core::Ptr<Renderer::Effect> effect = MakeEffect(false);
    context.SetEffect(effect.Get());
    context.SetColor(Math::Color(1.0f, 0.5f, 0.25f, 0.5f));
    context.SetCorner(2, Math::Vector3D(4.0f, 5.0f, 6.0f));
    // Corners run from 0 to 3 and fill 12 floats; a fifth would land at floats 12 to 14, past the
    // end.
    context.SetCorner(4, Math::Vector3D(9.0f, 9.0f, 9.0f));  // ignored
    context.SetTexCoord(3, 0.5f, 0.75f);
    context.SetVisible(false);
    context.SetPrimitiveType(1);
    context.SetWorldMatrix(Math::TranslationMatrix(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(context.HasEffect());
    {
        const Engine::TextRenderContext copy(context);
        EXPECT_EQ(copy.GetEffect(), effect);
        // Each corner takes three floats, so index 7 is 2 * 3 + 1, the y of corner 2.
        EXPECT_FLOAT_EQ(copy.GetVertices()[7], 5.0f);
    }
    EXPECT_EQ(context.GetEffect(), effect);  // the copy's end released only its own reference

    // Effect, colour, corner, texture coordinate, visibility, primitive type and world matrix were
    // all moved off their defaults above, so the checks below pass only if Reset writes them back.
    context.Reset();
    EXPECT_FALSE(context.HasEffect());
    EXPECT_EQ(context.GetKind(), 0);
    EXPECT_EQ(context.GetIndexCount(), 6);
    // Two triangles share the diagonal from corner 0 to corner 2, so four corners serve six
    // indices.
    const uint16_t expectedIndices[] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(context.GetIndices()[i], expectedIndices[i]);
    const Math::Color colour = context.GetColor();
    EXPECT_EQ(colour.r, 0.0f);
    EXPECT_EQ(colour.g, 0.0f);
    EXPECT_EQ(colour.b, 0.0f);
    // The default colour is opaque black: alpha returns to 1 while the other channels go to 0.
    EXPECT_EQ(colour.a, 1.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(context.GetVertices()[i], 0.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(context.GetTexCoords()[i], 0.0f);
    EXPECT_TRUE(context.IsVisible());
    // 4 is the value the routing table above uses for triangles.
    EXPECT_EQ(context.GetPrimitiveType(), 4);
    EXPECT_EQ(context.GetWorldMatrix(), Math::IdentityMatrix());
}

}  // namespace
