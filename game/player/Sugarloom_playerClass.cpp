/*
 * Runs the player's input, fades, contacts, stage clear and respawning. Update is the way in, and
 * a missing MyGame, the pause, an unfinished opening or locked control can each end it early. The
 * rest keeps a set order: forces are reset first, input and contacts are read next, and the state
 * machine is ticked after them. phases tracks fades, deaths and the stage clear and is moved on by
 * fired events, while machine holds states such as Idle, Jump and Dead.
 */
#include "game/player/Sugarloom_playerClass.h"

#include "core/Core_File.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_FightStage.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_KeyHolder.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_Resettable.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_GravityForce.h"

namespace {

constexpr int KeyF1 = Input::KeyCode::F1;
// Relies on the letter codes following A without gaps: O is 14 after A, and R is 17 after it.
constexpr int KeyO = Input::KeyCode::A + ('O' - 'A');
constexpr int KeyR = Input::KeyCode::A + ('R' - 'A');

// Shape user ids the player reacts to.
constexpr std::int32_t StaticHazardId = 3;
constexpr std::int32_t PuddingTopId = 6;
constexpr std::int32_t PuddingBodyId = 10;
constexpr std::int32_t LongSpikesId = 11;
constexpr std::int32_t GroundCircleId = 0;

// The matches are gathered before the first one is destroyed. The caller hands in the vector so
// that several calls in a row can share its storage.
void DestroyAllNamed(const Zantra::Engines& from, std::string_view name, std::vector<Zantra::GameObject*>& scratch)
{
    GetGameObjectsByName(from, name, scratch);
    for (Zantra::GameObject* object : scratch)
        object->Destroy();
}

void ResetAllNamed(const Zantra::Engines& from, std::string_view name, std::vector<Zantra::GameObject*>& scratch)
{
    GetGameObjectsByName(from, name, scratch);
    for (Zantra::GameObject* object : scratch) {
        // Objects that bear the name but are not Resettable are passed over.
        if (auto* resettable = dynamic_cast<Resettable*>(object))
            resettable->Reset();
    }
}

}  // namespace

playerClass::playerClass() : machine(BuildPlayerStateMachine(this))
{}

playerClass::playerClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations), machine(BuildPlayerStateMachine(this))
{}

// Copies the sprite part and the state machine; the other members are not taken from the source.
// The cloned machine is given this object as its owner, so that its states act on the copy and not
// on the source.
playerClass::playerClass(const playerClass& source) : Zantra::Sprite(source)
{
    if (source.machine != nullptr) {
        machine = source.machine->CloneState();
        machine->SetOwner(this);
    } else {
        machine = BuildPlayerStateMachine(this);
    }
}

playerClass::~playerClass() = default;

playerClass* playerClass::Clone() const
{
    return new playerClass(*this);
}

// The sprite part comes first and the machine second. Load reads them in the same order, so the
// two methods must change together.
void playerClass::Save(Core::File& file)
{
    Zantra::Sprite::Save(file);
    machine->Save(file);
}

bool playerClass::Load(Core::File& file)
{
    return Zantra::Sprite::Load(file) && machine->Load(file);
}

const char* playerClass::GetTypeName() const
{
    return "playerClass";
}

std::size_t playerClass::GetSize() const
{
    return sizeof(playerClass);
}

// Only fires the event. The fade and the respawn follow in RunFades, which Update does not reach
// while the game is paused.
void playerClass::StartCheckpointRestart()
{
    phases.Fire(PlayerPhases::Event::CheckpointRestart);
}

void playerClass::StartStageRestart()
{
    phases.Fire(PlayerPhases::Event::StageRestart);
}

void playerClass::OnStart()
{
    const playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
    const Zantra::Camera* camera = FindGameObject<Zantra::Camera>(GetEngines(), Names::PlayerCamera);
    if (Zantra::Sprite* marker = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PresentationMode))
        marker->SetVisible(false);

    jumpLatch = false;
    SetJumpOrigin(JumpOrigin::None);
    airFactor = StartAirFactor;
    // The place of the object found under the player's name becomes the first respawn point, with
    // this object's own place as the fallback.
    const Math::Vector2D& start = player != nullptr ? player->GetPosition() : GetPosition();
    respawnX = start.x;
    respawnY = start.y;
    respawnCameraX = camera != nullptr ? camera->GetPositionX() : 0.0f;
    shotSeconds = 0.0f;
    hitPoints = StartHitPoints;
    moveForceX = moveForceY = 0;
    moveStep = StartMoveStep;
    jumpForce = StartJumpForce;
    gravity = StartGravity;
    blockScale = 0.0f;
    blockCreated = blockFull = false;
    deathFade = 1.0f;
    shotGravity = StartShotGravity;
    const MyGame* game = MyGame::Of(GetEngines());
    levelIndex = game != nullptr ? static_cast<std::int32_t>(game->GetCurrentLevelIndex()) : 0;
    controlLocked = false;
    leftPressIsMenus = false;
    phases.Reset();
    coverOpacity = 1.0f;

    if (Zantra::Sprite* gun = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PlayerGun)) {
        // Moved onto the player first, so that the two are at the same place when the gun is
        // mounted.
        gun->SetPosition(GetPosition());
        Mount(gun);
    }
}

