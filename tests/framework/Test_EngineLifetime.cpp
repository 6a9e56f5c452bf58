// Process-wide engine pointers end with their objects, and a renderer on a backend without a GL driver never
// lets a texture call OpenGL.

#include "FrameworkFixture.h"

#include "app/Engine_RenderingApplication.h"
#include "engine/Engine_ResourceMap.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FrameworkTest::CountingFactory;
using FrameworkTest::GameFixture;
using FrameworkTest::GameSettings;

TEST_F(GameFixture, TexturesOnTheTestBackendAreSizedButNeverReachOpenGL)
{
    Renderer::TextureCache* cache = Renderer::TextureCache::GetInstance();
    ASSERT_NE(cache, nullptr) << "the renderer made its cache";
    EXPECT_FALSE(cache->HasLiveContext()) << "the test backend's contexts have no driver";
    // A missing file gives the 256 x 256 fallback pattern, which a mipmapped upload would hand to GLU.
    const std::string missing = testing::TempDir() + "no-such-texture.png";
    for (bool mipmaps : {true, false}) {
        const Core::Ptr<Renderer::ITexture> texture = Renderer::TextureCache::GetTexture(missing.c_str(), mipmaps);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), 256);
        EXPECT_EQ(texture->GetHeight(), 256);
        EXPECT_EQ(texture->GetHandle(), 0u);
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
    game = nullptr;
    Core::Ptr<Engine::RenderingApplication> newer(new Engine::RenderingApplication(GameSettings()));
    older = nullptr;
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), newer.Get());
    EXPECT_EQ(Engine::ResourceMap::GetCurrent(), &newer->GetResourceMap());

    newer = nullptr;
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), nullptr);
    EXPECT_EQ(Engine::ResourceMap::GetCurrent(), nullptr);
}

}  // namespace
