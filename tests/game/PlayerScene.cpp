/*
 * Starts the game on the code-built stage and turns pointer positions given with y up, in window
 * or world units, into the backend's pixels with y down.
 */
#include "PlayerScene.h"

#include "framework/Zantra_Camera.h"

#include <utility>

namespace PlayerTest {

namespace {

using GameHarness::WindowHeight;
using GameHarness::WindowWidth;

}  // namespace

void PlayerScene::Start(StageSetup setup, std::uint32_t stage)
{
    stageSetup = std::move(setup);
    const int rightOfPlayerY = WindowHeight / 2;
    StartGame(MakeStageFactory(stage, stageSetup), stage, {WindowWidth / 2 + 200, WindowHeight - 1 - rightOfPlayerY});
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
    // Without a camera, world x 0 falls on the window's middle column. With the camera at 40,
    // world (100, 0) becomes Point(572, 384), which sets pixel (572, 383).
    const float cameraX = camera != nullptr ? camera->GetPositionX() : 0.0f;
    Point(static_cast<int>(x - cameraX) + WindowWidth / 2, static_cast<int>(y) + WindowHeight / 2);
}

}  // namespace PlayerTest
