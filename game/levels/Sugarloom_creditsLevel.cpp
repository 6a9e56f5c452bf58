#include "game/levels/Sugarloom_creditsLevel.h"

#include "game/Sugarloom_Names.h"

#include <iterator>

namespace {

// The end button's sheet is the title's QUIT sheet, highlighted in frame 0, which the game-over and ending screens
// also show under the pointer.
constexpr ScreenLevel::ButtonRow Buttons[] = {
    {"endButton", 0, 0, 1, ScreenLevel::Press::Click},
};

ScreenLevel::ScreenRow CreditsRow()
{
    ScreenLevel::ScreenRow row;
    row.musicFile = "\\Resources\\Sounds\\Bgm_OverallwinScreen.ogg";
    row.cursor = Names::Cursor;
    row.buttons = Buttons;
    row.buttonCount = std::size(Buttons);
    row.buttonsLiveWhileLeaving = true;
    row.cover = Names::OpacityScreen;
    row.coverClearingPerSecond = 2.0f;
    row.fadesMusicOut = true;
    row.nextLevel = Names::MainMenuLevel;
    return row;
}

}  // namespace

creditsLevel::creditsLevel() : ScreenLevel(CreditsRow())
{}

creditsLevel::~creditsLevel() = default;

const char* creditsLevel::GetTypeName() const
{
    return "creditsLevel";
}

std::size_t creditsLevel::GetSize() const
{
    return sizeof(creditsLevel);
}
