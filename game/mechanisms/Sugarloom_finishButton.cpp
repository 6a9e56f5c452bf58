/*
 * Turns one accepted touch into the stage's ending, then moves the block for as long as `pressed`
 * holds. Update gates the touch on the boss's animation and on the state of both switches, and
 * Press carries out the consequences. The switches hold no references: they find each other, the
 * boss, the block and the platforms by name.
 */
#include "game/mechanisms/Sugarloom_finishButton.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_GravityForce.h"

namespace {

// A switch that is not found counts as unpressed, so its absence does not disable the other one.
bool IsPressed(const Zantra::Engines& from, const char* name)
{
    const finishButton* button = FindGameObject<finishButton>(from, name);
    return button != nullptr && button->pressed;
}

void StartSinking(const Zantra::Engines& from, const char* name)
{
    if (platfromExtendVertical* platform = FindGameObject<platfromExtendVertical>(from, name))
        platform->StartExtend();
}

}  // namespace

finishButton::finishButton(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

finishButton::~finishButton() = default;

finishButton* finishButton::Clone() const
{
    return new finishButton(*this);
}

const char* finishButton::GetTypeName() const
{
    return "finishButton";
}

std::size_t finishButton::GetSize() const
{
    return sizeof(finishButton);
}

void finishButton::OnStart()
{
    pressed = false;
}

void finishButton::Update(float dt)
{
    const gigaPudding* boss = FindGameObject<gigaPudding>(GetEngines(), Names::Boss);
    // Both switches are asked, this one included: that prevents a second Press here and locks out
    // the other switch. If both are touched in one frame, the one updated first wins.
    if (boss != nullptr && boss->GetCurrentAnimationIndex() == gigaPudding::AnimationTired &&
        !IsPressed(GetEngines(), "switchKing") && !IsPressed(GetEngines(), "switchExit") &&
        GetCollisionData().IsCollidedWithSprite(Names::Player, true))
        Press();
    if (!pressed)
        return;
    if (Zantra::Sprite* block = FindGameObject<Zantra::Sprite>(GetEngines(), "verticalBlock")) {
        // The test comes before the step, so the block can end up to one step above the limit: at
        // y = 305 and dt = 0.05 it still moves 2 units to 307, then stays.
        if (block->GetPositionY() <= BlockTopY)
            block->SetPosition(block->GetPositionX(), block->GetPositionY() + BlockRiseSpeed * dt);
    }
}

void finishButton::Press()
{
    if (gigaPudding* boss = FindGameObject<gigaPudding>(GetEngines(), Names::Boss)) {
        boss->active = false;
        boss->AddForce(
            Core::Ptr<Physics2D::Force>(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), BossFallGravity)));
    }
    SetCurrentFrameIndex(FramePressed, false);
    MyGame* game = MyGame::Of(GetEngines());
    // `pressed` is what Update and the other switch test, so it is set even if the game object is
    // not found and no ending can be stored.
    if (GetName().View() == "switchKing") {
        pressed = true;
        if (game != nullptr)
            game->SetEndingKing();
        StartSinking(GetEngines(), "platformLevel5_1");
        StartSinking(GetEngines(), "platformLevel5_2");
    } else if (GetName().View() == "switchExit") {
        pressed = true;
        if (game != nullptr)
            game->SetEndingExit();
    }
}
