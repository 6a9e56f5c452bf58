// The framework's seed of fuzz_objectstream: a stored level with a layer, a game object, a camera, a viewport,
// a circle and a line. This test writes it when ZAN_WRITE_FUZZ_SEEDS is set in the environment and otherwise
// checks that the seed in the repository still is what the savers write.

#include "FrameworkFixture.h"
#include "StreamHelpers.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Circle.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Line.h"
#include "framework/Zantra_Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class FuzzSeeds : public FrameworkTest::GameFixture {};

TEST_F(FuzzSeeds, FrameworkLevelSeedIsWhatTheSaversWrite)
{
    Zantra::GameObject::NextUniqueId = 100;
    Core::Ptr<Zantra::Level> level(new Zantra::Level());
    level->SetName(Core::String("seed"));
    Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(1.0f));
    level->AddLayer(layer.Get());
    Core::Ptr<Zantra::GameObject> object(new Zantra::GameObject());
    Core::Ptr<Zantra::Camera> camera(new Zantra::Camera());
    Core::Ptr<Zantra::Circle> circle(new Zantra::Circle(4.0f));
    Core::Ptr<Zantra::Line> line(new Zantra::Line(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(1.0f, 1.0f)));
    object->Mount(circle.Get());
    for (Zantra::GameObject* placed :
         {object.Get(), static_cast<Zantra::GameObject*>(camera.Get()), static_cast<Zantra::GameObject*>(circle.Get())})
        layer->AddGameObject(placed);
    layer->Update(0.0f);
    layer->AddGameObject(line.Get());
    Core::Ptr<Zantra::Viewport> viewport(new Zantra::Viewport(0, 0, 64, 48));
    viewport->SetCamera(camera.Get());
    level->AddViewport(viewport.Get());
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(level.Get());

    const std::string path = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/objectstream/framework_level";
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "run test_framework with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(stored, bytes);
    EXPECT_NE(FrameworkTest::Unstream(stored).Get(), nullptr);
}

}  // namespace
