#pragma once

// The game's music: one song for each screen and stage, each in its own key and tempo with its own melody.

#include "tools/media/Media_Sequencer.h"

namespace Media::Songs {

Song Title();
Song FirstLevel();
Song SecondLevel();
Song ThirdLevel();
Song FourthLevel();
Song FinalLevel();
// The map between stages.
Song WinScreen();
Song LoseScreen();
// The ending and credits.
Song OverallWin();

}  // namespace Media::Songs
