#pragma once
// The game object: a Zantra::Game with the game's settings (1024 x 768 full screen, 60 frames per second with
// the lock on, master volume 1, the physics world's scale and accuracy, title and icon). Its CreateGameInstance
// is the program's creation entry. The levels come from the STAND-IN level factory until the game's own
// factory exists.
#include "framework/Zantra_Game.h"

class MyGame : public Zantra::Game {
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;
    static constexpr int RefreshRate = 60;
    static constexpr double FramesPerSecond = 60.0;  // motion is per frame, so the lock must hold
    static constexpr std::uint32_t FirstLevel = 9;   // the splash screen
    static constexpr float MasterVolume = 1.0f;
    // Physics velocities are game units times this; the content's speeds and forces are tuned to it.
    static constexpr float PhysicsScale = 15.0f;
    // Solver sweeps per pass; fewer let stacked bodies sink into each other.
    static constexpr std::uint32_t PhysicsAccuracy = 150;

    MyGame(Zantra::LevelFactory* factory, const Engine::ApplicationSettings& settings);
    ~MyGame() override;

    // The settings the game runs with: 1024, 768, 60, no multisampling, full screen, vertical sync.
    [[nodiscard]] static Engine::ApplicationSettings GameSettings();
};
