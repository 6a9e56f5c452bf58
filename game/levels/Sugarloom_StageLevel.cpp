/*
 * Runs what the stages have in common around play: HUD layout, the pause menu, music ducking and
 * scenery culling. OnStart brings the stage into a running state with the menu hidden, and Update
 * then serves the restart request, the resume button and Escape in that order. A pause has three
 * parts that must change together: the game's paused flag, the freezing of its objects, and the
 * menu shown by ShowPauseMenu, which changes neither of the other two. Objects are looked up by
 * name when needed, and one that is not found is skipped.
 */
#include "game/levels/Sugarloom_StageLevel.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"
#include "game/menus/Sugarloom_confirmationClass.h"
#include "game/menus/Sugarloom_restartClass.h"
#include "game/player/Sugarloom_playerClass.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Resources.h"
#include "input/Input_KeyCodes.h"

namespace {

// One screen size and the HUD position that belongs to it; offsets of the single HUD parts are
// added to the anchor.
struct AnchorRow {
    std::int32_t width;
    std::int32_t height;
    StageLevel::HudAnchor anchor;
};

constexpr AnchorRow Anchors[] = {
    {800, 600, {-220, 205}},
    {1024, 768, {-305, 278}},
};
// The fallback is taken by index, so reordering the table or inserting a row before the second
// changes it.
constexpr StageLevel::HudAnchor WindowAnchor = Anchors[1].anchor;

// The scenery's collision groups: it is tested against group 3 (stuck shots, blocks) and not against group 0.
constexpr std::uint8_t SceneryAcceptedGroup = 3;
constexpr std::uint8_t SceneryRefusedGroup = 0;

// Shown and hidden together with the menu. The panel itself is not listed because ShowPauseMenu
// also resets its frame.
constexpr const char* PauseMenuParts[] = {"muteCheck", "fullScreenCheck", "muteText", "fullscreenText",
                                          "restartCheckpoint"};
constexpr const char* PauseMenuFrame[] = {"pauseCursor", "exitButton", "resumeButton"};
constexpr const char* DebugTexts[] = {"stateText", "velocity", "distanceText", "chocoText", "viewPort", "angleVelo"};

void SetVisible(const Zantra::Engines& from, const char* name, bool visible)
{
    if (Zantra::Sprite* sprite = FindGameObject<Zantra::Sprite>(from, name))
        sprite->SetVisible(visible);
}

void ShowDefaultCursor(const Zantra::Engines& from, bool show)
{
    if (GUI::HUD* hud = from.gui)
        hud->SetShowDefaultCursor(show);
}

// Disarming matters as much as hiding, since a hidden button still collides and could answer a
// click. An object that is not found as a confirmationClass is at least hidden as a sprite.
void CloseQuestionButton(const Zantra::Engines& from, const char* name)
{
    if (confirmationClass* button = FindGameObject<confirmationClass>(from, name)) {
        button->SetArmed(false);
        button->SetVisible(false);
    } else {
        SetVisible(from, name, false);
    }
}

// The sum is formed in whole units and then converted: anchor {-220, 205} with offset {0, 0} gives
// (-220, 205).
void Place(const Zantra::Engines& from, const char* name, const StageLevel::HudAnchor& anchor,
           const StageLevel::HudAnchor& offset)
{
    if (Zantra::GameObject* object = FindGameObject<Zantra::GameObject>(from, name))
        object->SetPosition(static_cast<float>(anchor.x + offset.x), static_cast<float>(anchor.y + offset.y));
}

}  // namespace

StageLevel::StageLevel(const StageRow& stage) : row(stage)
{}

StageLevel::~StageLevel() = default;

// Width and height must both match exactly. 800 by 600 gives {-220, 205}, while 1280 by 720 or 800
// by 768 falls through to the anchor of 1024 by 768, {-305, 278}.
StageLevel::HudAnchor StageLevel::HudAnchorFor(std::int32_t width, std::int32_t height)
{
    for (const AnchorRow& anchor : Anchors) {
        if (anchor.width == width && anchor.height == height)
            return anchor.anchor;
    }
    return WindowAnchor;
}

