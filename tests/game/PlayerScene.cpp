#include "PlayerScene.h"

#include "framework/Zantra_Camera.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_Settings.h"
#include "window/PAL_Messages.h"

#include <utility>
#include <vector>

namespace PlayerTest {

namespace {

constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 768;

}  // namespace

void PlayerScene::SetUp()
{
    backend.Install();
}

void PlayerScene::TearDown()
{
    game = nullptr;
    while (!PAL::PumpMessages()) {
    }
    Physics2D::Settings::ResetToDefaults();
}

void PlayerScene::Start(StageSpec spec, std::uint32_t stage)
{
    stageSpec = std::move(spec);
    game = new MyGame(MakeStageFactory(stage, stageSpec), MyGame::GameSettings(), stage);
    backend.GetInput().SetClientRect(game->GetMouse()->GetWindow(), 0, 0, WindowWidth, WindowHeight);
    Point(WindowWidth / 2 + 200, WindowHeight / 2);  // to the player's right
    game->Frame();
}

void PlayerScene::Step(int n)
{
    for (int i = 0; i < n; ++i)
        game->Update(FrameSeconds);
}

int PlayerScene::StepUntil(const std::function<bool()>& done, int limit)
{
    int frames = 0;
    while (frames < limit && !done()) {
        Step();
        ++frames;
    }
    return frames;
}

void PlayerScene::StepUntilControl()
{
    const int frames = StepUntil(
        [this] {
            const playerClass* player = Player();
            return player != nullptr && !player->phases.IsOpening();
        },
        200);
    ASSERT_LT(frames, 200) << "the opening fade never ended";
}

void PlayerScene::Hold(int keyCode, bool down)
{
    backend.GetInput().SetKeyDown(Input::KeyCodeToVirtualKey(keyCode), down);
}

void PlayerScene::HoldButton(int button, bool down)
{
    const int keys[3] = {PAL::VirtualKey::LeftButton, PAL::VirtualKey::MiddleButton, PAL::VirtualKey::RightButton};
    backend.GetInput().SetKeyDown(keys[button], down);
}

void PlayerScene::Point(int x, int y)
{
    backend.GetInput().SetCursor(x, WindowHeight - 1 - y);
}

void PlayerScene::PointAtWorld(float x, float y)
{
    const auto* camera = Find<Zantra::Camera>("playerCamera");
    const float cameraX = camera != nullptr ? camera->GetPositionX() : 0.0f;
    Point(static_cast<int>(x - cameraX) + WindowWidth / 2, static_cast<int>(y) + WindowHeight / 2);
}

playerClass* PlayerScene::Player() const
{
    return FindGameObject<playerClass>("playerObject");
}

int PlayerScene::CountNamed(const char* name) const
{
    std::vector<Zantra::GameObject*> named;
    GetGameObjectsByName(name, named);
    return static_cast<int>(named.size());
}

}  // namespace PlayerTest
