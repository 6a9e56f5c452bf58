// The player's gun and blocks: shots cloned from the hidden "chocolate_bits", the block grown from a clone of
// the hidden "chocoBlock" ("tempchocoBlock", then "_chocoBlock" once dropped), and the gun "playerGun" turned
// toward the mouse.
#include "game/player/Sugarloom_playerClass.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Random.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "gui/Gui_Resources.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_GravityForce.h"

#include <algorithm>

namespace {

constexpr std::int32_t ShotSpreadX = 10;  // the speed factor 2 + 0.1 * RandomInt(n): 2.0 to 3.0 across
constexpr std::int32_t ShotSpreadY = 5;   // and 2.0 to 2.5 upward
constexpr float ShotSpreadStep = 0.1f;
constexpr float ShotBaseFactor = 2.0f;

// A new force object is made on each call, so a shot and a dropped block do not share one and may
// have different magnitudes.
Core::Ptr<Physics2D::Force> DownwardGravity(float magnitude)
{
    return Core::Ptr<Physics2D::Force>(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), magnitude));
}

}  // namespace

// Moves the origin from the screen's corner to its centre, then adds the camera's x. On an 800 by
// 600 screen with the camera at x 1000, a pointer at (500, 300) becomes (100, 0) and then (1100,
// 0). The halves are integer divisions, so an odd size rounds down.
Math::Vector2D playerClass::MouseInWorld() const
{
    Math::Vector2D point;
    if (const Input::Mouse* mouse = GetEngines().mouse)
        mouse->GetPosition(point);
    point.x -= static_cast<float>(GUI::GetScreenWidth() / 2);
    point.y -= static_cast<float>(GUI::GetScreenHeight() / 2);
    // The camera follows the player horizontally only.
    if (const Zantra::Camera* camera = FindGameObject<Zantra::Camera>(GetEngines(), Names::PlayerCamera))
        point.x += camera->GetPositionX();
    return point;
}

// More than a question: a growing block that touches something is cancelled here. The gun and
// visibility tests come first, so a call that fails one of them leaves the block as it is.
bool playerClass::CanUseGun()
{
    const Zantra::Sprite* gun = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PlayerGun);
    if (gun != nullptr && gun->GetCollisionData().IsCollidedWithSprite(Names::Scenery, false))
        return false;
    if (!GetVisible())
        return false;
    // The lookup finds the block while it grows. DropBlock renames it, so a dropped block that
    // lands on something does not stop the gun.
    const Zantra::Sprite* block = FindGameObject<Zantra::Sprite>(GetEngines(), Names::TempChocoBlock);
    if (block != nullptr && block->ObjectInCollision()) {
        CancelBlock();
        return false;
    }
    return true;
}

// Everything needed is looked up before the clone is made, so a missing master, gun or layer ends
// the call with nothing half built.
void playerClass::FireShot()
{
    const Zantra::Sprite* master = FindGameObject<Zantra::Sprite>(GetEngines(), "chocolate_bits");
    const Zantra::Sprite* gun = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PlayerGun);
    Zantra::Layer* layer = GetCurrentLayer(GetEngines(), 1);
    if (master == nullptr || gun == nullptr || layer == nullptr)
        return;
    // The direction comes from the gun's own angle, which AimGun keeps within its limits, and not
    // from the raw line to the mouse.
    const Math::Vector2D direction = Math::AngleToVector(gun->GetRotationAngle());
    // Two separate draws bend the path as well as vary the speed: direction (0.6, 0.8) with draws
    // 5 and 0 gives factors 2.5 and 2.0, so a velocity of (1.5, 1.6) times ShotSpeed, flatter than
    // the aim.
    const auto spreadX = static_cast<float>(Zantra::RandomInt(ShotSpreadX));
    const auto spreadY = static_cast<float>(Zantra::RandomInt(ShotSpreadY));
    Core::Ptr<Zantra::GameObject> shot(master->Clone());
    shot->SetName(Core::String("_choco"));
    // ShotSpeed serves as a distance here: the shot starts that far from the gun's position along
    // its direction.
    const Math::Vector2D at(gun->GetPositionX() + ShotSpeed * direction.x,
                            gun->GetPositionY() + ShotSpeed * direction.y);
    const Math::Vector2D velocity(ShotSpeed * direction.x * (ShotBaseFactor + ShotSpreadStep * spreadX),
                                  ShotSpeed * direction.y * (ShotBaseFactor + ShotSpreadStep * spreadY));
    shot->SetPosition(at);
    shot->SetVelocity(velocity);
    shot->SetVisible(true);
    shot->SetLifeTime(ShotLifeTime);
    shot->AddForce(DownwardGravity(shotGravity));
    layer->AddGameObject(shot.Get(), false, nullptr);
}

