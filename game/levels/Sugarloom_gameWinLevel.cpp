/*
 * Plays the map between two stages: stamps for the cleared stages, then an indicator that hops,
 * flies to the next stage's marker and hands over to that level. RowOf turns the stage progress
 * into what the map shows and where it leads; OnStart uses it to load ahead, Update to run the
 * frame. MoveIndicator steps through the phases and returns true when the next level is due.
 * phaseTime starts again at the flight and at the arrival, while elapsed runs on from the start of
 * the map.
 */
#include "game/levels/Sugarloom_gameWinLevel.h"

#include "framework/Zantra_Game.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "math/Math_Vector2D.h"

namespace {

// The order matters: Update shows the first row.stamps entries, so entry 0 belongs to the first
// stage cleared.
constexpr const char* Stamps[gameWinLevel::StampCount] = {"clear1", "clear2", "clear3", "clear4"};
constexpr float CoverClearingPerSecond = 2.0f;
constexpr float CloseAfterArrival = 1.0f;     // s until the cover starts to close
constexpr float HandOverAfterArrival = 2.0f;  // s until the next stage is asked for
constexpr std::int32_t FlyingAnimation = 1;   // "playerHead"

// The map has no cursor and no buttons: the indicator's visit drives the cover.
ScreenLevel::ScreenRow MapRow()
{
    ScreenLevel::ScreenRow row;
    row.musicFile = "\\Resources\\Sounds\\Bgm_winScreen.ogg";
    row.cover = Names::FadeScreen;
    return row;
}

}  // namespace

gameWinLevel::gameWinLevel() : ScreenLevel(MapRow())
{
    // Set in the body because fadeLevel belongs to the base class, and a constructor's initializer
    // list cannot name a base's member.
    fadeLevel = 1.0f;
}

gameWinLevel::~gameWinLevel() = default;

const char* gameWinLevel::GetTypeName() const
{
    return "gameWinLevel";
}

std::size_t gameWinLevel::GetSize() const
{
    return sizeof(gameWinLevel);
}

// Progress 4 gives 1 stamp, Markers[0] and next level 5; progress 7 gives 4 stamps, Markers[3] and
// level 8. The range test keeps the marker index within 0 to 3; any other progress except the last
// stage's leaves the row at its defaults.
gameWinLevel::StageRow gameWinLevel::RowOf(std::int32_t stageProgress)
{
    constexpr auto LastStage = static_cast<std::int32_t>(MyGame::LastStageLevel);
    StageRow row;
    if (stageProgress == LastStage) {
        row.toEnding = true;
    } else if (stageProgress >= static_cast<std::int32_t>(MyGame::FirstStageLevel) && stageProgress < LastStage) {
        // Stage N (level N + 3) cleared: N stamps, the place of stage N + 1 is marker N.
        row.stamps = stageProgress - static_cast<std::int32_t>(MyGame::FirstStageLevel) + 1;
        row.target = Markers[row.stamps - 1];
        row.nextLevel = stageProgress + 1;
    }
    return row;
}

void gameWinLevel::OnStart()
{
    ScreenLevel::OnStart();
    // The indicator starts where the previous map left it, as stored by MoveIndicator at its
    // hand-over.
    if (const MyGame* game = MyGame::Of(GetEngines())) {
        indicatorX = game->mapIndicatorX;
        indicatorY = game->mapIndicatorY;
    }
    phaseTime = 0.0f;
    arrived = false;
    moving = false;
    elapsed = 0.0f;
    fadeInDone = false;
    fadeLevel = 1.0f;
    if (Zantra::Sprite* go = Find(Names::GoIndicator))
        go->SetVisible(false);
    for (const char* stamp : Stamps) {
        if (Zantra::Sprite* sprite = Find(stamp))
            sprite->SetVisible(false);
    }
    // Where the map leads is known from its start: that level's files load while the map plays.
    if (MyGame* game = MyGame::Of(GetEngines())) {
        const StageRow row = RowOf(game->stageProgress);
        if (row.toEnding)
            ScreenSupport::PrepareLevel(GetEngines(), Names::GameFinishLevel);
        else if (row.target != nullptr)
            game->PrepareLevel(static_cast<std::uint32_t>(row.nextLevel));
    }
}

