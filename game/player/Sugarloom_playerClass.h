#pragma once
// The player's character, the object "playerObject" of every stage. Its movement states are the state machine
// "playerSM" (Sugarloom_playerClass_States.cpp); its Update is everything else it does once a frame, in a fixed
// order: the pause hold, the screen fades of "opacityScreen" (opening, checkpoint and stage restarts, death and
// respawn, stage clear), then, once it has control, forces and keys, HP and game over, the mouse (shots from
// "playerGun", growing and dropping chocolate blocks), the presentation-mode keys, bounces, hazards, keys, the
// machine's frame and last the aim of the gun (Sugarloom_playerClass_Weapons.cpp). Which fades run and whether it
// has control are its phases (Sugarloom_playerPhases.h).
//
// Partners are found by name every time they are needed; a missing one skips the step that needs it.
#include "core/Core_Ptr.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_StateMachine.h"
#include "game/player/Sugarloom_playerPhases.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class playerClass;
using PlayerMachine = Zantra::StateMachine<playerClass>;

// The machine "playerSM" for owner: its five states, their transitions in test order and their actions.
[[nodiscard]] Core::Ptr<PlayerMachine> BuildPlayerStateMachine(playerClass* owner);

class playerClass : public Zantra::Sprite {
public:
    // ---- Tuning: the content's levels are laid out for these ----
    static constexpr std::int32_t StartHitPoints = 3;
    static constexpr float StartAirFactor = 0.75f;  // horizontal speed kept per frame in the air
    static constexpr std::int32_t StartMoveStep = 150;
    static constexpr std::int32_t StartJumpForce = 1250;     // a higher jump clears ledges the levels rely on
    static constexpr float StartGravity = 50.0f;             // the player's own gravity, also given to dropped blocks
    static constexpr float StartShotGravity = 35.0f;         // the chocolate shots' arc
    static constexpr float MoveForceSeconds = 1.0f / 85.0f;  // shorter than a frame: one step of push
    static constexpr float HorizontalDamping = 0.78f;
    static constexpr float MaxVerticalSpeed = 10.0f;  // game units, either way
    static constexpr float JumpEffectDrop = 62.0f;    // the jump effect appears this far below the centre
    static constexpr float DeathFadeStep = 0.05f;     // opacity per frame of the fade to black
    static constexpr float ShotInterval = 0.1f;       // seconds; shots leave only once more than this has passed
    static constexpr float ShotLifeTime = 5.0f;
    static constexpr float ShotSpeed = 15.0f;  // also the shot's distance from the gun
    static constexpr float BlockLifeTime = 15.0f;
    static constexpr float BlockOffset = 80.0f;  // a block grows this far beside the player
    static constexpr float GunMaxAngleRight = 80.0f;
    static constexpr float GunMinAngleRight = -40.0f;
    static constexpr float GunUpAngleLeft = 100.0f;
    static constexpr float GunDownAngleLeft = -140.0f;
    // Level indices: stages 1 to 4, stages 3 and 4, and the last stage.
    static constexpr std::int32_t FirstStage = 4;
    static constexpr std::int32_t LastRespawnStage = 7;
    static constexpr std::int32_t FirstEnemyStage = 6;
    static constexpr std::int32_t FinalStage = 8;

    // Animations by index: 0 standing (and dead), 1 walking, 2 in the air.
    static constexpr std::int32_t AnimationIdle = 0;
    static constexpr std::int32_t AnimationWalk = 1;
    static constexpr std::int32_t AnimationJump = 2;

    playerClass();
    explicit playerClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // The sprite part and a copy of the source's machine, run by this object.
    playerClass(const playerClass& source);
    playerClass& operator=(const playerClass&) = delete;
    ~playerClass() override;

    playerClass* Clone() const override;
    // The sprite record, then the machine's record.
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The bridge switch lets the player jump again.
    void ClearJumpLatch() { jumpLatch = false; }
    // The pause menu's restart in stages 1 to 4: fade out, then respawn at the last checkpoint.
    void StartCheckpointRestart();
    // The restart of the last stage (the pause menu's, or the boss's touch): fade out, then build it anew.
    void StartStageRestart();
    // The left button's press under way belongs to the pause menu (the click that ended the pause): it fires no
    // shot, however long it is held. The next press is the player's again.
    void LeaveLeftPressToMenu() { leftPressIsMenus = true; }

