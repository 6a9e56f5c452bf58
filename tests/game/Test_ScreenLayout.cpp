// What the screens show stands clear of what is drawn over it and of the screen's edges, computed from the content
// rows, the collision actors' frames (the sprites' sizes), the words' boxes in the pictures and the generated
// fonts: each stage's title keeps the HUD panel's margin from the right edge, the HUD's counters stand centred in
// their plates, the puzzle board's heading stays below the HUD panel wherever the stage camera stands, the volume
// knob never reaches the slider's marks, and the stage-clear map's "GO!" sign stays clear of the final stage's
// sign and on the screen at every place it visits.

#include "game/Sugarloom_Names.h"
#include "game/content/tables/Sugarloom_CollisionActorTable.h"
#include "game/content/tables/Sugarloom_LevelContent.h"
#include "game/content/tables/Sugarloom_PictureBoxes.h"
#include "game/levels/Sugarloom_StageLevel.h"
#include "game/levels/Sugarloom_gameWinLevel.h"
#include "game/menus/Sugarloom_volBitClass.h"

#include "core/Core_FailureReason.h"
#include "core/Core_ReadFile.h"
#include "engine/Engine_BitmapFont.h"
#include "platform/PAL_Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ContentRows::ObjectRow;
namespace Actors = CollisionActorTable;

constexpr float ScreenWidth = 1024.0f, ScreenHeight = 768.0f;
constexpr std::uint32_t StageClearMap = 2, Settings = 3, FirstStage = 4, Stage2 = 5, StageCount = 5;

// A rectangle in screen pixels, y down.
struct ScreenBox {
    float left, top, right, bottom;
};

const ObjectRow* FindRow(std::uint32_t level, std::uint32_t layer, std::string_view name)
{
    for (const ObjectRow& row : LevelContent::Layers[level][layer])
        if (name == row.name)
            return &row;
    return nullptr;
}

// The HUD panel as the stage level places it on the 1024 x 768 screen; HUD positions are pixels around the
// screen's centre, y up.
ScreenBox HudPanel()
{
    const StageLevel::HudAnchor anchor = StageLevel::HudAnchorFor(int(ScreenWidth), int(ScreenHeight));
    const ObjectRow* panel = FindRow(FirstStage, LevelTable::HudLayer, "playerHUD");
    const Actors::Rect* rect = panel != nullptr ? Actors::FindRectangle(panel->actor, 0, 0) : nullptr;
    EXPECT_NE(rect, nullptr);
    if (rect == nullptr)
        return {};
    return {ScreenWidth / 2 + float(anchor.x + rect->left), ScreenHeight / 2 - float(anchor.y + rect->top),
            ScreenWidth / 2 + float(anchor.x + rect->right), ScreenHeight / 2 - float(anchor.y + rect->bottom)};
}

Engine::FontMetrics ReadFont(const char* name)
{
    const std::string path =
        std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Fonts\\" + name + "\\" + name + ".fbf";
    std::vector<std::uint8_t> bytes;
    Core::FailureReason why;
    Engine::FontMetrics metrics;
    EXPECT_TRUE(Core::ReadFile(path.c_str(), 1 << 20, bytes, &why)) << why.Text();
    EXPECT_TRUE(Engine::BitmapFont::ReadMetrics(bytes.data(), bytes.size(), metrics, &why)) << why.Text();
    return metrics;
}

// Mirrors the panel: the title's words end at least as far from the right edge as the panel starts from the left.
TEST(ScreenLayout, EachStageTitleKeepsThePanelsMarginFromTheRightEdge)
{
    const ScreenBox panel = HudPanel();
    ASSERT_GT(panel.left, 0.0f);
    const Engine::FontMetrics font = ReadFont("Font0");
    for (std::uint32_t stage = 0; stage < StageCount; ++stage) {
        const ObjectRow* title = FindRow(FirstStage + stage, LevelTable::HudLayer, "text0");
        ASSERT_NE(title, nullptr) << "stage " << stage + 1;
        ASSERT_STREQ(title->font, "Font0");
        const float width = Engine::BitmapFont::MeasureText(font, title->text).x;
        ASSERT_GT(width, 0.0f) << title->text;
        const float right = ScreenWidth / 2 + title->position.x + width * title->scale.x;
        EXPECT_GE(ScreenWidth - right, panel.left) << title->text << " ends at " << right;
    }
}

