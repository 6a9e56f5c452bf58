// Process-wide engine pointers end with their objects, a game's record of its engines reaches only that game's
// engines, and a renderer on a backend without a GL driver never lets a texture call OpenGL.

#include "FrameworkFixture.h"

#include "app/Engine_RenderingApplication.h"
#include "engine/Engine_ResourceMap.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FrameworkTest::CountingFactory;
using FrameworkTest::GameFixture;
using FrameworkTest::GameSettings;

// Shared by the tests that need a body; they look at whether one is made, its id and where it is,
// not at how it moves.
Physics2D::MassProperties UnitMass()
{
    return Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D());
}

TEST_F(GameFixture, TexturesOnTheTestBackendAreSizedButNeverReachOpenGL)
{
    Renderer::TextureCache* cache = Renderer::TextureCache::GetInstance();
    ASSERT_NE(cache, nullptr) << "the renderer made its cache";
    EXPECT_FALSE(cache->HasLiveContext()) << "the test backend's contexts have no driver";
    // A missing file gives the 256 x 256 fallback pattern, which a mipmapped upload would hand to GLU.
    const std::string missing = testing::TempDir() + "no-such-texture.png";
    // Both upload paths are tried, with and without mipmaps.
    for (bool mipmaps : {true, false}) {
        const Core::Ptr<Renderer::ITexture> texture = Renderer::TextureCache::GetTexture(missing.c_str(), mipmaps);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), 256);
        EXPECT_EQ(texture->GetHeight(), 256);
        EXPECT_EQ(texture->GetHandle(), 0u);
        // Reloading is a second way to an upload, so the handle must still be 0 after it.
        texture->Reload();
        EXPECT_EQ(texture->GetHandle(), 0u);
    }
}

TEST_F(GameFixture, TheCurrentApplicationAndResourceMapEndWithTheirApplication)
{
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), game.Get());
    EXPECT_EQ(Engine::ResourceMap::GetCurrent(), &game->GetResourceMap());

    // A newer application is current; the older one ending leaves it so.
    Core::Ptr<Zantra::Game> older = game;
    // The older reference keeps the first game alive here, so the newer application is made while
    // both exist. The first game ends only when older is cleared.
    game = nullptr;
    Core::Ptr<Engine::RenderingApplication> newer(new Engine::RenderingApplication(GameSettings()));
    older = nullptr;
    // Had the older one cleared the pointer without checking that it was still the current one,
    // this would be null.
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), newer.Get());
    EXPECT_EQ(Engine::ResourceMap::GetCurrent(), &newer->GetResourceMap());

    newer = nullptr;
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), nullptr);
    EXPECT_EQ(Engine::ResourceMap::GetCurrent(), nullptr);
}

// Bodies are named by ids that a new engine hands out afresh, so an object left from an earlier
// game could name a stranger's body. The test makes the ids collide, then moves, queries and
// releases the old object.
TEST_F(GameFixture, AnObjectThatOutlivesItsGameReachesNoEngineOfTheNextGame)
{
    Core::Ptr<Zantra::GameObject> survivor(new Zantra::GameObject());
    ASSERT_TRUE(survivor->AddPhysicalProperties(UnitMass(), 0));
    // Released in a step of its own: a direct assignment would construct the second game before
    // letting go of the first.
    game = nullptr;
    game = new Zantra::Game(new CountingFactory(13), GameSettings(), 9);

    // The next game's first body takes the id the survivor still names.
    Core::Ptr<Zantra::GameObject> newcomer(new Zantra::GameObject());
    ASSERT_TRUE(newcomer->AddPhysicalProperties(UnitMass(), 0));
    // Without equal ids the checks below would pass even if the survivor did reach the new engine.
    ASSERT_EQ(newcomer->GetPhysicsId(), survivor->GetPhysicsId());
    const std::uint32_t id = newcomer->GetPhysicsId();

    survivor->SetPosition(50.0f, 60.0f);
    Math::Vector2D velocity;
    EXPECT_FALSE(survivor->GetVelocity(velocity));
    const Core::Ptr<Physics2D::RigidBody> body = game->GetPhysicsEngine()->GetRigidBody(id);
    ASSERT_NE(body, nullptr);
    // The newcomer was never moved, so its body is still at 0; a write from the survivor would
    // have put it at 50.
    EXPECT_EQ(body->GetPosition().x, 0.0f) << "the survivor moved the next game's body";
    survivor = nullptr;
    // Compares the body itself and not just its presence, so a removed or replaced body fails too.
    EXPECT_EQ(game->GetPhysicsEngine()->GetRigidBody(id), body) << "the survivor's release removed it";
}

TEST_F(GameFixture, ALevelAndItsLayersHandTheGamesEnginesToWhatTheyTake)
{
    // The layer and the object must be made while no game exists, so that they start without
    // engines.
    game = nullptr;
    Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(1.0f));
    Core::Ptr<Zantra::GameObject> object(new Zantra::GameObject());
    EXPECT_FALSE(object->AddPhysicalProperties(UnitMass(), 0)) << "made without a game, it reaches no engine";
    game = new Zantra::Game(new CountingFactory(13), GameSettings(), 9);
    EXPECT_FALSE(object->AddPhysicalProperties(UnitMass(), 0)) << "a later game reaches only what it is handed";

    // Made while the new game is current, the level is where the engines come in. They pass to the
    // layer when it is added, and from the layer to the object, so the order of these calls
    // matters.
    Core::Ptr<Zantra::Level> level(new Zantra::Level());
    level->AddLayer(layer.Get());
    layer->AddGameObject(object.Get());
    // Compares addresses: the object refers to the game's own record, not to a copy.
    EXPECT_EQ(&object->GetEngines(), game->GetEngines().Get());
    EXPECT_TRUE(object->AddPhysicalProperties(UnitMass(), 0));
    EXPECT_NE(game->GetPhysicsEngine()->GetRigidBody(object->GetPhysicsId()), nullptr);
}

}  // namespace
