// Levels: layers and viewports, the per-frame passes, unloading once, and the stored form.

#include "FrameworkFixture.h"
#include "StoredRecords.h"
#include "StreamHelpers.h"

#include "engine/Engine_SceneGraph.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Viewport.h"
#include "sound/Sound_Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zantra::GameObject;
using Zantra::Layer;
using Zantra::Level;

// Logs each hook it receives as the hook's name, the object's id and a space, so an object with id
// 5 adds "update5 ". A test can then compare the order of several passes as one string. The string
// belongs to the test and must outlive the object; with a null log the object stays silent.
class Recorder : public GameObject {
public:
    explicit Recorder(std::string* log = nullptr) : log(log) {}
    void Update(float) override { Note("update"); }
    void PostUpdate(float) override { Note("post"); }
    void PrePhysicsUpdate(float) override { Note("prephysics"); }
    void OnEnd() override { Note("end"); }

private:
    void Note(const char* what)
    {
        if (log != nullptr)
            *log += std::string(what) + std::to_string(GetID()) + " ";
    }
    std::string* log;
};

class LevelTest : public FrameworkTest::GameFixture {};

// The three objects take their ids in the order a, b, c, but c is added to the back layer before
// b. The expected list b, c, a therefore shows that layers come first and ids decide within a
// layer, whatever the order of adding. The search by name keeps that order and gives c, a.
TEST_F(LevelTest, LayersAreNumberedAndObjectsListedInLayerThenIdOrder)
{
    Core::Ptr<Level> level(new Level());
    Core::Ptr<Layer> back(new Layer(0.0f)), front(new Layer(1.0f));
    level->AddLayer(back.Get());
    level->AddLayer(front.Get());
    EXPECT_EQ(front->GetIndex(), 1u);
    EXPECT_EQ(level->GetLayer(2), nullptr);
    EXPECT_EQ(game->GetSceneGraph()->GetChildCount(), 2u);

    Core::Ptr<GameObject> a(new GameObject()), b(new GameObject()), c(new GameObject());
    a->SetName(Core::String("x"));
    c->SetName(Core::String("x"));
    front->AddGameObject(a.Get());
    back->AddGameObject(c.Get());
    back->AddGameObject(b.Get());
    level->UpdateLayers(0.1f);
    std::vector<GameObject*> all, named;
    level->GetGameObjects(all);
    level->GetGameObjectsByName(Core::String("x"), named);
    EXPECT_EQ(all, (std::vector<GameObject*>{b.Get(), c.Get(), a.Get()}));
    EXPECT_EQ(named, (std::vector<GameObject*>{c.Get(), a.Get()}));

    Core::Ptr<Zantra::Viewport> viewport(new Zantra::Viewport(0, 0, 10, 10));
    level->AddViewport(viewport.Get());
    // Adding the same viewport again, or null, changes nothing, so the count stays at 1.
    level->AddViewport(viewport.Get());
    level->AddViewport(nullptr);
    EXPECT_EQ(level->GetViewportsCount(), 1u);

    level->Unload();
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_EQ(level->GetLayersCount(), 0u);
    EXPECT_EQ(level->GetViewportsCount(), 0u);
    EXPECT_EQ(game->GetSceneGraph()->GetChildCount(), 0u);
    // A second unload must be harmless: the layers and viewports are already gone, and the level
    // still reports itself as unloaded.
    level->Unload();
    EXPECT_TRUE(level->IsUnloaded());
}

// The test calls the passes itself, one after the other, and each must reach the object exactly
// once. With id 5 the log reads "update5 post5 prephysics5 end5 ". The log is declared before the
// object, so it is still there when the object is destroyed.
TEST_F(LevelTest, PassesRunInTheGamesOrderAndTheListenerFollowsTheCamera)
{
    std::string log;
    Core::Ptr<Level> level(new Level());
    Core::Ptr<Layer> layer(new Layer(7.0f));
    level->AddLayer(layer.Get());
    Core::Ptr<Recorder> object(new Recorder(&log));
    layer->AddGameObject(object.Get());
    Core::Ptr<Zantra::Camera> camera(new Zantra::Camera());
    camera->MakeActiveListener();
    camera->SetPosition(30.0f, 40.0f);
    layer->AddGameObject(camera.Get());
    level->UpdateLayers(0.1f);
    level->PostUpdateObjects(0.1f);
    level->PrePhysicsUpdateObjects(0.1f);
    level->EndGameObjects();
    const std::string id = std::to_string(object->GetID());
    EXPECT_EQ(log, "update" + id + " post" + id + " prephysics" + id + " end" + id + " ");
    // x and y come from the camera's position, while z is the 7 given to the camera's layer.
    const Math::Vector3D& listener = game->GetSoundEngine()->GetListenerPosition();
    EXPECT_FLOAT_EQ(listener.x, 30.0f);
    EXPECT_FLOAT_EQ(listener.y, 40.0f);
    EXPECT_FLOAT_EQ(listener.z, 7.0f);
}

// A level holds each layer once: a stored level listing one layer over and over, a layer whose map names one object
// under many ids, fails, where every pass over the level's objects would have visited each of its entries once for
// each time the level lists the layer (a few kilobytes made hundreds of megabytes).
TEST(LevelStream, ALayerListedTwiceFailsTheStream)
{
    const std::vector<std::uint8_t> bytes = FrameworkTest::LevelListingALayerOverAndOver(2000, 3000);
    Core::MemoryFile file(bytes.data(), bytes.size());
    // The null result and the failure flag are checked separately, so a reader that returned
    // nothing but left the file looking readable would not pass.
    EXPECT_EQ(file.ReadObject(), nullptr);
    EXPECT_TRUE(file.HasFailed());
}

TEST_F(LevelTest, StoredFormRoundTripsByteExact)
{
    Core::Ptr<Level> level(new Level());
    level->SetName(Core::String("gameLevel2"));
    level->SetClearColor(Math::Color(0.2f, 0.4f, 0.6f, 1.0f));
    level->SetClearBackBuffer(true);
    Core::Ptr<Layer> layer(new Layer(1.0f));
    level->AddLayer(layer.Get());
    Core::Ptr<Zantra::Camera> camera(new Zantra::Camera());
    layer->AddGameObject(camera.Get());
    layer->Update(0.0f);
    Core::Ptr<Zantra::Viewport> viewport(new Zantra::Viewport(0, 0, 640, 480));
    viewport->SetCamera(camera.Get());
    level->AddViewport(viewport.Get());

    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(level.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Level*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), Core::String("gameLevel2"));
    EXPECT_TRUE(loaded->GetClearBackBuffer());
    ASSERT_EQ(loaded->GetLayersCount(), 1u);
    ASSERT_EQ(loaded->GetViewportsCount(), 1u);
    std::vector<GameObject*> objects;
    loaded->GetGameObjects(objects);
    ASSERT_EQ(objects.size(), 1u);
    // The camera is reached both through the layer and through the viewport. Comparing pointers
    // proves that reading restores one shared object and not a second camera for the viewport.
    EXPECT_EQ(loaded->GetViewport(0)->GetCamera(), objects[0]);
    // Storing the loaded level again must give the same bytes, which also covers values not
    // compared above, such as the clear colour.
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    // Cuts the stream at 0, 5, 10 bytes and so on, stopping below the full size. Each cut must
    // give null instead of a partly filled level; the size is printed to show which cut failed.
    for (std::size_t size = 0; size < bytes.size(); size += 5) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(FrameworkTest::Unstream(prefix).Get(), nullptr) << size;
    }
}

}  // namespace
