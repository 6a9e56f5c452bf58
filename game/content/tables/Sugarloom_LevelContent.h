/*
 * Binds the row lists of the screens, the stages and the stages' HUDs to level and layer numbers,
 * all fixed at compile time. Each layer's binding is made once, at its named constant, and the
 * table at the end is filled from those constants, so lookup by name and by number agree. The
 * level number is the index of the level's row in LevelTable::Levels, so the two orders must stay
 * in step.
 */
#pragma once
// The content of every layer of every level: its object rows in creation order (Sugarloom_ContentRows.h), as
// plain data the media tool reads too. A layer without content holds no object of its own; its builder still
// loads its collision file. Layer N.L's rows are LevelNLayerL, also reached as Layers[N][L].
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_LevelTable.h"
#include "game/content/tables/Sugarloom_ScreenContent.h"
#include "game/content/tables/Sugarloom_Stage1Content.h"
#include "game/content/tables/Sugarloom_Stage2Content.h"
#include "game/content/tables/Sugarloom_Stage3Content.h"
#include "game/content/tables/Sugarloom_Stage4Content.h"
#include "game/content/tables/Sugarloom_Stage5Content.h"
#include "game/content/tables/Sugarloom_StageHudContent.h"

namespace LevelContent {

using Rows = ContentRows::List<ContentRows::ObjectRow>;

inline constexpr Rows Level0Layer0{};
inline constexpr Rows Level0Layer1{ScreenContent::MainMenuLayer1};
// Layer 2 stays empty in every level: the camera is described by the camera field of LevelTable's
// row, not by an object row.
inline constexpr Rows Level0Layer2{};
inline constexpr Rows Level1Layer0{ScreenContent::GameOverLayer0};
inline constexpr Rows Level1Layer1{};
inline constexpr Rows Level1Layer2{};
inline constexpr Rows Level2Layer0{};
inline constexpr Rows Level2Layer1{ScreenContent::GameWinLayer1};
inline constexpr Rows Level2Layer2{};
inline constexpr Rows Level3Layer0{};
// This level's play layer lies at z -0.5, so a row at depth 0 needs ViewFillingScale(-0.5), about
// 1.00054, to fill the view.
inline constexpr Rows Level3Layer1{ScreenContent::SettingsLayer1};
inline constexpr Rows Level3Layer2{};
// Stage N is level N + 3, so stage 1 is level 4 and stage 5 is level 8.
inline constexpr Rows Level4Layer0{StageHudContent::Stage1Hud};
// LevelTable::MountLinks finds two of this layer's objects by name, so renaming either means
// changing the link too.
inline constexpr Rows Level4Layer1{Stage1Content::Layer1};
inline constexpr Rows Level4Layer2{};
inline constexpr Rows Level5Layer0{StageHudContent::Stage2Hud};
inline constexpr Rows Level5Layer1{Stage2Content::Layer1};
inline constexpr Rows Level5Layer2{};
inline constexpr Rows Level6Layer0{StageHudContent::Stage3Hud};
inline constexpr Rows Level6Layer1{Stage3Content::Layer1};
inline constexpr Rows Level6Layer2{};
inline constexpr Rows Level7Layer0{StageHudContent::Stage4Hud};
inline constexpr Rows Level7Layer1{Stage4Content::Layer1};
inline constexpr Rows Level7Layer2{};
inline constexpr Rows Level8Layer0{StageHudContent::Stage5Hud};
inline constexpr Rows Level8Layer1{Stage5Content::Layer1};
inline constexpr Rows Level8Layer2{};
inline constexpr Rows Level9Layer0{ScreenContent::SplashLayer0};
inline constexpr Rows Level9Layer1{};
inline constexpr Rows Level9Layer2{};
inline constexpr Rows Level10Layer0{};
inline constexpr Rows Level10Layer1{ScreenContent::StoryLayer1};
inline constexpr Rows Level10Layer2{};
inline constexpr Rows Level11Layer0{};
inline constexpr Rows Level11Layer1{ScreenContent::GameFinishLayer1};
inline constexpr Rows Level11Layer2{};
inline constexpr Rows Level12Layer0{};
inline constexpr Rows Level12Layer1{ScreenContent::CreditsLayer1};
inline constexpr Rows Level12Layer2{};

// Layers[9][0] is Level9Layer0, the splash rows. An entry left out at the end of a row or of the
// table still compiles and becomes an empty list, so raising LevelCount alone gives a level
// without content.
inline constexpr Rows Layers[LevelTable::LevelCount][LevelTable::LayerCount] = {
    {Level0Layer0, Level0Layer1, Level0Layer2},    {Level1Layer0, Level1Layer1, Level1Layer2},
    {Level2Layer0, Level2Layer1, Level2Layer2},    {Level3Layer0, Level3Layer1, Level3Layer2},
    {Level4Layer0, Level4Layer1, Level4Layer2},    {Level5Layer0, Level5Layer1, Level5Layer2},
    {Level6Layer0, Level6Layer1, Level6Layer2},    {Level7Layer0, Level7Layer1, Level7Layer2},
    {Level8Layer0, Level8Layer1, Level8Layer2},    {Level9Layer0, Level9Layer1, Level9Layer2},
    {Level10Layer0, Level10Layer1, Level10Layer2}, {Level11Layer0, Level11Layer1, Level11Layer2},
    {Level12Layer0, Level12Layer1, Level12Layer2},
};

}  // namespace LevelContent
