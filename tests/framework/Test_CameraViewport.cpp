// Cameras (field of view, active listener, stored form, free camera) and viewports (rectangle rules, stored form and
// the background path rules).

#include "FrameworkFixture.h"
#include "StreamHelpers.h"

#include "engine/Engine_Camera.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Viewport.h"
#include "input/Input_KeyCodes.h"
#include "input/Input_KeyRecord.h"
#include "input/Internal_Keyboard.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Zantra::Camera;
using Zantra::Viewport;

// The active listener is one static pointer for all cameras. A camera takes the role on
// construction only when nobody holds it, and giving it up does not pass it on: the second camera
// is alive throughout, yet has to ask with MakeActiveListener.
TEST(Camera, FirstCameraIsTheListenerUntilReleased)
{
    // A camera left alive by an earlier test would still hold the role and make every check below
    // meaningless, so the test stops here.
    ASSERT_EQ(Camera::GetActiveListener(), nullptr);
    Core::Ptr<Camera> first(new Camera()), second(new Camera(60.0f));
    EXPECT_TRUE(first->IsActiveListener());
    EXPECT_FALSE(second->IsActiveListener());
    EXPECT_FLOAT_EQ(first->GetCameraNode()->GetFOV(), 45.0f);
    EXPECT_FLOAT_EQ(first->GetCameraNode()->GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(first->GetCameraNode()->GetFar(), 10000.0f);
    // The pointer still holds the camera, so it is the release itself that must give up the role,
    // not the destructor.
    first->ReleaseObject();
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);
    second->MakeActiveListener();
    EXPECT_EQ(Camera::GetActiveListener(), second.Get());
    // Dropping the last pointer to the listener must clear the static too, or it would name a
    // deleted camera.
    second = nullptr;
    EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

// The angle is changed from 30 to 70 after construction, so a loaded 70 can come neither from the
// constructor argument nor from the default of 45.
TEST(Camera, StoredFormRoundTripsAndAppliesTheFieldOfView)
{
    Core::Ptr<Camera> camera(new Camera(30.0f));
    camera->SetPosition(100.0f, 50.0f);
    camera->SetFOV(70.0f);
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(camera.Get());
    camera = nullptr;
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Camera*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->GetFOV(), 70.0f);
    // The camera's own value and its engine node's value are separate. Reading the first without
    // handing it to the node would leave the picture drawn with the wrong angle.
    EXPECT_FLOAT_EQ(loaded->GetCameraNode()->GetFOV(), 70.0f);
    EXPECT_FLOAT_EQ(loaded->GetPositionX(), 100.0f);
    // Saving the loaded camera again compares the fields that have no check of their own here.
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    Core::Ptr<Camera> copy(loaded->Clone());
    // A copy sharing the node would move and zoom together with the camera it came from.
    EXPECT_NE(copy->GetCameraNode(), loaded->GetCameraNode());
    EXPECT_FLOAT_EQ(copy->GetCameraNode()->GetFOV(), 70.0f);
}

// A negative size becomes 0 while the other values of the same call are kept: (1, 2, -3, 4) gives
// width 0 and height 4. The constructor, Set and the single setter must all follow this.
TEST(Viewport, SizesAreNeverNegative)
{
    Core::Ptr<Viewport> viewport(new Viewport(1, 2, -3, 4));
    EXPECT_EQ(viewport->GetWidth(), 0);
    EXPECT_EQ(viewport->GetHeight(), 4);
    viewport->Set(10, 20, -5, 30);
    EXPECT_EQ(viewport->GetX(), 10);
    EXPECT_EQ(viewport->GetWidth(), 0);
    EXPECT_EQ(viewport->GetHeight(), 30);
    viewport->SetHeight(-1);
    EXPECT_EQ(viewport->GetHeight(), 0);
    Core::Ptr<Viewport> made(new Viewport());
    EXPECT_EQ(made->GetWidth(), 800);
    EXPECT_EQ(made->GetHeight(), 600);
}

TEST(Viewport, StoredFormRoundTripsWithItsCamera)
{
    Core::Ptr<Camera> camera(new Camera());
    Core::Ptr<Viewport> viewport(new Viewport(5, 6, 320, 240));
    viewport->SetName(Core::String("main"));
    viewport->SetCamera(camera.Get());
    viewport->SetClearColor(Math::Color(0.5f, 0.25f, 0.125f, 1.0f));
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(viewport.Get());
    // The viewport keeps the camera read with it beyond the stream.
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Viewport*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetCamera(), nullptr);
    // The original camera is still alive here, so a different address shows that the stream made
    // its own.
    EXPECT_NE(loaded->GetCamera(), camera.Get());
    EXPECT_EQ(loaded->GetName(), Core::String("main"));
    EXPECT_EQ(loaded->GetWidth(), 320);
    // Green differs from red and blue, so a mix-up with either channel would show.
    EXPECT_FLOAT_EQ(loaded->GetClearColor().g, 0.25f);
    EXPECT_TRUE(loaded->GetBackground().empty());
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
}

