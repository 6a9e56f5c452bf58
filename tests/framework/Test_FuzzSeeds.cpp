// The framework's seeds of fuzz_objectstream: a stored level with a layer, a game object, a camera, a viewport,
// a circle and a line, a crafted sprite whose display list names the sprite itself, and hand-written records of
// repeated mounts, an object in two layers and a level listing a layer three times. This test writes them
// when ZAN_WRITE_FUZZ_SEEDS is set in the environment and otherwise checks that the seeds in the repository
// still are what the savers write.

#include "FrameworkFixture.h"
#include "StoredRecords.h"
#include "StreamHelpers.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Circle.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Line.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Viewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class FuzzSeeds : public FrameworkTest::GameFixture {};

// Writes the seed when ZAN_WRITE_FUZZ_SEEDS is set, otherwise expects the stored one to equal bytes.
void WriteOrCompareSeed(const char* name, const Bytes& bytes)
{
    const std::string path = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/objectstream/" + name;
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "run test_framework with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
    const Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(stored, bytes);
}

void AppendInt32(Bytes& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// The header of an object reference: presence 1, the class name, the id.
void AppendReference(Bytes& bytes, std::int32_t id)
{
    constexpr const char* SpriteClass = "Zantra::Sprite";
    bytes.push_back(1);
    AppendInt32(bytes, static_cast<std::int32_t>(std::strlen(SpriteClass)));
    bytes.insert(bytes.end(), SpriteClass, SpriteClass + std::strlen(SpriteClass));
    AppendInt32(bytes, id);
}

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

    WriteOrCompareSeed("framework_level", bytes);
    EXPECT_NE(FrameworkTest::Unstream(bytes).Get(), nullptr);
}

// A sprite's display lists are counted references, so a stored sprite whose list names the sprite itself, or a
// sprite still reading it, would keep itself alive for ever. Both streams are refused and leave nothing alive.
TEST_F(FuzzSeeds, SpriteDisplayNamingItselfOrItsReaderIsRefused)
{
    // A plain sprite's record ends with its two display counts, both 0; the rest is reused for every sprite.
    Zantra::GameObject::NextUniqueId = 300;
    const Core::Ptr<Zantra::Sprite> plain(new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
    const Bytes stored = FrameworkTest::Stream(plain.Get());
    Bytes header;
    AppendReference(header, 1);
    ASSERT_GT(stored.size(), header.size() + 8);
    ASSERT_TRUE(std::equal(header.begin(), header.end(), stored.begin()));
    ASSERT_TRUE(std::all_of(stored.end() - 8, stored.end(), [](std::uint8_t byte) { return byte == 0; }));
    const Bytes body(stored.begin() + static_cast<std::ptrdiff_t>(header.size()), stored.end() - 8);

    // Sprite 1 shows sprite 1 as its circle.
    Bytes itself;
    AppendReference(itself, 1);
    itself.insert(itself.end(), body.begin(), body.end());
    AppendInt32(itself, 1);
    AppendReference(itself, 1);
    AppendInt32(itself, 0);
    // Sprite 1 shows sprite 2, which shows sprite 1.
    Bytes reader;
    AppendReference(reader, 1);
    reader.insert(reader.end(), body.begin(), body.end());
    AppendInt32(reader, 1);
    AppendReference(reader, 2);
    reader.insert(reader.end(), body.begin(), body.end());
    AppendInt32(reader, 1);
    AppendReference(reader, 1);
    AppendInt32(reader, 0);
    AppendInt32(reader, 0);

    WriteOrCompareSeed("sprite_displays_itself", itself);
    WriteOrCompareSeed("sprite_displays_its_reader", reader);
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    for (const Bytes& bytes : {itself, reader}) {
        EXPECT_EQ(FrameworkTest::Unstream(bytes).Get(), nullptr);
        EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
    }
}

// Hand-written records of what no game stores, each refused or linked as the loaders' rules say: a list of mounts with
// an object twice and the topmost support above the reader, an object in the maps of two layers, a level listing one
// layer three times.
TEST_F(FuzzSeeds, HandWrittenRecordSeedsAreWhatTheWriterWrites)
{
    WriteOrCompareSeed("mounts_repeated_and_closing_a_cycle", FrameworkTest::MountsRepeatedAndClosingACycle());
    WriteOrCompareSeed("mounted_by_a_support_read_inside_it", FrameworkTest::MountedByASupportReadInsideIt());
    WriteOrCompareSeed("object_in_two_layers", FrameworkTest::ObjectInTwoLayers());
    WriteOrCompareSeed("level_listing_a_layer_three_times", FrameworkTest::LevelListingALayerOverAndOver(3, 3));
    EXPECT_NE(FrameworkTest::Unstream(FrameworkTest::MountsRepeatedAndClosingACycle()).Get(), nullptr);
    EXPECT_EQ(FrameworkTest::Unstream(FrameworkTest::LevelListingALayerOverAndOver(3, 3)).Get(), nullptr);
}

}  // namespace
