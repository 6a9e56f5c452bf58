/*
 * Runs the boss's opening and the fight on top of the shared stage frame. Two flags pick the
 * phase: Pan while both are clear, Shock while shockShown is set, SendReinforcements once
 * fightStarted is set. Pan and Shock share introTimer, so each clears it as it hands over.
 */
#include "game/levels/Sugarloom_gameLevel5.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Random.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/enemies/Sugarloom_finalpoppingEnemy.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/mechanisms/Sugarloom_finalDoorClass.h"

namespace {

constexpr StageLevel::StageRow Stage = {"\\Resources\\Sounds\\Bgm_finallevel.ogg", false, 0.0f, 0.0f, false};

void SetVisible(const Zantra::Engines& from, const char* name, bool visible)
{
    if (Zantra::Sprite* sprite = FindGameObject<Zantra::Sprite>(from, name))
        sprite->SetVisible(visible);
}

}  // namespace

gameLevel5::gameLevel5() : StageLevel(Stage)
{}

gameLevel5::~gameLevel5() = default;

const char* gameLevel5::GetTypeName() const
{
    return "gameLevel5";
}

std::size_t gameLevel5::GetSize() const
{
    return sizeof(gameLevel5);
}

// Puts the timers and both flags back, so a stage started again plays its opening from the wait.
void gameLevel5::OnStart()
{
    StageLevel::OnStart();
    panStopX = PanStopX;
    introTimer = 0.0f;
    reinforcementTimer = 0.0f;
    fightStarted = false;
    shockShown = false;
}

void gameLevel5::Update(float dt)
{
    StageLevel::Update(dt);
    const finalDoorClass* door = FindGameObject<finalDoorClass>(GetEngines(), Names::FinalChocoDoor);
    if (door == nullptr || door->finalTriggered)
        return;
    // Tested before Shock can set the flag, so the frame that starts the fight adds nothing to the
    // reinforcement timer.
    if (fightStarted)
        SendReinforcements(dt);
    if (!fightStarted && !shockShown)
        Pan(dt);
    // Also in the frame in which the pan ended.
    if (shockShown)
        Shock(dt);
}

void gameLevel5::SendReinforcements(float dt)
{
    reinforcementTimer += dt;
    if (reinforcementTimer <= ReinforcementSeconds)
        return;
    // Cleared before the partners are looked up: if one is missing, this turn is lost and the next
    // try comes a full interval later.
    reinforcementTimer = 0.0f;
    const finalpoppingEnemy* master = FindGameObject<finalpoppingEnemy>(GetEngines(), Names::PoppingEnemy);
    const Zantra::Sprite* player = FindGameObject<Zantra::Sprite>(GetEngines(), Names::Player);
    Zantra::Layer* layer = GetLayer(1);
    if (master == nullptr || player == nullptr || layer == nullptr)
        return;
    // With RandomInt(1024) giving 100, the spread is 100 - 512 = -412, so the copy enters 412
    // units left of the player.
    const auto spread = static_cast<float>(Zantra::RandomInt(2 * ReinforcementSpreadX) - ReinforcementSpreadX);
    Core::Ptr<Zantra::GameObject> enemy(master->Clone());
    enemy->SetName(Core::String("finalpoppingEnemy"));
    enemy->SetPosition(player->GetPositionX() + spread, player->GetPositionY() + ReinforcementHeight);
    enemy->SetVelocity(Math::Vector2D(ReinforcementSpeed, 0.0f));
    enemy->SetVisible(true);
    enemy->SetLifeTime(ReinforcementLifeTime);
    layer->AddGameObject(enemy.Get(), false, nullptr);
}

// Without the wipe panel the pan is over at once.
void gameLevel5::Pan(float dt)
{
    introTimer += dt;
    if (introTimer <= IntroWaitSeconds)
        return;
    Zantra::Sprite* panel = FindGameObject<Zantra::Sprite>(GetEngines(), "viewChange");
    // A panel at x = 0 takes 200 of these steps to reach -1000, whatever dt is. introTimer keeps
    // growing meanwhile, so the wait above stays passed.
    if (panel != nullptr && panel->GetPositionX() > static_cast<float>(panStopX)) {
        panel->SetPositionX(panel->GetPositionX() - PanStep);
        return;
    }
    shockShown = true;
    if (panel != nullptr)
        panel->SetVisible(false);
    introTimer = 0.0f;
    if (Zantra::Sprite* player = FindGameObject<Zantra::Sprite>(GetEngines(), Names::Player))
        player->SetFlipHorizontal(true);
    SetVisible(GetEngines(), "shock", true);
}

void gameLevel5::Shock(float dt)
{
    // The frame that ended the pan already counts here: with dt = 0.5 the timer reads 0.5 in that
    // frame, 2.0 three frames later, and the fight starts in the one after, at 2.5.
    introTimer += dt;
    if (introTimer <= ShockSeconds)
        return;
    SetVisible(GetEngines(), "shock", false);
    if (gigaPudding* boss = FindGameObject<gigaPudding>(GetEngines(), Names::Boss))
        boss->active = true;
    introTimer = 0.0f;
    fightStarted = true;
    shockShown = false;
}