// coverOpacity stands in when the level has no cover, so a fade that subtracts from the current
// value, as in RunRespawnFade, still reaches its end.
float playerClass::ScreenOpacity() const
{
    const Zantra::Sprite* screen = FindGameObject<Zantra::Sprite>(GetEngines(), Names::OpacityScreen);
    return screen != nullptr ? screen->GetOpacity() : coverOpacity;
}

void playerClass::SetScreenOpacity(float opacity)
{
    coverOpacity = opacity;
    if (Zantra::Sprite* screen = FindGameObject<Zantra::Sprite>(GetEngines(), Names::OpacityScreen))
        screen->SetOpacity(opacity);
}

void playerClass::ShowText(const Zantra::Engines& from, std::string_view name, const char* text)
{
    if (Zantra::Text* shown = FindGameObject<Zantra::Text>(from, name))
        shown->SetText(Core::String(text));
}

void playerClass::Update(float dt)
{
    MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr)
        return;
    // In the final stage control waits until the fight has started. A level that is not a
    // FightStage leaves the player in control.
    if (game->GetCurrentLevelIndex() == FinalStage) {
        const auto* stage = dynamic_cast<const FightStage*>(game->GetCurrentLevel());
        controlLocked = stage != nullptr && !stage->IsFightStarted();
    }
    // Paused: held standing, nothing else runs (the freeze holds the body).
    if (game->paused) {
        machine->SetState("Idle");
        SetJumpOrigin(JumpOrigin::None);
        return;
    }
    // The press that clicked a menu button stays the menu's until the button is released;
    // otherwise holding it would fire a shot in ReadMouse once the pause is over.
    if (const Input::Mouse* mouse = GetEngines().mouse; mouse == nullptr || !mouse->IsPressed(0))
        leftPressIsMenus = false;
    phases.AddTime(dt);
    shotSeconds += dt;
    // RunFades stands first so that the fades advance while control is locked too. With the
    // operands swapped, a locked player would never get through the opening.
    if (!RunFades() || controlLocked)
        return;

    moveForceX = moveForceY = 0;
    ResetForces();
    ReadMoveKeys();
    RunRespawnFade(dt);
    // TestContacts takes hit points later in this method, so a count that reaches 0 there leads to
    // the game over level in the next update.
    if (hitPoints <= 0)
        game->GoToLevel(Core::String("gameOverLvl"));
    RunStageClear();
    ReadMouse(dt);
    ReadPresentationKeys();
    // Contacts come before the tick, so a state they set, such as Jump or Dead, is already the
    // current one when the machine runs.
    TestContacts();
    machine->Tick(dt);
    AimGun();
}

// A checkpoint restart ends in the opening, which starts in the same frame.
bool playerClass::RunFades()
{
    using Screen = PlayerPhases::Screen;
    if (phases.GetScreen() == Screen::CheckpointRestart) {
        // The seconds serve as the opacity: 0.4 s gives 0.4. Respawn waits for the full second,
        // when the cover is closed and the jump to the checkpoint cannot be seen.
        SetScreenOpacity(phases.GetFadeSeconds());
        if (phases.GetFadeSeconds() >= 1.0f) {
            Respawn();
            phases.Fire(PlayerPhases::Event::CheckpointFadedOut);
        }
    }
    if (phases.GetScreen() == Screen::StageRestart) {
        SetScreenOpacity(phases.GetFadeSeconds());
        if (phases.GetFadeSeconds() >= 1.0f) {
            phases.Fire(PlayerPhases::Event::StageRestartFadedOut);
            if (MyGame* game = MyGame::Of(GetEngines()))
                game->GoToLevel(Core::String("gameLevel5"));
        }
    }
    // The opening: clear after half a second, control after one. No shot in control's first tenth of a second.
    if (phases.IsOpening()) {
        if (phases.GetFadeSeconds() < 1.0f) {
            SetScreenOpacity(1.0f - 2.0f * phases.GetFadeSeconds());
        } else {
            phases.Fire(PlayerPhases::Event::OpeningDone);
            shotSeconds = 0.0f;
        }
    }
    // Asked after the events above, so the frame that ends the opening can already give control
    // back.
    return !phases.IsOpening();
}

// Drops the forces left from the frame before and puts gravity back as the only one. It has to run
// before any step that adds a force for this frame, or that force would be lost.
void playerClass::ResetForces()
{
    RemoveAllForces();
    AddForce(Core::Ptr<Physics2D::Force>(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), gravity)));
}