void StageLevel::OnStart()
{
    LayOutHud();
    HideAtStart();
    // A pause never outlives its stage: a stage starts running, with no snapshot of another level held.
    if (MyGame* game = MyGame::Of(GetEngines())) {
        // Flag and freeze are undone together, as in the resume and Escape handlers.
        game->paused = false;
        game->UnfreezeObjects();
    }
    if (row.spawnsKey)
        (void)chocoKeyClass::SpawnChocoKey(GetEngines(), row.keyX, row.keyY);
    // Needed because a screen level may have switched the arrow off, and ScreenLevel does not
    // switch it back on.
    ShowDefaultCursor(GetEngines(), true);
    musicVolumeFactor = 1.0f;
    music = ScreenSupport::StartMusic(*this, row.musicFile);
}

// The screen size is read when this runs, at the stage's start; Update does not repeat it, so the
// HUD keeps this place through the stage.
void StageLevel::LayOutHud()
{
    hudAnchor = HudAnchorFor(GUI::GetScreenWidth(), GUI::GetScreenHeight());
    Place(GetEngines(), "playerHUD", hudAnchor, HudAnchor{0, 0});
    Place(GetEngines(), "hpText", hudAnchor, HpTextOffset);
    Place(GetEngines(), "chocoKeyHold", hudAnchor, KeyCounterOffset);
}

void StageLevel::HideAtStart()
{
    // These names repeat the panel and the entries of PauseMenuFrame, so a part added to that
    // table has to be added here as well to start hidden. PauseMenuParts is read from its table in
    // both places.
    for (const char* name : {"pauseMenu", "pauseCursor", "exitButton", "resumeButton"})
        SetVisible(GetEngines(), name, false);
    for (const char* name : PauseMenuParts)
        SetVisible(GetEngines(), name, false);
    for (const char* name : DebugTexts) {
        if (Zantra::Text* text = FindGameObject<Zantra::Text>(GetEngines(), name))
            text->SetVisible(false);
    }
}

// Changes appearance and the question's armed state, not the pause itself; callers set the paused
// flag and freeze or unfreeze the objects.
void StageLevel::ShowPauseMenu(const Zantra::Engines& from, bool show)
{
    for (const char* name : PauseMenuParts)
        SetVisible(from, name, show);
    if (Zantra::Sprite* panel = FindGameObject<Zantra::Sprite>(from, Names::PauseMenu)) {
        // The panel goes back to its first frame on showing and on hiding, so it does not reopen
        // on another one.
        panel->SetCurrentFrameIndex(0, false);
        panel->SetVisible(show);
    }
    for (const char* name : PauseMenuFrame)
        SetVisible(from, name, show);
    // Hidden objects go on colliding: a question left armed would answer a click on its hidden button.
    if (!show) {
        CloseQuestionButton(from, "yesButton");
        CloseQuestionButton(from, "noButton");
    }
    // The arrow and the menu's own cursor sprite take turns, so that two pointers are not shown at
    // once.
    ShowDefaultCursor(from, !show);
}

// The cursor sprite moves before the resume button is judged. The music step precedes the three
// handlers, so a pause or resume made in this frame affects the volume from the next one.
void StageLevel::Update(float dt)
{
    CullScenery();
    if (Zantra::Sprite* cursor = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PauseCursor))
        ScreenSupport::FollowMouse(*cursor);
    if (row.ducksMusic)
        FadeMusic(dt);
    HandleRestartRequest();
    HandleResumeButton();
    HandleEscape();
}

