#pragma once

// STAND-IN for the game, until the game logic exists: it opens the game's window (1024 x 768, full screen when
// the display allows), runs the frame loop locked at 60 frames per second and polls the mouse and keyboard;
// the screen stays clear. Its CreateGameInstance is the program's creation entry for now.

#include "app/Engine_RenderingApplication.h"

class StandInGame : public Engine::RenderingApplication {
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;
    static constexpr int RefreshRate = 60;
    static constexpr double FramesPerSecond = 60.0;

    explicit StandInGame(const Engine::ApplicationSettings& settings);
    ~StandInGame() override;

    void Frame() override;

    // The settings the game runs with: 1024, 768, 60, no multisampling, full screen, vertical sync.
    [[nodiscard]] static Engine::ApplicationSettings GameSettings();
};
