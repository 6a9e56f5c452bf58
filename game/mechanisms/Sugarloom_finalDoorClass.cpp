/*
 * Turns touches into door motion within a single Update. A player touch latches `moving`, and that
 * flag then drives Run on later frames without further contact. TriggerFinal branches off the same
 * touch and reaches the boss by name. The object's name selects the animation and boss branches,
 * while the lift works for any name.
 */
#include "game/mechanisms/Sugarloom_finalDoorClass.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "math/Math_Vector2D.h"

finalDoorClass::finalDoorClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

finalDoorClass::~finalDoorClass() = default;

finalDoorClass* finalDoorClass::Clone() const
{
    return new finalDoorClass(*this);
}

const char* finalDoorClass::GetTypeName() const
{
    return "finalDoorClass";
}

std::size_t finalDoorClass::GetSize() const
{
    return sizeof(finalDoorClass);
}

void finalDoorClass::OnStart()
{
    moving = false;
    lowering = false;
    runTime = 0.0f;
    finalTriggered = false;
    step = StartStep;
    halfRunSeconds = StartHalfRunSeconds;
}

void finalDoorClass::Update(float dt)
{
    const Zantra::CollisionData contacts = GetCollisionData();
    const bool isFinal = GetName().View() == "chocoDoorFinal";
    const bool isOnTheWay = GetName().View() == "chocoDoor";
    if (contacts.IsCollidedWithSprite(Names::Player, true)) {
        moving = true;
        if (isFinal && !finalTriggered)
            TriggerFinal();
    }
    if (isOnTheWay && contacts.IsCollidedWithSprite(Names::Boss, true))
        Play(true);
    if (isOnTheWay && IsEndOfAnimation())
        Destroy();
    if (moving)
        Run(dt);
}

// The flag is set even when the boss is absent or already far enough on, so the search happens
// once per start. A boss at x = 5499 is moved and activated; one at exactly 5500 is left as it is.
void finalDoorClass::TriggerFinal()
{
    if (gigaPudding* boss = FindGameObject<gigaPudding>(GetEngines(), Names::Boss); boss != nullptr) {
        if (boss->GetPositionX() < BossCatchUpX) {
            // Moved, not swept: a sweep from far back would run it through the doors between.
            boss->SetOldPosition(Math::Vector2D(BossCatchUpX, BossCatchUpY));
            boss->active = true;
        }
    }
    finalTriggered = true;
}

// Up for half the run, down for the other half, a fixed step per frame.
void finalDoorClass::Run(float dt)
{
    if (!lowering && runTime < halfRunSeconds) {
        runTime += dt;
        SetPosition(GetPositionX(), GetPositionY() + step);
    }
    // Both halves add dt against the same limit: at a steady dt of 1/64 s each lasts 120 frames
    // and covers 240 units. The fall begins the frame after the turn. When it ends, `lowering`
    // stays set and runTime stays at the limit, so no branch applies any more.
    if (!lowering && runTime >= halfRunSeconds) {
        lowering = true;
        runTime = 0.0f;
    } else if (lowering && runTime < halfRunSeconds) {
        runTime += dt;
        SetPosition(GetPositionX(), GetPositionY() - step);
    }
}
