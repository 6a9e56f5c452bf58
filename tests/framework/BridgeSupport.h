#pragma once
// Scenes for the collision and physics bridge tests: a game on the test backend with one layer, and game
// objects whose collision objects (boxes of the shared collision-test actors) sit in that layer's collision
// layer, resting and tested while idle so that one collision pass finds the overlaps.
#include "FrameworkFixture.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "platform/PAL_Paths.h"
#include "tests/collision/Collision_TestScenes.h"

#include <string>

namespace FrameworkTest {

// Collision types of the dynamic objects: pairs tested by bounding rectangle or by shapes.
constexpr std::uint8_t RectangleTested = 0;
constexpr std::uint8_t ShapeTested = 1;

inline std::string AnimationPath(const char* fileName)
{
    return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations\\" + fileName;
}

class BridgeFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        layer = new Zantra::Layer(0.0f);
        // The game owns its collision actors and deletes them after the collision engine at shutdown.
        box = CollisionTest::MakeBoxActor(10.0f, 10.0f, 1, true).release();
        game->AddCollisionAssets(box);
    }

    void TearDown() override
    {
        layer = nullptr;
        GameFixture::TearDown();
    }

    Collision2D::CollisionEngine& Engine() const { return *game->GetCollisionEngine(); }

    // Gives object a box collision object at its position (the layer's collision layer) and returns it.
    Collision2D::DynamicObject* Collide(Zantra::GameObject& object, std::uint8_t collisionType)
    {
        Collision2D::DynamicObject* dynamic = CollisionTest::MakeObject(box, object.GetPosition()).release();
        dynamic->SetCollisionType(collisionType);
        dynamic->SetUpdateOnIdle(true);
        object.AddCollision(dynamic, layer->GetCollisionId());
        return object.GetCollisionObject();
    }

    void CollisionPass() { Engine().Update(1.0f / 60.0f); }

    Core::Ptr<Zantra::Layer> layer;
    Collision2D::CollisionActor* box = nullptr;
};

}  // namespace FrameworkTest
