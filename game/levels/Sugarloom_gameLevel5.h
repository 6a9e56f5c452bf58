#pragma once
// The last stage: the stages' shared start and frame (Sugarloom_StageLevel.h), no first key, the music at full
// volume while paused, and the boss's opening and the reinforcements, which run only until the player reaches
// the final door "chocoDoorFinal" (and not at all without it):
//
//   waiting  IntroWaitSeconds, then the wipe panel "viewChange" slides left PanStep units a frame to PanStopX;
//   shock    the panel hidden, the player turned round, "shock" shown for ShockSeconds;
//   fight    "shock" hidden, the boss "gigaPudding" set chasing, and every ReinforcementSeconds a copy of the
//            hidden master "poppingEnemy" ("finalpoppingEnemy") enters high above the player.
//
// The player takes no input until the fight starts (FightStage). The timers run on while the game is paused,
// and a reinforcement made meanwhile is not frozen.
#include "game/Sugarloom_FightStage.h"
#include "game/levels/Sugarloom_StageLevel.h"

#include <cstdint>

class gameLevel5 : public StageLevel, public FightStage {
public:
    static constexpr float IntroWaitSeconds = 3.0f;
    static constexpr float PanStep = 5.0f;  // units per frame: the wipe is counted in frames
    static constexpr std::int32_t PanStopX = -1000;
    static constexpr float ShockSeconds = 2.0f;
    static constexpr float ReinforcementSeconds = 3.0f;
    // A reinforcement enters at (player x - ReinforcementSpreadX + RandomInt(2 * ReinforcementSpreadX),
    // player y + ReinforcementHeight), moving right, for ReinforcementLifeTime seconds.
    static constexpr std::int32_t ReinforcementSpreadX = 512;
    static constexpr float ReinforcementHeight = 400.0f;
    static constexpr float ReinforcementSpeed = 20.0f;
    static constexpr float ReinforcementLifeTime = 5.0f;

    gameLevel5();
    ~gameLevel5() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    [[nodiscard]] bool IsFightStarted() const override { return fightStarted; }
    [[nodiscard]] bool IsShockShown() const { return shockShown; }
    [[nodiscard]] float GetIntroTimer() const { return introTimer; }
    [[nodiscard]] float GetReinforcementTimer() const { return reinforcementTimer; }

private:
    void SendReinforcements(float dt);
    void Pan(float dt);
    void Shock(float dt);

    std::int32_t panStopX = PanStopX;
    float introTimer = 0.0f;
    float reinforcementTimer = 0.0f;
    bool fightStarted = false;
    bool shockShown = false;
};
