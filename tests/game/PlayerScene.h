#pragma once
// The player's tests on the stage built in code (PlayerStage.h), on the test backend, driven update by update at
// 1/60 s with scripted keys, buttons and pointer.
#include "GameHarness.h"
#include "PlayerStage.h"

namespace PlayerTest {

class PlayerScene : public GameHarness::GameOnTestBackend {
protected:
    // Builds the game on the stage (Stage1 or FinalStage) and runs the frame that builds the level (no update).
    void Start(StageSetup setup = {}, std::uint32_t stage = Stage1);
    using GameOnTestBackend::HoldButton;
    void HoldButton(int button, bool down);
    // The pointer at window pixel (x, y), y up from the bottom edge.
    void Point(int x, int y);
    // The pointer over world point (x, y) while the camera stands at cameraX.
    void PointAtWorld(float x, float y);

    template <class T>
    [[nodiscard]] T* Find(const char* name) const;

    StageSetup stageSetup;
};

}  // namespace PlayerTest

#include "game/Sugarloom_FindGameObject.h"

template <class T>
T* PlayerTest::PlayerScene::Find(const char* name) const
{
    return FindGameObject<T>(name);
}
