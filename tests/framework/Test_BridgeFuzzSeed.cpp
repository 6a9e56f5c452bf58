// The collision bridge's seed of fuzz_objectstream: a stored level whose two sprites overlap, so that its
// record ends with their collision-partner rows, and whose sprites show their collision data and bounding
// rectangle through line and circle objects of the layer. This test writes it when ZAN_WRITE_FUZZ_SEEDS is set in
// the environment and otherwise checks that the seed in the repository still is what the savers write.

#include "BridgeSupport.h"
#include "StreamHelpers.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class BridgeFuzzSeed : public FrameworkTest::BridgeFixture {};

TEST_F(BridgeFuzzSeed, SpritePartnerSeedIsWhatTheSaversWrite)
{
    Zantra::GameObject::NextUniqueId = 200;
    Core::Ptr<Zantra::Level> level(new Zantra::Level());
    level->SetName(Core::String("partners"));
    level->AddLayer(layer.Get());
    Core::Ptr<Zantra::Sprite> sprites[2];
    for (int i = 0; i < 2; ++i) {
        sprites[i] = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
        sprites[i]->SetPosition(100.0f + 15.0f * static_cast<float>(i), 100.0f);
        sprites[i]->SetCollisionActorIndex(0);
        layer->AddGameObject(sprites[i].Get());
        ASSERT_NE(Collide(*sprites[i], FrameworkTest::RectangleTested), nullptr);
    }
    sprites[0]->SetVisibleCollisionData(true);
    sprites[1]->SetVisibleBoundingRectangle(true);
    layer->Update(0.0f);
    CollisionPass();
    layer->Update(0.0f);
    layer->Update(0.0f);
    ASSERT_EQ(sprites[0]->GetCollisionData().GetNumberOfCollidedSprites(false), 1);
    ASSERT_EQ(sprites[0]->GetSegmentDisplays().size(), 4u);
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(level.Get());

    const std::string path = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/objectstream/framework_sprite_partners";
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    } else {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "run test_framework with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
        const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(stored, bytes);
    }
    EXPECT_NE(FrameworkTest::Unstream(bytes).Get(), nullptr);
    level->Unload();
}

}  // namespace
