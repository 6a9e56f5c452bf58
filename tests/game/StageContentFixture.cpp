/*
 * Checks the objects of a stage's play layer against expected rows of values. BuildStage must run
 * first, since it fills layer1, from which SpriteAt picks objects by creation index. ExpectSprite
 * then splits one row into placement, playback, collision and body checks, which can also be
 * called on their own. Values are compared exactly, floats included, so a row must hold the very
 * number the content sets.
 */
#include "StageContentFixture.h"

#include "collision/Collision_DynamicObject.h"
#include "engine/Engine_Sprite.h"
#include "framework/Zantra_Sprite.h"
#include "game/content/Sugarloom_CollisionActors.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"

namespace GameTest {

void StageContentTest::BuildStage(std::uint32_t stage, std::size_t count)
{
    // A failed ASSERT leaves only this method, so the calling test runs on unless it checks for
    // fatal failures itself. When the build fails, layer1 keeps its former content.
    ASSERT_NE(Build(stage), nullptr);
    layer1 = Content(1);
    ASSERT_EQ(layer1.size(), count);
}

Zantra::Sprite* StageContentTest::SpriteAt(int index) const
{
    // Null when the object is not a sprite; an index outside 1..count throws from At instead.
    return dynamic_cast<Zantra::Sprite*>(At(index));
}

void StageContentTest::ExpectSprite(const Zantra::Sprite& sprite, const SpriteCase& c) const
{
    // Rows have no fields for visibility, opacity or current animation, so visible, 1.0 and
    // animation 0 are demanded of every sprite checked here. The centre is used twice: here for
    // the sprite and below for its body's mass centre.
    ExpectPlacement(sprite, {c.position, c.scale, c.rotation, c.z, true, 1.0f, c.centre});
    ExpectPlayback(sprite, {c.playing, c.loop, c.flipped, 0});
    ASSERT_EQ(sprite.GetSprite()->GetAnimationsCount(), c.animations);
    ExpectCollision(sprite, {c.actor, c.type, c.thickness, c.group, c.accepts, c.idle});
    ExpectBody(sprite, c.mass, c.gravity, c.centre);
}

void StageContentTest::ExpectPlacement(const Zantra::GameObject& object, const Placement& c) const
{
    EXPECT_EQ(object.GetPosition(), c.position);
    EXPECT_EQ(object.GetScaleX(), c.scale.x);
    EXPECT_EQ(object.GetScaleY(), c.scale.y);
    EXPECT_EQ(object.GetRotationAngle(), c.rotation);
    EXPECT_EQ(object.GetZOrder(), c.z);
    EXPECT_EQ(object.GetVisible(), c.visible);
    EXPECT_EQ(object.GetOpacity(), c.opacity);
    EXPECT_EQ(object.GetLifeTime(), 0.0f);
    EXPECT_EQ(object.GetCenter(), c.centre);
}

void StageContentTest::ExpectPlayback(const Zantra::Sprite& sprite, const Playback& c) const
{
    const Engine::Sprite& look = *sprite.GetSprite();
    EXPECT_EQ(look.IsPlaying(), c.playing);
    EXPECT_EQ(look.GetLoop(), c.loop);
    EXPECT_EQ(sprite.GetFlipHorizontal(), c.flipped);
    EXPECT_FALSE(look.GetFlipVertical());
    EXPECT_EQ(sprite.GetCurrentAnimationIndex(), c.animation);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0);
}

void StageContentTest::ExpectCollision(const Zantra::Sprite& sprite, const CollisionCase& c) const
{
    EXPECT_EQ(sprite.GetCollisionActorIndex(), c.actor);
    const Collision2D::DynamicObject* collision = sprite.GetCollisionObject();
    // Presence must match the row before anything is dereferenced; an expected absence then ends
    // the check early, with only the actor index compared.
    ASSERT_EQ(collision != nullptr, c.collides);
    if (collision == nullptr)
        return;
    EXPECT_EQ(collision->GetCollisionActor(), GetCollisionActor(*game, c.actor));
    EXPECT_EQ(collision->GetCollisionType(), c.type);
    EXPECT_EQ(collision->GetCollisionThickness(), c.thickness);
    EXPECT_EQ(collision->GetZCollision(), c.group);
    // Both sides are ascending, the set by its own order, so a row accepting {3, 1} compares as 1,
    // 3.
    EXPECT_EQ(AcceptedGroups(sprite), std::vector<int>(c.accepts.begin(), c.accepts.end()));
    EXPECT_EQ(collision->GetUpdateOnIdle(), c.idle);
    EXPECT_TRUE(collision->GetBoundingRectangleCheckingTileMap());
    // The layer's entry must be this very object, so the check suits only objects of layer 1.
    EXPECT_EQ(CollisionLayerOf(1).GetDynamicObject(collision->GetLayerIndex()), collision);
}

void StageContentTest::ExpectBody(const Zantra::GameObject& object, float mass, float gravity,
                                  Math::Vector2D centre) const
{
    using Math::Vector2D;
    const Physics2D::RigidBody* body = BodyOf(object);
    // NoBody is -1, so a mass of 0 still demands a body.
    ASSERT_EQ(body != nullptr, mass != NoBody);
    if (body == nullptr)
        return;
    EXPECT_EQ(body->GetMassProperties().GetMass(), mass);
    EXPECT_EQ(body->GetMassProperties().GetInertia(), 0.0f);
    EXPECT_EQ(body->GetMassProperties().GetInverseInertia(), 0.0f);
    EXPECT_EQ(body->GetMassProperties().GetCenterOfMass(), centre);
    EXPECT_EQ(body->GetVelocity(), Vector2D(0.0f, 0.0f));
    // The slot count is asserted first, so that slot 0 exists when it is read below.
    ASSERT_EQ(body->GetForces().GetSlotCount(), gravity > 0.0f ? 1u : 0u);
    if (gravity > 0.0f) {
        const auto* force = dynamic_cast<const Physics2D::GravityForce*>(body->GetForces().GetForce(0));
        ASSERT_NE(force, nullptr);
        EXPECT_EQ(force->GetDirection(), Vector2D(0.0f, -1.0f));
        EXPECT_EQ(force->GetMagnitude(), gravity);
    }
}

void StageContentTest::ExpectNoCollisionOrBody(const Zantra::GameObject& object) const
{
    EXPECT_EQ(object.GetCollisionId(), 0u);
    EXPECT_EQ(object.GetCollisionObject(), nullptr);
    EXPECT_EQ(object.GetPhysicsId(), 0u);
    EXPECT_EQ(BodyOf(object), nullptr);
}

std::vector<int> StageContentTest::AcceptedGroups(const Zantra::GameObject& object)
{
    std::vector<int> groups;
    const Collision2D::DynamicObject* collision = object.GetCollisionObject();
    if (collision == nullptr)
        return groups;
    // Group 255 is not asked about, so accepting it would go unnoticed.
    for (int group = 0; group < 255; ++group) {
        if (collision->GetCanCollid(static_cast<std::uint8_t>(group)))
            groups.push_back(group);
    }
    return groups;
}

}  // namespace GameTest