// A counter's ink in the HUD panel's pixels (origin at its centre, y down): the stage stands the text at its offset
// from the panel's anchor, drawn at its row's scale, and each glyph's box hangs from the baseline, which lies
// lineOffset above the text's position.
PictureBoxes::Box CounterInk(const Engine::FontMetrics& font, std::string_view text, const ObjectRow& row,
                             const StageLevel::HudAnchor& offset)
{
    float above = 0.0f, below = 0.0f;
    bool first = true;
    for (const char c : text) {
        if (c == ' ')
            continue;
        const Engine::Glyph& glyph = font.glyphs[c - Engine::FontMetrics::FirstCharacter];
        const float top = float(font.lineOffset - glyph.offsetY);
        above = first ? top : std::max(above, top);
        below = first ? top - float(glyph.height) : std::min(below, top - float(glyph.height));
        first = false;
    }
    const float width = Engine::BitmapFont::MeasureText(font, text).x;
    return {float(offset.x), -(float(offset.y) + above * row.scale.y), float(offset.x) + width * row.scale.x,
            -(float(offset.y) + below * row.scale.y)};
}

// The hit points and the keys held, whatever their number, stand inside their plates and halfway down them.
TEST(ScreenLayout, EachHudCounterStandsCentredInItsPlate)
{
    constexpr float Margin = 4.0f, OffCentre = 1.0f;  // pixels
    struct Counter {
        const char* name;
        const char* format;
        StageLevel::HudAnchor offset;
        PictureBoxes::Box plate;
    };
    const Counter counters[] = {
        {"hpText", "%d", StageLevel::HpTextOffset, PictureBoxes::HitPointsPlate},
        {"chocoKeyHold", "x %d", StageLevel::KeyCounterOffset, PictureBoxes::KeysPlate},
    };
    const Engine::FontMetrics font = ReadFont("DefaultFont");
    for (const Counter& counter : counters) {
        const ObjectRow* row = FindRow(FirstStage, LevelTable::HudLayer, counter.name);
        ASSERT_NE(row, nullptr) << counter.name;
        ASSERT_STREQ(row->font, "DefaultFont");
        const PictureBoxes::Box& plate = counter.plate;
        for (int count = 0; count <= 9; ++count) {
            char text[8];
            std::snprintf(text, sizeof text, counter.format, count);
            const PictureBoxes::Box ink = CounterInk(font, text, *row, counter.offset);
            SCOPED_TRACE(std::string(counter.name) + " \"" + text + "\" spans " + std::to_string(ink.left) + ".." +
                         std::to_string(ink.right) + " x " + std::to_string(ink.top) + ".." +
                         std::to_string(ink.bottom));
            EXPECT_GE(ink.left, plate.left + Margin);
            EXPECT_LE(ink.right, plate.right - Margin);
            EXPECT_GE(ink.top, plate.top + Margin);
            EXPECT_LE(ink.bottom, plate.bottom - Margin);
            EXPECT_NEAR(ink.top + ink.bottom, plate.top + plate.bottom, 2 * OffCentre);
        }
    }
}

// The stage camera follows the player sideways at a fixed height, so the board passes under the panel's columns:
// only standing lower keeps the heading in sight.
TEST(ScreenLayout, ThePuzzleBoardsHeadingStaysBelowTheHudPanel)
{
    const ObjectRow* board = FindRow(Stage2, LevelTable::PlayLayer, "questionBackground");
    ASSERT_NE(board, nullptr);
    const Actors::Rect* cell = Actors::FindRectangle(board->actor, 0, 0);
    ASSERT_NE(cell, nullptr);
    const PictureBoxes::Box& heading = PictureBoxes::PuzzleHeading;
    // The heading lies inside the board's picture, whose y grows downward.
    EXPECT_GE(heading.left, float(cell->left));
    EXPECT_LE(heading.right, float(cell->right));
    EXPECT_GE(heading.top, -float(cell->top));
    EXPECT_LE(heading.bottom, -float(cell->bottom));

    // The perspective shows the board, behind the plane the view spans at 1024 x 768, a little smaller.
    const float depth = LevelTable::Levels[Stage2].playLayerZ + board->zOrder;
    const float shown = 1.0f / LevelTable::ViewFillingScale(depth);
    const float headingTop = board->position.y - heading.top * board->scale.y - LevelTable::StageCamera.y;
    const float screenTop = ScreenHeight / 2 - headingTop * shown;
    EXPECT_GE(screenTop, HudPanel().bottom) << "the heading's top at " << screenTop;
}

