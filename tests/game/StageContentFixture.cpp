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
    ASSERT_NE(Build(stage), nullptr);
    layer1 = Content(1);
    ASSERT_EQ(layer1.size(), count);
}

void StageContentTest::ExpectSprite(const Zantra::Sprite& sprite, const SpriteCase& c) const
{
    using Math::Vector2D;
    EXPECT_EQ(sprite.GetPosition(), c.position);
    EXPECT_EQ(sprite.GetScaleX(), c.scale.x);
    EXPECT_EQ(sprite.GetScaleY(), c.scale.y);
    EXPECT_EQ(sprite.GetRotationAngle(), c.rotation);
    EXPECT_EQ(sprite.GetZOrder(), c.z);
    EXPECT_TRUE(sprite.GetVisible());
    EXPECT_EQ(sprite.GetOpacity(), 1.0f);
    EXPECT_EQ(sprite.GetLifeTime(), 0.0f);
    EXPECT_EQ(sprite.GetFlipHorizontal(), c.flipped);
    EXPECT_FALSE(sprite.GetFlipVertical());
    EXPECT_EQ(sprite.GetCollisionActorIndex(), c.actor);
    const Engine::Sprite& look = *sprite.GetSprite();
    ASSERT_EQ(look.GetAnimationsCount(), c.animations);
    EXPECT_EQ(look.IsPlaying(), c.playing);
    EXPECT_EQ(look.GetLoop(), c.loop);
    EXPECT_EQ(sprite.GetCurrentAnimationIndex(), 0);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0);

    const Collision2D::DynamicObject* collision = sprite.GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetCollisionActor(), GetCollisionActor(*game, c.actor));
    EXPECT_EQ(collision->GetCollisionType(), c.type);
    EXPECT_EQ(collision->GetCollisionThickness(), c.thickness);
    EXPECT_EQ(collision->GetZCollision(), c.group);
    for (int group = 0; group < 16; ++group)
        EXPECT_EQ(collision->GetCanCollid(static_cast<std::uint8_t>(group)), c.accepts.count(group) == 1) << group;
    EXPECT_EQ(collision->GetUpdateOnIdle(), c.idle);

    // The centre becomes the mass centre when the body is made.
    EXPECT_EQ(sprite.GetCenter(), c.centre);
    const Physics2D::RigidBody* body = BodyOf(sprite);
    ASSERT_EQ(body != nullptr, c.mass != NoBody);
    if (body == nullptr)
        return;
    EXPECT_EQ(body->GetMassProperties().GetMass(), c.mass);
    EXPECT_EQ(body->GetMassProperties().GetInertia(), 0.0f);
    EXPECT_EQ(body->GetMassProperties().GetCenterOfMass(), c.centre);
    EXPECT_EQ(body->GetVelocity(), Vector2D(0.0f, 0.0f));
    ASSERT_EQ(body->GetForces().GetSlotCount(), c.gravity > 0.0f ? 1u : 0u);
    if (c.gravity > 0.0f) {
        const auto* gravity = dynamic_cast<const Physics2D::GravityForce*>(body->GetForces().GetForce(0));
        ASSERT_NE(gravity, nullptr);
        EXPECT_EQ(gravity->GetDirection(), Vector2D(0.0f, -1.0f));
        EXPECT_EQ(gravity->GetMagnitude(), c.gravity);
    }
}

}  // namespace GameTest
