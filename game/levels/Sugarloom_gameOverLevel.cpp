#include "game/levels/Sugarloom_gameOverLevel.h"

#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"

#include <iterator>

namespace {

enum Action { Restart, End };

// The restart is handled first; it takes a held button, so a press made elsewhere and dragged onto it counts.
constexpr ScreenLevel::ButtonRow Buttons[] = {
    {"restartButton", Restart, 0, 1, ScreenLevel::Press::Held},
    {"endButton", End, 0, 1, ScreenLevel::Press::Click},
};

ScreenLevel::ScreenRow GameOverRow()
{
    ScreenLevel::ScreenRow row;
    row.musicFile = "\\Resources\\Sounds\\Bgm_loseScreen.ogg";
    row.backdrops[0] = Names::BlackBackground;
    row.cursor = Names::Cursor;
    row.hidesGuiArrow = true;
    row.buttons = Buttons;
    row.buttonCount = std::size(Buttons);
    row.cover = Names::OpacityScreen;
    row.coverClearingPerSecond = 2.0f;
    row.requestsAfterCoveredFrame = true;
    row.clearsProgress = true;
    row.nextLevel = Names::MainMenuLevel;
    return row;
}

}  // namespace

gameOverLevel::gameOverLevel() : ScreenLevel(GameOverRow())
{}

gameOverLevel::~gameOverLevel() = default;

const char* gameOverLevel::GetTypeName() const
{
    return "gameOverLevel";
}

std::size_t gameOverLevel::GetSize() const
{
    return sizeof(gameOverLevel);
}

const char* gameOverLevel::RestartLevelOf(std::int32_t stageProgress)
{
    switch (stageProgress) {
    case 0:
        return "gameLevel1";
    case 4:
        return "gameLevel2";
    case 5:
        return "gameLevel3";
    case 6:
        return "gameLevel4";
    case 7:
        return "gameLevel5";
    default:
        return nullptr;
    }
}

void gameOverLevel::OnStart()
{
    ScreenLevel::OnStart();
    restarting = false;
}

// The restart's fade runs before the buttons, the end's after them; the cover still clears while restarting.
void gameOverLevel::Update(float dt)
{
    const Zantra::Sprite* cursor = MoveCursor();
    if (restarting && FadeOut(dt))
        RequestRestart();
    RunButtons(cursor);
    ClearCover(dt);
    if (leaving)
        Leave(dt);
}

bool gameOverLevel::IsButtonLive(const ButtonRow& button) const
{
    return button.action == Restart ? !restarting : ScreenLevel::IsButtonLive(button);
}

void gameOverLevel::OnButton(const ButtonRow& button, Zantra::Sprite*, bool pressed)
{
    if (!pressed)
        return;
    if (button.action == Restart) {
        restarting = true;
        fadeLevel = 0.0f;
    } else {
        BeginLeave();
    }
}

// A progress after which no stage follows runs the fade up and then asks for nothing.
void gameOverLevel::RequestRestart()
{
    const MyGame* game = MyGame::Of(GetEngines());
    if (const char* stage = game != nullptr ? RestartLevelOf(game->stageProgress) : nullptr)
        ScreenSupport::RequestLevel(GetEngines(), stage);
}
