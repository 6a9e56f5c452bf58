#pragma once
// The player's tests on the stage built in code (PlayerStage.h), on the test backend, driven update by update at
// 1/60 s with scripted keys, buttons and pointer.
#include "PlayerStage.h"

#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>

#include <functional>

namespace PlayerTest {

class PlayerScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the game on the stage (Stage1 or FinalStage) and runs the frame that builds the level (no update).
    void Start(StageSpec spec = {}, std::uint32_t stage = Stage1);
    // n updates of 1/60 s.
    void Step(int n = 1);
    // Updates until done() or the limit; the number of updates run.
    int StepUntil(const std::function<bool()>& done, int limit);
    // Updates until the opening fade is over and the player has control (the Part's frame is checked by its
    // own test).
    void StepUntilControl();

    void Hold(int keyCode, bool down);
    void HoldButton(int button, bool down);
    // The pointer at window pixel (x, y), y up from the bottom edge.
    void Point(int x, int y);
    // The pointer over world point (x, y) while the camera stands at cameraX.
    void PointAtWorld(float x, float y);

    [[nodiscard]] playerClass* Player() const;
    [[nodiscard]] MyGame& Game() const { return *game; }
    template <class T>
    [[nodiscard]] T* Find(const char* name) const;
    [[nodiscard]] int CountNamed(const char* name) const;

    PAL::TestBackend backend;
    Core::Ptr<MyGame> game;
    StageSpec stageSpec;
};

}  // namespace PlayerTest

#include "game/Sugarloom_FindGameObject.h"

template <class T>
T* PlayerTest::PlayerScene::Find(const char* name) const
{
    return FindGameObject<T>(name);
}