// A stored viewport record with the given level and background file names.
std::vector<std::uint8_t> ViewportRecord(const char* levelName, const char* fileName)
{
    // The record is written by hand because the test needs names that a saved viewport would not
    // normally carry. The fields must follow the order in which a viewport reads them, as nothing
    // in the bytes marks where one ends.
    Core::MemoryFile file;
    const char className[] = "Zantra::Viewport";
    // A new object starts with the byte 1, its class name and its id within the stream.
    file.WriteUInt8(1);
    // The array's size counts the closing zero, which is not part of the stored name.
    file.WriteText(className, sizeof(className) - 1);
    file.WriteInt32(1);
    file << Core::String("v");
    file.WriteObject(nullptr);
    for (int value : {0, 0, 10, 10})
        file.WriteInt32(value);
    for (int i = 0; i < 4; ++i)
        file.WriteFloat(1.0f);
    file << Core::String(levelName);
    file << Core::String(fileName);
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// A refused name costs only the background: the viewport itself must still load, so that a bad
// path does not lose the rest of a level.
TEST(Viewport, StoredBackgroundNamesStayInTheirFolder)
{
    struct Case {
        const char* level;
        const char* file;
        bool loads;
    };
    // Both names are checked, each with its own way out: a parent step, an absolute path, and a
    // backslash path that goes into one folder and up two. An empty file name gives no background
    // either.
    const Case cases[] = {{"gameLevel1", "sky.png", true}, {"gameLevel1", "..", false},
                          {"..", "sky.png", false},        {"gameLevel1", "/etc/passwd", false},
                          {"a\\..\\..", "sky.png", false}, {"gameLevel1", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.file);
        Core::Ptr<Core::Object> read = FrameworkTest::Unstream(ViewportRecord(c.level, c.file));
        auto* loaded = dynamic_cast<Viewport*>(read.Get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(!loaded->GetBackground().empty(), c.loads);
        if (c.loads) {
            // Only the end of the path is compared, since what stands in front of it depends on
            // where the program runs.
            const std::string expected = std::string("\\Resources\\Viewports Backgrounds\\") + c.level + "\\" + c.file;
            const std::string background(loaded->GetBackground().View());
            EXPECT_EQ(background.substr(background.size() - expected.size()), expected);
        }
    }
}

}  // namespace

// The free camera, stepped with keys held on the game's keyboard.
namespace {

class FreeCamera : public FrameworkTest::GameFixture {
protected:
    // Replaces the whole keyboard state, so keys from an earlier call are let go and an empty list
    // releases everything. The two vectors run in parallel: the record at an index belongs to the
    // key at the same index.
    void Hold(std::initializer_list<int> codes)
    {
        std::vector<std::uint8_t> keys;
        std::vector<Input::KeyRecord> records;
        for (int code : codes) {
            keys.push_back(static_cast<std::uint8_t>(Input::KeyCodeToVirtualKey(code)));
            records.push_back(Input::KeyRecord{1, 0, 1, 0, 0});
        }
        game->GetKeyboard()->SetKeyStates(keys.data(), keys.size(), records.data(), records.size());
    }
    // Transforming the zero vector leaves just the translation, which is where the camera stands.
    static Math::Vector3D Origin(const Camera& camera)
    {
        return camera.GetNode()->GetTransformation() * Math::Vector3D(0.0f, 0.0f, 0.0f);
    }
};

TEST_F(FreeCamera, HoldingUpMovesAlongForwardAndCamerasShareOnePose)
{
    // The pose is shared by all cameras and outlives them, so it is reset before the test and
    // again at its end for the tests that follow.
    Camera::ResetFreeCamera();
    Core::Ptr<Camera> first(new Camera()), second(new Camera());
    Hold({33});  // Up arrow
    for (int i = 0; i < 10; ++i)
        first->UpdateFromKeyboard();
    // Ten updates of 4 units each along -Z give -40.
    EXPECT_NEAR(Origin(*first).z, -40.0f, 1e-3f);
    EXPECT_NEAR(Origin(*first).x, 0.0f, 1e-3f);
    Hold({});
    // No key is held, so this update only puts the shared pose onto the second camera's node,
    // which has not moved before.
    second->UpdateFromKeyboard();
    EXPECT_NEAR(Origin(*second).z, -40.0f, 1e-3f);

    Hold({34});  // Right arrow turns about up: the next move no longer runs straight down -Z
    first->UpdateFromKeyboard();
    Hold({33});
    first->UpdateFromKeyboard();
    // After the turn, forward has a sideways part, so one more step must move x away from 0.
    EXPECT_GT(std::fabs(Origin(*first).x), 0.1f);
    Hold({70});  // R
    first->UpdateFromKeyboard();
    EXPECT_NEAR(Origin(*first).z, 0.0f, 1e-3f);
    Camera::ResetFreeCamera();
}

}  // namespace