// One step of growth by dt seconds. blockFull is set one call after the scale reaches 1: with dt
// 0.25 the fourth call brings the scale to 1.0 and the fifth sets the flag.
void playerClass::GrowBlock(float dt)
{
    // About a second to full size; the last step may pass 1 by one frame's growth.
    if (blockScale < 1.0f)
        blockScale += dt;
    else
        blockFull = true;
    Math::Vector2D at = GetPosition();
    Math::Vector2D toMouse = MouseInWorld() - GetPosition();
    toMouse.Normalize();
    // With the mouse straight above or below, x is 0: the block stays at the player's own position
    // and the facing does not change.
    if (toMouse.x < 0.0f) {
        at.x -= BlockOffset;
        SetFlipHorizontal(true);
    } else if (toMouse.x > 0.0f) {
        at.x += BlockOffset;
        SetFlipHorizontal(false);
    }
    if (!blockCreated) {
        const Zantra::Sprite* master = FindGameObject<Zantra::Sprite>(GetEngines(), "chocoBlock");
        Zantra::Layer* layer = GetCurrentLayer(GetEngines(), 1);
        // blockCreated is still false here, so the next call tries to make the block again.
        if (master == nullptr || layer == nullptr)
            return;
        Core::Ptr<Zantra::GameObject> block(master->Clone());
        block->SetName(Core::String("tempchocoBlock"));
        block->SetPosition(at);
        block->SetVisible(true);
        // The block enters the layer at size zero; the following calls give it the scale reached
        // so far.
        block->SetScale(0.0f, 0.0f);
        layer->AddGameObject(block.Get(), false, nullptr);
        blockCreated = true;
    } else if (Zantra::Sprite* block = FindGameObject<Zantra::Sprite>(GetEngines(), Names::TempChocoBlock)) {
        block->SetPosition(at);
        // The old position moves along, so no displacement from the last frame is left between the
        // two.
        block->SetOldPosition(at);
        block->SetScale(blockScale, blockScale);
    }
}

// Drops the block at whatever scale it has; blockFull is not tested here. The new name hides it
// from GrowBlock, CancelBlock and CanUseGun, so the next block can grow while this one falls.
void playerClass::DropBlock()
{
    if (Zantra::Sprite* block = FindGameObject<Zantra::Sprite>(GetEngines(), Names::TempChocoBlock)) {
        block->SetName(Core::String("_chocoBlock"));
        block->SetLifeTime(BlockLifeTime);
        block->AddForce(DownwardGravity(gravity));
    }
    // Cleared also when the block has gone: a full flag left set would drop the next block at any size.
    blockFull = false;
    blockCreated = false;
    blockScale = 0.0f;
}

// The growth state is cleared even when no block is found, so the next GrowBlock starts a new
// clone from scale 0.
void playerClass::CancelBlock()
{
    if (Zantra::Sprite* block = FindGameObject<Zantra::Sprite>(GetEngines(), Names::TempChocoBlock))
        block->Destroy();
    blockCreated = false;
    blockFull = false;
    blockScale = 0.0f;
}

// The player's facing is settled first, because it decides which angle limits apply to the gun.
void playerClass::AimGun()
{
    Math::Vector2D toMouse = MouseInWorld() - GetPosition();
    toMouse.Normalize();
    if (toMouse.x > 0.0f)
        SetFlipHorizontal(false);
    else if (toMouse.x < 0.0f)
        SetFlipHorizontal(true);
    Zantra::Sprite* gun = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PlayerGun);
    if (gun == nullptr)
        return;
    gun->SetDirection(toMouse.x, toMouse.y);
    float angle = gun->GetRotationAngle();
    if (!GetFlipHorizontal()) {
        gun->SetFlipVertical(false);
        angle = std::min(std::max(angle, GunMinAngleRight), GunMaxAngleRight);
    } else {
        // Facing left the gun is mirrored; it points no steeper than straight up-left or down-left allow.
        gun->SetFlipVertical(true);
        // Facing left, the allowed angles lie on both sides of the change of sign, so one min and
        // max cannot hold them. The sign picks the limit: a positive angle is raised to
        // GunUpAngleLeft, a negative one lowered to GunDownAngleLeft.
        if (angle > 0.0f && angle < GunUpAngleLeft)
            angle = GunUpAngleLeft;
        else if (angle > GunDownAngleLeft && angle < 0.0f)
            angle = GunDownAngleLeft;
    }
    gun->SetRotationAngle(angle);
}