void playerClass::ReadMoveKeys()
{
    const Input::Keyboard* keys = GetEngines().keyboard;
    const MyGame* game = MyGame::Of(GetEngines());
    if (keys == nullptr || game == nullptr)
        return;
    // The two keys add up instead of excluding each other, so holding both gives a force of 0.
    if (keys->IsPressed(game->leftKey))
        moveForceX -= moveStep;
    if (keys->IsPressed(game->rightKey))
        moveForceX += moveStep;
}

void playerClass::RunRespawnFade(float dt)
{
    using Death = PlayerPhases::Death;
    if (phases.GetDeath() != Death::Black && phases.GetDeath() != Death::Respawning)
        return;
    // The player is put back while the screen is black, and the same call then begins to fade the
    // picture in.
    if (phases.GetDeath() == Death::Black) {
        phases.Fire(PlayerPhases::Event::Respawned);
        Respawn();
    }
    // Back in over a second.
    SetScreenOpacity(ScreenOpacity() - dt);
    if (ScreenOpacity() <= 0.0f)
        phases.Fire(PlayerPhases::Event::RespawnFadeCleared);
}

void playerClass::RunStageClear()
{
    using Clear = PlayerPhases::Clear;
    // Fired in every frame of contact with the box, so the event must do no harm when the clear is
    // already running.
    if (GetCollisionData().IsCollidedWithSprite("winBox", true))
        phases.Fire(PlayerPhases::Event::GoalReached);
    if (phases.GetClear() == Clear::None)
        return;
    if (phases.GetClear() == Clear::Reached) {
        phases.Fire(PlayerPhases::Event::ClearFadeStarted);
        // After the last stage the map passes straight on to the ending: the files of both load while the clear
        // fades, where the map's two frames leave the ending's largest pictures undecoded.
        if (levelIndex == static_cast<std::int32_t>(MyGame::LastStageLevel)) {
            ScreenSupport::PrepareLevel(GetEngines(), Names::GameWinLevel);
            ScreenSupport::PrepareLevel(GetEngines(), Names::GameFinishLevel);
        }
    }
    // The opacity is 0.5 at 0.25 s and 1 at 0.5 s. The level change waits for the full second, so
    // the cover stays closed for the second half.
    SetScreenOpacity(2.0f * phases.GetFadeSeconds());
    if (phases.GetFadeSeconds() >= 1.0f) {
        if (MyGame* game = MyGame::Of(GetEngines())) {
            game->GoToLevel(Core::String("gameWinLvl"));
            // levelIndex was read in OnStart, so the stage recorded is the one this player started
            // in.
            game->SetStageProgress(levelIndex);
        }
    }
}

// Takes one branch per frame, with the left button ahead of button 2. A left press cancels a
// growing block, and letting go of button 2 drops a full block but cancels an unfinished one. A
// press that belongs to the menu counts as no left press at all.
void playerClass::ReadMouse(float dt)
{
    const Input::Mouse* mouse = GetEngines().mouse;
    if (mouse == nullptr)
        return;
    if (mouse->IsPressed(0) && !leftPressIsMenus) {
        // Update adds dt to shotSeconds and a shot sets it to 0, so a held button fires again each
        // time more than ShotInterval has passed. During a fade-out no shot is fired, but the
        // block is still cancelled.
        if (CanUseGun() && shotSeconds > ShotInterval && !phases.IsFadingOut()) {
            shotSeconds = 0.0f;
            FireShot();
        }
        CancelBlock();
    } else if (mouse->IsPressed(2)) {
        if (CanUseGun())
            GrowBlock(dt);
    } else if (blockFull) {
        DropBlock();
    } else {
        CancelBlock();
    }
}

// The marker's visibility is itself the switch: F1 flips it, and the other two keys work only
// while it is shown. A level without the marker has none of these keys.
void playerClass::ReadPresentationKeys()
{
    const Input::Keyboard* keys = GetEngines().keyboard;
    Zantra::Sprite* marker = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PresentationMode);
    if (keys == nullptr || marker == nullptr)
        return;
    if (keys->IsTriggered(KeyF1))
        marker->SetVisible(!marker->GetVisible());
    if (!marker->GetVisible())
        return;
    if (keys->IsTriggered(KeyO))
        phases.Fire(PlayerPhases::Event::GoalReached);
    if (keys->IsTriggered(KeyR))
        hitPoints = StartHitPoints;
}

