#pragma once
// The game with its level factory on the test backend, for the tests of the factory and of the levels' content:
// levels are built as a level change builds them, and frames run on the harness's stepped clock.
#include "GameHarness.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace GameTest {

class LevelFactoryTest : public GameHarness::GameOnTestBackend {
protected:
    void SetUp() override
    {
        GameOnTestBackend::SetUp();
        factory = new MyLevelFactory();
        MakeGame(factory, MyGame::FirstLevel);
    }

    // The level of that index, built as a level change builds it.
    Zantra::Level* Build(std::uint32_t index)
    {
        if (game->GetCurrentLevel() == nullptr)
            Frame();  // builds the first level, the splash screen
        game->GoToLevel(index);
        game->ChangeLevel();
        return game->GetCurrentLevel();
    }

    // The layer's objects in the order they were added, those not started yet included.
    std::vector<Zantra::GameObject*> Held(std::uint32_t layer) const
    {
        std::vector<Zantra::GameObject*> held;
        game->GetCurrentLevel()->GetLayer(layer)->GetHeldGameObjects(held);
        return held;
    }

    // The layer's objects that its content made: without the music "sound1" that a screen or stage level adds to
    // its layer 1 when it starts, nor the key "_chocoKey" that a stage spawns there then.
    std::vector<Zantra::GameObject*> Content(std::uint32_t layer) const
    {
        std::vector<Zantra::GameObject*> made = Held(layer);
        made.erase(std::remove_if(made.begin(), made.end(),
                                  [](const Zantra::GameObject* object) {
                                      return (dynamic_cast<const Zantra::Sound*>(object) != nullptr &&
                                              object->GetName() == Core::String("sound1")) ||
                                             object->GetName() == Core::String("_chocoKey");
                                  }),
                   made.end());
        return made;
    }

    const Collision2D::CollisionLayer& CollisionLayerOf(std::uint32_t layer) const
    {
        return *game->GetCollisionEngine()->GetLayer(game->GetCurrentLevel()->GetLayer(layer)->GetCollisionId());
    }

    Physics2D::RigidBody* BodyOf(const Zantra::GameObject& object) const
    {
        return game->GetPhysicsEngine()->GetRigidBody(object.GetPhysicsId()).Get();
    }

    MyLevelFactory* factory = nullptr;  // owned by the game
};

}  // namespace GameTest