// The knob slides on the slider's middle line between its two limits; its frame sweeps a band the marks keep
// out of.
TEST(ScreenLayout, TheVolumeKnobsTravelStaysClearOfTheSlidersMarks)
{
    const ObjectRow* slider = FindRow(Settings, LevelTable::PlayLayer, Names::VolumeSlider);
    const ObjectRow* knob = FindRow(Settings, LevelTable::PlayLayer, Names::VolumeBit);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(knob, nullptr);
    const Actors::Rect* knobFrame = Actors::FindRectangle(knob->actor, 0, 0);
    const Actors::Rect* sliderFrame = Actors::FindRectangle(slider->actor, 0, 0);
    ASSERT_NE(knobFrame, nullptr);
    ASSERT_NE(sliderFrame, nullptr);
    // World units, y up.
    const float sweptLeft = float(volBitClass::StartLeftLimit + knobFrame->left);
    const float sweptRight = float(volBitClass::StartRightLimit + knobFrame->right);
    const float sweptBottom = slider->position.y + float(knobFrame->bottom);
    const float sweptTop = slider->position.y + float(knobFrame->top);
    for (const PictureBoxes::Box& mark : {PictureBoxes::QuietMark, PictureBoxes::LoudMark}) {
        SCOPED_TRACE(mark.left);
        EXPECT_GE(mark.left, float(sliderFrame->left));
        EXPECT_LE(mark.right, float(sliderFrame->right));
        EXPECT_GE(mark.top, -float(sliderFrame->top));
        const float left = slider->position.x + mark.left, right = slider->position.x + mark.right;
        const float top = slider->position.y - mark.top, bottom = slider->position.y - mark.bottom;
        const bool apart = right <= sweptLeft || left >= sweptRight || bottom >= sweptTop || top <= sweptBottom;
        EXPECT_TRUE(apart) << "the mark spans " << left << ".." << right << " x " << bottom << ".." << top
                           << ", the knob " << sweptLeft << ".." << sweptRight << " x " << sweptBottom << ".."
                           << sweptTop;
    }
}

// The sign follows the indicator to each stage's place; at the last one it stands beside the final stage's sign.
TEST(ScreenLayout, TheGoSignStandsClearOfTheFinalStagesSignAtEveryPlace)
{
    const auto box = [](const ObjectRow& row, float x, float y) {
        const Actors::Rect* rect = Actors::FindRectangle(row.actor, 0, 0);
        EXPECT_NE(rect, nullptr) << row.name;
        if (rect == nullptr)
            return ScreenBox{};
        // World units, y up: top holds the higher edge.
        return ScreenBox{x + float(rect->left), y + float(rect->top), x + float(rect->right), y + float(rect->bottom)};
    };
    const ObjectRow* go = FindRow(StageClearMap, LevelTable::PlayLayer, Names::GoIndicator);
    const ObjectRow* finalSign = FindRow(StageClearMap, LevelTable::PlayLayer, "sprite0");
    ASSERT_NE(go, nullptr);
    ASSERT_NE(finalSign, nullptr);
    const ScreenBox sign = box(*finalSign, finalSign->position.x, finalSign->position.y);
    for (const char* name : gameWinLevel::Markers) {
        SCOPED_TRACE(name);
        const ObjectRow* marker = FindRow(StageClearMap, LevelTable::PlayLayer, name);
        ASSERT_NE(marker, nullptr);
        const ScreenBox at = box(*go, marker->position.x + gameWinLevel::GoSignOffsetX,
                                 marker->position.y + gameWinLevel::GoSignOffsetY);
        const bool apart =
            at.right <= sign.left || at.left >= sign.right || at.bottom >= sign.top || at.top <= sign.bottom;
        EXPECT_TRUE(apart) << "the sign spans " << at.left << ".." << at.right << " x " << at.bottom << ".." << at.top;
        EXPECT_GE(at.left, -ScreenWidth / 2);
        EXPECT_LE(at.right, ScreenWidth / 2);
        EXPECT_LE(at.top, ScreenHeight / 2);
    }
}

}  // namespace