void playerClass::TestContacts()
{
    const Zantra::CollisionData contacts = GetCollisionData();
    if (contacts.IsCollidedWithSpriteLineSegment(PuddingTopId))
        Bounce();
    // A player who is already dying starts no stage restart, even when the contact lasts.
    if (contacts.IsCollidedWithSprite(Names::Boss, true) && !phases.IsDying())
        StartStageRestart();
    const bool hazard = contacts.IsCollidedWithSpriteLineSegment(LongSpikesId) ||
                        contacts.IsCollidedWithLineSegment(StaticHazardId) ||
                        contacts.IsCollidedWithSprite(Names::PoppingProjectile, true) ||
                        contacts.IsCollidedWithSpriteCircle(PuddingBodyId);
    // Without the IsDying test, a lasting contact would set Dead again in each frame.
    if (hazard && !phases.IsDying()) {
        const MyGame* game = MyGame::Of(GetEngines());
        // The last stage has no Dead state: every frame of contact costs a hit point.
        if (game != nullptr && game->GetCurrentLevelIndex() == FinalStage)
            --hitPoints;
        else
            machine->SetState("Dead");
    }
    PickUpKey();
    // Comes after Bounce, so a ground circle touched in the same frame clears the latch that
    // Bounce has just set.
    if (contacts.IsCollidedWithSpriteCircle(GroundCircleId))
        jumpLatch = false;
}

// The key touched is the one taken, once: a key asked to go is no longer counted.
void playerClass::PickUpKey()
{
    const Zantra::CollisionData contacts = GetCollisionData();
    const std::int32_t count = contacts.GetNumberOfCollidedSprites(false);
    for (std::int32_t i = 0; i < count; ++i) {
        Zantra::GameObject* key = contacts.GetCollidedSprite(i, false);
        if (key == nullptr || key->IsDestroyRequested() || key->GetName().View() != "_chocoKey")
            continue;
        // The sound and the key holder are both optional; the key is destroyed even if neither is
        // found.
        if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
            sounds->PlayPickupKey();
        if (auto* holder =
                dynamic_cast<KeyHolder*>(FindGameObject<Zantra::Sprite>(GetEngines(), Names::ChocoKeyMaster)))
            holder->AddKey();
        key->Destroy();
        // Takes one key per call. A second key touched at the same time is left for a later
        // update.
        return;
    }
}

void playerClass::Bounce()
{
    // Only the respawn leaves Dead: a pudding under the hidden player would otherwise end the death's fade.
    if (machine->GetCurrentStateName() == "Dead")
        return;
    jumpLatch = true;
    SetJumpOrigin(JumpOrigin::Idle);
    machine->SetState("Jump");
    ClampVerticalSpeed();
    Math::Vector2D direction;
    // Flipping the direction alone keeps the speed that ClampVerticalSpeed left, so the clamp has
    // to come first.
    if (GetVelocityDirection(direction)) {
        direction.y = -direction.y;
        SetVelocityDirection(direction);
    }
}

// Serves both ways back, the checkpoint restart in RunFades and the return from a death in
// RunRespawnFade. It places the player, gun and camera first, then clears what the last try left
// behind and resets the enemies of the stage.
void playerClass::Respawn()
{
    Zantra::Camera* camera = FindGameObject<Zantra::Camera>(GetEngines(), Names::PlayerCamera);
    Zantra::Sprite* gun = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PlayerGun);
    // Done before the player is moved, so that the gun is at the player's place when
    // SetOldPosition is called.
    if (gun != nullptr)
        gun->SetPosition(GetPosition());
    if (camera != nullptr)
        camera->SetPositionX(respawnCameraX);
    SetOldPosition(Math::Vector2D(respawnX, respawnY));
    machine->SetState("Idle");
    SetJumpOrigin(JumpOrigin::None);
    SetVisible(true);
    if (gun != nullptr)
        gun->SetVisible(true);

    std::vector<Zantra::GameObject*> named;
    // Stuck shots, flying shots and dropped blocks go under separate names, so each needs its own
    // pass.
    DestroyAllNamed(GetEngines(), "_fchoco", named);
    DestroyAllNamed(GetEngines(), "_choco", named);
    DestroyAllNamed(GetEngines(), "_chocoBlock", named);
    ResetAllNamed(GetEngines(), "pipes", named);
    const MyGame* game = MyGame::Of(GetEngines());
    // No level index is negative, so -1 marks the case without a MyGame.
    const auto level = game != nullptr ? static_cast<std::int32_t>(game->GetCurrentLevelIndex()) : -1;
    if (level >= FirstStage && level <= LastRespawnStage)
        ResetAllNamed(GetEngines(), "puddingEnemy", named);
    // These enemies are put back through Reset, while their projectiles are destroyed so that none
    // is left to hit the respawned player.
    if (level >= FirstEnemyStage && level <= LastRespawnStage) {
        ResetAllNamed(GetEngines(), "lollipopEnemy", named);
        ResetAllNamed(GetEngines(), "poppingEnemy", named);
        DestroyAllNamed(GetEngines(), "_poppingProjectile", named);
    }
}