// Scenery outside the view is not drawn; it stays tested against shots and blocks, never against the menu's
// group.
void StageLevel::CullScenery()
{
    // Visibility is judged against the first viewport, and the group settings are applied again
    // each frame, which also covers scenery that appears during the stage.
    const Zantra::Viewport* view = GetViewport(0);
    GetGameObjectsByName(Names::Scenery, scenery);
    for (Zantra::GameObject* object : scenery) {
        Collision2D::DynamicObject* collision = object->GetCollisionObject();
        if (collision != nullptr)
            collision->SetCanCollid(SceneryAcceptedGroup, true);
        // Scenery that is not a sprite keeps its visibility but still gets both group settings.
        if (const auto* sprite = dynamic_cast<const Zantra::Sprite*>(object))
            object->SetVisible(sprite->IsInViewport(view));
        if (collision != nullptr)
            collision->SetCanCollid(SceneryRefusedGroup, false);
    }
    // The list serves a single frame; emptying it keeps objects found now from being used after
    // they may have gone.
    scenery.clear();
}

// The volume is applied before the factor moves, so the factor overshoots 0.5 or 1 by at most one frame.
void StageLevel::FadeMusic(float dt)
{
    const MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr)
        return;
    if (music != nullptr)
        music->SetVolume(musicVolumeFactor);
    // Both directions move by one unit per second, so ducking from 1 to 0.5 takes about half a
    // second, and so does the way back. A resume halfway down turns the volume around from where
    // it stands.
    if (game->paused) {
        if (musicVolumeFactor > PausedMusicFactor)
            musicVolumeFactor -= dt;
    } else if (musicVolumeFactor < 1.0f) {
        musicVolumeFactor += dt;
    }
}

// The restart object raises hideMenuRequest and this consumes it. Were the flag left set, a menu
// opened later would be closed again on the next update. The paused flag and the freeze are not
// touched here.
void StageLevel::HandleRestartRequest()
{
    restartClass* restart = FindGameObject<restartClass>(GetEngines(), Names::RestartCheckpoint);
    if (restart == nullptr || !restart->hideMenuRequest)
        return;
    ShowPauseMenu(GetEngines(), false);
    restart->hideMenuRequest = false;
}

void StageLevel::HandleResumeButton()
{
    MyGame* game = MyGame::Of(GetEngines());
    Zantra::Sprite* resume = FindGameObject<Zantra::Sprite>(GetEngines(), Names::ResumeButton);
    if (game == nullptr || resume == nullptr)
        return;
    const Zantra::Sprite* cursor = FindGameObject<Zantra::Sprite>(GetEngines(), Names::PauseCursor);
    const Zantra::Sprite* yes = FindGameObject<Zantra::Sprite>(GetEngines(), Names::YesButton);
    // The visible yes button stands for an open question; while it shows, resume neither lights up
    // nor takes a press, so one click cannot do both.
    const bool questionOpen = yes != nullptr && yes->GetVisible();
    const bool live = game->paused && !questionOpen;
    const bool hovered = live && cursor != nullptr && ScreenSupport::Touches(*cursor, "resumeButton");
    // Set before the early return, so the button drops back to its resting frame when the game is
    // not paused or a question opens.
    resume->SetCurrentFrameIndex(hovered ? 1 : 0, false);
    if (!live || !ScreenSupport::PressedOn(*resume, Names::PauseCursor))
        return;
    game->paused = false;
    game->UnfreezeObjects();
    ShowPauseMenu(GetEngines(), false);
    // The click is the menu's: the player, updated after the level, would take the held button for a shot.
    if (playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player))
        player->LeaveLeftPressToMenu();
}

// Escape pauses and resumes, but not while the player fades in or dies and waits to respawn. Without a player
// there is nothing to wait for.
void StageLevel::HandleEscape()
{
    MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr || !ScreenSupport::KeyWentDown(GetEngines(), Input::KeyCode::Escape))
        return;
    // The test comes before the paused check, so a dying or opening player blocks resuming by
    // Escape as well as pausing.
    if (const playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
        player != nullptr && (player->phases.IsDying() || player->phases.IsOpening()))
        return;
    if (!game->paused) {
        game->paused = true;
        game->FreezeObjects();
        ShowPauseMenu(GetEngines(), true);
    } else {
        game->paused = false;
        game->UnfreezeObjects();
        ShowPauseMenu(GetEngines(), false);
    }
}
