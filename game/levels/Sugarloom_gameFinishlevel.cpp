/*
 * Builds the ending screen from a row of settings handed to ScreenLevel, and adds the one choice
 * the row does not hold: which picture shows. OnStart lets the base start first, then reads the
 * ending from MyGame, turns it into a sprite name through PictureOf, and switches the two pictures
 * so that the chosen one is visible and the other hidden.
 */
#include "game/levels/Sugarloom_gameFinishlevel.h"

#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"

#include <iterator>
#include <string_view>

namespace {

constexpr ScreenLevel::ButtonRow Buttons[] = {
    {"endButton", 0, 0, 1, ScreenLevel::Press::Click},
};

ScreenLevel::ScreenRow EndingRow()
{
    ScreenLevel::ScreenRow row;
    row.musicFile = "\\Resources\\Sounds\\Bgm_OverallwinScreen.ogg";
    row.backdrops[0] = Names::BlackBackground;
    row.cursor = Names::Cursor;
    row.hidesGuiArrow = true;
    row.buttons = Buttons;
    row.buttonCount = std::size(Buttons);
    row.cover = Names::OpacityScreen;
    row.coverClearingPerSecond = 2.0f;
    row.fadesMusicOut = true;
    row.clearsProgress = true;
    row.nextLevel = Names::MainMenuLevel;
    row.preparesNextLevel = true;  // the title was last shown many levels ago: its images are decoded anew
    return row;
}

}  // namespace

gameFinishlevel::gameFinishlevel() : ScreenLevel(EndingRow())
{}

gameFinishlevel::~gameFinishlevel() = default;

const char* gameFinishlevel::GetTypeName() const
{
    return "gameFinishlevel";
}

std::size_t gameFinishlevel::GetSize() const
{
    return sizeof(gameFinishlevel);
}

const char* gameFinishlevel::PictureOf(std::int32_t ending)
{
    return ending == MyGame::EndingKing ? "victoryKing" : "victoryExit";
}

void gameFinishlevel::OnStart()
{
    ScreenLevel::OnStart();
    const MyGame* game = MyGame::Of(GetEngines());
    // Without a MyGame the ending counts as EndingNone, which PictureOf answers with the exit
    // picture.
    const char* shown = PictureOf(game != nullptr ? game->ending : MyGame::EndingNone);
    // The other picture is hidden first.
    for (const char* picture : {"victoryKing", "victoryExit"}) {
        // The names are compared as text; comparing pointers would not do, since equal literals
        // need not share an address.
        if (Zantra::Sprite* sprite = Find(picture); sprite != nullptr && std::string_view(picture) != shown)
            sprite->SetVisible(false);
    }
    if (Zantra::Sprite* sprite = Find(shown))
        sprite->SetVisible(true);
}