    // ---- Steps the states share ----
    // The state a jump hands back to: each way into Jump names one, and pause and respawn clear it.
    enum class JumpOrigin : std::uint8_t { None, Idle, Left, Right };
    void SetJumpOrigin(JumpOrigin origin);
    void DampHorizontal();
    // A push of (moveForceX, moveForceY) for MoveForceSeconds.
    void AddMoveForce();
    // The jump's upward force and the jump effect below the player.
    void StartJump();
    void ClampVerticalSpeed();
    // Standing on a walkable edge (user id 1, static or of a sprite) or on a stuck shot.
    [[nodiscard]] bool TouchesGround() const;

    // ---- Respawn, weapons ----
    // Back at the respawn point, standing with no jump origin, with the camera at its start, the gun shown, the
    // shots and blocks gone and the resettable partners reset.
    void Respawn();
    [[nodiscard]] bool CanUseGun();
    void FireShot();
    void GrowBlock(float dt);
    void DropBlock();
    void CancelBlock();
    void AimGun();
    // The bounce off a pudding's top: a new jump with the vertical direction reversed.
    void Bounce();
    // The mouse in world units: client pixels about the screen's centre, moved by the camera's x.
    [[nodiscard]] Math::Vector2D MouseInWorld() const;

    // ---- State (values as OnStart sets them) ----
    bool jumpLatch = false;     // set by a jump, cleared by landing
    bool jumpFromIdle = false;  // the jump's origin, at most one set (SetJumpOrigin)
    bool jumpFromLeft = false;
    bool jumpFromRight = false;
    float airFactor = StartAirFactor;
    float respawnX = 0.0f;  // checkpoints overwrite the respawn point
    float respawnY = 0.0f;
    float respawnCameraX = 0.0f;
    float shotSeconds = 0.0f;  // since control started or the last shot left
    std::int32_t hitPoints = StartHitPoints;
    std::int32_t moveForceX = 0;
    std::int32_t moveForceY = 0;
    std::int32_t moveStep = StartMoveStep;
    std::int32_t jumpForce = StartJumpForce;
    float gravity = StartGravity;
    float blockScale = 0.0f;
    bool blockCreated = false;
    bool blockFull = false;
    float deathFade = 1.0f;
    float shotGravity = StartShotGravity;
    std::int32_t levelIndex = 0;
    bool controlLocked = false;     // the last stage, until its fight starts; read from the stage every frame
    bool leftPressIsMenus = false;  // until the left button is seen up, unpaused
    PlayerPhases phases;
    Core::Ptr<PlayerMachine> machine;

private:
    friend Core::Ptr<PlayerMachine> BuildPlayerStateMachine(playerClass* owner);

    // Update's stages.
    // The checkpoint and stage restarts and the opening fade; true once the player has control.
    [[nodiscard]] bool RunFades();
    void ReadMoveKeys();
    void ResetForces();
    void RunRespawnFade(float dt);
    void RunStageClear();
    void ReadMouse(float dt);
    void ReadPresentationKeys();
    void TestContacts();
    void PickUpKey();
    // The opacity of "opacityScreen"; without that object the fades run on coverOpacity alone, unseen.
    [[nodiscard]] float ScreenOpacity() const;
    void SetScreenOpacity(float opacity);
    // Sets the text of the first Zantra::Text of that name, when there is one.
    static void ShowText(const Zantra::Engines& from, std::string_view name, const char* text);

    float coverOpacity = 1.0f;  // the screen's opacity as the fades last set it

    // ---- The machine's conditions and actions (Sugarloom_playerClass_States.cpp) ----
    [[nodiscard]] bool RightNotHeld(float dt);
    [[nodiscard]] bool LeftNotHeld(float dt);
    [[nodiscard]] bool RightHeld(float dt);
    [[nodiscard]] bool LeftHeld(float dt);
    [[nodiscard]] bool JumpFromRight(float dt);
    [[nodiscard]] bool JumpFromLeft(float dt);
    [[nodiscard]] bool JumpFromIdle(float dt);
    [[nodiscard]] bool BackToLeft(float dt);
    [[nodiscard]] bool BackToIdle(float dt);
    [[nodiscard]] bool BackToRight(float dt);
    [[nodiscard]] bool TouchesHazard(float dt);
    [[nodiscard]] bool TouchesSpikes(float dt);
    [[nodiscard]] bool JumpKeyHeld() const;
    void RightUpdate(float dt);
    void LeftUpdate(float dt);
    void WalkUpdate(bool left);
    void IdleUpdate(float dt);
    void JumpEnter(float dt);
    void JumpUpdate(float dt);
    void DeadEnter(float dt);
    void DeadUpdate(float dt);
};