void gameWinLevel::Update(float dt)
{
    phaseTime += dt;
    MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr)
        return;
    const StageRow row = RowOf(game->stageProgress);
    for (std::int32_t i = 0; i < row.stamps; ++i) {
        if (Zantra::Sprite* stamp = Find(Stamps[i]))
            stamp->SetVisible(true);
    }
    // After the last stage there is no flight: the ending is requested without waiting for any
    // phase.
    if (row.toEnding) {
        ScreenSupport::RequestLevel(GetEngines(), Names::GameFinishLevel);
        return;
    }
    const Zantra::Sprite* marker = row.target != nullptr ? Find(row.target) : nullptr;
    if (marker == nullptr)
        return;
    if (MoveIndicator(dt, marker->GetPositionX(), marker->GetPositionY()))
        game->GoToLevel(static_cast<std::uint32_t>(row.nextLevel));
}

bool gameWinLevel::MoveIndicator(float dt, float targetX, float targetY)
{
    elapsed += dt;
    Zantra::Sprite* indicator = Find("playerIndicator");
    Zantra::Sprite* go = Find(Names::GoIndicator);
    if (!fadeInDone)
        OpeningFade(dt);
    // Uses the sprite's position before this frame's move, which is applied at the end, so the
    // sign trails the indicator by a frame.
    if (go != nullptr && indicator != nullptr)
        go->SetPosition(indicator->GetPositionX() + GoSignOffsetX, indicator->GetPositionY() + GoSignOffsetY);
    if (!moving)
        Hop(dt);
    // Clearing phaseTime does not repeat the hops, because moving now keeps Hop from being called.
    if (phaseTime >= HopSeconds && !moving) {
        phaseTime = 0.0f;
        moving = true;
        if (indicator != nullptr)
            indicator->SetCurrentAnimationIndex(FlyingAnimation, false);
    }
    if (moving) {
        // Measured before this frame's step. Within reach counts as arrived, so no distance leaves the
        // indicator neither stepping nor arriving.
        Math::Vector2D direction(targetX - indicatorX, targetY - indicatorY);
        const float distance = direction.Length();
        direction.Normalize();
        if (indicator != nullptr)
            indicator->SetFlipHorizontal(direction.x < 0.0f);
        if (distance > ArrivalDistance) {
            // The step is elapsed units a frame, not a speed times dt. As elapsed also counted the
            // hops, the flight begins at about 2 units a frame and gets faster: a second later it
            // is about 3.
            indicatorX += elapsed * direction.x;
            indicatorY += elapsed * direction.y;
        } else if (!arrived) {
            // Done once only; clearing phaseTime in later frames too would keep the two waits
            // below from ever running out.
            arrived = true;
            phaseTime = 0.0f;
        }
    }
    if (arrived) {
        if (phaseTime >= CloseAfterArrival) {
            // The opening fade left fadeLevel at 0, so adding dt from 1 s after the arrival brings
            // it to about 1 at 2 s, when the level is handed over.
            fadeLevel += dt;
            SetCoverOpacity(fadeLevel);
        }
        if (phaseTime > HandOverAfterArrival) {
            moving = false;
            // Kept in MyGame because OnStart reads the position back from there when the map next
            // opens.
            if (MyGame* game = MyGame::Of(GetEngines()))
                game->SetMapIndicatorPosition(indicatorX, indicatorY);
            return true;
        }
        if (go != nullptr)
            go->SetVisible(true);
    }
    if (indicator != nullptr)
        indicator->SetPosition(indicatorX, indicatorY);
    return false;
}

// The black cover clears in half a second.
void gameWinLevel::OpeningFade(float dt)
{
    // The end is noticed a call late, and the overshoot is removed then: with dt = 0.2 the level
    // goes 1, 0.6, 0.2, -0.2, and the next call sets 0, from which the closing fade can count up.
    if (fadeLevel <= 0.0f) {
        fadeLevel = 0.0f;
        fadeInDone = true;
        return;
    }
    fadeLevel -= CoverClearingPerSecond * dt;
    SetCoverOpacity(fadeLevel);
}

// Up, down, up, down, half a second each; at exactly 0.5, 1 and 1.5 s the indicator rests.
void gameWinLevel::Hop(float dt)
{
    // Each rise is matched by a fall of the same length and speed, so the indicator ends the hops
    // about where it began.
    const float t = phaseTime;
    if ((t > 0.0f && t < 0.5f) || (t > 1.0f && t < 1.5f))
        indicatorY += HopSpeed * dt;
    else if ((t > 0.5f && t < 1.0f) || (t > 1.5f && t < HopSeconds))
        indicatorY -= HopSpeed * dt;
}
